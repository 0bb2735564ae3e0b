/*
 * Turns example texts into parsed lists and saved files, and gathers what goes wrong as plain
 * values a test can compare. WithEnd adds the matching end line, ParseText feeds the bytes through
 * StringInputStream to a LogReader, and ListOf passes the resulting list on to Save. wxWidgets and
 * the time zone are set up once, before the first test. LogCapture and ScopedLogTexts change
 * settings shared by the whole process, the log target and the translator, so they act only while
 * they are alive.
 */
#include "test_support.h"

#include "environment.h"

#include "logfile/errors.h"
#include "logfile/log_parser.h"
#include "logfile/log_reader.h"
#include "logfile/log_writer.h"
#include "logfile/translate.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/translation.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// The log-file layer needs wxBase only; dates are local time, pinned to UTC
// so that expectations written as wall-clock times hold on any machine.
class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        PinTimeZoneToUtc();
        m_init = std::make_unique<wxInitializer>();
        ASSERT_TRUE(m_init->IsOk()) << "wxWidgets did not initialise";
    }
    void TearDown() override { m_init.reset(); }

private:
    // Held by pointer so that wxWidgets starts in SetUp and stops in TearDown, not when this
    // object is constructed or destroyed.
    std::unique_ptr<wxInitializer> m_init;
};

// Registered during static initialisation, before the tests run; GoogleTest owns the object and
// deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

} // namespace

void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << Utf8(text) << '"';
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buf = text.utf8_str();
    return std::string(buf.data(), buf.length());
}

uint32_t Adler(const std::string& bytes)
{
    // With a null buffer zlib returns the starting value, which is 1, so an empty text has the
    // checksum 1 and the end line "#END,0,00000001".
    return uint32_t(adler32_z(adler32_z(0, nullptr, 0),
                              reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

std::string EndLineFor(const std::string& counted, const char* eol)
{
    // At most 35 bytes are needed: 5 for "#END,", 20 digits, a comma, 8 hex digits and the closing
    // zero.
    char line[64];
    std::snprintf(line, sizeof line, "#END,%zu,%08lx", counted.size(),
                  static_cast<unsigned long>(Adler(counted)));
    return std::string(line) + eol;
}

std::string WithEnd(const std::string& counted, const char* eol)
{
    return counted + EndLineFor(counted, eol);
}

std::string Replace(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // Searching again from one past the first hit also finds overlapping occurrences: "aa" counts
    // twice in "aaa".
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) {
        ADD_FAILURE() << "'" << from << "' does not occur exactly once";
        return text;
    }
    return text.substr(0, at) + to + text.substr(at + from.size());
}

std::string Tagged(const std::string& tag)
{
    return Replace(kExample, "T01", tag);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text still ends: with "\n" to "\r\n", "a\nb" matches at 1 and continues at 3.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

ChanSetList ListOf(const std::string& counted)
{
    ParseOutcome out = ParseText(WithEnd(counted));
    EXPECT_TRUE(out.errors.empty()) << ::testing::PrintToString(out.errors);
    return out.list;
}

std::vector<wxString> Tags(const ChanSetList& list)
{
    std::vector<wxString> tags;
    for (const auto& pair : list)
        tags.push_back(pair.second->header->tagNo);
    return tags;
}

// ---------------------------------------------------------------------------

StringInputStream::StringInputStream(std::string data, size_t failAt)
    : m_data(std::move(data)), m_failAt(failAt)
{
}

// Delivers bytes up to the end of the data or the failure point, whichever comes first, and sets
// the error only on the next read. With 10 bytes and failAt 4, a read of 8 returns 4 and the
// following one fails. A failAt equal to the size gives a read error in place of the end of file.
size_t StringInputStream::OnSysRead(void* buffer, size_t size)
{
    size_t limit = m_data.size();
    if (m_failAt < limit)
        limit = m_failAt;
    if (m_pos >= limit) {
        m_lasterror = m_pos >= m_failAt ? wxSTREAM_READ_ERROR : wxSTREAM_EOF;
        return 0;
    }
    const size_t n = std::min(size, limit - m_pos);
    std::copy_n(m_data.data() + m_pos, n, static_cast<char*>(buffer));
    m_pos += n;
    return n;
}

// ---------------------------------------------------------------------------

ParseOutcome ParseText(const std::string& text, size_t failAt)
{
    ParseOutcome out;
    out.reader = std::make_shared<LogReader>(std::make_shared<StringInputStream>(text, failAt));
    // A recovery that does not advance would loop for ever; a sane file has
    // far fewer data sets than this.
    for (int attempt = 0;; ++attempt) {
        if (attempt > 200) {
            ADD_FAILURE() << "Parse keeps failing without reaching the end";
            break;
        }
        try {
            // Each round continues with the same reader and list, so a ParseError costs one entry
            // in errors and parsing resumes from where the reader stands; a ReadError ends the
            // loop.
            Parse(*out.reader, out.list);
            break;
        } catch (const ParseError& e) {
            out.errors.push_back(e.what());
        } catch (const ReadError&) {
            out.readError = true;
            break;
        }
    }
    out.integrity = Utf8(out.reader->IntegrityMessage());
    out.strict = out.reader->Strict();
    return out;
}

// ---------------------------------------------------------------------------

class LogCapture::Target : public wxLog
{
public:
    std::vector<wxString> errors;
    std::vector<wxString> others;

protected:
    // Takes the record before the base class would add a time stamp and print it, so tests see the
    // bare message.
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        (level == wxLOG_Error ? errors : others).push_back(msg);
    }
};

LogCapture::LogCapture() : m_target(new Target)
{
    m_previous = wxLog::SetActiveTarget(m_target);
}

LogCapture::~LogCapture()
{
    // The old target goes back first; deleting ours while it is active would leave wxLog with a
    // dangling pointer.
    wxLog::SetActiveTarget(m_previous);
    delete m_target;
}

const std::vector<wxString>& LogCapture::Errors() const
{
    return m_target->errors;
}
const std::vector<wxString>& LogCapture::Others() const
{
    return m_target->others;
}

// ---------------------------------------------------------------------------

std::string ReadBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, without an exception.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string Gzip(const std::string& plain)
{
    z_stream z{};
    // Adding 16 to the window size of 15 bits makes zlib write a gzip header and trailer instead
    // of its own.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // Room for the worst case lets a single deflate call with Z_FINISH complete; the string is cut
    // to the real size afterwards.
    std::string out(deflateBound(&z, uLong(plain.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int ret = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // Checked after deflateEnd, so the zlib state is released before a throw.
    if (ret != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

ScopedLogTexts::ScopedLogTexts(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    std::map<wxString, wxString> table;
    for (const auto& p : pairs)
        table[wxString::FromUTF8(p.first)] = wxString::FromUTF8(p.second);
    // The lambda holds its own copy of the table, because the translator is used after this
    // constructor has returned.
    SetTranslator([table](const wxString& text, const wxString& domain) {
        if (domain == LogTextDomain()) {
            auto it = table.find(text);
            if (it != table.end())
                return it->second;
        }
        return text;
    });
}

ScopedLogTexts::~ScopedLogTexts()
{
    // Installs the wxWidgets lookup, not whichever translator was active before, so two of these
    // objects do not nest.
    SetTranslator([](const wxString& text, const wxString& domain) {
        return wxString(wxGetTranslation(text, domain));
    });
}

Saved Save(const wxString& name, const ChanSetList& list)
{
    Saved out;
    LogCapture capture;
    out.ok = SaveLogFile(name, list);
    // Copied out while the capture is alive, since its destructor deletes the messages.
    out.errors = capture.Errors();
    return out;
}
