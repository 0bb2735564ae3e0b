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

/// The system's enumeration (udev); an enumeration that cannot start yields
/// an empty list.
std::shared_ptr<PortEnumerator> SystemPortEnumerator();

/// Replaces what SystemPortEnumerator() returns (tests); null restores the
/// system's own.
void SetSystemPortEnumerator(std::shared_ptr<PortEnumerator> enumerator);
