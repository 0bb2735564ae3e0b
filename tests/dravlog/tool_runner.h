#pragma once

// Runs the built command-line tool as a separate process and captures what it prints.

#include <string>
#include <vector>

struct ToolResult
{
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs `program` with the arguments in `workDir`.
ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir);

/// A fresh temporary folder, removed with everything in it when destroyed.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

/// A log file from its lines (CRLF added), with a correct end line.
std::string MakeLogFile(const std::vector<std::string>& lines);
