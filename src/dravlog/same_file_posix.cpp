/*
 * Compares device and inode numbers from stat, which follows links; a name that cannot be looked
 * up matches only its own exact spelling.
 */
#include "dravlog/same_file.h"

#include "logfile/file_name_conv.h"

#include <sys/stat.h>

bool IsSameFile(const wxString& a, const wxString& b)
{
    if (a == b)
        return true;
    struct stat first, second;
    if (::stat(FileNameBytes(a).c_str(), &first) != 0 ||
        ::stat(FileNameBytes(b).c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
