// The system's serial ports on Windows: the present devices that expose the
// COM port device interface, through SetupAPI.

#include "comm/core/com_port_class_win.h"
#include "comm/core/port_enumerator.h"

// clang-format off
#include <windows.h>
#include <setupapi.h>
// clang-format on

#include <cwchar>

namespace {

struct DeviceListCloser
{
    HDEVINFO list;
    ~DeviceListCloser() { SetupDiDestroyDeviceInfoList(list); }
};

struct KeyCloser
{
    HKEY key;
    ~KeyCloser() { RegCloseKey(key); }
};

// A text of at most `chars` characters that need not be terminated.
wxString Text(const wchar_t* text, size_t chars)
{
    return wxString(text, wcsnlen(text, chars));
}

// The "PortName" the port driver keeps in the device's hardware key; a
// value of another type counts as missing.
wxString PortName(HDEVINFO list, SP_DEVINFO_DATA& device)
{
    const HKEY key =
        SetupDiOpenDevRegKey(list, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE)
        return wxString();
    KeyCloser closer{key};
    wchar_t buffer[260] = {}; // 520 bytes: far more than any port name
    DWORD type = 0;
    DWORD bytes = sizeof buffer;
    if (RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &bytes) != ERROR_SUCCESS ||
        type != REG_SZ)
        return wxString();
    return Text(buffer, bytes / sizeof(wchar_t));
}

// A registry property of the device as wide characters, with room for the
// terminators a multi-string ends with even when the stored value lacks them.
std::vector<wchar_t> Property(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property)
{
    DWORD type = 0;
    DWORD bytes = 0;
    SetupDiGetDeviceRegistryPropertyW(list, &device, property, &type, nullptr, 0, &bytes);
    if (bytes == 0 || (type != REG_SZ && type != REG_MULTI_SZ))
        return {};
    std::vector<wchar_t> value(bytes / sizeof(wchar_t) + 2, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(list, &device, property, &type,
                                           reinterpret_cast<BYTE*>(value.data()), bytes, nullptr))
        return {};
    return value;
}

wxString TextProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property)
{
    const std::vector<wchar_t> value = Property(list, device, property);
    return value.empty() ? wxString() : Text(value.data(), value.size());
}

// Every string of a multi-string property, in order; an empty string ends
// the list.
std::vector<wxString> ListProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property)
{
    const std::vector<wchar_t> value = Property(list, device, property);
    std::vector<wxString> strings;
    for (size_t at = 0; at < value.size() && value[at] != L'\0';) {
        const wxString text = Text(value.data() + at, value.size() - at);
        strings.push_back(text);
        at += text.length() + 1;
    }
    return strings;
}

wxString InstanceId(HDEVINFO list, SP_DEVINFO_DATA& device)
{
    DWORD chars = 0;
    SetupDiGetDeviceInstanceIdW(list, &device, nullptr, 0, &chars);
    if (chars == 0)
        return wxString();
    std::vector<wchar_t> id(chars + 1, L'\0');
    if (!SetupDiGetDeviceInstanceIdW(list, &device, id.data(), chars, nullptr))
        return wxString();
    return Text(id.data(), id.size());
}

class SetupApiPortEnumerator : public PortEnumerator
{
public:
    std::vector<DiscoveredDevice> Enumerate() override
    {
        std::vector<DiscoveredDevice> devices;
        const HDEVINFO list = SetupDiGetClassDevsW(&kComPortInterface, nullptr, nullptr,
                                                   DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (list == INVALID_HANDLE_VALUE)
            return devices;
        DeviceListCloser closer{list};
        SP_DEVINFO_DATA device = {};
        device.cbSize = sizeof device;
        for (DWORD index = 0; SetupDiEnumDeviceInfo(list, index, &device); ++index) {
            // Each field is read only when those before it were there: a
            // device that cannot be named is not listed, and its hardware
            // identifiers must not count.
            DiscoveredDevice found;
            found.port = DeviceNamespacePortName(PortName(list, device));
            if (found.port.empty())
                continue;
            found.devdesc = TextProperty(list, device, SPDRP_DEVICEDESC);
            if (found.devdesc.empty())
                continue;
            found.devinst = InstanceId(list, device);
            if (found.devinst.empty())
                continue;
            found.hardwareIds = ListProperty(list, device, SPDRP_HARDWAREID);
            found.usb = IsUsbDeviceId(found.devinst);
            for (const wxString& id : found.hardwareIds)
                found.usb = found.usb || IsUsbDeviceId(id);
            devices.push_back(std::move(found));
        }
        return devices;
    }
};

} // namespace

std::shared_ptr<PortEnumerator> MakeSystemPortEnumerator()
{
    return std::make_shared<SetupApiPortEnumerator>();
}
