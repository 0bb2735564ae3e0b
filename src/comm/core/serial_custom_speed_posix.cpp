#include "comm/core/serial_custom_speed.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

#include <cerrno>

// <sys/ioctl.h> would pull in the C library's terminal types beside the
// kernel's; the call itself is all that is needed.
extern "C" int ioctl(int fd, unsigned long request, ...);

namespace {

bool Retry(int result)
{
    return result < 0 && errno == EINTR;
}

} // namespace

bool SetCustomSpeed(int fd, int32_t rate)
{
    if (rate <= 0)
        return false;
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = static_cast<speed_t>(rate);
    t.c_ospeed = static_cast<speed_t>(rate);
    int result;
    do
        result = ioctl(fd, TCSETS2, &t);
    while (Retry(result));
    return result == 0;
}

int32_t CurrentSpeed(int fd)
{
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return 0;
    return static_cast<int32_t>(t.c_ospeed);
}
