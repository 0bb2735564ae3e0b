#include "fuzz_checks.h"

#include "logfile/date_text.h"
#include "logfile/log_loader.h"
#include "logfile/log_settings.h"
#include "logfile/log_writer.h"
#include "logfile/number_text.h"
#include "logfile/records.h"
#include "logfile/text_codec.h"

#include <wx/init.h>
#include <wx/log.h>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// Error-level messages of one load, as the user would see them.
class MessageSink : public wxLog
{
public:
    std::vector<wxString> messages;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            messages.push_back(msg);
    }
};

struct Environment
{
    Environment()
    {
        // Local time without clock changes: a time that does not exist in
        // the local zone cannot be written back as it was read.
        setenv("TZ", "UTC", 1);
        tzset();
        // A time read before its date starts from today: a fixed day keeps
        // the outcomes, and what the fuzzer learns, the same on any day.
        SetDateTextClock([]() -> time_t { return 1700000000; });
        SetVendorName("Fuzz");
        SetLogFileExt("dld");
        wxLog::SetActiveTarget(&sink);
        // A repeatable fuzz run names the scratch folder itself: the names of
        // the files the checks load reach the comparisons the fuzzer learns
        // from, so a random name would steer each run another way.
        if (const char* fixed = std::getenv("DRAV_FUZZ_SCRATCH")) {
            dir = fixed;
            std::error_code error;
            std::filesystem::create_directories(dir, error);
            if (error) {
                std::fprintf(stderr, "cannot make %s: %s\n", fixed, error.message().c_str());
                std::abort();
            }
            keep = true;
            return;
        }
        const char* shm = "/dev/shm";
        std::string base = access(shm, W_OK) == 0 ? shm : std::filesystem::temp_directory_path();
        std::string templ = base + "/dravfuzz-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir = templ;
    }
    ~Environment()
    {
        wxLog::SetActiveTarget(nullptr);
        std::error_code ignored;
        if (!keep)
            std::filesystem::remove_all(dir, ignored);
    }

    wxInitializer init;
    MessageSink sink;
    std::string dir;
    bool keep = false;
};

Environment& Env()
{
    static Environment env;
    return env;
}

bool WriteFileBytes(const std::string& path, const void* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* p = static_cast<const char*>(data);
    bool ok = true;
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        size -= size_t(n);
    }
    return ::close(fd) == 0 && ok;
}

