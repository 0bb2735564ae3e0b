/*
 * Moves blocks of source bytes round between a worker thread and the reader. Run() takes a block
 * from m_free, fills it from the source and queues it in m_ready; the first read starts this, and
 * OnSysRead() copies out of m_current until TakeNextBlock() trades the spent block for the next
 * ready one. The mutex guards the queues and flags, while a block's contents belong to whichever
 * side holds it. Without a thread, or without memory for the blocks, the same calls read the
 * source on the reader's side.
 */
#include "logfile/read_ahead_stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

// The length is asked of m_source, not of the moved-from parameter, so m_source must stay declared
// before m_length. Two blocks is the least that lets one be filled while the reader holds another.
ReadAheadInputStream::ReadAheadInputStream(std::unique_ptr<wxInputStream> source, size_t blockSize,
                                           size_t blocks)
    : m_source(std::move(source)), m_length(m_source->GetLength()),
      m_blockSize(std::max<size_t>(blockSize, 1)), m_blockCount(std::max<size_t>(blocks, 2))
{
}

ReadAheadInputStream::~ReadAheadInputStream()
{
    Stop();
}

LoadObserver ReadAheadInputStream::Relay(LoadObserver observer)
{
    // Set without a lock, so Relay() has to come before the first read starts the thread. The
    // returned function keeps `this` and must not be called once the stream is gone.
    m_observer = std::move(observer);
    return [this](uint64_t bytesRead, uint64_t fileSize) {
        m_pendingReports.push_back({bytesRead, fileSize});
        return !m_cancelled.load(std::memory_order_relaxed);
    };
}

void ReadAheadInputStream::Start()
{
    m_started = true;
    try {
        for (size_t i = 0; i < m_blockCount; ++i) {
            auto block = std::make_unique<Block>();
            block->data.reset(new char[m_blockSize]); // filled before it is read
            m_free.push_back(std::move(block));
        }
    } catch (const std::bad_alloc&) {
        // Without room for the blocks the source is read as it is asked.
        m_free.clear();
        m_passThrough = true;
        return;
    }
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the blocks are read as they are asked for.
        m_synchronous = true;
    }
}

void ReadAheadInputStream::Stop()
{
    // Covers a thread never started and one already joined, so End() and the destructor can both
    // call this.
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that Run() cannot test the flag, miss the change and then sleep
        // through the notification. A block being filled is finished first, so the join may last
        // as long as that fill.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ReadAheadInputStream::FillBlock(Block& block)
{
    block.size = 0;
    block.last = false;
    block.readError = false;
    block.exception = nullptr;
    block.reports.clear();
    try {
        while (block.size < m_blockSize) {
            m_source->Read(block.data.get() + block.size, m_blockSize - block.size);
            const size_t got = m_source->LastRead();
            // A short read does not end the block; the loop goes on until it is full or the source
            // reports its end. If a later Read() throws, the bytes counted here are still handed
            // out before the exception.
            block.size += got;
            const wxStreamError error = m_source->GetLastError();
            if (error == wxSTREAM_READ_ERROR) {
                block.readError = true;
                block.last = true;
                break;
            }
            if (got == 0 || error != wxSTREAM_NO_ERROR) {
                block.last = true;
                break;
            }
        }
    } catch (...) {
        block.exception = std::current_exception();
        block.last = true;
    }
    // The observer calls go with the bytes they were made for: a block's
    // calls are made before its bytes are read.
    block.reports.swap(m_pendingReports);
}

void ReadAheadInputStream::Run()
{
    for (;;) {
        std::unique_ptr<Block> block;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_free.empty())
                m_wasAhead = true;
            m_changed.wait(lock, [this] { return m_stop || !m_free.empty(); });
            if (m_stop)
                return;
            block = std::move(m_free.front());
            m_free.pop_front();
        }
        // Filled outside the lock, so the reader can take ready blocks during a slow read.
        FillBlock(*block);
        // Copied now because the reader may own the block as soon as it is queued.
        const bool last = block->last;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ready.push_back(std::move(block));
        }
        m_changed.notify_all();
        if (last)
            return;
    }
}

