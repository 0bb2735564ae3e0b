// A load that runs out of memory. This program replaces the global
// allocation functions with ones that can be told to refuse large blocks,
// so it is a test program of its own.

#include "logfile/log_loader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Blocks of at least this many bytes are refused while it is set.
std::atomic<size_t> g_refuseFrom{0};

void* Allocate(size_t size)
{
    const size_t limit = g_refuseFrom.load(std::memory_order_relaxed);
    if (limit != 0 && size >= limit)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

class RefuseLargeBlocks
{
public:
    explicit RefuseLargeBlocks(size_t from) { g_refuseFrom = from; }
    ~RefuseLargeBlocks() { g_refuseFrom = 0; }
    RefuseLargeBlocks(const RefuseLargeBlocks&) = delete;
    RefuseLargeBlocks& operator=(const RefuseLargeBlocks&) = delete;
};

} // namespace

void* operator new(size_t size)
{
    return Allocate(size);
}
void* operator new[](size_t size)
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

// A data set of one column with a row a second.
std::string LongSet(const std::string& tag, size_t rows)
{
    char stop[64];
    std::snprintf(stop, sizeof stop, "STOP, 05/03/09, %02zu:%02zu:%02zu\n", (rows - 1) / 3600,
                  (rows - 1) / 60 % 60, (rows - 1) % 60);
    std::string text =
        "#HEADER\n" + tag +
        ", Site, 05/03/09, 00:00:00\nProduct, A100, 1\nHW, 1.00, 2.00, SW, 3.10, 1.02\n"
        "#PARAMETER\nCH1\n#PARAMETER\nCOMMON\nINTERVAL, 1, s\nDATE FORMAT, dd/mm/yy,\n"
        "#Data\nSTART, 05/03/09, 00:00:00\nCH1:FLOW\n";
    for (size_t r = 0; r < rows; ++r)
        text += "1.5\n";
    return text + stop;
}

TEST(AllocationFailure, FailsTheDataSetItHappenedIn)
{
    // The second data set's column outgrows the blocks the allocator still
    // gives; the data sets around it are small.
    const std::string first = Tagged("T01");
    const std::string text = WithEnd(first + LongSet("BIG", 20000) + Tagged("T03"));
    const int bigLine = int(std::count(first.begin(), first.end(), '\n')) + 1;
    ChanSetListPtr list;
    std::vector<wxString> errors;
    bool ok = false;
    {
        LogCapture capture;
        auto input = std::make_shared<StringInputStream>(text);
        RefuseLargeBlocks refuse(64 * 1024);
        try {
            ok = LoadLogStream(std::move(input), "short", list);
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "the allocation failure left the load";
        }
        errors = capture.Errors();
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(Tags(*list), (std::vector<wxString>{"T01", "T03"}));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], wxString::Format("Not enough memory for the data set at line %d; it was "
                                          "left out.",
                                          bigLine));
    EXPECT_TRUE(errors[1].StartsWith("Errors were detected in 'short'.")) << errors[1];

    // With memory to spare the same file loads whole.
    ChanSetListPtr whole;
    LogCapture capture;
    ASSERT_TRUE(LoadLogStream(std::make_shared<StringInputStream>(text), "short", whole));
    EXPECT_EQ(Tags(*whole), (std::vector<wxString>{"T01", "BIG", "T03"}));
    EXPECT_TRUE(capture.Errors().empty());
}

TEST(AllocationFailure, LineWithoutRoomFailsItsDataSetAndTheReaderGoesOn)
{
    // A line longer than the blocks the allocator still gives cannot be kept;
    // the reader must still get past it, or the load would try it for ever.
    const std::string text = WithEnd(
        Tagged("T01") +
        Replace(Tagged("T02"), "FLUID, Water,", "FLUID, " + std::string(200 * 1024, 'w') + ",") +
        Tagged("T03"));
    ChanSetListPtr list;
    std::vector<wxString> errors;
    {
        LogCapture capture;
        auto input = std::make_shared<StringInputStream>(text);
        RefuseLargeBlocks refuse(64 * 1024);
        ASSERT_TRUE(LoadLogStream(std::move(input), "long", list));
        errors = capture.Errors();
    }
    EXPECT_EQ(Tags(*list), (std::vector<wxString>{"T01", "T03"}));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].StartsWith("parse error line 30 ")) << errors[0];
}

TEST(AllocationFailure, FileTooLargeToReadAheadWithoutRoomLoadsAsItIsRead)
{
    // Big enough to be read ahead on a second thread, in many small data
    // sets; the blocks the thread reads into cannot be had.
    TempDir dir;
    std::string sets;
    std::vector<wxString> tags;
    while (sets.size() < (size_t(600) << 10)) {
        tags.push_back("T" + std::to_string(tags.size()));
        sets += Tagged(Utf8(tags.back()));
    }
    WriteBytes(dir.Path() / "many.txt", WithEnd(sets));
    ChanSetListPtr list;
    std::vector<wxString> errors;
    bool ok = false;
    {
        LogCapture capture;
        RefuseLargeBlocks refuse(128 * 1024);
        ok = LoadLogFile(dir.File("many.txt"), list);
        errors = capture.Errors();
    }
    EXPECT_TRUE(ok);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    ASSERT_TRUE(list);
    EXPECT_EQ(Tags(*list), tags);
}

} // namespace
