#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask

// Closes on every way out; a failed close after a good write is the write's failure.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    bool Close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

bool IsFolder(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.empty() ? "." : path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A path whose folder is missing is a bad path, not a missing file.
FileOutcome OpenFailed(const std::string& path) {
    const int error = errno;
    if (error == ENOENT && !IsFolder(std::filesystem::path(path).parent_path()))
        return {.opened = false, .cause = FileCause::kBadPath};
    return {.opened = false, .cause = FileCauseOf(error)};
}
FileOutcome NotAFile() { return {.opened = false, .cause = FileCause::kAccessDenied}; }
FileOutcome TransferFailed() { return {.opened = true, .cause = FileCauseOf(errno)}; }
FileOutcome Done() { return {.opened = true, .cause = FileCause::kNone}; }

// Only regular files are read or written: opening a FIFO blocks until someone writes to it, and
// opening a device node may act on the device. Checked before the open, so that neither is ever
// opened, and on the open descriptor, in case the path was swapped meanwhile.
bool ExistsButIsNoFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}
bool IsRegularFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// The file a path leads to: a link is replaced by writing beside its target, not over the link.
std::filesystem::path FileBehind(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path target = std::filesystem::canonical(path, ignored);
    return target.empty() ? std::filesystem::path(path) : target;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A name beside `file` that no one else uses: hidden, and unique within this process and among
// processes by the process id.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
    static std::atomic<unsigned> made{0};
    std::string name = ".";
    name += file.filename().string();
    name += ".new-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(made++);
    return FolderOf(file) / name;
}

// A replaced file keeps its permissions; a new one has what the user's umask left at its creation.
bool KeepPermissions(int fd, const std::filesystem::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) != 0 || ::fchmod(fd, status.st_mode & 07777) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

FileCause FileCauseOf(int systemError) {
    switch (systemError) {
        case 0: return FileCause::kNone;
        case ENOENT: return FileCause::kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL: return FileCause::kBadPath;
        case EMFILE:
        case ENFILE: return FileCause::kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return FileCause::kAccessDenied;
        case EBADF: return FileCause::kInvalidFile;
        case ESPIPE: return FileCause::kBadSeek;
        case EIO: return FileCause::kHardIo;
        case ETXTBSY:
        case EBUSY: return FileCause::kSharingViolation;
        case ENOLCK: return FileCause::kLockViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return FileCause::kDiskFull;
        default: return FileCause::kGeneric;
    }
}

std::string_view FileCauseText(FileCause cause) {
    switch (cause) {
        case FileCause::kNone: return "no error";
        case FileCause::kGeneric: return "unspecified error";
        case FileCause::kFileNotFound: return "file not found";
        case FileCause::kBadPath: return "invalid path";
        case FileCause::kTooManyOpenFiles: return "too many open files";
        // Also what a folder, FIFO or device is refused with.
        case FileCause::kAccessDenied: return "access denied, or not a regular file";
        case FileCause::kInvalidFile: return "invalid file handle";
        case FileCause::kRemoveCurrentDir: return "cannot remove the current directory";
        case FileCause::kDirectoryFull: return "directory full";
        case FileCause::kBadSeek: return "seek failed";
        case FileCause::kHardIo: return "hardware input/output error";
        case FileCause::kSharingViolation: return "sharing violation";
        case FileCause::kLockViolation: return "lock violation";
        case FileCause::kDiskFull: return "disk full";
        case FileCause::kEndOfFile: return "access beyond the end of the file";
    }
    return "unspecified error";
}

FileOutcome CheckWritable(const std::string& path) {
    if (ExistsButIsNoFile(path)) return NotAFile();
    const std::filesystem::path folder = FolderOf(FileBehind(path));
    if (!IsFolder(folder)) return {.opened = false, .cause = FileCause::kBadPath};
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return {.opened = false, .cause = FileCauseOf(errno)};
    return Done();
}

FileOutcome WriteWholeFile(const std::string& path, std::string_view bytes) {
    if (ExistsButIsNoFile(path)) return NotAFile();
    const std::filesystem::path target = FileBehind(path);
    const std::filesystem::path temporary = TemporaryBeside(target);
    Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
    if (file.Get() < 0) return OpenFailed(temporary.string());
    // Unless it has taken the old file's place, the new file goes on every way out.
    const auto failed = [&temporary] {
        const FileOutcome outcome = TransferFailed();
        ::unlink(temporary.c_str());
        return outcome;
    };
    if (!KeepPermissions(file.Get(), target) || !WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0 ||
        !file.Close())
        return failed();
    if (::rename(temporary.c_str(), target.c_str()) != 0) return failed();
    return Done();
}

FileOutcome ReadFileStart(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    if (ExistsButIsNoFile(path)) return NotAFile();
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) return OpenFailed(path);
    if (!IsRegularFile(file.Get())) return NotAFile();
    bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(file.Get(), bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            bytes.resize(got);
            return TransferFailed();
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return Done();
}

}  // namespace platform
