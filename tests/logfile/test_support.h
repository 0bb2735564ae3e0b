#pragma once

// Helpers shared by the log-file tests: building valid files, driving the
// parser the way the loader does, capturing the error log, temporary folders.

#include "gzip_text.h"
#include "logfile/records.h"
#include "string_output.h"
#include "temp_dir.h"

#include <wx/log.h>
#include <wx/stream.h>
#include <wx/string.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class LogReader;

/// Lets GoogleTest print wxString values in failure messages.
void PrintTo(const wxString& text, std::ostream* os);

/// UTF-8 bytes of a wxString (embedded NULs kept).
std::string Utf8(const wxString& text);

/// Adler-32 of the bytes, as zlib computes it.
uint32_t Adler(const std::string& bytes);

/// The end line that matches `counted` (the bytes from the first header line on).
std::string EndLineFor(const std::string& counted, const char* eol = "\n");

/// `counted` followed by its matching end line.
std::string WithEnd(const std::string& counted, const char* eol = "\n");

/// `text` with the single occurrence of `from` replaced; fails the test when
/// `from` does not occur exactly once, so a typo cannot make a case vacuous.
std::string Replace(const std::string& text, const std::string& from, const std::string& to);

/// The annotated example data set: 21 lines, line feeds only, no end line.
/// Line 1 "#HEADER", 5 "#PARAMETER", 12 "#PARAMETER", 16 "#Data", 17 START,
/// 18 headings, 19-20 rows, 21 STOP. Inline, so that constants of other
/// files built from it are never initialised before it.
inline const std::string kExample = "#HEADER\n"
                                    "T01, Site 7, 05/03/09, 14:20:00\n"
                                    "Product, A100, 12345\n"
                                    "HW, 1.00, 2.00, SW, 3.10, 1.02\n"
                                    "#PARAMETER\n"
                                    "CH1\n"
                                    "OUTSIDE DIAMETER, 114.3, mm\n"
                                    "WALL THICKNESS, 6.02, mm\n"
                                    "FLUID, Water,\n"
                                    "SENSOR, A1-1234,\n"
                                    "UNITS, m3/h,\n"
                                    "#PARAMETER\n"
                                    "COMMON\n"
                                    "INTERVAL, 10, s\n"
                                    "DATE FORMAT, dd/mm/yy,\n"
                                    "#Data\n"
                                    "START, 05/03/09, 14:20:00\n"
                                    "CH1:FLOW[m3/h], CH1:TOT[m3]\n"
                                    "12.5, 100.2\n"
                                    "---,\n"
                                    "STOP, 05/03/09, 14:20:10\n";

/// One data set of two channel blocks, CH1 and CH2, whose columns belong to both.
inline const std::string kTwoChannels = "#HEADER\n"
                                        "T01, Site 7, 05/03/09, 14:20:00\n"
                                        "Product, A100, 12345\n"
                                        "HW, 1.00, 2.00, SW, 3.10, 1.02\n"
                                        "#PARAMETER\n"
                                        "CH1\n"
                                        "OUTSIDE DIAMETER, 114.3, mm\n"
                                        "#PARAMETER\n"
                                        "CH2\n"
                                        "OUTSIDE DIAMETER, 60.3, mm\n"
                                        "#PARAMETER\n"
                                        "COMMON\n"
                                        "INTERVAL, 10, s\n"
                                        "DATE FORMAT, dd/mm/yy,\n"
                                        "#Data\n"
                                        "START, 05/03/09, 14:20:00\n"
                                        "CH1:FLOW[m3/h], CH2:FLOW[m3/h], CH2:TOT[m3]\n"
                                        "1, 2, 3\n"
                                        "4, 5, 6\n"
                                        "STOP, 05/03/09, 14:20:10\n";

/// The annotated example with another tag number, to tell data sets apart.
std::string Tagged(const std::string& tag);

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

/// The data sets of `counted` with its end line; fails the test on a parse error.
ChanSetList ListOf(const std::string& counted);

/// The tag numbers of the pairs, in order.
std::vector<wxString> Tags(const ChanSetList& list);

/// Input stream over an owned byte string. With `failAt`, reading past that
/// many bytes reports a read error, as a failing device would.
class StringInputStream : public wxInputStream
{
public:
    explicit StringInputStream(std::string data, size_t failAt = std::string::npos);

protected:
    size_t OnSysRead(void* buffer, size_t size) override;

private:
    std::string m_data;
    size_t m_pos = 0;
    size_t m_failAt;
};

/// What parsing a text the way the loader does produced.
struct ParseOutcome
{
    ChanSetList list;
    std::vector<std::string> errors; // ParseError messages, in order
    bool readError = false;
    std::string integrity; // the reader's integrity message
    bool strict = false;   // the reader's final mode
    std::shared_ptr<LogReader> reader;
};

/// Runs Parse again after every ParseError until it returns, as the loader does.
ParseOutcome ParseText(const std::string& text, size_t failAt = std::string::npos);

/// Gathers error-level messages while alive; restores the previous log target.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Messages logged at error level (wxLogError, wxLogSysError), in order.
    const std::vector<wxString>& Errors() const;
    /// Messages of any other level.
    const std::vector<wxString>& Others() const;

private:
    class Target;
    Target* m_target;
    wxLog* m_previous;
};

std::string ReadBytes(const std::filesystem::path& path);

/// A save and the errors it logged.
struct Saved
{
    bool ok = false;
    std::vector<wxString> errors;
};
Saved Save(const wxString& name, const ChanSetList& list);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

/// One gzip member holding `plain`.
std::string Gzip(const std::string& plain);

/// Translates texts of the log-text catalogue from a fixed table while alive;
/// program texts stay untranslated.
class ScopedLogTexts
{
public:
    explicit ScopedLogTexts(std::initializer_list<std::pair<const char*, const char*>> table);
    ScopedLogTexts(const ScopedLogTexts&) = delete;
    ScopedLogTexts& operator=(const ScopedLogTexts&) = delete;
    ~ScopedLogTexts();
};
