#pragma once

// Runs the built command-line tool as a separate process and captures what it prints.

#include "temp_dir.h"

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

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

/// A log file from its lines (CRLF added), with a correct end line.
std::string MakeLogFile(const std::vector<std::string>& lines);
