// The serial line on Windows where no port is at hand: what a failed open
// tells the user. The exchange itself runs against the fake instrument
// through tests/windows/download_under_wine.sh.

#include "comm/core/serial_port.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

TEST(SerialPortWindows, OpenFailuresSayWhyInWords)
{
    TempDir dir;
    const wxString plainFile = dir.WriteFile("not-a-port.txt", "x");
    struct Case
    {
        const char* why;
        wxString device;
        const char* mentions;
    };
    const Case cases[] = {
        {"no such port (adapter unplugged)", "COM219", "is not present"},
        {"a file that is no port", plainFile, "is not a serial port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SerialPort port;
        EXPECT_EQ(port.Open(std::string(c.device.mb_str(*wxConvFileName)), SerialLineSettings()),
                  SerialDevice::kCannotOpen);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_NE(port.LastError().Find(c.mentions), wxNOT_FOUND) << port.LastError();
        EXPECT_NE(port.LastError().Find(c.device), wxNOT_FOUND) << port.LastError();
        char buffer[16];
        EXPECT_EQ(port.Read(buffer, sizeof buffer), -1);
        EXPECT_EQ(port.Write("#LH\r\n", 5), -1);
    }
}
