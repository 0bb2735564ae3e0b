#include "logfile/file_streams.h"

#include "logfile/file_name_conv.h"
#include "logfile/interrupt_signals.h"
#include "logfile/save_target.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferSize = 1 << 16;

bool IsStandardInput(const struct stat& st)
{
    struct stat in;
    return ::fstat(STDIN_FILENO, &in) == 0 && in.st_dev == st.st_dev && in.st_ino == st.st_ino;
}

// 0 when a file of this kind is read, else the kOpenIs... value saying why not.
int RefusedKind(const struct stat& st, InputKinds kinds)
{
    if (S_ISREG(st.st_mode))
        return 0;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (kinds == InputKinds::FilesAndPipes) {
        if (S_ISFIFO(st.st_mode))
            return 0;
        // /dev/stdin is standard input too, even when that is a terminal.
        if (IsStandardInput(st))
            return 0;
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return kOpenIsDevice;
    if (S_ISFIFO(st.st_mode))
        return kOpenIsPipe;
    return kOpenIsNotAFile;
}

// Opens `path` for reading into `fd`: 0, or errno / a kOpenIs... value. The
// kind is checked before the open, so that a device is never opened (which
// may rewind a tape or wait for a modem), and again on what was opened, in
// case the name changed in between. A FIFO would block in open() until a
// writer comes, so it is opened without waiting, then read blocking as usual.
int OpenForReading(const std::string& path, InputKinds kinds, int& fd)
{
    fd = -1;
    if (path.empty())
        return ENOENT;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    if (const int refused = RefusedKind(st, kinds))
        return refused;
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (opened < 0)
        return errno;
    int result = 0;
    if (::fstat(opened, &st) != 0)
        result = errno;
    else
        result = RefusedKind(st, kinds);
    const int flags = result == 0 ? ::fcntl(opened, F_GETFL) : 0;
    if (result == 0 && (flags < 0 || ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK) < 0))
        result = errno;
    if (result != 0) {
        ::close(opened);
        return result;
    }
    fd = opened;
    return 0;
}

// Standard input as a descriptor of its own, whatever kind of file it is.
int DuplicateStandardInput(int& fd)
{
    fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    return fd < 0 ? errno : 0;
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

int RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    // A hard link fails instead of replacing; the old name then goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    // FAT (a USB stick) has no hard links: a rename that refuses to replace,
    // or, on an older kernel, one after looking.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// ---------------------------------------------------------------------------

FdInputStream::FdInputStream(const wxString& path, InputKinds kinds)
{
    const bool standardInput = kinds == InputKinds::FilesAndPipes && path == "-";
    m_errno = standardInput ? DuplicateStandardInput(m_fd)
                            : OpenForReading(FileNameBytes(path), kinds, m_fd);
    if (m_errno != 0) {
        m_lasterror = wxSTREAM_READ_ERROR;
        return;
    }
    struct stat st;
    if (fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode))
        m_size = wxFileOffset(st.st_size);
    m_buf.resize(kBufferSize);
}

bool FdInputStream::ReadTail(unsigned char tail[4]) const
{
    if (m_fd < 0 || m_size == wxInvalidOffset || m_size < 4)
        return false;
    return ::pread(m_fd, tail, 4, off_t(m_size - 4)) == 4;
}

wxFileOffset FdInputStream::OnSysTell() const
{
    return m_consumed;
}

FdInputStream::~FdInputStream()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FdInputStream::Report()
{
    if (!m_observer || m_observer(m_fromDisk, m_size == wxInvalidOffset ? 0 : uint64_t(m_size)))
        return true;
    m_cancelled = true;
    m_errno = ECANCELED;
    m_lasterror = wxSTREAM_READ_ERROR;
    m_bufPos = m_bufEnd = 0;
    return false;
}

size_t FdInputStream::OnSysRead(void* buffer, size_t size)
{
    if (m_fd < 0 || m_cancelled) {
        m_lasterror = wxSTREAM_READ_ERROR;
        return 0;
    }
    if (m_bufPos == m_bufEnd) {
        for (;;) {
            const ssize_t n = ::read(m_fd, m_buf.data(), m_buf.size());
            if (n > 0) {
                m_fromDisk += uint64_t(n);
                if (!Report())
                    return 0;
                m_bufPos = 0;
                m_bufEnd = size_t(n);
                break;
            }
            if (n == 0) {
                // The end is reported too, once: the block reads may all
                // have happened before the observer was set (a small file).
                if (m_observer && !m_endReported) {
                    m_endReported = true;
                    if (!Report())
                        return 0;
                }
                m_lasterror = wxSTREAM_EOF;
                return 0;
            }
            if (errno == EINTR)
                continue;
            m_errno = errno;
            m_lasterror = wxSTREAM_READ_ERROR;
            return 0;
        }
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
            if (m_z.next_in[0] == 0x1f && inflateReset(&m_z) == Z_OK)
                continue;
            m_done = true;
        } else if (ret != Z_OK && ret != Z_BUF_ERROR) {
            m_lasterror = wxSTREAM_READ_ERROR;
            break;
        }
    }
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

