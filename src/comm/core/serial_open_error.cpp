/*
 * Turns the reason an open failed into one translated sentence naming the port; what `detail`
 * means depends on that reason.
 */
#include "comm/core/serial_open_error.h"

#include "logfile/translate.h"

wxString OpenFailureText(const wxString& device, OpenFailure why, const wxString& detail)
{
    switch (why) {
    // Here `detail` is the group to join; when it is empty, the advice falls back to the
    // administrator.
    case OpenFailure::PermissionDenied:
        if (!detail.empty())
            return wxString::Format(
                Tr("Permission denied for %s: add your user to the group '%s' and log in again."),
                device, detail);
        return wxString::Format(
            Tr("Permission denied for %s: ask your administrator for access to the serial port."),
            device);
    case OpenFailure::InUse:
        return wxString::Format(Tr("The serial port %s is in use by another program."), device);
    case OpenFailure::NotPresent:
        return wxString::Format(
            Tr("The serial port %s is not present: check that the cable is plugged in."), device);
    case OpenFailure::NotASerialPort:
        return wxString::Format(Tr("%s is not a serial port."), device);
    // Here `detail` is the system's error text, used by the sentence after the switch; the three
    // cases above ignore it.
    case OpenFailure::Other:
        break;
    }
    return wxString::Format(Tr("Cannot open the serial port %s: %s"), device, detail);
}
