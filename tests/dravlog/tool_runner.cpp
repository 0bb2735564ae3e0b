/*
 * Reads and writes test files byte for byte and builds log files with a matching end line.
 */
#include "tool_runner.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir)
{
    return RunProgram(program, args, workDir, RunOptions{});
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string MakeLogFile(const std::vector<std::string>& lines)
{
    std::string body;
    for (const std::string& line : lines)
        body += line + "\r\n";
    // Size and checksum cover the lines with their CRLFs, not the end line itself: the single line
    // "AB" gives "#END,4,01f2009b".
    const uLong sum = adler32(1, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    char end[64];
    std::snprintf(end, sizeof end, "#END,%zu,%08lx\r\n", body.size(), sum);
    return body + end;
}
