#include "TSSerialRate.h"

// The kernel's termios2 carries the rate as a number; its header clashes with
// <termios.h>, so this file includes neither that nor anything that does.
#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

int tsSetSerialRate(int fd, unsigned rate)
{
    struct termios2 attrs {};
    if (::ioctl(fd, TCGETS2, &attrs) != 0)
        return errno;
    attrs.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    attrs.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    attrs.c_ispeed = rate;
    attrs.c_ospeed = rate;
    return ::ioctl(fd, TCSETS2, &attrs) == 0 ? 0 : errno;
}

int tsSerialRate(int fd, unsigned* inputRate, unsigned* outputRate)
{
    struct termios2 attrs {};
    if (::ioctl(fd, TCGETS2, &attrs) != 0)
        return errno;
    *inputRate = attrs.c_ispeed;
    *outputRate = attrs.c_ospeed;
    return 0;
}
