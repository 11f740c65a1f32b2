#pragma once

// Rates beyond the terminal's named speeds (B9600 ...): the line's driver is
// asked for the number of bits per second itself. Each answers 0 or errno.
int tsSetSerialRate(int fd, unsigned rate);
int tsSerialRate(int fd, unsigned* inputRate, unsigned* outputRate);
