/*
 * Reads files or standard input in 64 KB blocks, inflates gzip or zlib data, and writes files that
 * take their final place only on commit. On the way in, a gzip stream pulls compressed blocks from
 * its parent stream and hands out bytes from its own output buffer. On the way out, bytes pass
 * through deflate when compression is on, then into a buffered writer, which normally fills a
 * temporary file. An output must be opened first and ended with a commit or by keeping the part;
 * otherwise destruction discards it. A recorded write error blocks later writes.
 */
#include "logfile/file_streams.h"

#include "logfile/file_name_conv.h"
#include "logfile/interrupt_signals.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBufferSize = 1 << 16;

} // namespace

// ---------------------------------------------------------------------------

SystemFileInputStream::SystemFileInputStream(const wxString& path, InputKinds kinds)
{
    // With any other kind of input, "-" is an ordinary file name.
    const bool standardInput = kinds == InputKinds::FilesAndPipes && path == "-";
    int64_t size = -1;
    m_errno = standardInput ? OpenStandardInput(m_file, size)
                            : OpenForReading(FileNameBytes(path), kinds, m_file, size);
    if (m_errno != 0) {
        m_file = kNoFile;
        m_lasterror = wxSTREAM_READ_ERROR;
        return;
    }
    // The size starts at -1 and stays negative when opening learns none, as may happen for a pipe;
    // m_size is then left alone.
    if (size >= 0)
        m_size = wxFileOffset(size);
    m_buf.resize(kBufferSize);
}

// Reads by absolute offset, so neither the block buffer nor the stream's position changes: for a
// file of 10 bytes it reads from offset 6. False when nothing is open, the size is unknown or
// there are fewer than 4 bytes.
bool SystemFileInputStream::ReadTail(unsigned char tail[4]) const
{
    if (m_file == kNoFile || m_size == wxInvalidOffset || m_size < 4)
        return false;
    return ReadAt(m_file, tail, 4, int64_t(m_size - 4));
}

// Counts the bytes handed to the caller, not those fetched: after a first block of 65536 bytes and
// a read of 100, this gives 100 while m_fromDisk is 65536.
wxFileOffset SystemFileInputStream::OnSysTell() const
{
    return m_consumed;
}

SystemFileInputStream::~SystemFileInputStream()
{
    CloseFile(m_file);
}

// Tells the observer how much has been fetched, with 0 as the total when the size is unknown. An
// observer that returns false cancels for good: the buffer is emptied and later reads fail at
// once.
bool SystemFileInputStream::Report()
{
    if (!m_observer || m_observer(m_fromDisk, m_size == wxInvalidOffset ? 0 : uint64_t(m_size)))
        return true;
    m_cancelled = true;
    m_errno = kCancelledError;
    m_lasterror = wxSTREAM_READ_ERROR;
    m_bufPos = m_bufEnd = 0;
    return false;
}

size_t SystemFileInputStream::OnSysRead(void* buffer, size_t size)
{
    if (m_file == kNoFile || m_cancelled) {
        m_lasterror = wxSTREAM_READ_ERROR;
        return 0;
    }
    // A new block is fetched only when the old one is used up, so a read may give less than was
    // asked: with 100 bytes left, a request for 4096 gets 100.
    if (m_bufPos == m_bufEnd) {
        int error = 0;
        const int64_t n = ReadSome(m_file, m_buf.data(), m_buf.size(), error);
        if (n < 0) {
            m_errno = error;
            m_lasterror = wxSTREAM_READ_ERROR;
            return 0;
        }
        if (n == 0) {
            // The end is reported too, once: the block reads may all have
            // happened before the observer was set (a small file).
            if (m_observer && !m_endReported) {
                m_endReported = true;
                if (!Report())
                    return 0;
            }
            m_lasterror = wxSTREAM_EOF;
            return 0;
        }
        // The count includes the new block before the observer is asked, but the block becomes
        // readable only after it agrees. A cancelled read therefore gives out none of it.
        m_fromDisk += uint64_t(n);
        if (!Report())
            return 0;
        m_bufPos = 0;
        m_bufEnd = size_t(n);
    }
    const size_t n = std::min(size, m_bufEnd - m_bufPos);
    std::memcpy(buffer, m_buf.data() + m_bufPos, n);
    m_bufPos += n;
    m_consumed += wxFileOffset(n);
    return n;
}

