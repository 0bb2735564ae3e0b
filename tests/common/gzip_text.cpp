/*
 * Unpacks gzip data in memory, joining the text of members laid end to end. Damaged or cut-off
 * input fails the running test but still returns what was unpacked so far.
 */
#include "gzip_text.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <stdexcept>

std::string Gunzip(const std::string& packed)
{
    std::string out;
    z_stream z{};
    // 15 is the largest window; adding 16 makes zlib expect a gzip wrapper.
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        throw std::runtime_error("inflateInit2");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    char buf[4096];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        const int ret = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
        if (ret == Z_STREAM_END) {
            if (z.avail_in == 0)
                break;
            inflateReset(&z);
            continue;
        }
        if (ret != Z_OK) {
            ADD_FAILURE() << "damaged gzip data";
            break;
        }
    }
    inflateEnd(&z);
    return out;
}
