/*
 * Holds one leftover file open under an exclusive lock while its content is read and its name is
 * removed or changed. Open must succeed first: it sets the descriptor and size that ReadAll and
 * Size use, and the path that Remove and RenameTo act on.
 */
#include "comm/core/leftover_file.h"

#include "logfile/file_name_conv.h"
#include "logfile/file_streams.h"

#include <array>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

struct LeftoverFile::Handle
{
    int fd = -1;
    std::uint64_t size = 0;
};

LeftoverFile::LeftoverFile() : m_handle(std::make_unique<Handle>()) {}

LeftoverFile::~LeftoverFile()
{
    if (m_handle->fd >= 0)
        ::close(m_handle->fd);
}

// Returns every entry unfiltered, including "." and ".." and subfolders; a folder that cannot be
// opened gives an empty list.
std::vector<wxString> LeftoverFile::List(const wxString& folder)
{
    std::vector<wxString> names;
    const std::string path = FileNameBytes(folder.empty() ? wxString(".") : folder);
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
        names.push_back(FileNameFromBytes(entry->d_name));
    ::closedir(dir);
    return names;
}

// The held file is replaced only after the new one passes every check, so a failed call leaves the
// earlier file, size and path in place.
bool LeftoverFile::Open(const wxString& path)
{
    const std::string name = FileNameBytes(path);
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    // A download still running holds its lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (m_handle->fd >= 0)
        ::close(m_handle->fd);
    m_handle->fd = fd;
    m_handle->size = static_cast<std::uint64_t>(st.st_size);
    m_path = path;
    return true;
}

std::uint64_t LeftoverFile::Size() const
{
    return m_handle->size;
}

// Reads on from the descriptor's current position, so a second call finds nothing more. 70000
// bytes may arrive as 65536, then 4464; only a read of 0 ends the loop.
bool LeftoverFile::ReadAll(std::string& bytes)
{
    bytes.clear();
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t n = ::read(m_handle->fd, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

bool LeftoverFile::Remove()
{
    return ::unlink(FileNameBytes(m_path).c_str()) == 0;
}

LeftoverFile::Rename LeftoverFile::RenameTo(const wxString& to)
{
    const int result = RenameWithoutReplacing(FileNameBytes(m_path), FileNameBytes(to));
    if (result == 0) {
        // The descriptor stays valid across a rename, but Remove goes by name and needs the new
        // one.
        m_path = to;
        return Rename::Done;
    }
    return result == EEXIST ? Rename::Taken : Rename::Failed;
}
