#include "comm/core/serial_open_error.h"

#include "logfile/translate.h"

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
            return wxString::Format(
                Tr("Permission denied for %s: add your user to the group '%s' and log in again."),
                name, GroupName(node->st_gid));
        return wxString::Format(
            Tr("Permission denied for %s: ask your administrator for access to the serial port."),
            name);
    case EBUSY:
    case EWOULDBLOCK:
        return wxString::Format(Tr("The serial port %s is in use by another program."), name);
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return wxString::Format(
            Tr("The serial port %s is not present: check that the cable is plugged in."), name);
    case ENOTTY:
        return wxString::Format(Tr("%s is not a serial port."), name);
    default:
        return wxString::Format(Tr("Cannot open the serial port %s: %s"), name,
                                wxSysErrorMsgStr(error));
    }
}
