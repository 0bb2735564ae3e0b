/*
 * Sorts the errno value of a failed open into an OpenFailure and hands it to the overload that
 * words it for the user. On a permission failure the node's mode and group decide whether a group
 * is named; for an unlisted error the detail is the system's own message.
 */
#include "comm/core/serial_open_error_posix.h"

#include "comm/core/serial_open_error.h"

#include <wx/log.h>

#include <cerrno>
#include <vector>

#include <grp.h>
#include <unistd.h>

namespace {

wxString GroupName(gid_t gid)
{
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(16384);
    // An unknown gid gives 0 with found still null, so both are checked, and the bare number is
    // returned instead. The name lies in buffer and must be converted before that goes.
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->gr_name)
        return wxString::FromUTF8(found->gr_name);
    return wxString::Format("%u", static_cast<unsigned>(gid));
}

} // namespace

wxString OpenFailureText(const std::string& device, int error, const struct stat* node)
{
    const wxString name = wxString::FromUTF8(device.c_str());
    switch (error) {
    case EACCES:
    case EPERM:
        // Joining the group only helps when the group may read and write, and
        // the superuser's group is no advice to give.
        if (node && node->st_gid != 0 && (node->st_mode & S_IRGRP) && (node->st_mode & S_IWGRP))
            return OpenFailureText(name, OpenFailure::PermissionDenied, GroupName(node->st_gid));
        return OpenFailureText(name, OpenFailure::PermissionDenied, wxString());
    case EBUSY:
    case EWOULDBLOCK:
        return OpenFailureText(name, OpenFailure::InUse, wxString());
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return OpenFailureText(name, OpenFailure::NotPresent, wxString());
    case ENOTTY:
        return OpenFailureText(name, OpenFailure::NotASerialPort, wxString());
    default:
        return OpenFailureText(name, OpenFailure::Other, wxSysErrorMsgStr(error));
    }
}
