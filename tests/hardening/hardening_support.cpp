/*
 * Builds small log files in memory, packs them with gzip and hands them to the loader through a
 * stream that can break off at a chosen byte. The text builders append their own checksum line, so
 * a test can alter the body first and still get an end line that matches it. Bytes pass through
 * unchanged, as both file helpers work in binary mode.
 */
#include "hardening_support.h"

#include "log_capture.h"
#include "logfile/log_loader.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

std::string WithEndLine(const std::string& counted)
{
    // The inner call returns zlib's starting value, 1. The sum covers `counted` alone, not the end
    // line.
    const uLong adler =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(counted.data()),
                uInt(counted.size()));
    char end[64];
    // The length is decimal, the sum eight hex digits with leading zeros: "abc" gets
    // "#END,3,024d0127".
    std::snprintf(end, sizeof end, "#END,%zu,%08lx\r\n", counted.size(),
                  static_cast<unsigned long>(adler));
    return counted + end;
}

std::string SmallLogFile()
{
    std::string counted;
    for (const char* tag : {"T01", "T02"}) {
        counted += std::string("#HEADER\r\n") + tag +
                   ",Site 7,05/03/09,14:20:00\r\n"
                   "Product,A100,12345\r\n"
                   "HW,1.00,2.00,SW,3.10,1.02\r\n"
                   "#PARAMETER\r\nCH1\r\nOUTSIDE DIAMETER,114.3,mm\r\nFLUID,Water,\r\n"
                   "#PARAMETER\r\nCOMMON\r\nINTERVAL,10,s\r\nDATE FORMAT,dd/mm/yy,\r\n"
                   "#Data\r\nSTART,05/03/09,14:20:00\r\nCH1:FLOW[m3/h],CH1:TOT[m3]\r\n"
                   "12.5,100.2\r\n---,\r\nSTOP,05/03/09,14:20:10\r\n";
    }
    return WithEndLine(counted);
}

std::string GzipOf(const std::string& plain)
{
    z_stream z{};
    // Adding 16 to the 15 window bits makes zlib write a gzip wrapper instead of its own.
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY),
              Z_OK);
    // Room for the worst case lets the single Z_FINISH call below reach Z_STREAM_END.
    std::string out(deflateBound(&z, uLong(plain.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

ChanSetList ListOf(const std::string& text)
{
    LogCapture log;
    ChanSetListPtr list;
    // With `failAt` at the length of the text, the stream ends normally and never fails.
    EXPECT_TRUE(LoadLogStream(std::make_shared<FailingInput>(text, text.size()), "small", list));
    EXPECT_TRUE(log.messages.empty());
    return list ? *list : ChanSetList();
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

size_t FailingInput::OnSysRead(void* buffer, size_t size)
{
    // The end is tested before the failure, so `failAt` equal to the length gives EOF, not an
    // error.
    if (m_pos >= m_data.size()) {
        m_lasterror = wxSTREAM_EOF;
        return 0;
    }
    if (m_pos >= m_failAt) {
        m_lasterror = wxSTREAM_READ_ERROR;
        return 0;
    }
    // Stops short at the failure point: with 10 bytes and `failAt` 4, a read of 8 gives 4 bytes
    // and the next one the error.
    const size_t n = std::min(size, std::min(m_data.size(), m_failAt) - m_pos);
    std::copy_n(m_data.data() + m_pos, n, static_cast<char*>(buffer));
    m_pos += n;
    return n;
}