std::string GzipBytes(const uint8_t* data, size_t size)
{
    z_stream z{};
    // Level 1: the content matters here, not the ratio.
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    std::string out(deflateBound(&z, uLong(size)), '\0');
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

struct Loaded
{
    bool ok = false;
    ChanSetListPtr list;
    std::vector<wxString> messages;
};

Loaded Load(const std::string& path)
{
    Loaded result;
    Env().sink.messages.clear();
    result.ok = LoadLogFile(wxString::FromUTF8(path), result.list);
    result.messages.swap(Env().sink.messages);
    return result;
}

std::string Join(const std::vector<wxString>& messages)
{
    std::string out;
    for (const wxString& m : messages)
        out += "  [" + ToUtf8(m) + "]\n";
    return out;
}

std::string Text(const wxString& text)
{
    return ToUtf8(text);
}

// Whole seconds: the file holds no more, and a computed STOP time (a data
// section ending at the end line) may carry milliseconds.
std::string Seconds(const wxDateTime& t)
{
    if (!t.IsValid())
        return "invalid";
    const int64_t ms = t.GetValue().GetValue();
    return std::to_string(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

void DescribeLines(std::ostringstream& out, const char* what, const wxArrayString& lines)
{
    for (const wxString& line : lines)
        out << what << " extra: " << Text(line) << "\n";
}

void DescribeEntries(std::ostringstream& out, const char* what,
                     const std::vector<ParamEntry>& entries)
{
    for (const ParamEntry& e : entries)
        out << what << ": " << Text(e.name.Text()) << " | " << Text(e.value.Text()) << " | "
            << Text(e.unit.Text()) << "\n";
}

// What a file holds, in the terms in which the writer promises to keep it.
// With `roundValues`, measured values are given as the six-digit numbers a
// save writes. With `strictSave`, as a save keeps it in a file that is read
// strictly (IsReadStrictly): no unrecognised line after the first header,
// and a row text the strict reader does not know from the start as empty.
std::string Describe(const ChanSetList& list, bool roundValues, bool strictSave = false)
{
    std::ostringstream out;
    const MeasurementData* previous = nullptr;
    const wxArrayString none;
    auto kept = [&](const wxArrayString& lines) -> const wxArrayString& {
        return strictSave ? none : lines;
    };
    for (const ChanSetPair& pair : list) {
        const ChanSet& set = *pair.second;
        if (set.data.get() != previous) {
            const bool leading = previous == nullptr;
            previous = set.data.get();
            const HeaderRec& h = *set.header;
            out << "data set\nheader: " << Text(h.tagNo) << " | " << Text(h.identifier) << " | "
                << Seconds(h.dateTime) << " | " << Text(h.model) << " | " << Text(h.serial) << " | "
                << Text(h.hwRev1.Text()) << " | " << Text(h.hwRev2.Text()) << " | "
                << Text(h.swRev1.Text()) << " | " << Text(h.swRev2.Text()) << "\n";
            DescribeLines(out, "header", leading ? h.extraLines : kept(h.extraLines));
            const CommonRec& c = *set.common;
            DescribeEntries(out, "common", c.entries);
            out << "date format: " << Text(c.dateFormat) << "\n";
            DescribeLines(out, "common", kept(c.extraLines));
            const MeasurementData& d = *set.data;
            out << "start " << Seconds(d.start) << " stop " << Seconds(d.stop) << " rows " << d.rows
                << " columns " << d.columns.size() << (d.noStopLine ? " without STOP" : "") << "\n";
            DescribeLines(out, "data", kept(d.extraLines));
        }
        const ParameterRec& p = *set.param;
        out << "channel: " << Text(p.channel.Text()) << " sensor " << Text(p.sensorType) << " / "
            << Text(p.sensorSerial) << "\n";
        DescribeEntries(out, "channel", p.entries);
        DescribeLines(out, "channel", kept(p.extraLines));
        // The columns a save writes for this channel.
        for (const DataColumn& column : set.data->columns) {
            if (column.channel.Text() != p.channel.Text())
                continue;
            out << "column " << Text(column.headingText) << " (" << Text(column.heading) << ")\n";
            for (size_t r = 0; r < column.values.size(); ++r) {
                const double v = column.values[r];
                if (std::isnan(v)) {
                    const wxString& mark = column.marks[r];
                    out << " '"
                        << Text(strictSave && !StrictReaderAccepts(mark) ? wxString() : mark)
                        << "'";
                    continue;
                }
                double shown = v;
                if (roundValues) {
                    char buf[32];
                    const size_t n = FormatDefault(v, buf);
                    if (!ParseNumber(std::string_view(buf, n), shown))
                        shown = std::nan("");
                }
                char buf[40];
                std::snprintf(buf, sizeof buf, " %.17g", shown);
                out << buf;
            }
            out << "\n";
        }
    }
    return out.str();
}

// The shape every loaded list has, whatever the input.
std::string CheckShape(const ChanSetList& list)
{
    int lastNumber = 0;
    const MeasurementData* lastData = nullptr;
    std::vector<const MeasurementData*> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        const ChanSetPair& pair = list[i];
        const std::string where = "pair " + std::to_string(i) + ": ";
        if (!pair.second || !pair.second->header || !pair.second->param || !pair.second->common ||
            !pair.second->data)
            return where + "missing record";
        const ChanSet& set = *pair.second;
        if (set.data.get() == lastData) {
            if (pair.first != lastNumber)
                return where + "channels of one data set carry different numbers";
            continue;
        }
        if (pair.first <= lastNumber)
            return where + "data-set numbers do not increase";
        for (const MeasurementData* d : seen)
            if (d == set.data.get())
                return where + "channels of one data set are not consecutive";
        seen.push_back(set.data.get());
        lastNumber = pair.first;
        lastData = set.data.get();
        const MeasurementData& data = *set.data;
        for (size_t c = 0; c < data.columns.size(); ++c) {
            const DataColumn& column = data.columns[c];
            const std::string col = where + "column " + std::to_string(c) + ": ";
            if (column.values.size() != data.rows || column.marks.size() != data.rows)
                return col + "row count differs from the table's";
            for (size_t r = 0; r < data.rows; ++r) {
                const double v = column.values[r];
                if (!std::isnan(v) && column.marks.IdAt(r) != 0)
                    return col + "a number with a mark";
                if (!std::isnan(v) && !(v >= column.min && v <= column.max))
                    return col + "a value outside min and max";
                if (std::isinf(v))
                    return col + "an infinite value";
            }
        }
    }
    return std::string();
}

// Whether a save of the data set writes an end line before the file's own:
// the one thing a loaded file may hold that no saved file can. The reader
// takes the tag number, a channel block's name and the heading as they come,
// and goes on reading past an end line met there.
bool WritesAnEndLine(ChanSetList::const_iterator first, ChanSetList::const_iterator last)
{
    auto isEnd = [](const wxString& text) {
        return wxString(text).Trim(true).Trim(false).CmpNoCase("#END") == 0;
    };
    if (isEnd(first->second->header->tagNo))
        return true;
    for (auto it = first; it != last; ++it)
        if (isEnd(it->second->param->channel.Text()))
            return true;
    for (const DataColumn& column : first->second->data->columns)
        for (auto it = first; it != last; ++it)
            if (column.channel.Text() == it->second->param->channel.Text())
                return isEnd(column.headingText);
    return false;
}

bool IsGzip(const uint8_t* data, size_t size)
{
    return size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}

} // namespace

void FuzzSetUp()
{
    Env();
}

std::string CheckLoad(const uint8_t* data, size_t size)
{
    const std::string path = Env().dir + "/input.txt";
    if (!WriteFileBytes(path, data, size))
        return "cannot write the input file";
    const Loaded plain = Load(path);
    if (plain.ok) {
        const std::string shape = CheckShape(*plain.list);
        if (!shape.empty())
            return "loaded list: " + shape;
    } else if (!plain.messages.empty()) {
        return "a load that failed reported:\n" + Join(plain.messages);
    }
    if (IsGzip(data, size))
        return std::string();

    // The same name, so that messages naming the file are comparable.
    const std::string packed = GzipBytes(data, size);
    if (!WriteFileBytes(path, packed.data(), packed.size()))
        return "cannot write the compressed input file";
    const Loaded unpacked = Load(path);
    if (unpacked.ok != plain.ok)
        return std::string("the compressed copy ") + (unpacked.ok ? "loaded" : "did not load");
    if (unpacked.messages != plain.messages)
        return "the compressed copy reported other messages:\nplain:\n" + Join(plain.messages) +
               "compressed:\n" + Join(unpacked.messages);
    if (plain.ok && Describe(*plain.list, false) != Describe(*unpacked.list, false))
        return "the compressed copy loaded other data sets";
    return std::string();
}

std::string CheckRoundTrip(const uint8_t* data, size_t size)
{
    const std::string input = Env().dir + "/roundtrip.txt";
    if (!WriteFileBytes(input, data, size))
        return "cannot write the input file";
    const Loaded first = Load(input);
    if (!first.ok)
        return std::string();
    // Of a loaded list, a save leaves out only a data set that would write
    // an end line; it must keep everything else.
    std::vector<LeftOutDataSet> leftOut;
    const ChanSetList kept = WritableDataSets(*first.list, &leftOut);
    for (const LeftOutDataSet& set : leftOut) {
        auto begin = first.list->cbegin();
        while (begin != first.list->cend() && begin->first != set.number)
            ++begin;
        auto end = begin;
        while (end != first.list->cend() && end->second->data == begin->second->data)
            ++end;
        if (begin == first.list->cend() || !WritesAnEndLine(begin, end))
            return "a save leaves out data set " + std::to_string(set.number) + ": " +
                   Text(set.reason);
    }
    if (kept.empty())
        return std::string();

    const std::string saved = Env().dir + (size % 2 ? "/saved.gz" : "/saved.txt");
    Env().sink.messages.clear();
    if (!SaveLogFile(wxString::FromUTF8(saved), *first.list))
        return "save failed:\n" + Join(Env().sink.messages);
    const Loaded again = Load(saved);
    std::string failure;
    if (!again.ok)
        failure = "the saved file did not load";
    else if (!again.messages.empty())
        failure = "the saved file loaded with messages:\n" + Join(again.messages);
    else {
        const std::string before = Describe(kept, true, IsReadStrictly(kept));
        const std::string after = Describe(*again.list, false);
        if (before != after)
            failure = "the saved file holds other data sets:\n--- loaded\n" + before +
                      "--- saved and loaded again\n" + after;
    }
    std::remove(saved.c_str());
    return failure;
}

std::string DescribeOutcome(const uint8_t* data, size_t size)
{
    const std::string path = Env().dir + "/outcome.txt";
    if (!WriteFileBytes(path, data, size))
        return "cannot write the input file";
    const Loaded loaded = Load(path);
    std::ostringstream out;
    out << (loaded.ok ? "opened" : "not opened") << "\n";
    for (const wxString& message : loaded.messages) {
        std::string text = Text(message);
        for (size_t at = 0; (at = text.find(path, at)) != std::string::npos;)
            text.replace(at, path.size(), "FILE");
        // Messages are wrapped to a width; the folder's name is not fixed.
        std::string folded;
        for (char c : text) {
            const bool blank = c == ' ' || c == '\n' || c == '\t';
            if (!blank)
                folded += c;
            else if (!folded.empty() && folded.back() != ' ')
                folded += ' ';
        }
        while (!folded.empty() && folded.back() == ' ')
            folded.pop_back();
        out << "message: " << folded << "\n";
    }
    if (!loaded.ok)
        return out.str();
    const MeasurementData* previous = nullptr;
    for (size_t i = 0; i < loaded.list->size(); ++i) {
        const ChanSetPair& pair = (*loaded.list)[i];
        const ChanSet& set = *pair.second;
        if (set.data.get() == previous)
            continue;
        previous = set.data.get();
        size_t channels = 0;
        for (size_t j = i; j < loaded.list->size() && (*loaded.list)[j].second->data == set.data;
             ++j)
            ++channels;
        out << "data set " << pair.first << " " << Text(set.header->tagNo) << ": " << channels
            << " channels, " << set.data->columns.size() << " columns, " << set.data->rows
            << " rows\n";
    }
    return out.str();
}
