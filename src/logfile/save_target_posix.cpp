#include "logfile/save_target.h"

#include "logfile/platform_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// As many links as the kernel follows in one name before it gives ELOOP.
constexpr int kMaxLinks = 40;

// The kernel's rule for links in a shared folder such as /tmp: another user
// may have planted one there to make us write where they cannot. Renaming
// over the file a link names is not following it, so the kernel does not
// apply the rule for us.
int CheckProtectedLink(const std::string& link, const struct stat& linkSt)
{
    struct stat dir;
    if (::stat(DirectoryOf(link).c_str(), &dir) != 0)
        return errno;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    if (shared && linkSt.st_uid != dir.st_uid && linkSt.st_uid != ::geteuid())
        return EACCES;
    return 0;
}

int ReadLink(const std::string& link, std::string& content)
{
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
        if (n < 0)
            return errno;
        if (size_t(n) < buf.size()) {
            content.assign(buf.data(), size_t(n));
            return 0;
        }
        buf.resize(buf.size() * 2);
    }
}

// "a//b/./c" as "a/b/c", so that a name of a descriptor is recognised
// however it is spelt.
std::string WithoutEmptyParts(const std::string& path)
{
    std::string out;
    size_t pos = 0;
    while (pos <= path.size()) {
        const size_t end = std::min(path.find('/', pos), path.size());
        const std::string part = path.substr(pos, end - pos);
        if (!part.empty() && part != ".")
            out += "/" + part;
        pos = end + 1;
    }
    if (path.empty() || path[0] != '/')
        return out.empty() ? out : out.substr(1);
    return out.empty() ? "/" : out;
}

int DescriptorNumber(const std::string& digits)
{
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(digits);
}

