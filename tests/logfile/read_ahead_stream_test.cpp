/*
 * Checks that a stream read ahead on a thread of its own can't be told from its source read
 * directly: same bytes, same end, same observer calls on the caller's thread. Scripted and gated
 * sources stand in for the disk, so a test decides the piece sizes, how the data ends and when a
 * read has to wait. Each source is moved into the stream, and a test that still needs it keeps a
 * plain reference, good only while the stream lives. The last part loads whole logs twice, from a
 * file through OpenLogInput and from memory without reading ahead, and compares cells, marks and
 * messages.
 */
#include "logfile/read_ahead_stream.h"

#include "logfile/file_streams.h"
#include "logfile/log_loader.h"
#include "logfile/log_streams.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <wx/mstream.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// The seed is fixed, so a size gives the same bytes on every call, and a failing case can be
// repeated.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t x = 7;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat quickly. The
        // lowest byte comes round every 256 steps, so blocks of 1024 bytes would all be alike and
        // two swapped ones would go unnoticed.
        c = char(x >> 24);
    }
    return bytes;
}

enum class End
{
    Eof,
    ReadError,
    Throw
};

// Hands out its bytes in pieces of varying size, tells its observer of
// each piece, then ends as it is told to. `taken` counts what it gave.
class ScriptedSource : public wxInputStream
{
public:
    // The count is shared and atomic: the source may be read on another thread, and a test reads
    // the count after the source is gone.
    ScriptedSource(std::string bytes, End end, std::shared_ptr<std::atomic<size_t>> taken = nullptr)
        : m_bytes(std::move(bytes)), m_end(end), m_taken(std::move(taken))
    {
    }
    void SetObserver(LoadObserver observer) { m_observer = std::move(observer); }

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        // The end is looked at before the observer is called, so an empty source ends at once
        // without any call.
        if (m_pos == m_bytes.size()) {
            if (m_end == End::Throw)
                throw std::runtime_error("source failed");
            m_lasterror = m_end == End::Eof ? wxSTREAM_EOF : wxSTREAM_READ_ERROR;
            return 0;
        }
        // The observer hears of each piece as it is "read from the disk",
        // whatever the caller asks for, as a file's observer does.
        if (m_pos == m_pieceEnd) {
            // The added 1 keeps a piece from being empty. Sizes run 1, 132, 263 and so on to 1704
            // for the fourteenth, then wrap: 14 * 131 = 1834 leaves 57, a piece of 58 bytes.
            m_pieceEnd = std::min(m_bytes.size(), m_pos + 1 + m_pieces++ * 131 % 1777);
            if (m_observer && !m_observer(m_pieceEnd, m_bytes.size())) {
                m_lasterror = wxSTREAM_READ_ERROR;
                return 0;
            }
        }
        // A caller that asks for less than the piece gets the rest on later reads with no new
        // observer call. The calls therefore don't depend on the caller's buffer size, which lets
        // two ways of reading be compared call by call.
        const size_t n = std::min(size, m_pieceEnd - m_pos);
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        if (m_taken)
            *m_taken = m_pos;
        return n;
    }

private:
    std::string m_bytes;
    End m_end;
    std::shared_ptr<std::atomic<size_t>> m_taken;
    LoadObserver m_observer;
    size_t m_pos = 0;
    size_t m_pieceEnd = 0;
    size_t m_pieces = 0;
};

// Reads in pieces of `chunk` bytes until the stream gives nothing more.
// Through the toolkit's Read(), or with `fully` (`in` itself) its ReadFully().
void ReadAll(wxInputStream& in, size_t chunk, std::string& out,
             ReadAheadInputStream* fully = nullptr)
{
    std::string buffer(chunk, '\0');
    for (;;) {
        if (fully) {
            const size_t n = fully->ReadFully(buffer.data(), chunk);
            EXPECT_EQ(n, in.LastRead());
        } else {
            in.Read(buffer.data(), chunk);
        }
        // An end, an error and a refusal by the observer all stop the loop here; the caller tells
        // them apart by GetLastError().
        if (in.LastRead() == 0)
            break;
        // Appending only after a read has returned means that a read that throws adds nothing,
        // while the earlier bytes stay in the caller's string.
        out.append(buffer.data(), in.LastRead());
    }
}

// The thread is part of the comparison, so a call with the right numbers made on the wrong thread
// counts as a difference.
struct Report
{
    uint64_t read;
    uint64_t size;
    std::thread::id thread;
    bool operator==(const Report& o) const
    {
        return read == o.read && size == o.size && thread == o.thread;
    }
};

} // namespace

