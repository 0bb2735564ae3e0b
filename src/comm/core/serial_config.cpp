#include "comm/core/serial_config.h"

#include "app/core/config_keys.h"

namespace {

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// The port as the user reads it: device nodes without their folder, COM
// ports without the device-namespace prefix.
wxString ShortPortName(const wxString& port)
{
    wxString rest;
    if ((port.StartsWith("/dev/", &rest) || port.StartsWith("\\\\.\\", &rest)) && !rest.empty())
        return rest;
    return port;
}

// ttyUSB (USB-to-serial converters) and ttyACM (modem-class USB devices)
// are USB by name, whatever the enumeration could tell.
bool IsUsbAdapter(const DiscoveredDevice& device)
{
    const wxString name = ShortPortName(device.port);
    return device.usb || name.StartsWith("ttyUSB") || name.StartsWith("ttyACM");
}

} // namespace

bool PortNaturalLess(const wxString& a, const wxString& b)
{
    if (a.empty())
        return !b.empty();
    const size_t na = a.length();
    const size_t nb = b.length();
    size_t i = 0;
    size_t j = 0;
    while (j < nb) {
        size_t la = 0;
        while (i + la < na && !IsDigit(a[i + la]))
            ++la;
        size_t lb = 0;
        while (j + lb < nb && !IsDigit(b[j + lb]))
            ++lb;
        const int text = a.compare(i, std::min(la, lb), b, j, std::min(la, lb));
        if (text != 0)
            return text < 0;
        if (la != lb)
            return la < lb;
        i += la;
        j += lb;

        size_t da = 0;
        while (i + da < na && IsDigit(a[i + da]))
            ++da;
        size_t db = 0;
        while (j + db < nb && IsDigit(b[j + db]))
            ++db;
        // Compared as numbers without converting them, so that no length of
        // digit run can overflow: leading zeros off, then length, then digits.
        size_t za = 0;
        while (za < da && a[i + za] == '0')
            ++za;
        size_t zb = 0;
        while (zb < db && b[j + zb] == '0')
            ++zb;
        if (da - za != db - zb)
            return da - za < db - zb;
        const int value = a.compare(i + za, da - za, b, j + zb, db - zb);
        if (value != 0)
            return value < 0;
        // Equal numbers: fewer digits first, so "COM2" before "COM02".
        if (da != db)
            return da < db;
        i += da;
        j += db;
        if (i >= na)
            break;
    }
    return j < nb;
}

SerialConfig::SerialConfig(std::shared_ptr<PortEnumerator> enumerator)
    : m_enumerator(std::move(enumerator))
{
    EnumeratePorts();
}

void SerialConfig::EnumeratePorts()
{
    m_ports.clear();
    m_portList.clear();
    m_usb.clear();
    m_hardwareIdCounts.clear();

    const std::shared_ptr<PortEnumerator> enumerator =
        m_enumerator ? m_enumerator : SystemPortEnumerator();
    std::map<wxString, wxString, bool (*)(const wxString&, const wxString&)> byPort(
        PortNaturalLess);
    for (const DiscoveredDevice& device :
         enumerator ? enumerator->Enumerate() : std::vector<DiscoveredDevice>{}) {
        if (device.port.empty() || device.devdesc.empty() || device.devinst.empty())
            continue;
        // Every identifier counts, also of a device left out below: the
        // counts tell whether an identifier names one device.
        for (const wxString& id : device.hardwareIds)
            if (!id.empty())
                ++m_hardwareIdCounts[id];
        if (device.hardwareIds.empty() || device.hardwareIds.front().empty())
            continue;
        const PortInfo info{device.port, device.devdesc, device.devinst,
                            device.hardwareIds.front()};
        const wxString name = info.devdesc + " (" + ShortPortName(info.port) + ")";
        m_ports[name] = info;
        byPort[info.port] = name;
        if (IsUsbAdapter(device))
            m_usb.insert(name);
    }
    for (const auto& entry : byPort)
        m_portList.push_back(entry.second);
    MatchSelection();
}

wxString SerialConfig::LoadSelection(bool skipUser)
{
    m_selection.port = cfg::port.Read(skipUser);
    m_selection.devdesc = cfg::devdesc.Read(skipUser);
    m_selection.devinst = cfg::devinst.Read(skipUser);
    m_selection.dev = cfg::dev.Read(skipUser);
    MatchSelection();
    return m_displayName;
}

void SerialConfig::MatchSelection()
{
    if (!m_selection.devinst.empty()) {
        m_found = false;
        const PortInfo remembered = m_selection;
        for (const auto& entry : m_ports) {
            const PortInfo& present = entry.second;
            if (present.devinst == remembered.devinst) {
                m_selection = present;
                m_found = true;
                break;
            }
            if (present.dev == remembered.dev && HardwareIdCount(present.dev) == 1)
                m_selection = present;
        }
        const int count = HardwareIdCount(m_selection.dev);
        if (count == 1)
            m_found = true;
        else if (count > 1)
            m_selection.dev.clear(); // shared by several devices, it identifies none
    } else {
        m_found = true; // a typed port is taken at its word
    }

    if (NoneChosen()) {
        // Only a USB adapter is proposed unasked: the first port of a PC is
        // often a legacy UART or the system console, where "#LH" must not
        // go. With none, nothing is chosen and the user is asked to plug the
        // cable in or name the port.
        m_found = false;
        for (const wxString& name : m_portList) {
            if (m_usb.count(name)) {
                m_selection = m_ports[name];
                m_found = true;
                break;
            }
        }
    }

    if (m_selection.devinst.empty())
        m_displayName = m_selection.port;
    else
        m_displayName = m_selection.devdesc + " (" +
                        (m_found ? ShortPortName(m_selection.port) : wxString("???")) + ")";
}

void SerialConfig::SelectByDisplayName(const wxString& text)
{
    if (text == m_displayName)
        return;
    m_displayName = text;
    const auto listed = m_ports.find(text);
    if (listed != m_ports.end()) {
        m_selection = listed->second;
        if (HardwareIdCount(m_selection.dev) > 1)
            m_selection.dev.clear();
    } else {
        m_selection = PortInfo{text, {}, {}, {}};
    }
    m_found = true;
}

void SerialConfig::SaveSelection() const
{
    cfg::port.Write(m_selection.port);
    cfg::devdesc.Write(m_selection.devdesc);
    cfg::devinst.Write(m_selection.devinst);
    cfg::dev.Write(m_selection.dev);
}

int SerialConfig::HardwareIdCount(const wxString& hardwareId) const
{
    const auto it = m_hardwareIdCounts.find(hardwareId);
    return it == m_hardwareIdCounts.end() ? 0 : it->second;
}
