#pragma once

// The device-interface class of COM ports (GUID_DEVINTERFACE_COMPORT),
// spelt out here rather than pulled in with the driver kit's headers.

#include <windows.h>

inline const GUID kComPortInterface = {
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
