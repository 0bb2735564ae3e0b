#pragma once

// A second thread for the rows of a table: while the loading thread reads
// the first half of the reader's buffer into the columns, this one reads the
// second half into a batch, with the checksum of its bytes. The loading
// thread appends the batch when its own half ended where the batch begins,
// so the data, the messages and the checksum are those of reading in order.

#include "logfile/plain_rows.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class RowScanThread
{
public:
    /// Starts the thread; Running() tells whether one could be had.
    RowScanThread();
    ~RowScanThread();
    RowScanThread(const RowScanThread&) = delete;
    RowScanThread& operator=(const RowScanThread&) = delete;

    bool Running() const { return m_thread.joinable(); }
    /// Starts reading the rows in [p, limit) (as ScanPlainRows() does), and
    /// with `checksum` the Adler-32 of the bytes of the rows taken. The bytes
    /// and `marks` must stay as they are until Wait() has returned.
    void Begin(const char* p, const char* limit, const AsciiMarkIndex& marks, size_t columns,
               bool checksum);
    /// Waits for the rows begun last; false when they could not be read
    /// (memory ran short), and then the batch holds nothing of use.
    bool Wait();
    /// Whether the last Wait() found the rows still being read.
    bool Waited() const { return m_waited; }
    const RowBatch& Batch() const { return m_batch; }
    uint32_t Checksum() const { return m_checksum; }

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_pending = false; // guarded by m_mutex
    bool m_done = false;    // guarded by m_mutex
    bool m_stop = false;    // guarded by m_mutex

    // The job, written before it is handed over and read by the thread.
    const char* m_begin = nullptr;
    const char* m_limit = nullptr;
    const AsciiMarkIndex* m_marks = nullptr;
    size_t m_columns = 0;
    bool m_wantChecksum = false;

    // The result, written by the thread before it reports m_done.
    RowBatch m_batch;
    uint32_t m_checksum = 1;
    bool m_failed = false;
    bool m_waited = false; // the loading thread's own

    std::thread m_thread;
};
