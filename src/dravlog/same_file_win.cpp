#include "dravlog/same_file.h"

#include "logfile/file_name_conv.h"

#include <windows.h>

namespace {

// The volume and the file's index on it, which stay the same however the
// file is reached (another spelling, a short name, a link).
bool FileIdentity(const wxString& name, BY_HANDLE_FILE_INFORMATION& info)
{
    const std::wstring wide = FileNameWide(FileNameBytes(name));
    if (wide.empty())
        return false;
    // No access is asked for, only the file's information; folders open too.
    HANDLE file =
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    return ok;
}

} // namespace

bool IsSameFile(const wxString& a, const wxString& b)
{
    if (a == b)
        return true;
    BY_HANDLE_FILE_INFORMATION first, second;
    if (!FileIdentity(a, first) || !FileIdentity(b, second))
        return false;
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}
