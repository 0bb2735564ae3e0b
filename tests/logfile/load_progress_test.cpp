#include "logfile/log_loader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

namespace {

struct Call
{
    uint64_t read;
    uint64_t size;
};

// A long table of varied numbers, so that even the gzip copy spans several
// 64 KiB blocks and both copies are read ahead on a thread of their own
// (more than 512 KiB of text), followed by a malformed data set and an intact one, so that
// the load has messages to compare too.
std::string BigLog()
{
    const int rows = 20000;
    std::string table = "CH1:FLOW[m3/h], CH1:TOT[m3]\n";
    uint32_t x = 12345;
    for (int i = 0; i < rows; ++i) {
        x = x * 1103515245u + 12345u;
        table += std::to_string(x % 100000) + "." + std::to_string(x % 999983) + ", " +
                 std::to_string(x >> 3) + "." + std::to_string(x % 997) + "\n";
    }
    std::string big = Replace(kExample, "CH1:FLOW[m3/h], CH1:TOT[m3]\n12.5, 100.2\n---,\n", table);
    big = Replace(big, "INTERVAL, 10,", "INTERVAL, 1,");
    big = Replace(big, "STOP, 05/03/09, 14:20:10", "STOP, 05/03/09, 19:53:19");
    return WithEnd(big + Replace(Tagged("T02"), "114.3", "x") + Tagged("T03"));
}

// What a load gave, in a form two loads can be compared by.
std::string Describe(const ChanSetList& list)
{
    std::ostringstream out;
    for (const ChanSetPair& pair : list) {
        const MeasurementData& data = *pair.second->data;
        out << pair.first << ' ' << pair.second->header->tagNo << ' ' << data.rows;
        for (const DataColumn& col : data.columns)
            for (double v : col.values)
                out << ' ' << v;
        out << '\n';
    }
    return out.str();
}

struct Outcome
{
    bool loaded = false;
    LoadResult result = LoadResult::Failed;
    ChanSetListPtr before;
    ChanSetListPtr list;
    std::vector<wxString> errors;
    std::vector<wxString> others;
    int openError = 0;
    std::vector<Call> calls;
};

// Loads with an observer that records its calls and answers false at call
// number `cancelAt` (never when negative).
Outcome Watched(const wxString& name, int cancelAt = -1)
{
    Outcome out;
    out.before = out.list = std::make_shared<ChanSetList>(); // what the document held
    LogCapture capture;
    out.result = LoadLogFile(
        name, out.list,
        [&](uint64_t read, uint64_t size) {
            out.calls.push_back({read, size});
            return int(out.calls.size()) - 1 != cancelAt;
        },
        &out.openError);
    out.loaded = out.result == LoadResult::Loaded;
    out.errors = capture.Errors();
    out.others = capture.Others();
    return out;
}

Outcome Unwatched(const wxString& name)
{
    Outcome out;
    LogCapture capture;
    out.loaded = LoadLogFile(name, out.list, &out.openError);
    out.errors = capture.Errors();
    out.others = capture.Others();
    return out;
}

struct FileCase
{
    const char* name;
    std::string bytes;
    const char* why;
};

std::vector<FileCase> Files()
{
    const std::string big = BigLog();
    return {
        {"big.txt", big, "plain, several blocks, read ahead"},
        {"big.log", Gzip(big), "compressed, several blocks of compressed bytes, read ahead"},
        {"small.txt", WithEnd(kExample), "all read while the file was opened"},
        {"empty.txt", "", "nothing to read, still a final call"},
    };
}

} // namespace

TEST(LoadProgress, CountsTheFileBytesUpToItsSizeAndChangesNothing)
{
    TempDir dir;
    for (const FileCase& c : Files()) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        WriteBytes(dir.Path() / c.name, c.bytes);
        const uint64_t size = c.bytes.size();

        const Outcome watched = Watched(dir.File(c.name));
        ASSERT_FALSE(watched.calls.empty());
        uint64_t last = 0;
        for (const Call& call : watched.calls) {
            EXPECT_EQ(call.size, size);
            EXPECT_GE(call.read, last);
            last = call.read;
        }
        EXPECT_EQ(last, size);
        // Once per 64 KiB block and once at the end: never per line.
        EXPECT_LE(watched.calls.size(), size / 65536 + 2);

        const Outcome plain = Unwatched(dir.File(c.name));
        EXPECT_EQ(watched.loaded, plain.loaded);
        ASSERT_TRUE(watched.list && plain.list);
        EXPECT_EQ(Describe(*watched.list), Describe(*plain.list));
        EXPECT_EQ(watched.errors, plain.errors);
        EXPECT_EQ(watched.others, plain.others);
    }
    // The big file really is the interesting case: several blocks, messages.
    const Outcome big = Watched(dir.File("big.log"));
    EXPECT_GE(big.calls.size(), 3u);
    EXPECT_EQ(big.errors.size(), 2u); // the parse error and the summary
    ASSERT_TRUE(big.list);
    EXPECT_EQ(big.list->size(), 2u);
}

TEST(LoadProgress, CancelFailsTheLoadSilentlyAndKeepsTheOldList)
{
    TempDir dir;
    for (const FileCase& c : Files()) {
        WriteBytes(dir.Path() / c.name, c.bytes);
        const size_t calls = Watched(dir.File(c.name)).calls.size();
        // The first call, one in the middle of the file and the report of
        // its end, after which the text is complete.
        for (size_t at : {size_t(0), calls / 2, calls - 1}) {
            SCOPED_TRACE(std::string(c.name) + " cancelled at call " + std::to_string(at));
            const Outcome out = Watched(dir.File(c.name), int(at));
            EXPECT_EQ(out.result, LoadResult::Cancelled);
            EXPECT_EQ(out.calls.size(), at + 1) << "no call after the cancel";
            EXPECT_TRUE(out.errors.empty());
            EXPECT_TRUE(out.others.empty());
            EXPECT_EQ(out.openError, 0);
            EXPECT_EQ(out.list, out.before) << "nothing parsed before the cancel is kept";
            EXPECT_TRUE(out.before->empty());
        }
    }
}

TEST(LoadProgress, FileThatDoesNotOpenIsAFailureNotACancel)
{
    TempDir dir;
    const Outcome out = Watched(dir.File("missing.txt"), 0);
    EXPECT_EQ(out.result, LoadResult::Failed);
    EXPECT_EQ(out.openError, ENOENT);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_TRUE(out.errors.empty());
}
