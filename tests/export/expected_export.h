#pragma once

// Whole export files compared with the ones checked in beside the tests.

#include <string>

/// Compares a whole export with the file tests/export/expected/`name`, and
/// its end line with the count and checksum of the bytes before it.
/// DRAV_WRITE_OUTCOMES=1 writes the file anew instead; review the difference.
void ExpectExport(const std::string& name, const std::string& text);
