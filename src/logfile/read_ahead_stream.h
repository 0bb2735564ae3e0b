#pragma once

// Reading a stream on a second thread, a few blocks ahead of its reader: the
// system's reads and the inflating of compressed data overlap the parsing.

#include "logfile/load_progress.h"

#include <wx/stream.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

/// Hands on the bytes of `source` in their order, read by a thread of its
/// own. The end and a read error (after every byte read before it) come out
/// as reading the source directly would give them; an exception thrown by
/// the source comes out after the bytes of the blocks read before it. The source's load observer is
/// called on the reading side instead of the thread: Relay() gives what the source is to call.
class ReadAheadInputStream : public wxInputStream
{
public:
    static constexpr size_t kDefaultBlockSize = size_t(256) << 10;
    static constexpr size_t kDefaultBlocks = 4;

    /// `source` is read from the first Read() on; `blockSize` bytes at a
    /// time, at most `blocks` of them waiting.
    explicit ReadAheadInputStream(std::unique_ptr<wxInputStream> source,
                                  size_t blockSize = kDefaultBlockSize,
                                  size_t blocks = kDefaultBlocks);
    ~ReadAheadInputStream() override;
    ReadAheadInputStream(const ReadAheadInputStream&) = delete;
    ReadAheadInputStream& operator=(const ReadAheadInputStream&) = delete;

    /// The observer the source is to call (on the thread): each call is kept
    /// with the block being read and made to `observer` when the reader takes
    /// that block. When `observer` returns false, the relay makes the source
    /// fail from then on and this stream fails at once.
    LoadObserver Relay(LoadObserver observer);

    /// Read(), without the toolkit's clearing of the whole buffer before
    /// every read, which for a reader asking a megabyte at a time is a pass
    /// over memory as long as the copy itself.
    size_t ReadFully(void* buffer, size_t size);
    /// The source's length, as it was when this stream was made.
    wxFileOffset GetLength() const override { return m_length; }
    /// The source, to ask how it ended; only once this stream has ended.
    const wxInputStream& Source() const { return *m_source; }
    /// Whether the thread has had all its blocks filled, waiting for room,
    /// since the last call. If not, the source (a disk, inflating) is the
    /// slower side, and work the reader hands to yet another thread would
    /// only take processor time from it. True when there is no thread.
    bool TakeWasAhead();

protected:
    size_t OnSysRead(void* buffer, size_t size) override;
    wxFileOffset OnSysTell() const override { return m_consumed; }

private:
    struct Report
    {
        uint64_t bytesRead;
        uint64_t fileSize;
    };
    struct Block
    {
        std::unique_ptr<char[]> data;
        size_t size = 0;
        std::vector<Report> reports;
        bool last = false;      // the source ended with this block
        bool readError = false; // ... with a read error
        std::exception_ptr exception;
    };

    void Start();
    void Run();
    void FillBlock(Block& block);
    bool TakeNextBlock();
    bool Replay(const std::vector<Report>& reports);
    size_t ReadThrough(void* buffer, size_t size);
    void Stop();
    void End(wxStreamError error);

    std::unique_ptr<wxInputStream> m_source;
    wxFileOffset m_length;
    size_t m_blockSize;
    size_t m_blockCount;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Block>> m_free;  // guarded by m_mutex
    std::deque<std::unique_ptr<Block>> m_ready; // guarded by m_mutex
    bool m_stop = false;                        // guarded by m_mutex
    bool m_wasAhead = false;                    // guarded by m_mutex
    std::atomic<bool> m_cancelled{false};
    std::thread m_thread;

    // The thread's own: the observer calls made while filling a block.
    std::vector<Report> m_pendingReports;
    LoadObserver m_observer;

    // The reader's own.
    std::unique_ptr<Block> m_current;
    size_t m_pos = 0;
    wxFileOffset m_consumed = 0;
    bool m_started = false;
    bool m_synchronous = false;
    bool m_passThrough = false;
    bool m_ended = false;
    wxStreamError m_endError = wxSTREAM_EOF;
};
