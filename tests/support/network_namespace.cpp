/*
 * Builds throw-away Linux network namespaces for tests by running the ip tool. Each is named from
 * this process's pid and a shared counter, so one left behind by a killed test can be found and
 * deleted later. Code runs inside through a forked child that joins the namespace and gets private
 * mounts, with /etc/hosts and /etc/resolv.conf bound to per-namespace copies under /etc/netns and
 * the host name set to the test host name. Exec collects a program's whole output, Spawn returns a
 * BackgroundProcess that reads output line by line until stopped, and Entered moves only the
 * calling thread in and back.
 */
#include "tests/support/network_namespace.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/addp.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Shared by namespace names and interface names, so within one process none repeats.
std::atomic<int> g_counter{0};

// Killed by SIGKILL (9) gives 137; a status that is neither an exit nor a signal gives -1.
int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Runs a program and waits for it, its output thrown away; true when it exited with 0.
bool RunQuietly(const std::vector<std::string>& argv) {
    // Flushing before fork keeps output buffered in stdio from being written again by the child.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Only output and error go to /dev/null; standard input is inherited.
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails, and then the result is false.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return ExitCodeOf(status) == 0;
}

void Ip(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The thrown message names the whole command, so a failing test shows which ip call broke.
    if (!RunQuietly(argv)) {
        std::string command;
        for (const std::string& arg : argv) command += arg + " ";
        throw std::runtime_error("failed: " + command);
    }
}

// A link just set up drops what is sent through it until the kernel has got round to activating
// it, which on a busy machine takes a while: wait until it reports itself up.
void WaitUntilUp(const std::string& space, const std::string& link) {
    // Error output is thrown away; a namespace or link that does not exist just shows nothing and
    // is retried.
    const std::string command = "ip -n " + space + " -o link show dev " + link + " 2>/dev/null";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        std::string shown;
        if (FILE* out = popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, out) != nullptr) shown += buffer;
            pclose(out);
        }
        // Checked every 5 ms, for at most 10 seconds.
        if (shown.find(" state UP ") != std::string::npos) return;
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("link " + link + " never came up");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

fs::path EtcDir(const std::string& name) { return fs::path("/etc/netns") / name; }

// Namespaces left behind by a test process that was killed before its destructors ran.
void RemoveStaleNamespaces() {
    std::error_code error;
    // The error_code overload yields no entries, instead of throwing, when the directory is
    // missing.
    for (const auto& entry : fs::directory_iterator("/var/run/netns", error)) {
        const std::string name = entry.path().filename();
        if (name.rfind("tq7t-", 0) != 0) continue;
        // atoi stops at the first non-digit, so "tq7t-4242-3" gives owner 4242.
        const pid_t owner = static_cast<pid_t>(std::atoi(name.c_str() + 5));
        // kill with signal 0 only checks whether the process exists; a living owner's namespace is
        // kept.
        if (owner > 0 && kill(owner, 0) == 0) continue;
        RunQuietly({"ip", "netns", "del", name});
        fs::remove_all(EtcDir(name), error);
    }
}

// Child side: enter the namespace with its own host name and its own view of /etc/hosts.
void EnterNamespace(const std::string& name) {
    const int fd = open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    // Every setup failure in the child exits with 125, apart from the 127 that follows a failed
    // exec.
    if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) _exit(125);
    close(fd);
    // The new mount and UTS namespaces keep the bind mounts and the host name below away from the
    // rest of the system.
    if (unshare(CLONE_NEWNS | CLONE_NEWUTS) != 0) _exit(125);
    // Making every mount private keeps the bind mounts from propagating back into the parent's
    // mount namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(125);
    for (const char* file : {"hosts", "resolv.conf"}) {
        const fs::path source = EtcDir(name) / file;
        const std::string target = std::string("/etc/") + file;
        if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) _exit(125);
    }
    if (sethostname(kTestHostName.data(), kTestHostName.size()) != 0) _exit(125);
}

std::vector<char*> ArgvOf(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    return args;
}

}  // namespace

bool NamespacesAvailable(std::string& why) {
    // Computed once per process, since the static lambda runs on the first call; later calls only
    // copy the cached reason.
    static const std::string reason = [] {
        if (geteuid() != 0) return std::string("network namespaces need root");
        RemoveStaleNamespaces();
        const std::string probe = "tq7t-" + std::to_string(getpid()) + "-probe";
        // A throw-away namespace checks both that namespaces can be added and that veth pairs can
        // be made inside one, and it is deleted whatever the outcome.
        if (!RunQuietly({"ip", "netns", "add", probe})) return std::string("`ip netns add` is not possible here");
        const bool veth = RunQuietly({"ip", "-n", probe, "link", "add", "p0", "type", "veth", "peer", "name", "p1"});
        RunQuietly({"ip", "netns", "del", probe});
        return veth ? std::string() : std::string("veth interfaces are not possible here");
    }();
    why = reason;
    // An empty reason means namespaces are usable.
    return reason.empty();
}

