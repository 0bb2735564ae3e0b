#pragma once

// Byte streams of log files: a plain file read through the system, a gzip
// reader, and the output that replaces its target only when it is complete.

#include "logfile/input_kinds.h"
#include "logfile/load_progress.h"
#include "logfile/platform_file.h"

#include <wx/stream.h>
#include <wx/string.h>

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <vector>

/// Reads a file through the system's own calls. Opening reports the
/// system's error code instead of logging.
class SystemFileInputStream : public wxInputStream
{
public:
    /// Opens the file; on failure IsOk() is false and Errno() says why (the
    /// system's error code, or one of the kOpenIs... values). Opening never
    /// waits: a FIFO that nobody writes to reads as empty.
    explicit SystemFileInputStream(const wxString& path,
                                   InputKinds kinds = InputKinds::RegularFiles);
    ~SystemFileInputStream() override;
    bool IsOk() const override { return m_file != kNoFile && wxInputStream::IsOk(); }
    int Errno() const { return m_errno; }
    /// Size of a regular file, else wxInvalidOffset.
    wxFileOffset GetLength() const override { return m_size; }
    /// The last four bytes of the file (a gzip file's uncompressed size), if it has them.
    bool ReadTail(unsigned char tail[4]) const;
    /// From now on, tells `observer` of every block read from the file and of
    /// its end. When it returns false the stream fails with a read error.
    void SetObserver(LoadObserver observer) { m_observer = std::move(observer); }
    /// Whether the observer stopped the reading.
    bool Cancelled() const { return m_cancelled; }

protected:
    size_t OnSysRead(void* buffer, size_t size) override;
    wxFileOffset OnSysTell() const override;

private:
    bool Report();

    SystemFile m_file = kNoFile;
    int m_errno = 0;
    wxFileOffset m_size = wxInvalidOffset;
    wxFileOffset m_consumed = 0;
    uint64_t m_fromDisk = 0;
    LoadObserver m_observer;
    bool m_cancelled = false;
    bool m_endReported = false;
    // Reads from the system in large blocks; callers may ask for small ones.
    std::vector<char> m_buf;
    size_t m_bufPos = 0;
    size_t m_bufEnd = 0;
};

/// Inflates gzip (several members in a row, as zcat reads them) or zlib data.
/// Damaged compressed data ends the stream with a read error: what was
/// inflated just before the damage may be garbage. Data that is merely cut
/// off ends it like the end of a file, after every byte inflated up to the
/// cut, and CutShort() tells the two ends apart.
class GzipInputStream : public wxInputStream
{
public:
    /// `sizeHint`: the expected uncompressed size, or wxInvalidOffset.
    GzipInputStream(std::unique_ptr<wxInputStream> parent, wxFileOffset sizeHint);
    ~GzipInputStream() override;
    /// The expected uncompressed size (a hint: the trailer holds it modulo 4 GiB).
    wxFileOffset GetLength() const override { return m_sizeHint; }
    /// Whether the input ended inside a compressed member.
    bool CutShort() const { return m_cutShort; }

protected:
    size_t OnSysRead(void* buffer, size_t size) override;
    wxFileOffset OnSysTell() const override { return m_produced; }

private:
    bool FillInput();
    bool Inflate();

    std::unique_ptr<wxInputStream> m_parent;
    z_stream m_z{};
    std::vector<unsigned char> m_in;
    std::vector<unsigned char> m_out;
    size_t m_outPos = 0;
    size_t m_outEnd = 0;
    bool m_done = false;
    bool m_cutShort = false;
    wxFileOffset m_sizeHint;
    wxFileOffset m_produced = 0;
};

/// Writes a file so that the target is replaced only by a complete copy: the
/// bytes go to a temporary file in the target's folder, which is synced and
/// put in the place of the target in one step by Commit(). Without Commit()
/// nothing changes. A target that exists and is not a regular file (a
/// device, a pipe), or that names an open descriptor ("/dev/stdout"), is
/// written directly. Errors are the system's codes (see platform_file.h).
class SafeFileWriter
{
public:
    SafeFileWriter() = default;
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    /// `tempTag` goes into the temporary file's name (".NAME.<tag>XXXXXX"),
    /// so that a kind of writer can find what a killed run of it left.
    /// The temporary file is marked as in use while it is written, and
    /// removed by an interrupting signal (RemoveTempFilesOnInterrupt).
    /// The name may be shortened to fit the folder, keeping the tag.
    bool Open(const wxString& target, const std::string& tempTag = std::string());
    bool Write(const void* data, size_t size);
    /// Hands what is buffered to the system now, so that a killed process
    /// loses none of it.
    bool Flush();
    bool Commit();
    /// Puts what reached the disk under `path` instead of the target, never
    /// over an existing file: 0 when done, kFileExistsError when `path` is
    /// taken (all stays as it was, to try another name), another error code
    /// when nothing could be kept.
    int KeepPartialAs(const std::string& path);
    void Discard();
    /// The system's code of the first failure, 0 while all went well.
    int Error() const { return m_errno; }

private:
    bool FlushBuffer();
    bool Fail(int err);
    void ForgetTemp();

    SaveFile m_save;
    int m_tempSlot = -1;
    std::vector<char> m_buffer;
    int m_errno = 0;
};

/// The output of a log file: optionally gzip-compressed, replaced atomically.
class LogOutputStream : public wxOutputStream
{
public:
    LogOutputStream(bool compress);
    ~LogOutputStream() override;

    bool Open(const wxString& target, const std::string& tempTag = std::string());
    /// Hands everything written so far to the file (compressed data up to a
    /// point where it can be read back), so that a killed process loses
    /// none of it. False on failure.
    bool FlushToFile();
    /// Completes the compressed data and replaces the target. False on any failure.
    bool Commit();
    /// Instead of the target, puts what was written so far under `path` (a
    /// transfer that cannot be repeated keeps what it got), never over an
    /// existing file. As SafeFileWriter::KeepPartialAs.
    int KeepPartialAs(const wxString& path);
    /// The system's code of the first failure (0 when none, or when
    /// compression failed).
    int Error() const { return m_file.Error(); }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override;

private:
    bool Deflate(const void* data, size_t size, int flush);

    SafeFileWriter m_file;
    bool m_compress;
    bool m_zInit = false;
    z_stream m_z{};
    std::vector<unsigned char> m_out;
    bool m_committed = false;
    bool m_finished = false; ///< the compressed data has its end
};
