#include "comm/core/port_enumerator.h"

namespace {

std::shared_ptr<PortEnumerator>& Override()
{
    static std::shared_ptr<PortEnumerator> enumerator;
    return enumerator;
}

} // namespace

std::shared_ptr<PortEnumerator> SystemPortEnumerator()
{
    if (Override())
        return Override();
    static const std::shared_ptr<PortEnumerator> system = MakeSystemPortEnumerator();
    return system;
}

void SetSystemPortEnumerator(std::shared_ptr<PortEnumerator> enumerator)
{
    Override() = std::move(enumerator);
}

wxString DeviceNamespacePortName(const wxString& portName)
{
    if (portName.length() < 4 || portName.Left(3).Upper() != "COM")
        return portName;
    // The whole rest must be the number: "COM10A" or "COM 10" are not
    // numbered ports; digits only, so no sign or blank slips through.
    const wxString number = portName.Mid(3);
    if (number.find_first_not_of("0123456789") != wxString::npos)
        return portName;
    // Leading zeros do not make a number bigger; a long run is above 9.
    const size_t first = number.find_first_not_of('0');
    if (first == wxString::npos || first == number.length() - 1)
        return portName;
    return "\\\\.\\" + portName;
}

bool IsUsbDeviceId(const wxString& id)
{
    const wxString upper = id.Upper();
    return upper.StartsWith("USB\\") || upper.StartsWith("FTDIBUS\\");
}
