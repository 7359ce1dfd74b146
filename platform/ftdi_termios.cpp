/*
 * Translates the driver's line settings into a raw termios and checks that a tty took them.
 * MakeRawTermios validates the whole line before building anything and writes into `settings` only
 * on success; LineMatches then compares what was read back with what was asked.
 */
#include "platform/ftdi_termios.h"

#include "platform/ftdi.h"

namespace platform {

// Only these ten rates are accepted; 230400, for one, gives nullopt.
std::optional<speed_t> BaudConstant(std::uint32_t baudRate) {
    switch (baudRate) {
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return std::nullopt;
    }
}

bool MakeRawTermios(const LineSettings& line, termios& settings) {
    const std::optional<speed_t> speed = BaudConstant(line.baudRate);
    if (!speed) return false;
    if (line.wordLength != kFtdiWordLength7 && line.wordLength != kFtdiWordLength8) return false;
    if (line.stopBits != kFtdiStopBits1 && line.stopBits != kFtdiStopBits2) return false;
    if (line.parity != kFtdiParityNone && line.parity != kFtdiParityOdd && line.parity != kFtdiParityEven) return false;

    // Works on a copy so a failing speed call leaves the caller's settings unchanged.
    termios raw = settings;
    cfmakeraw(&raw);
    // Clears framing and flow bits that cfmakeraw leaves alone, so stop bits, hardware flow
    // control or mark/space parity from the earlier settings never carry over.
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS | CMSPAR);
    raw.c_cflag |= CLOCAL | CREAD | (line.wordLength == kFtdiWordLength7 ? CS7 : CS8);
    if (line.stopBits == kFtdiStopBits2) raw.c_cflag |= CSTOPB;
    if (line.parity != kFtdiParityNone) raw.c_cflag |= PARENB;
    // Odd parity is PARENB with PARODD; even parity is PARENB alone.
    if (line.parity == kFtdiParityOdd) raw.c_cflag |= PARODD;
    // Software flow control off, so 0x11 and 0x13 bytes pass as data.
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (cfsetispeed(&raw, *speed) != 0 || cfsetospeed(&raw, *speed) != 0) return false;
    settings = raw;
    return true;
}

bool LineMatches(const termios& applied, const termios& wanted, bool parityOptional) {
    // Only speeds, framing, local modes and OPOST are compared; with parityOptional PARENB is left
    // out, so a pseudo-terminal that drops parity still matches.
    tcflag_t cflags = CSIZE | CSTOPB | PARODD | CRTSCTS | CLOCAL | CREAD;
    if (!parityOptional) cflags |= PARENB;
    const tcflag_t lflags = ICANON | ECHO | ISIG | IEXTEN;
    return cfgetospeed(&applied) == cfgetospeed(&wanted) && cfgetispeed(&applied) == cfgetispeed(&wanted) &&
           (applied.c_cflag & cflags) == (wanted.c_cflag & cflags) &&
           (applied.c_lflag & lflags) == (wanted.c_lflag & lflags) &&
           (applied.c_oflag & OPOST) == (wanted.c_oflag & OPOST);
}

}  // namespace platform