bool OnlyLoopbackReachable(std::string& why) {
    AddpInterface interfaces[kAddpMaxInterfaces];
    // Asks the engine's own interface list which addresses it would send from.
    const AddpHandle asItOpens = AddpOpen(kAddpMagicDigi);
    const int count = AddpGetLocalInterfaces(asItOpens, interfaces, kAddpMaxInterfaces);
    AddpClose(asItOpens);
    for (int i = 0; i < count; ++i) {
        if ((ntohl(interfaces[i].address) >> 24) == 127) continue;
        char address[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &interfaces[i].address, address, sizeof address);
        why =
            std::string("the engine would send through ") + address + " (" + interfaces[i].name + "), beyond loopback";
        return false;
    }
    return true;
}

// The moved-from object gets -1 for pid and pipe, so its destructor's Stop does nothing.
BackgroundProcess::BackgroundProcess(BackgroundProcess&& other) noexcept
    : m_pid(other.m_pid), m_out(other.m_out), m_seen(std::move(other.m_seen)), m_matched(other.m_matched) {
    other.m_pid = -1;
    other.m_out = -1;
}

BackgroundProcess::~BackgroundProcess() { Stop(); }

bool BackgroundProcess::WaitForLine(std::string_view line, std::chrono::milliseconds timeout) {
    return WaitForLineWhere([line](std::string_view seen) { return seen == line; }, timeout);
}

// m_seen keeps all output read so far, and m_matched is the offset just past the last line tested,
// so each line is tested only once across calls.
bool BackgroundProcess::WaitForLineWhere(const std::function<bool(std::string_view)>& matches,
                                         std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (std::size_t end; (end = m_seen.find('\n', m_matched)) != std::string::npos;) {
            const std::string_view seen = std::string_view(m_seen).substr(m_matched, end - m_matched);
            m_matched = end + 1;
            if (matches(seen)) return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // After Stop has closed the pipe, only lines already buffered can still match.
        if (left.count() <= 0 || m_out < 0) return false;
        pollfd fd{m_out, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[512];
        const ssize_t got = read(m_out, buffer, sizeof buffer);
        // End of output or a read error ends the wait with false.
        if (got <= 0) return false;
        m_seen.append(buffer, static_cast<std::size_t>(got));
    }
}

int BackgroundProcess::Stop(int signal) {
    // Returns -1 when no process is held, so stopping twice or after a move is harmless.
    if (m_pid <= 0) return -1;
    kill(m_pid, signal);
    int status = 0;
    // Blocks until the process ends, so a signal it ignores makes this wait for it to exit by
    // itself.
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    if (m_out >= 0) close(m_out);
    m_out = -1;
    return ExitCodeOf(status);
}

// The name has the "tq7t-<pid>-<n>" form that RemoveStaleNamespaces parses.
NetworkNamespace::NetworkNamespace() : m_name("tq7t-" + std::to_string(getpid()) + "-" + std::to_string(g_counter++)) {
    Ip({"netns", "add", m_name});
    SetLink("lo", {"up"});
    fs::create_directories(EtcDir(m_name));
    // Creates an empty resolv.conf, because EnterNamespace bind-mounts both files and fails when
    // either is missing.
    std::ofstream(EtcDir(m_name) / "resolv.conf");
    SetHostAddresses({"127.0.1.1"});
}

NetworkNamespace::~NetworkNamespace() {
    // RunQuietly rather than Ip, so a failed delete cannot throw from the destructor.
    RunQuietly({"ip", "netns", "del", m_name});
    std::error_code error;
    fs::remove_all(EtcDir(m_name), error);
}

// The "tq7v" prefix plus the shared counter keeps interface names apart within the process.
std::string NetworkNamespace::NextInterfaceName() { return "tq7v" + std::to_string(g_counter++); }

// Both veth ends stay inside this namespace; only the returned end gets the address. Both ends
// must report up before the interface is used.
std::string NetworkNamespace::AddInterface(std::string_view cidr) {
    const std::string end = NextInterfaceName();
    const std::string peer = end + "p";
    Ip({"-n", m_name, "link", "add", end, "type", "veth", "peer", "name", peer});
    Ip({"-n", m_name, "addr", "add", std::string(cidr), "dev", end});
    Ip({"-n", m_name, "link", "set", end, "up"});
    Ip({"-n", m_name, "link", "set", peer, "up"});
    WaitUntilUp(m_name, end);
    WaitUntilUp(m_name, peer);
    return end;
}

std::string NetworkNamespace::ConnectTo(NetworkNamespace& other, std::string_view cidrHere,
                                        std::string_view cidrThere) {
    const std::string here = NextInterfaceName();
    const std::string there = NextInterfaceName();
    // Created from the outer namespace with each end placed straight into its namespace; the end
    // in this namespace is returned.
    Ip({"link", "add", here, "netns", m_name, "type", "veth", "peer", "name", there, "netns", other.m_name});
    Ip({"-n", m_name, "addr", "add", std::string(cidrHere), "dev", here});
    Ip({"-n", other.m_name, "addr", "add", std::string(cidrThere), "dev", there});
    Ip({"-n", m_name, "link", "set", here, "up"});
    Ip({"-n", other.m_name, "link", "set", there, "up"});
    WaitUntilUp(m_name, here);
    WaitUntilUp(other.m_name, there);
    return here;
}

void NetworkNamespace::SetLink(std::string_view link, std::initializer_list<std::string_view> settings) {
    std::vector<std::string> args{"-n", m_name, "link", "set", std::string(link)};
    args.insert(args.end(), settings.begin(), settings.end());
    Ip(args);
}

// Prefixes "-n" with this namespace's name, so any ip subcommand runs inside it and throws on
// failure.
void NetworkNamespace::IpInside(std::initializer_list<std::string_view> args) {
    std::vector<std::string> argv{"-n", m_name};
    argv.insert(argv.end(), args.begin(), args.end());
    Ip(argv);
}

// Runs in a child inside the namespace, because /proc/sys/net shows the settings of the caller's
// network namespace.
void NetworkNamespace::ForwardBetweenLinks() {
    const int written = RunInside([] {
        std::FILE* setting = std::fopen("/proc/sys/net/ipv4/ip_forward", "w");
        if (setting == nullptr) return 1;
        const bool done = std::fputs("1\n", setting) >= 0;
        // Succeeds only when both the write and the close succeed, since fputs may only buffer the
        // value.
        return std::fclose(setting) == 0 && done ? 0 : 1;
    });
    if (written != 0) throw std::runtime_error("cannot turn forwarding on in " + m_name);
}

NetworkNamespace::Entered::Entered(const std::string& name)
    : m_home(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
    const int fd = open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    const bool entered = m_home >= 0 && fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0) close(fd);
    // On failure the saved descriptor is closed before throwing, since no destructor runs for a
    // half-built object.
    if (!entered) {
        if (m_home >= 0) close(m_home);
        throw std::runtime_error("cannot enter network namespace " + name);
    }
}

