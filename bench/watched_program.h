#pragma once
// A program a benchmark runs and watches from outside: its standard output counted, not kept (a
// flood may make it hundreds of MB), its standard error kept, its memory and CPU time read while it
// runs, and its wall time and peak memory when it ends. It runs in the network namespace of the
// thread that starts it.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class WatchedProgram {
public:
    struct End {
        int status;      // the exit code, or 128 + the signal that ended it
        double seconds;  // from the start
        double peakMb;   // the most memory it held
    };

    explicit WatchedProgram(const std::vector<std::string>& argv) : m_start(std::chrono::steady_clock::now()) {
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        std::fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            std::vector<char*> args;
            for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        m_outReader = std::thread([this, fd = out[0]] {
            char buffer[65536];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
                m_outBytes += static_cast<std::uint64_t>(n);
                m_outLines += static_cast<std::uint64_t>(std::count(buffer, buffer + n, '\n'));
            }
            close(fd);
        });
        m_errReader = std::thread([this, fd = err[0]] {
            char buffer[4096];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
                const std::lock_guard lock(m_errLock);
                if (m_errors.size() < kErrorsKept) m_errors.append(buffer, static_cast<std::size_t>(n));
            }
            close(fd);
        });
    }

    ~WatchedProgram() {
        if (!m_end) {
            kill(m_pid, SIGKILL);
            Wait(std::chrono::seconds(10));
        }
        m_outReader.join();
        m_errReader.join();
    }
    WatchedProgram(const WatchedProgram&) = delete;
    WatchedProgram& operator=(const WatchedProgram&) = delete;

    void Signal(int signal) const { kill(m_pid, signal); }

    // The end, once it has come within the time-out.
    std::optional<End> Wait(std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!m_end) {
            int status = 0;
            rusage usage{};
            if (wait4(m_pid, &status, WNOHANG, &usage) == m_pid) {
                const double seconds = SecondsSinceStart();
                m_end = End{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), seconds,
                            static_cast<double>(usage.ru_maxrss) / 1024.0};
                break;
            }
            if (std::chrono::steady_clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return m_end;
    }

    double SecondsSinceStart() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

    // Resident memory now, in MB; -1 once it has ended.
    double MemoryMb() const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
        return -1;
    }

    // CPU time spent so far, user and system, in seconds.
    double CpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
        std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the command's name, which is in parentheses and may hold spaces.
        std::istringstream fields(all.substr(all.rfind(')') + 2));
        std::string field;
        unsigned long long user = 0, system = 0;
        for (int number = 3; fields >> field && number <= 15; ++number) {
            if (number == 14) user = std::stoull(field);
            if (number == 15) system = std::stoull(field);
        }
        return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    std::uint64_t OutBytes() const { return m_outBytes; }
    std::uint64_t OutLines() const { return m_outLines; }
    std::string Errors() const {
        const std::lock_guard lock(m_errLock);
        return m_errors;
    }

private:
    static constexpr std::size_t kErrorsKept = 64 * 1024;

    std::chrono::steady_clock::time_point m_start;
    pid_t m_pid = -1;
    std::optional<End> m_end;
    std::atomic<std::uint64_t> m_outBytes{0}, m_outLines{0};
    mutable std::mutex m_errLock;
    std::string m_errors;
    std::thread m_outReader, m_errReader;
};

}  // namespace bench