TEST(ReadAheadInputStream, HandsOnEveryByteInOrderAndEndsAsItsSourceEnds)
{
    struct Case
    {
        size_t size;
        size_t blockSize;
        size_t blocks;
        size_t chunk;
    };
    // With 4096 bytes in blocks of 1024 the data ends exactly on a block's edge. The last case
    // needs at least 14286 blocks of 7 bytes for a single read, so its two blocks must be reused
    // over and over.
    const Case cases[] = {
        {0, 1024, 2, 100},       // nothing at all
        {1, 1024, 2, 100},       // less than a block
        {4096, 1024, 2, 1024},   // whole blocks, read block by block
        {300000, 1000, 3, 4096}, // many blocks, pieces across them
        {300000, 65536, 4, 777}, // pieces smaller than the blocks
        {100000, 7, 2, 100000},  // tiny blocks, one large read
    };
    for (const Case& c : cases) {
        for (End end : {End::Eof, End::ReadError, End::Throw}) {
            for (bool fully : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "size " << c.size << " block " << c.blockSize
                                                  << " end " << int(end) << " fully " << fully);
                const std::string bytes = Pattern(c.size);
                ReadAheadInputStream in(std::make_unique<ScriptedSource>(bytes, end), c.blockSize,
                                        c.blocks);
                std::string got;
                bool thrown = false;
                try {
                    ReadAll(in, c.chunk, got, fully ? &in : nullptr);
                } catch (const std::runtime_error&) {
                    thrown = true;
                }
                // This holds for the empty source too: its exception must reach the caller though
                // no byte came before it.
                EXPECT_EQ(thrown, end == End::Throw);
                if (end == End::Throw) {
                    // The read that threw gives nothing back, as reading the
                    // source directly would; all that came, came in order.
                    EXPECT_TRUE(got == bytes.substr(0, got.size()));
                } else {
                    EXPECT_TRUE(got == bytes) << "got " << got.size() << " of " << bytes.size();
                    EXPECT_EQ(in.GetLastError(),
                              end == End::Eof ? wxSTREAM_EOF : wxSTREAM_READ_ERROR);
                    EXPECT_EQ(uint64_t(in.TellI()), uint64_t(got.size()));
                }
            }
        }
    }
}

TEST(ReadAheadInputStream, TellsTheObserverOnTheReadersThreadWhatTheSourceToldIt)
{
    const std::string bytes = Pattern(200000);
    // The calls the source makes when it is read directly.
    std::vector<Report> direct;
    {
        ScriptedSource source(bytes, End::Eof);
        source.SetObserver([&](uint64_t read, uint64_t size) {
            direct.push_back({read, size, std::this_thread::get_id()});
            return true;
        });
        std::string got;
        ReadAll(source, 4096, got);
    }
    auto owned = std::make_unique<ScriptedSource>(bytes, End::Eof);
    ScriptedSource& source = *owned;
    ReadAheadInputStream in(std::move(owned), 5000, 3);
    std::vector<Report> relayed;
    // Relay() belongs to the stream, so the observer can only be set once the stream exists, and
    // it is set before the first read. The list is filled without a lock because the calls are
    // expected on this thread.
    source.SetObserver(in.Relay([&](uint64_t read, uint64_t size) {
        relayed.push_back({read, size, std::this_thread::get_id()});
        return true;
    }));
    std::string got;
    ReadAll(in, 4096, got);
    EXPECT_TRUE(got == bytes);
    // Two empty lists would be equal, and the comparison would prove nothing.
    ASSERT_FALSE(direct.empty());
    EXPECT_TRUE(relayed == direct)
        << relayed.size() << " calls relayed, " << direct.size() << " made reading directly";
}

TEST(ReadAheadInputStream, ObserverThatSaysStopFailsTheStreamAtOnce)
{
    const std::string bytes = Pattern(200000);
    for (size_t stopAt : {size_t(0), size_t(20), size_t(100)}) {
        SCOPED_TRACE(stopAt);
        auto owned = std::make_unique<ScriptedSource>(bytes, End::Eof);
        ScriptedSource& source = *owned;
        ReadAheadInputStream in(std::move(owned), 5000, 3);
        std::vector<uint64_t> calls;
        source.SetObserver(in.Relay([&](uint64_t read, uint64_t) {
            calls.push_back(read);
            // The call just recorded has the index calls.size() - 1, so exactly the call numbered
            // stopAt, counted from 0, is refused. For 20 the twenty pieces before it end at byte
            // 14248, and no more than that may come through.
            return calls.size() - 1 != stopAt;
        }));
        std::string got;
        ReadAll(in, 4096, got);
        EXPECT_EQ(in.GetLastError(), wxSTREAM_READ_ERROR);
        EXPECT_EQ(calls.size(), stopAt + 1) << "no call after the stop";
        EXPECT_TRUE(got == bytes.substr(0, got.size()));
        // Only bytes whose reads the observer had let pass came through.
        EXPECT_LE(got.size(), stopAt == 0 ? 0 : calls[stopAt - 1]);
        // The failure has to last: one more read gives nothing and leaves the same error.
        in.Read(&got[0], 1);
        EXPECT_EQ(in.LastRead(), 0u);
        EXPECT_EQ(in.GetLastError(), wxSTREAM_READ_ERROR);
    }
}

