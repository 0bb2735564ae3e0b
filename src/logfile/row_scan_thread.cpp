/*
 * Hands one scan at a time to a worker: Begin() stores the job and sets m_pending, Run() takes it,
 * and Wait() consumes m_done. Run() uses the job and result fields outside the lock, so neither a
 * new Begin() nor a read of the batch may come before Wait() returns.
 */
#include "logfile/row_scan_thread.h"

#include "logfile/adler32.h"

#include <limits>
#include <new>
#include <system_error>

RowScanThread::RowScanThread()
{
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // Without a second thread the rows are read on the loading thread.
    }
}

RowScanThread::~RowScanThread()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // A scan under way is finished first; a job not yet picked up is dropped, as Run() tests
    // m_stop before m_pending.
    m_thread.join();
}

void RowScanThread::Begin(const char* p, const char* limit, const AsciiMarkIndex& marks,
                          size_t columns, bool checksum)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_begin = p;
        m_limit = limit;
        m_marks = &marks;
        m_columns = columns;
        m_wantChecksum = checksum;
        m_pending = true;
        m_done = false;
    }
    m_changed.notify_all();
}

bool RowScanThread::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Noted before blocking, since m_done is true afterwards in either case.
    m_waited = !m_done;
    m_changed.wait(lock, [this] { return m_done; });
    // Each Wait() uses up one Begin(); a second would block.
    m_done = false;
    return !m_failed;
}

void RowScanThread::Run()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_pending; });
            if (m_stop)
                return;
            m_pending = false;
        }
        m_failed = false;
        try {
            ScanPlainRows(m_begin, m_limit, *m_marks, std::numeric_limits<uint32_t>::max(),
                          m_columns, m_batch);
            const char* end = m_batch.scan.end;
            // Covers only the bytes up to where the scan stopped, not up to m_limit; 1 is the
            // Adler-32 of no bytes.
            m_checksum = m_wantChecksum ? Adler32(1, m_begin, size_t(end - m_begin)) : 1;
        } catch (const std::bad_alloc&) {
            // Caught here because an exception leaving the thread would end the process; m_done is
            // still set, so Wait() wakes.
            m_failed = true;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
    }
}
