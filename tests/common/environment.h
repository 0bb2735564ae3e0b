#pragma once

// Environment variables and the time zone for tests, on POSIX and Windows.

/// Sets `name` to `value` for this process.
void SetEnvironment(const char* name, const char* value);
/// Removes `name` from this process's environment.
void UnsetEnvironment(const char* name);
/// Makes local time UTC, so that expectations written as wall-clock times
/// hold on any machine.
void PinTimeZoneToUtc();
