#pragma once

// Line speeds beyond the termios constants. Kept apart from <termios.h>: the
// kernel's own termios2 structure, which carries the rate as a number,
// cannot be declared in the same file as the C library's.

#include <cstdint>

/// Puts the line on `rate` bits per second, whatever the number, through the
/// kernel's termios2 (BOTHER). False when the driver does not take it.
bool SetCustomSpeed(int fd, int32_t rate);

/// The output rate the driver reports for the line; 0 when it cannot tell.
int32_t CurrentSpeed(int fd);
