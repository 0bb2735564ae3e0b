#pragma once

// The properties the download fuzz target holds the download exchange to.
// Shared by the libFuzzer program and the replay test, like fuzz_checks.h.

#include <cstddef>
#include <cstdint>
#include <string>

/// Plays the bytes as what the instrument sends, cut into polls: each poll
/// is a length byte (0 for a poll that brought nothing) and that many bytes.
/// The exchange is driven as the download dialog drives it: "#LH" first,
/// "#LD" when it asks for the data, every answer to "#LD" written out, and
/// silent polls after the input ends until it completes or plainly waits
/// forever. Everything the exchange reports (actions, line count, sizes,
/// end detection, bytes written) is compared with a plain model of the
/// exchange. Returns what differed, empty when all held.
std::string CheckDownload(const uint8_t* data, size_t size);