std::vector<std::string> SplitNames(const std::vector<char>& list)
{
    std::vector<std::string> names;
    for (size_t pos = 0; pos < list.size();) {
        const std::string name(list.data() + pos);
        pos += name.size() + 1;
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

// Both calls give the size needed when asked with none; the list may grow
// between the two calls.
template <typename Call> int ReadSized(Call call, std::vector<char>& out)
{
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return errno;
        out.resize(size_t(size));
        const ssize_t got = call(out.data(), out.size());
        if (got >= 0) {
            out.resize(size_t(got));
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
}

int ListAttributes(const std::string& path, std::vector<std::string>& names)
{
    std::vector<char> list;
    const int err = ReadSized(
        [&](char* buf, size_t size) { return ::llistxattr(path.c_str(), buf, size); }, list);
    if (err == ENOTSUP)
        return 0; // a file system without attributes: none to lose
    names = SplitNames(list);
    return err;
}

int ListAttributes(int fd, std::vector<std::string>& names)
{
    std::vector<char> list;
    const int err =
        ReadSized([&](char* buf, size_t size) { return ::flistxattr(fd, buf, size); }, list);
    names = SplitNames(list);
    return err;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// An attribute the system gave the new file by itself (a security label)
// may be one the user may not set, yet already be the right one.
bool AlreadyHas(int fd, const std::string& name, const std::vector<char>& value)
{
    std::vector<char> mine;
    if (ReadSized([&](char* buf, size_t size) { return ::fgetxattr(fd, name.c_str(), buf, size); },
                  mine) != 0)
        return false;
    return mine == value;
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

int DescriptorNamed(const std::string& name)
{
    const std::string path = WithoutEmptyParts(name);
    if (path == "/dev/stdin")
        return 0;
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), own}) {
        if (path.compare(0, folder.size(), folder) == 0)
            return DescriptorNumber(path.substr(folder.size()));
    }
    return -1;
}

int ResolveSaveTarget(const std::string& name, SaveTarget& target)
{
    target = SaveTarget();
    std::string path = name;
    for (int links = 0;; ++links) {
        const int fd = DescriptorNamed(path);
        if (fd >= 0) {
            target.path = path;
            target.inheritedFd = fd;
            return 0;
        }
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            // Nothing there, or a link that names nothing yet: the file it
            // names is created and the link stays, as cp does.
            target.path = path;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            target.path = path;
            target.exists = true;
            target.st = st;
            break;
        }
        if (links == kMaxLinks)
            return ELOOP;
        if (const int err = CheckProtectedLink(path, st))
            return err;
        std::string content;
        if (const int err = ReadLink(path, content))
            return err;
        path = !content.empty() && content[0] == '/' ? content : DirectoryOf(path) + "/" + content;
    }
    if (S_ISDIR(target.st.st_mode))
        return EISDIR;
    // The new copy replaces the file by renaming, which only the folder's
    // permission governs: the file's own is checked here, as cp is refused.
    if (S_ISREG(target.st.st_mode) &&
        ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

std::string TempTemplateFor(const std::string& target, const std::string& tag)
{
    const std::string folder = DirectoryOf(target);
    const size_t slash = target.rfind('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0)
        longest = NAME_MAX;
    const size_t added = 2 + tag.size() + 6; // ".", ".", the tag, "XXXXXX"
    if (name.size() + added > size_t(longest)) {
        const size_t room = size_t(longest) > added + 1 ? size_t(longest) - added : 1;
        // The extension stays, so that what a killed run left is recovered
        // under a name that is read (and compressed) as the original.
        const size_t dot = name.rfind('.');
        const std::string ext = dot != std::string::npos && dot > 0 && name.size() - dot <= room / 2
                                    ? name.substr(dot)
                                    : std::string();
        size_t keep = room - ext.size();
        // Never half a character of a UTF-8 name.
        while (keep > 1 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
        name = name.substr(0, keep) + ext;
    }
    return (folder == "/" ? std::string() : folder) + "/." + name + "." + tag + "XXXXXX";
}

int CopyFileIdentity(int fd, const std::string& from, const struct stat& st)
{
    struct stat mine;
    if (::fstat(fd, &mine) != 0)
        return errno;
    // Only a real change is asked for: giving our own file to ourselves
    // works for anyone, another owner or a group we are not in only for the
    // privileged, and then the save fails rather than hand the file over.
    const uid_t uid = st.st_uid != mine.st_uid ? st.st_uid : uid_t(-1);
    const gid_t gid = st.st_gid != mine.st_gid ? st.st_gid : gid_t(-1);
    if ((uid != uid_t(-1) || gid != gid_t(-1)) && ::fchown(fd, uid, gid) != 0)
        return errno;

    std::vector<std::string> theirs, ours;
    if (const int err = ListAttributes(from, theirs))
        return err;
    if (const int err = ListAttributes(fd, ours)) {
        if (err != ENOTSUP || !theirs.empty())
            return err;
    }
    // What the folder gave the new file (an inherited access list) and the
    // old file did not have would change who may read it.
    for (const std::string& name : ours) {
        if (!Contains(theirs, name) && ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return errno;
    }
    // The mode first: a change of mode rewrites an access list's mask.
    if (::fchmod(fd, st.st_mode & 07777) != 0)
        return errno;
    if (::fstat(fd, &mine) != 0)
        return errno;
    if ((mine.st_mode & 07777) != (st.st_mode & 07777))
        return EPERM; // the system dropped a set-id bit we may not set
    for (const std::string& name : theirs) {
        std::vector<char> value;
        const int err = ReadSized(
            [&](char* buf, size_t size) {
                return ::lgetxattr(from.c_str(), name.c_str(), buf, size);
            },
            value);
        if (err == ENODATA)
            continue; // removed meanwhile
        if (err != 0)
            return err;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
            const int err = errno;
            if (!AlreadyHas(fd, name, value))
                return err;
        }
    }
    return 0;
}

int RestoreSetIdBits(int fd, unsigned mode)
{
    if (!(mode & (S_ISUID | S_ISGID)))
        return 0;
    // The rest of the mode is as it was set, so an access list's mask,
    // which follows the group bits, stays.
    struct stat st;
    if (::fchmod(fd, mode_t(mode)) != 0 || ::fstat(fd, &st) != 0)
        return errno;
    return (st.st_mode & 07777) == mode ? 0 : EPERM;
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

int OpenSaveFile(const std::string& name, const std::string& tempTag, SaveFile& save)
{
    save = SaveFile();
    if (name.empty())
        return ENOENT;
    SaveTarget resolved;
    if (const int err = ResolveSaveTarget(name, resolved))
        return err;
    save.target = resolved.path;

    if (resolved.inheritedFd >= 0) {
        // The caller's descriptor is written where it stands, appending if
        // it appends: what it names may hold the caller's earlier output.
        save.direct = true;
        const int fd = ::fcntl(resolved.inheritedFd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return errno;
        save.file = fd;
        return 0;
    }
    if (resolved.exists && !S_ISREG(resolved.st.st_mode)) {
        save.direct = true;
        const int fd = ::open(save.target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return errno;
        save.file = fd;
        return 0;
    }
    const std::string templ = TempTemplateFor(save.target, tempTag);
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    const int fd = mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Tells a later run that looks for what killed runs left that this
    // file is still being written.
    ::flock(fd, LOCK_EX | LOCK_NB);
    int err = 0;
    save.keep = resolved.exists ? resolved.st.st_mode & 07777 : 0;
    if (resolved.exists)
        err = CopyFileIdentity(fd, save.target, resolved.st);
    else if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0)
        err = errno;
    if (err) {
        ::close(fd);
        ::unlink(buf.data());
        return err;
    }
    save.file = fd;
    save.temp = buf.data();
    return 0;
}

int CommitSaveFile(SaveFile& save)
{
    const int fd = int(save.file);
    save.file = kNoFile;
    int err = 0;
    if (!save.direct) {
        err = RestoreSetIdBits(fd, save.keep);
        // Devices and pipes cannot always be synced; regular files must be.
        if (!err && ::fsync(fd) != 0)
            err = errno;
    }
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err || save.direct)
        return err;
    if (::rename(save.temp.c_str(), save.target.c_str()) != 0)
        return errno;
    SyncFolderOf(save.target);
    return 0;
}