bool ReadAheadInputStream::TakeWasAhead()
{
    if (!m_thread.joinable())
        return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool ahead = m_wasAhead;
    m_wasAhead = false;
    return ahead;
}

bool ReadAheadInputStream::Replay(const std::vector<Report>& reports)
{
    for (const Report& report : reports) {
        if (m_observer && !m_observer(report.bytesRead, report.fileSize)) {
            // The source fails from its next read on; what it has read
            // already is not handed on.
            m_cancelled = true;
            return false;
        }
    }
    return true;
}

size_t ReadAheadInputStream::ReadThrough(void* buffer, size_t size)
{
    m_source->Read(buffer, size);
    const size_t got = m_source->LastRead();
    const wxStreamError error = m_source->GetLastError();
    std::vector<Report> reports;
    reports.swap(m_pendingReports);
    if (!Replay(reports)) {
        End(wxSTREAM_READ_ERROR);
        return 0;
    }
    // Bytes that arrive together with the end are still returned; the next read then gives 0 and
    // the kept error.
    if (error != wxSTREAM_NO_ERROR)
        End(error);
    m_consumed += wxFileOffset(got);
    return got;
}

bool ReadAheadInputStream::TakeNextBlock()
{
    if (m_synchronous) {
        if (!m_current) {
            m_current = std::move(m_free.front());
            m_free.pop_front();
        }
        FillBlock(*m_current);
    } else {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_current) {
            m_free.push_back(std::move(m_current));
            m_changed.notify_all();
        }
        // Cannot wait forever: OnSysRead() never asks for a block after the last one, and the
        // thread queues a block even when filling it failed.
        m_changed.wait(lock, [this] { return !m_ready.empty(); });
        m_current = std::move(m_ready.front());
        m_ready.pop_front();
    }
    m_pos = 0;
    return Replay(m_current->reports);
}

void ReadAheadInputStream::End(wxStreamError error)
{
    m_ended = true;
    m_endError = error;
    m_lasterror = error;
    // Joining the thread here is what lets the caller use Source() afterwards without racing it.
    Stop();
}

size_t ReadAheadInputStream::OnSysRead(void* buffer, size_t size)
{
    if (m_ended) {
        m_lasterror = m_endError;
        return 0;
    }
    if (!m_started)
        Start();
    if (m_passThrough)
        return ReadThrough(buffer, size);
    // A loop, since a block may be empty, as when the source's end shows only after the previous
    // block was filled exactly.
    while (!m_current || m_pos == m_current->size) {
        if (m_current && m_current->last) {
            End(m_current->readError ? wxSTREAM_READ_ERROR : wxSTREAM_EOF);
            if (m_current->exception)
                std::rethrow_exception(m_current->exception);
            return 0;
        }
        if (!TakeNextBlock()) {
            End(wxSTREAM_READ_ERROR);
            return 0;
        }
    }
    const size_t n = std::min(size, m_current->size - m_pos);
    std::memcpy(buffer, m_current->data.get() + m_pos, n);
    m_pos += n;
    m_consumed += wxFileOffset(n);
    return n;
}

size_t ReadAheadInputStream::ReadFully(void* buffer, size_t size)
{
    // Nothing is ever put back into this stream, so there is nothing to
    // hand out before the blocks.
    auto* out = static_cast<char*>(buffer);
    size_t total = 0;
    while (total < size) {
        // Each call stops at a block's edge: with blocks of 262144 bytes, a first request for
        // 1000000 takes three full blocks and 213568 bytes of a fourth.
        const size_t n = OnSysRead(out + total, size - total);
        if (n == 0)
            break;
        total += n;
    }
    m_lastcount = total;
    return total;
}
