#pragma once

#include "comm/core/port_enumerator.h"
#include "comm/core/port_info.h"

#include <wx/arrstr.h>

#include <map>
#include <memory>
#include <set>

/// Natural order of port names: "ttyS2" before "ttyS10", "COM1" before "COM1A".
bool PortNaturalLess(const wxString& a, const wxString& b);

/// The serial ports present, how they are named to the user, and which one
/// the user chose, found again when the device comes back under another name.
class SerialConfig
{
public:
    /// Enumerates at once through `enumerator` (the system's when null).
    explicit SerialConfig(std::shared_ptr<PortEnumerator> enumerator = nullptr);

    void EnumeratePorts();
    /// Reads the four identification settings, matches them and returns the
    /// display name; consult Found() afterwards.
    wxString LoadSelection(bool skipUser = false);
    void MatchSelection();
    void SelectByDisplayName(const wxString& text);
    void SaveSelection() const;

    const wxString& DisplayName() const { return m_displayName; }
    const PortInfo& Selection() const { return m_selection; }
    const wxString& Port() const { return m_selection.port; }
    const wxString& DevInst() const { return m_selection.devinst; }
    wxArrayString PortList() const { return m_portList; }
    bool Found() const { return m_found; }
    /// Nothing was ever chosen and no USB serial adapter is present to
    /// propose: there is no port to open.
    bool NoneChosen() const { return m_selection.port.empty() && m_selection.devinst.empty(); }
    /// How many present devices report `hardwareId`.
    int HardwareIdCount(const wxString& hardwareId) const;

private:
    std::shared_ptr<PortEnumerator> m_enumerator;
    std::map<wxString, PortInfo> m_ports; ///< by display name
    wxArrayString m_portList;             ///< display names in port order
    std::set<wxString> m_usb;             ///< display names of USB adapters
    std::map<wxString, int> m_hardwareIdCounts;
    PortInfo m_selection;
    wxString m_displayName;
    bool m_found = false;
};
