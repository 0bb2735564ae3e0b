#include "logfile/platform_file.h"

#include "logfile/save_target.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const int kFileExistsError = EEXIST;
const int kCancelledError = ECANCELED;
const int kNoFileError = ENOENT;
const int kIoError = EIO;

namespace {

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

int64_t SizeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : -1;
}

} // namespace

// The kind is checked before the open, so that a device is never opened
// (which may rewind a tape or wait for a modem), and again on what was
// opened, in case the name changed in between. A FIFO would block in open()
// until a writer comes, so it is opened without waiting, then read blocking
// as usual.
int OpenForReading(const std::string& path, InputKinds kinds, SystemFile& file, int64_t& size)
{
    file = kNoFile;
    size = -1;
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
    file = opened;
    size = SizeOf(opened);
    return 0;
}

int OpenStandardInput(SystemFile& file, int64_t& size)
{
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    file = fd < 0 ? kNoFile : fd;
    size = fd < 0 ? -1 : SizeOf(fd);
    return fd < 0 ? errno : 0;
}

int64_t ReadSome(SystemFile file, void* buffer, size_t size, int& error)
{
    for (;;) {
        const ssize_t n = ::read(int(file), buffer, size);
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            error = errno;
            return -1;
        }
    }
}

bool ReadAt(SystemFile file, void* buffer, size_t size, int64_t offset)
{
    return ::pread(int(file), buffer, size, off_t(offset)) == ssize_t(size);
}

int WriteAll(SystemFile file, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(int(file), p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        size -= size_t(n);
    }
    return 0;
}

int SyncFile(SystemFile file)
{
    return ::fsync(int(file)) == 0 ? 0 : errno;
}

void CloseFile(SystemFile file)
{
    if (file != kNoFile)
        ::close(int(file));
}

void RemoveFile(const std::string& path)
{
    ::unlink(path.c_str());
}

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

void SyncFolderOf(const std::string& path)
{
    const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
