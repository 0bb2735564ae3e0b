#pragma once

#include <wx/string.h>

#include <vector>

/// One serial port as the system reports it. An empty `devinst` stands for a
/// port name the user typed; then only `port` means anything.
struct PortInfo
{
    wxString port;    ///< device node to open, e.g. /dev/ttyUSB0
    wxString devdesc; ///< human description of the device
    wxString devinst; ///< stable identifier of this device instance
    wxString dev;     ///< first hardware identifier

    bool operator==(const PortInfo& o) const
    {
        return port == o.port && devdesc == o.devdesc && devinst == o.devinst && dev == o.dev;
    }
};

/// What the system tells about one present serial device; any field may be
/// empty when the system could not say.
struct DiscoveredDevice
{
    wxString port;
    wxString devdesc;
    wxString devinst;
    std::vector<wxString> hardwareIds; ///< most specific first
    bool usb = false;                  ///< a USB adapter: the kind an instrument's cable plugs into
};
