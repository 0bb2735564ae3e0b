// The system's serial devices, from udev: every tty with real hardware
// behind it.

#include "comm/core/port_enumerator.h"

#include "logfile/translate.h"

#include <libudev.h>
#include <linux/serial.h>

#include <cstdlib>

namespace {

struct UdevUnref
{
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
using UdevPtr = std::unique_ptr<udev, UdevUnref>;
using EnumeratePtr = std::unique_ptr<udev_enumerate, UdevUnref>;
using DevicePtr = std::unique_ptr<udev_device, UdevUnref>;

wxString Text(const char* value)
{
    return value ? wxString::FromUTF8(value) : wxString();
}

wxString Property(udev_device* device, const char* name)
{
    return Text(udev_device_get_property_value(device, name));
}

// udev's names taken from the device itself use '_' for blanks.
wxString Blanked(wxString text)
{
    text.Replace("_", " ");
    return text.Trim().Trim(false);
}

// The legacy 8250 driver registers a fixed number of ports whether or not a
// UART is there; the serial core marks a port without a detected UART as
// type 0 (PORT_UNKNOWN). Read from sysfs, so no permission on the device
// node is needed to ask.
bool HasUart(udev_device* device)
{
    const char* type = udev_device_get_sysattr_value(device, "type");
    return !type || std::strtol(type, nullptr, 10) != PORT_UNKNOWN;
}

wxString Description(udev_device* device)
{
    wxString model = Property(device, "ID_MODEL_FROM_DATABASE");
    wxString vendor = Property(device, "ID_VENDOR_FROM_DATABASE");
    if (model.empty()) {
        model = Blanked(Property(device, "ID_MODEL"));
        vendor = Blanked(Property(device, "ID_VENDOR"));
    }
    if (model.empty())
        return vendor.empty() ? Tr("Serial port") : vendor + " " + Tr("Serial port");
    if (vendor.empty() || model.StartsWith(vendor))
        return model;
    return vendor + " " + model;
}

// A name that stays with the device when it is plugged in again, possibly
// as another ttyUSB number: its serial/by-id link when the device has a
// serial number (without one, identical adapters share that link), else
// the place it is plugged into.
wxString InstanceId(udev_device* device)
{
    wxString byPath;
    const bool hasSerial = !Property(device, "ID_SERIAL_SHORT").empty();
    for (udev_list_entry* link = udev_device_get_devlinks_list_entry(device); link;
         link = udev_list_entry_get_next(link)) {
        const wxString name = Text(udev_list_entry_get_name(link));
        if (hasSerial && name.StartsWith("/dev/serial/by-id/"))
            return name;
        if (byPath.empty() && name.StartsWith("/dev/serial/by-path/"))
            byPath = name;
    }
    return byPath.empty() ? Text(udev_device_get_syspath(device)) : byPath;
}

// Most specific first would make two ports of one multi-port adapter
// differ; the vendor and product pair comes first so that a re-plugged
// adapter is recognised by it (when it is the only one of its kind).
std::vector<wxString> HardwareIds(udev_device* device, udev_device* parent)
{
    std::vector<wxString> ids;
    const wxString bus = Property(device, "ID_BUS");
    const wxString vendorId = Property(device, "ID_VENDOR_ID").Upper();
    const wxString modelId = Property(device, "ID_MODEL_ID").Upper();
    if (!bus.empty() && !vendorId.empty() && !modelId.empty())
        ids.push_back(bus + ":v" + vendorId + "p" + modelId);
    // The nearest ancestor that says what it is: a module alias, or for
    // plug-and-play UARTs (which have none) their PNP id. The serial core's
    // own "serial-base" layers in between say nothing about the hardware.
    wxString kind;
    for (udev_device* d = parent; d; d = udev_device_get_parent(d)) {
        const wxString alias = Text(udev_device_get_sysattr_value(d, "modalias"));
        if (!alias.empty()) {
            ids.push_back(alias);
            return ids;
        }
        const wxString subsystem = Text(udev_device_get_subsystem(d));
        const wxString pnpId =
            subsystem == "pnp" ? Text(udev_device_get_sysattr_value(d, "id")) : wxString();
        if (!pnpId.empty()) {
            ids.push_back("pnp:" + pnpId);
            return ids;
        }
        const wxString driver = Text(udev_device_get_driver(d));
        if (kind.empty() && !driver.empty() && subsystem != "serial-base")
            kind = subsystem + ":" + driver;
    }
    if (ids.empty() && !kind.empty())
        ids.push_back(kind);
    return ids;
}

class UdevPortEnumerator : public PortEnumerator
{
public:
    std::vector<DiscoveredDevice> Enumerate() override
    {
        std::vector<DiscoveredDevice> devices;
        UdevPtr context(udev_new());
        if (!context)
            return devices;
        EnumeratePtr scan(udev_enumerate_new(context.get()));
        if (!scan || udev_enumerate_add_match_subsystem(scan.get(), "tty") < 0 ||
            udev_enumerate_scan_devices(scan.get()) < 0)
            return devices;
        for (udev_list_entry* entry = udev_enumerate_get_list_entry(scan.get()); entry;
             entry = udev_list_entry_get_next(entry)) {
            DevicePtr device(
                udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
            if (!device)
                continue;
            const char* node = udev_device_get_devnode(device.get());
            // Virtual terminals, pseudo-terminals and the console have no
            // hardware parent, or one without a driver.
            udev_device* parent = udev_device_get_parent(device.get()); // owned by `device`
            const char* driver = parent ? udev_device_get_driver(parent) : nullptr;
            if (!node || !driver)
                continue;
            if (!HasUart(device.get()))
                continue;
            DiscoveredDevice found;
            found.port = Text(node);
            found.devdesc = Description(device.get());
            found.devinst = InstanceId(device.get());
            found.hardwareIds = HardwareIds(device.get(), parent);
            // Owned by `device`, like the parent.
            found.usb = udev_device_get_parent_with_subsystem_devtype(device.get(), "usb",
                                                                      nullptr) != nullptr;
            devices.push_back(std::move(found));
        }
        return devices;
    }
};

} // namespace

std::shared_ptr<PortEnumerator> MakeSystemPortEnumerator()
{
    return std::make_shared<UdevPortEnumerator>();
}