TEST(ReadAheadInputStream, ReadsOnlyAFewBlocksAheadAndStopsWhenDropped)
{
    const size_t size = size_t(4) << 20;
    // Held here as well as by the source, so it can be read after the inner block has destroyed
    // the stream.
    auto taken = std::make_shared<std::atomic<size_t>>(0);
    {
        ReadAheadInputStream in(std::make_unique<ScriptedSource>(Pattern(size), End::Eof, taken),
                                4096, 3);
        char buf[100];
        // One small read is enough to start from. A thread without a limit could run through all
        // 4194304 bytes, while the bound below is 20480.
        in.Read(buf, sizeof buf);
        ASSERT_EQ(in.LastRead(), sizeof buf);
    }
    // The block being read, those waiting and the one handed on, at most.
    EXPECT_LE(taken->load(), size_t(5) * 4096);
}

namespace {

// Gives its first `open` bytes at once; past them each read waits until the
// test lets it go on.
class GatedSource : public wxInputStream
{
public:
    GatedSource(std::string bytes, size_t open) : m_bytes(std::move(bytes)), m_open(open) {}
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = m_bytes.size();
        m_changed.notify_all();
    }

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The second condition matters at the end of the data, where m_pos < m_open can't hold any
        // more: without it the read that should report the end would wait for good.
        m_changed.wait(lock, [this] { return m_pos < m_open || m_open == m_bytes.size(); });
        if (m_pos == m_bytes.size()) {
            m_lasterror = wxSTREAM_EOF;
            return 0;
        }
        const size_t n = std::min(size, m_open - m_pos);
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return n;
    }

private:
    std::string m_bytes;
    size_t m_pos = 0;
    size_t m_open;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

} // namespace

TEST(ReadAheadInputStream, TellsWhetherItsThreadGotAhead)
{
    // A source slower than its reader: the thread never fills every block.
    const size_t block = 4096;
    auto gated = std::make_unique<GatedSource>(Pattern(20 * block), block);
    GatedSource& source = *gated;
    ReadAheadInputStream in(std::move(gated), block, 3);
    std::string got(block, '\0');
    // Exactly the open bytes are asked for. A larger read would wait at the gate, which only this
    // same thread opens further down.
    in.Read(&got[0], block);
    ASSERT_EQ(in.LastRead(), block);
    EXPECT_FALSE(in.TakeWasAhead());

    // Once the source keeps up, the thread fills its blocks and waits for room.
    source.Release();
    bool ahead = false;
    // The blocks fill on the other thread, so the test has to poll; the deadline turns a hang into
    // a failure. The 19 blocks still to come are more than the stream's 3, so the thread must run
    // out of room.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ahead && std::chrono::steady_clock::now() < deadline) {
        ahead = in.TakeWasAhead();
        if (!ahead)
            std::this_thread::yield();
    }
    EXPECT_TRUE(ahead);
    // Asked again with nothing read since, it has not been ahead anew.
    EXPECT_FALSE(in.TakeWasAhead());
}

namespace {

// A measurement table long enough to be read ahead, plain and compressed.
std::string LongLog()
{
    std::string table = "CH1:FLOW[m3/h], CH1:TOT[m3]\n";
    uint32_t x = 99;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        // Rows 3, 1012, 2021 and so on, 20 in all, hold marks instead of numbers, so marks are
        // compared across the whole table too.
        table += i % 1009 == 3
                     ? std::string("???, E05\n")
                     : std::to_string(x % 100000) + "." + std::to_string(x % 999983) + ", " +
                           std::to_string(x >> 3) + "." + std::to_string(x % 997) + "\n";
    }
    std::string text = Replace(kExample, "CH1:FLOW[m3/h], CH1:TOT[m3]\n12.5, 100.2\n---,\n", table);
    text = Replace(text, "INTERVAL, 10,", "INTERVAL, 1,");
    // The STOP time must fit the row count: 20000 rows a second apart span 19999 seconds, or
    // 5:33:19, which from 14:20:00 ends at 19:53:19. A change to the loop's count needs a new time
    // here.
    text = Replace(text, "STOP, 05/03/09, 14:20:10", "STOP, 05/03/09, 19:53:19");
    // The end line counts and sums the bytes before it, so it is added after all replacements and
    // the second data set.
    return WithEnd(text + Tagged("T02"));
}