// ---------------------------------------------------------------------------

GzipInputStream::GzipInputStream(std::unique_ptr<wxInputStream> parent, wxFileOffset sizeHint)
    : m_parent(std::move(parent)), m_in(kBufferSize), m_out(kBufferSize), m_sizeHint(sizeHint)
{
    if (inflateInit2(&m_z, 15 + 32) != Z_OK) // 32: recognise gzip and zlib headers
        m_lasterror = wxSTREAM_READ_ERROR;
}

GzipInputStream::~GzipInputStream()
{
    inflateEnd(&m_z);
}

// False means either the end of the input or a failure; callers tell them apart by m_lasterror,
// which is set here only for a failure.
bool GzipInputStream::FillInput()
{
    m_parent->Read(m_in.data(), m_in.size());
    if (m_parent->GetLastError() == wxSTREAM_READ_ERROR) {
        m_lasterror = wxSTREAM_READ_ERROR;
        return false;
    }
    m_z.next_in = m_in.data();
    m_z.avail_in = uInt(m_parent->LastRead());
    return m_z.avail_in > 0;
}

// Refills the output buffer from its start, so it may run only when all earlier output has been
// handed out. The loop repeats while a round yields nothing, as when the input so far holds only a
// header, and stops at the first output, the end or an error.
bool GzipInputStream::Inflate()
{
    m_z.next_out = m_out.data();
    m_z.avail_out = uInt(m_out.size());
    while (!m_done && m_z.avail_out == m_out.size()) {
        bool inputEnded = false;
        if (m_z.avail_in == 0 && !FillInput()) {
            if (m_lasterror == wxSTREAM_READ_ERROR)
                break;
            // The input ended inside a compressed member. zlib may still hold
            // output it had no room for: it comes out before the stream ends.
            inputEnded = true;
        }
        const int ret = inflate(&m_z, Z_NO_FLUSH);
        // No input is left and inflate yielded nothing more, so the data ends before its trailer.
        // If this round did yield output, that is handed out first and the next call arrives here.
        if (inputEnded && (ret == Z_BUF_ERROR || (ret == Z_OK && m_z.avail_out == m_out.size()))) {
            m_cutShort = true;
            m_done = true;
            break;
        }
        if (ret == Z_STREAM_END) {
            // Another gzip member may follow; anything else after the data is ignored.
            if (m_z.avail_in == 0 && !FillInput()) {
                if (m_lasterror != wxSTREAM_READ_ERROR)
                    m_done = true;
                break;
            }
            // 0x1f is the first byte of a gzip header. The reset keeps the unread input, so the
            // next member continues from there; if output is already waiting, the loop ends and
            // the next call takes it up.
            if (m_z.next_in[0] == 0x1f && inflateReset(&m_z) == Z_OK)
                continue;
            // Z_BUF_ERROR only means that no progress was possible in this round, so it does not
            // count as damaged data.
            m_done = true;
        } else if (ret != Z_OK && ret != Z_BUF_ERROR) {
            m_lasterror = wxSTREAM_READ_ERROR;
            break;
        }
    }
    // Set after an error too, so that bytes inflated before the damage still reach the caller.
    m_outPos = 0;
    m_outEnd = m_out.size() - m_z.avail_out;
    return m_outEnd > 0;
}

size_t GzipInputStream::OnSysRead(void* buffer, size_t size)
{
    // Inflating into a large buffer of our own, rather than into the caller's
    // small one, keeps zlib from copying its window for every few kilobytes.
    if (m_outPos == m_outEnd && m_lasterror != wxSTREAM_READ_ERROR)
        Inflate();
    const size_t n = std::min(size, m_outEnd - m_outPos);
    std::memcpy(buffer, m_out.data() + m_outPos, n);
    m_outPos += n;
    m_produced += wxFileOffset(n);
    if (n == 0 && m_lasterror != wxSTREAM_READ_ERROR)
        m_lasterror = wxSTREAM_EOF;
    return n;
}