bool SafeFileWriter::Fail(int err)
{
    if (m_errno == 0)
        m_errno = err ? err : EIO;
    return false;
}

bool SafeFileWriter::Open(const wxString& target, const std::string& tempTag)
{
    Discard();
    m_errno = 0;
    const std::string name = FileNameBytes(target);
    if (name.empty())
        return Fail(ENOENT);
    SaveTarget resolved;
    if (const int err = ResolveSaveTarget(name, resolved))
        return Fail(err);
    m_target = resolved.path;

    if (resolved.inheritedFd >= 0) {
        // The caller's descriptor is written where it stands, appending if
        // it appends: what it names may hold the caller's earlier output.
        m_direct = true;
        m_fd = ::fcntl(resolved.inheritedFd, F_DUPFD_CLOEXEC, 0);
        if (m_fd < 0)
            return Fail(errno);
    } else if (resolved.exists && !S_ISREG(resolved.st.st_mode)) {
        m_direct = true;
        m_fd = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (m_fd < 0)
            return Fail(errno);
    } else {
        m_direct = false;
        const std::string templ = TempTemplateFor(m_target, tempTag);
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        m_fd = mkostemp(buf.data(), O_CLOEXEC);
        if (m_fd < 0)
            return Fail(errno);
        m_temp = buf.data();
        m_tempSlot = NoteTempFile(m_temp);
        // Tells a later run that looks for what killed runs left that this
        // file is still being written.
        ::flock(m_fd, LOCK_EX | LOCK_NB);
        int err = 0;
        m_keepMode = resolved.exists ? resolved.st.st_mode & 07777 : 0;
        if (resolved.exists)
            err = CopyFileIdentity(m_fd, m_target, resolved.st);
        else if (::fchmod(m_fd, 0666 & ~CurrentUmask()) != 0)
            err = errno;
        if (err) {
            Discard();
            return Fail(err);
        }
    }
    m_buffer.reserve(kBufferSize);
    return true;
}

bool SafeFileWriter::FlushBuffer()
{
    const char* p = m_buffer.data();
    size_t left = m_buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        p += n;
        left -= size_t(n);
    }
    m_buffer.clear();
    return true;
}

bool SafeFileWriter::Write(const void* data, size_t size)
{
    if (m_fd < 0 || m_errno)
        return false;
    if (m_buffer.size() + size > kBufferSize && !FlushBuffer())
        return false;
    if (size >= kBufferSize) {
        m_buffer.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        return FlushBuffer();
    }
    m_buffer.insert(m_buffer.end(), static_cast<const char*>(data),
                    static_cast<const char*>(data) + size);
    return true;
}

bool SafeFileWriter::Commit()
{
    if (m_fd < 0 || m_errno) {
        Discard();
        return false;
    }
    bool ok = FlushBuffer();
    if (ok && !m_direct) {
        if (const int err = RestoreSetIdBits(m_fd, m_keepMode))
            ok = Fail(err);
    }
    // Devices and pipes cannot always be synced; regular files must be.
    if (ok && !m_direct && ::fsync(m_fd) != 0)
        ok = Fail(errno);
    if (::close(m_fd) != 0 && ok)
        ok = Fail(errno);
    m_fd = -1;
    if (!ok) {
        Discard();
        return false;
    }
    if (!m_direct) {
        if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
            Fail(errno);
            Discard();
            return false;
        }
        ForgetTemp();
        const int dir = ::open(DirectoryOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

bool SafeFileWriter::Flush()
{
    if (m_fd < 0 || m_errno)
        return false;
    return FlushBuffer();
}

int SafeFileWriter::KeepPartialAs(const std::string& path)
{
    if (m_fd < 0 || m_temp.empty()) {
        // A device keeps nothing to put in place.
        Discard();
        return m_errno ? m_errno : EIO;
    }
    // What is still buffered after a failure cannot be written any more than
    // what failed.
    if (!m_errno && FlushBuffer())
        ::fsync(m_fd);
    m_buffer.clear();
    const int error = RenameWithoutReplacing(m_temp, path);
    if (error != 0) {
        if (error != EEXIST)
            Discard();
        return error;
    }
    ::close(m_fd);
    m_fd = -1;
    ForgetTemp();
    const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

void SafeFileWriter::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        ForgetTemp();
    }
    m_buffer.clear();
}

void SafeFileWriter::ForgetTemp()
{
    m_temp.clear();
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
        if (flush == Z_FINISH ? ret == Z_STREAM_END : (m_z.avail_in == 0 && m_z.avail_out != 0))
            return true;
    }
}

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
        return EIO;
    if (!m_finished && m_lasterror != wxSTREAM_WRITE_ERROR && m_compress &&
        !Deflate(nullptr, 0, Z_FINISH))
        m_lasterror = wxSTREAM_WRITE_ERROR;
    m_finished = true;
    const int result = m_file.KeepPartialAs(FileNameBytes(path));
    if (result != EEXIST)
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
    m_committed = true;
    if (!m_file.Commit()) {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return false;
    }
    return true;
}