std::string Describe(const ChanSetList& list)
{
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart, so equal texts mean equal
    // values.
    out.precision(17);
    for (const ChanSetPair& pair : list) {
        const MeasurementData& data = *pair.second->data;
        out << pair.first << ' ' << data.rows;
        for (const DataColumn& col : data.columns)
            for (size_t r = 0; r < col.values.size(); ++r)
                out << ' ' << col.values[r] << '/' << col.marks.IdAt(r);
        out << '\n';
    }
    return out.str();
}

struct Loaded
{
    bool ok = false;
    std::string list;
    std::vector<wxString> errors;
};

Loaded FromFile(const wxString& name)
{
    Loaded out;
    // Set up before the load, so that the messages logged during it are caught.
    LogCapture capture;
    ChanSetListPtr list;
    out.ok = LoadLogFile(name, list);
    out.list = list ? Describe(*list) : std::string();
    out.errors = capture.Errors();
    return out;
}

// The same bytes loaded on the caller's thread alone, from memory.
Loaded FromMemory(const std::string& bytes, bool compressed, const wxString& name)
{
    Loaded out;
    LogCapture capture;
    // The memory stream reads the caller's bytes in place, so they must outlive the load.
    std::unique_ptr<wxInputStream> input =
        std::make_unique<wxMemoryInputStream>(bytes.data(), bytes.size());
    if (compressed)
        input = std::make_unique<GzipInputStream>(std::move(input), wxInvalidOffset);
    ChanSetListPtr list;
    out.ok = LoadLogStream(std::shared_ptr<wxInputStream>(std::move(input)), name, list);
    out.list = list ? Describe(*list) : std::string();
    out.errors = capture.Errors();
    return out;
}

} // namespace

TEST(ReadAheadLoad, LargeFilesAreReadAheadAndLoadAsOnTheCallersThread)
{
    TempDir dir;
    const std::string text = LongLog();
    const std::string packed = Gzip(text);
    // A gzip trailer has 8 bytes, a checksum and a length of 4 each; 2 of them are left.
    std::string cutTrailer = packed.substr(0, packed.size() - 6);
    std::string damaged = packed;
    // The exclusive or with a value other than 0 changes the byte whatever it was.
    damaged[damaged.size() / 2] ^= 0x55;
    struct Case
    {
        const char* name;
        std::string bytes;
        bool compressed;
        bool readAhead;
    };
    const Case cases[] = {
        {"long.txt", text, false, true},
        {"long.log", packed, true, true},
        {"cut.log", cutTrailer, true, true}, // the text whole, the compressed data not
        {"damaged.log", damaged, true, true},
        {"short.txt", WithEnd(kExample), false, false},
        {"short.log", Gzip(WithEnd(kExample)), true, false},
    };
    // Keeps the long cases honest: should the table shrink to 512 KiB or less, this fails first.
    ASSERT_GT(text.size(), size_t(512) << 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.Path() / c.name, c.bytes);
        std::shared_ptr<wxInputStream> input = OpenLogInput(dir.File(c.name));
        ASSERT_TRUE(input);
        EXPECT_EQ(dynamic_cast<ReadAheadInputStream*>(input.get()) != nullptr, c.readAhead);
        // Opened only to see which kind of stream it is; it is let go before the file is loaded
        // afresh.
        input.reset();

        const Loaded file = FromFile(dir.File(c.name));
        const Loaded memory = FromMemory(c.bytes, c.compressed, dir.File(c.name));
        EXPECT_EQ(file.ok, memory.ok);
        EXPECT_TRUE(file.list == memory.list);
        EXPECT_EQ(file.errors, memory.errors);
        const std::string name = c.name;
        // Both loads could go wrong in the same way and still agree, so the expected outcome of
        // these cases is checked by itself.
        if (name == "long.log") {
            EXPECT_TRUE(file.errors.empty());
        } else if (name == "cut.log") {
            // Stops the test here if there is no message, since front() of an empty vector is
            // undefined.
            ASSERT_FALSE(file.errors.empty());
            EXPECT_TRUE(file.errors.front().Contains("ends early"))
                << ::testing::PrintToString(file.errors);
        } else if (name == "damaged.log") {
            EXPECT_FALSE(file.ok);
        }
    }
}
