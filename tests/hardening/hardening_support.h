#pragma once

// Small files and failing streams for the fault-injection tests.

#include "logfile/records.h"

#include <wx/stream.h>

#include <filesystem>
#include <string>

/// `counted` (from the first header line on) followed by its valid end line.
std::string WithEndLine(const std::string& counted);

/// Two small data sets with a valid end line.
std::string SmallLogFile();

/// One gzip member holding `plain`.
std::string GzipOf(const std::string& plain);

/// The data sets of a log-file text; fails the test when it does not load cleanly.
ChanSetList ListOf(const std::string& text);

std::string ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::string& bytes);

/// Delivers its bytes, then fails with a read error at `failAt` (unless that
/// is the end, where it reports the end as usual).
class FailingInput : public wxInputStream
{
public:
    FailingInput(std::string data, size_t failAt) : m_data(std::move(data)), m_failAt(failAt) {}

protected:
    size_t OnSysRead(void* buffer, size_t size) override;

private:
    std::string m_data;
    size_t m_failAt;
    size_t m_pos = 0;
};