// ---------------------------------------------------------------------------

SafeFileWriter::~SafeFileWriter()
{
    Discard();
}

// Keeps the first error, since later ones are usually its consequences. A code of 0 becomes
// kIoError, so m_errno is nonzero after every failure and Write() refuses from then on.
bool SafeFileWriter::Fail(int err)
{
    if (m_errno == 0)
        m_errno = err ? err : kIoError;
    return false;
}

bool SafeFileWriter::Open(const wxString& target, const std::string& tempTag)
{
    Discard();
    m_errno = 0;
    if (const int err = OpenSaveFile(FileNameBytes(target), tempTag, m_save)) {
        // Forgets whatever the failed opening left in m_save, so that a later Discard() does not
        // act on it.
        m_save = SaveFile();
        return Fail(err);
    }
    if (!m_save.temp.empty())
        m_tempSlot = NoteTempFile(m_save.temp);
    m_buffer.reserve(kBufferSize);
    return true;
}

bool SafeFileWriter::FlushBuffer()
{
    const int err = WriteAll(m_save.file, m_buffer.data(), m_buffer.size());
    if (err)
        return Fail(err);
    m_buffer.clear();
    return true;
}

bool SafeFileWriter::Write(const void* data, size_t size)
{
    if (m_save.file == kNoFile || m_errno)
        return false;
    // Flushing first also keeps the order for large writes that bypass the buffer. With 60000
    // bytes buffered and 10000 arriving, the 70000 exceed 65536: the old bytes are written and the
    // new ones buffered.
    if (m_buffer.size() + size > kBufferSize && !FlushBuffer())
        return false;
    if (size >= kBufferSize) {
        // Large writes go straight to the file, without a copy.
        if (const int err = WriteAll(m_save.file, data, size))
            return Fail(err);
        return true;
    }
    m_buffer.insert(m_buffer.end(), static_cast<const char*>(data),
                    static_cast<const char*>(data) + size);
    return true;
}

bool SafeFileWriter::Commit()
{
    if (m_save.file == kNoFile || m_errno || !FlushBuffer()) {
        Discard();
        return false;
    }
    if (const int err = CommitSaveFile(m_save)) {
        Fail(err);
        Discard();
        return false;
    }
    // The temporary name must be dropped after success, or the destructor's Discard() would try to
    // remove it.
    ForgetTemp();
    return true;
}

bool SafeFileWriter::Flush()
{
    if (m_save.file == kNoFile || m_errno)
        return false;
    return FlushBuffer();
}

// Gives 0 or an error code. An earlier write error does not prevent keeping what already reached
// the file.
int SafeFileWriter::KeepPartialAs(const std::string& path)
{
    if (m_save.file == kNoFile || m_save.temp.empty()) {
        // A device keeps nothing to put in place.
        Discard();
        return m_errno ? m_errno : kIoError;
    }
    // What is still buffered after a failure cannot be written any more than
    // what failed.
    if (!m_errno && FlushBuffer())
        SyncFile(m_save.file);
    m_buffer.clear();
    const int error = RenameWithoutReplacing(m_save.temp, path);
    if (error != 0) {
        // A taken name leaves the temporary file open and in place, so the caller can try again
        // with another name; any other error gives the part up.
        if (error != kFileExistsError)
            Discard();
        return error;
    }
    CloseFile(m_save.file);
    m_save.file = kNoFile;
    ForgetTemp();
    SyncFolderOf(path);
    return 0;
}

// Leaves m_errno as it is, so the reason for a failure can still be read afterwards. The file is
// closed before it is removed because Windows commonly refuses to delete an open file.
void SafeFileWriter::Discard()
{
    CloseFile(m_save.file);
    m_save.file = kNoFile;
    if (!m_save.temp.empty()) {
        RemoveFile(m_save.temp);
        ForgetTemp();
    }
    m_buffer.clear();
}

