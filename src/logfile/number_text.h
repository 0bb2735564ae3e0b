#pragma once

// Number recognition and formatting for log-file fields. Recognition follows
// exactly what a standard input string stream in the classic locale accepts
// as one double that consumes the whole text; it is written for the per-row
// loop and never allocates or consults the locale.

#include <cstddef>
#include <string_view>

/// Reads the longest number the stream grammar allows at p; returns the end of
/// it, or nullptr when there is none (or it overflows).
const char* ScanNumber(const char* p, const char* end, double& out);
/// ScanNumber() for a text followed by a byte that cannot continue a number
/// (a comma, a blank, a line end).
const char* ScanNumberTerminated(const char* p, double& out);

/// True when the whole text (after leading blanks) reads as one double; stores it.
bool ParseNumber(std::string_view text, double& out);

/// The default formatting of an output string stream in the classic locale
/// (six significant digits, "%g"). Returns the number of characters written;
/// the buffer needs 32 bytes.
size_t FormatDefault(double value, char* buffer);
/// FormatDefault() by the general conversion alone, which the fast path
/// must always agree with.
size_t FormatDefaultExact(double value, char* buffer);

/// The shortest text that reads back to the same double. Buffer of 32 bytes.
size_t FormatRoundTrip(double value, char* buffer);
