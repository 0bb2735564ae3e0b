#pragma once

// What a save writes to, worked out before anything is written: the file a
// name finally stands for, a descriptor the process already holds, or a new
// file; and the temporary file that stands in for it until it is complete.
// System calls only; the POSIX forms are in save_target_posix.cpp.

#include <string>
#include <sys/stat.h>

struct SaveTarget
{
    /// The name that is replaced or created (file-system form): the file at
    /// the end of any chain of symbolic links, which themselves stay.
    std::string path;
    /// An inherited descriptor named by the target ("/dev/stdout",
    /// "/dev/fd/N"...), to be written as it is; -1 when the target is a file.
    int inheritedFd = -1;
    bool exists = false;
    struct stat st = {};
};

/// Follows `name` to what a save must write, refusing what an ordinary copy
/// is refused: 0, or errno (ELOOP for a loop of links, EACCES for a file the
/// user may not write or a link a sticky shared folder protects, EISDIR).
int ResolveSaveTarget(const std::string& name, SaveTarget& target);

/// The folder of a file-system path: "." for a bare name, "/" for one in
/// the root.
std::string DirectoryOf(const std::string& path);

/// The descriptor a name such as "/dev/stdout" or "/proc/self/fd/3" stands
/// for, or -1 when it names none.
int DescriptorNamed(const std::string& name);

/// The template (ending in "XXXXXX") of the temporary file for `target`:
/// ".NAME.<tag>XXXXXX" in the target's folder, with NAME shortened, keeping
/// its extension, when the whole would be longer than the folder allows.
std::string TempTemplateFor(const std::string& target, const std::string& tag);

/// Gives the file open as `fd` the owner, group, mode and extended
/// attributes (access lists included) of `st`, the file at `from`. What
/// cannot be given fails the whole (errno): a copy that quietly lost its
/// group or its access list could be open to more people than the file it
/// replaces.
int CopyFileIdentity(int fd, const std::string& from, const struct stat& st);

/// Puts back the set-user-id and set-group-id bits of `mode` that writing
/// to the file as an ordinary user took away: 0, or errno (EPERM when the
/// system drops them again).
int RestoreSetIdBits(int fd, unsigned mode);
