#pragma once

// The Adler-32 checksum of a log file's counted bytes. The running sum of
// every byte and the sum of those sums are taken 32 bytes at a time with the
// processor's vector instructions where it has them (the file's checksum is
// a tenth of a load's work otherwise); it gives exactly zlib's adler32().

#include <cstddef>
#include <cstdint>

/// The checksum `adler` (1 for no bytes yet) continued over the bytes.
uint32_t Adler32(uint32_t adler, const void* data, size_t size);
/// The same one byte at a time, which the vector form must always agree with.
uint32_t Adler32Bytewise(uint32_t adler, const void* data, size_t size);