void SafeFileWriter::ForgetTemp()
{
    m_save.temp.clear();
    ForgetTempFile(m_tempSlot);
    m_tempSlot = -1;
}

// ---------------------------------------------------------------------------

LogOutputStream::LogOutputStream(bool compress) : m_compress(compress) {}

LogOutputStream::~LogOutputStream()
{
    if (m_zInit)
        deflateEnd(&m_z);
}

bool LogOutputStream::Open(const wxString& target, const std::string& tempTag)
{
    if (!m_file.Open(target, tempTag)) {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return false;
    }
    if (m_compress) {
        // 16: write a gzip header and trailer.
        if (deflateInit2(&m_z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            m_lasterror = wxSTREAM_WRITE_ERROR;
            return false;
        }
        m_zInit = true;
        m_out.resize(kBufferSize);
    }
    return true;
}

// Runs deflate until this flush mode has nothing more to give, passing each round's output to the
// writer.
bool LogOutputStream::Deflate(const void* data, size_t size, int flush)
{
    m_z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    m_z.avail_in = uInt(size);
    for (;;) {
        m_z.next_out = m_out.data();
        m_z.avail_out = uInt(m_out.size());
        const int ret = deflate(&m_z, flush);
        if (ret == Z_STREAM_ERROR)
            return false;
        const size_t have = m_out.size() - m_z.avail_out;
        if (have && !m_file.Write(m_out.data(), have))
            return false;
        // Finishing lasts until zlib reports the end of the stream. Otherwise a completely filled
        // output buffer may hide pending output, so another round runs even when all input is
        // taken.
        if (flush == Z_FINISH ? ret == Z_STREAM_END : (m_z.avail_in == 0 && m_z.avail_out != 0))
            return true;
    }
}

// Takes all of the bytes or reports 0; after one failure nothing more is accepted.
size_t LogOutputStream::OnSysWrite(const void* buffer, size_t size)
{
    if (m_committed || m_lasterror == wxSTREAM_WRITE_ERROR)
        return 0;
    const bool ok = m_compress ? Deflate(buffer, size, Z_NO_FLUSH) : m_file.Write(buffer, size);
    if (!ok) {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }
    return size;
}

bool LogOutputStream::FlushToFile()
{
    if (m_committed || m_lasterror == wxSTREAM_WRITE_ERROR)
        return false;
    // A sync point ends every deflate block written so far, so the file
    // inflates up to here even when the process dies before the trailer.
    if ((m_compress && !Deflate(nullptr, 0, Z_SYNC_FLUSH)) || !m_file.Flush()) {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return false;
    }
    return true;
}

int LogOutputStream::KeepPartialAs(const wxString& path)
{
    if (m_committed)
        return kIoError;
    // Finishing writes the gzip trailer, so the kept part is a complete stream. m_finished stops a
    // retry under another name from finishing twice, and a failure here still lets the part be
    // kept.
    if (!m_finished && m_lasterror != wxSTREAM_WRITE_ERROR && m_compress &&
        !Deflate(nullptr, 0, Z_FINISH))
        m_lasterror = wxSTREAM_WRITE_ERROR;
    m_finished = true;
    const int result = m_file.KeepPartialAs(FileNameBytes(path));
    // A name that is taken leaves the part to be kept under the next one.
    if (result != kFileExistsError)
        m_committed = true;
    return result;
}

bool LogOutputStream::Commit()
{
    if (m_committed || m_lasterror == wxSTREAM_WRITE_ERROR) {
        m_file.Discard();
        return false;
    }
    if (m_compress && !Deflate(nullptr, 0, Z_FINISH)) {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        m_file.Discard();
        return false;
    }
    // Set before the outcome is known: the writer discards its file when its commit fails, so
    // there is nothing left for a second attempt.
    m_committed = true;
    if (!m_file.Commit()) {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return false;
    }
    return true;
}
