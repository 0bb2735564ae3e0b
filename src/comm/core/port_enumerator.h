#pragma once

#include "comm/core/port_info.h"

#include <functional>
#include <memory>
#include <vector>

/// Lists the serial devices present right now. The system's enumeration sits
/// behind this so the selection logic can be exercised with made-up lists.
class PortEnumerator
{
public:
    virtual ~PortEnumerator() = default;
    virtual std::vector<DiscoveredDevice> Enumerate() = 0;
};

/// The system's enumeration (udev, or SetupAPI on Windows); an enumeration
/// that cannot start yields an empty list.
std::shared_ptr<PortEnumerator> SystemPortEnumerator();

/// Replaces what SystemPortEnumerator() returns (tests); null restores the
/// system's own.
void SetSystemPortEnumerator(std::shared_ptr<PortEnumerator> enumerator);

/// A new enumerator of this system's kind; one source file per system
/// defines it.
std::shared_ptr<PortEnumerator> MakeSystemPortEnumerator();

/// The name Windows opens a port by: COM ports numbered above 9 exist only
/// in the device namespace, so "COM10" becomes "\\.\COM10"; every other name
/// is returned as it is.
wxString DeviceNamespacePortName(const wxString& portName);

/// Whether a Windows device instance or hardware identifier names a device
/// on the USB bus: the USB hub's own ("USB\VID_...") or that of a USB
/// adapter's vendor bus driver ("FTDIBUS\...").
bool IsUsbDeviceId(const wxString& id);
