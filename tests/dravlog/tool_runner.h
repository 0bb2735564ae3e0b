#pragma once

// Runs the built command-line tool as a separate process and captures what it prints.

#include "temp_dir.h"

#include <chrono>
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

struct RunOptions
{
    /// The file standard input reads (the test's own when empty).
    std::string input;
    /// A program still running after this long is killed, and its status is
    /// kTimedOut: a fault that blocks must fail the test, not hang it.
    std::chrono::seconds deadline{60};
};
constexpr int kTimedOut = -2;

ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir, const RunOptions& options);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

/// A log file from its lines (CRLF added), with a correct end line.
std::string MakeLogFile(const std::vector<std::string>& lines);
