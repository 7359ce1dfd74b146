/*
 * Opens a pseudo-terminal pair and keeps both ends: the slave is switched to raw mode, and the
 * master is made non-blocking. An inotify watch on the slave's path reports closes by other users.
 * Close releases all three descriptors and may be called again. ClearAbandonedExclusiveMark probes
 * the slave's flock lock to tell a live client's exclusive mark from one that was left behind.
 */
#include "sim/console/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sim::console {
namespace {

[[noreturn]] void Fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

PseudoTerminal::PseudoTerminal() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) Fail("posix_openpt");
    char name[128];
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 || ::ptsname_r(m_master, name, sizeof name) != 0) {
        // errno is saved across close so that the thrown error names the failed call.
        const int error = errno;
        ::close(m_master);
        errno = error;
        Fail("pseudo-terminal slave");
    }
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &raw) != 0) {
        const int error = errno;
        Close();
        errno = error;
        Fail("open pseudo-terminal slave");
    }
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_closedWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // A failed watch is not fatal, because -1 tells callers to look at the mark on a timer
    // instead.
    if (m_closedWatch >= 0 && ::inotify_add_watch(m_closedWatch, name, IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        ::close(m_closedWatch);
        m_closedWatch = -1;
    }
}

PseudoTerminal::~PseudoTerminal() { Close(); }

void PseudoTerminal::Close() {
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
    if (m_closedWatch >= 0) ::close(m_closedWatch);
    m_slave = -1;
    m_master = -1;
    m_closedWatch = -1;
}

void PseudoTerminal::TakeClosedEvents() {
    alignas(inotify_event) char events[4096];
    // The watch is non-blocking, so reading until it fails empties every queued event in one call.
    while (m_closedWatch >= 0 && ::read(m_closedWatch, events, sizeof events) > 0) {
    }
}

bool PseudoTerminal::ClearAbandonedExclusiveMark() {
    int exclusive = 0;
    if (m_slave < 0 || ::ioctl(m_slave, TIOCGEXCL, &exclusive) != 0 || exclusive == 0) return false;
    // LOCK_NB fails while another open file still holds the lock, which means the client is alive.
    // Getting the lock means nobody holds it, so the mark is cleared and the lock is dropped
    // again.
    if (::flock(m_slave, LOCK_EX | LOCK_NB) != 0) return true;
    ::ioctl(m_slave, TIOCNXCL);
    ::flock(m_slave, LOCK_UN);
    return false;
}

}  // namespace sim::console
