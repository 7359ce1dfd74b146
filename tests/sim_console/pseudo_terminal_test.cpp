// The simulated converter's tty is free again as soon as a client that marked it exclusive has
// gone, however it ended, as a real tty is at its last close.
#include "sim/console/pseudo_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool MarkedExclusive(const sim::console::PseudoTerminal& pty) {
    int exclusive = 0;
    EXPECT_EQ(::ioctl(pty.Slave(), TIOCGEXCL, &exclusive), 0);
    return exclusive != 0;
}

// A client as the program's serial layer is one: the tty opened, locked and marked exclusive.
// It waits to be killed, and says on `ready` when it holds the tty.
pid_t StartClientHolding(const std::string& tty) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(tty.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) ::_exit(1);
        [[maybe_unused]] const ssize_t said = ::write(ready[1], "x", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the client could not hold the tty";
    ::close(ready[0]);
    return child;
}

TEST(PseudoTerminal, AClientThatDiesHoldingTheTtyIsSeenGoneAndItsMarkCleared) {
    sim::console::PseudoTerminal pty;
    ASSERT_GE(pty.ClosedWatch(), 0) << "this system cannot watch the tty for its closes";
    const pid_t client = StartClientHolding(pty.SlavePath());
    ASSERT_TRUE(MarkedExclusive(pty));
    pty.TakeClosedEvents();
    EXPECT_TRUE(pty.ClearAbandonedExclusiveMark()) << "a living client's mark was taken away";
    EXPECT_TRUE(MarkedExclusive(pty));

    ASSERT_EQ(::kill(client, SIGKILL), 0);
    ASSERT_EQ(::waitpid(client, nullptr, 0), client);
    pollfd closed{pty.ClosedWatch(), POLLIN, 0};
    EXPECT_EQ(::poll(&closed, 1, 5000), 1) << "the close at the client's end was not reported";
    pty.TakeClosedEvents();
    EXPECT_FALSE(pty.ClearAbandonedExclusiveMark());
    EXPECT_FALSE(MarkedExclusive(pty));
    EXPECT_EQ(::poll(&closed, 1, 0), 0) << "the close was reported twice";
}

}  // namespace