NetworkNamespace::Entered::~Entered() {
    // Puts the thread back into the namespace saved at construction.
    setns(m_home, CLONE_NEWNET);
    close(m_home);
}

void NetworkNamespace::WriteHostsFile(const std::string& content) {
    // Overwrites the whole file, always with the localhost line first.
    std::ofstream(EtcDir(m_name) / "hosts") << "127.0.0.1 localhost\n" << content;
}

void NetworkNamespace::SetHostAddresses(const std::vector<std::string>& addresses) {
    std::string content;
    for (const std::string& address : addresses) content += address + " " + std::string(kTestHostName) + "\n";
    WriteHostsFile(content);
}

// Leaves the test host name with only an IPv6 address.
void NetworkNamespace::SetHostAddressIpv6Only() { WriteHostsFile("fd00::1 " + std::string(kTestHostName) + "\n"); }

// Returns -1 when fork fails, 125 when the child cannot enter, and otherwise fn's result; _exit
// keeps the child from running the parent's exit handlers.
int NetworkNamespace::RunInside(const std::function<int()>& fn) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        EnterNamespace(m_name);
        const int result = fn();
        std::fflush(nullptr);
        _exit(result);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return ExitCodeOf(status);
}

// Failures recorded in the child exist only in that process, so the exit code is how they reach
// this test.
bool NetworkNamespace::RunTestInside(const std::function<void()>& fn) {
    return RunInside([&] {
               fn();
               return ::testing::Test::HasFailure() ? 1 : 0;
           }) == 0;
}

CommandResult NetworkNamespace::Exec(const std::vector<std::string>& argv, const std::string& input,
                                     std::chrono::seconds timeout) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // setsid gives the program its own session, away from the test's terminal.
        setsid();
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        EnterNamespace(m_name);
        auto args = ArgvOf(argv);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // The whole input is written before any output is read, and in[1] is closed afterwards so the
    // program sees end of input.
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
        // A program that does not read its input is no failure of ours.
    }
    close(in[1]);

    CommandResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    // Counts the pipes still open; each leaves the loop on end of file or a read error.
    int open = 2;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // When time runs out the program is killed, and waitpid below then reaps it with exit code
        // 137.
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is included so that a closed pipe is read once more, returning zero and
            // being counted closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Closes pipes left open after a timeout or poll error.
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = ExitCodeOf(status);
    return result;
}

// Only standard output is piped, and standard error is inherited; the returned object owns the pid
// and the read end.
BackgroundProcess NetworkNamespace::Spawn(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        EnterNamespace(m_name);
        auto args = ArgvOf(argv);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    return BackgroundProcess(pid, out[0]);
}

}  // namespace testsupport
