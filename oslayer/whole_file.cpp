#include "oslayer/whole_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Taking SIGXFSZ makes the write that raised it fail with EFBIG.
void ignore_size_limit_signal(int) {}

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
// How many names a temporary file tries before it gives up: each is new
// and random, so a taken one is someone else's and the next is almost
// surely free.
constexpr int kNameTries = 100;

// The folder a file at `path` lies in, as a path open() takes.
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A name in `folder` no file had a moment ago: short, whatever the length
// of the file's own name, so that a name that can be written in place can
// be written whole.
std::string fresh_name(const std::string& folder) {
    static_assert(sizeof(uint64_t) == 8);
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits)) {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        static std::atomic<uint64_t> counter{0};
        bits = (uint64_t(now.tv_nsec) << 20) ^ uint64_t(now.tv_sec) ^ (uint64_t(getpid()) << 40) ^ ++counter;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/.zarn2-%016llx", static_cast<unsigned long long>(bits));
    return (folder == "/" ? std::string() : folder) + name;
}

int write_all(int fd, const void* data, size_t length) {
    const auto* at = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = write(fd, at, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        at += n;
        length -= size_t(n);
    }
    return 0;
}

// Fills the open temporary file: the permissions of the file it replaces,
// as a write in place would have kept them (a file system without them
// refuses the change; the file's own stay), then the bytes.  0, or the
// reason.
int fill(int fd, const std::string& path, const void* data, size_t length) {
    struct stat older {};
    if (stat(path.c_str(), &older) == 0 && S_ISREG(older.st_mode)) (void)fchmod(fd, older.st_mode & 0777);
    return write_all(fd, data, length);
}

// Closes a descriptor written to: 0, or the reason the close gave (Linux
// releases the descriptor even when close is interrupted).
int close_written(int fd) { return close(fd) != 0 && errno != EINTR ? errno : 0; }

// The temporary file `name`, whole unless `error` says otherwise, takes
// the place of `path`; it is removed when the write failed.  0, or the
// reason.
int put_in_place(const std::string& name, const std::string& path, int error) {
    if (!error && std::rename(name.c_str(), path.c_str()) != 0) error = errno;
    if (error) unlink(name.c_str());
    return error;
}

// Gives the unnamed file `fd` the name `name`: 0, or the reason.  Through
// /proc, which any user may do, or by the descriptor itself where /proc is
// not mounted (a privilege of its own).
int link_unnamed(int fd, const std::string& name) {
    char own[64];
    std::snprintf(own, sizeof own, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, own, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int error = errno;
    if (error == EEXIST) return error;
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return error;
}

// The write through an unnamed file in the file's folder, which no other
// file or writer can be and which leaves nothing behind when the program
// is killed while it writes: it takes a name of its own only for the
// moment of the rename (a program killed then leaves it under that name).  -1 when the
// file system makes no unnamed files (the caller writes through a named
// one then); otherwise 0 or the reason.
int write_unnamed(const std::string& path, const std::string& folder, const void* data, size_t length) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // An older kernel takes the flag as a folder's; some file systems
        // refuse it.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -1;
        return errno;
    }
    if (int error = fill(fd, path, data, length)) {
        close(fd);
        return error;
    }
    std::string name;
    int linked = EEXIST;
    for (int tries = 0; linked == EEXIST && tries < kNameTries; ++tries) {
        name = fresh_name(folder);
        linked = link_unnamed(fd, name);
    }
    const int closed = close_written(fd);
    if (linked) {
        // A file system without links, or no way here to link a file by
        // its descriptor: the named way does the write.
        if (linked == EPERM || linked == ENOENT || linked == EOPNOTSUPP || linked == EXDEV) return -1;
        return linked;
    }
    return put_in_place(name, path, closed);
}

// The write through a named temporary file of its own in the file's
// folder, made with O_EXCL under a fresh name (never one that was there).
int write_named(const std::string& path, const std::string& folder, const void* data, size_t length) {
    std::string name;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < kNameTries; ++tries) {
        name = fresh_name(folder);
        fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    const int error = fill(fd, path, data, length);
    const int closed = close_written(fd);
    return put_in_place(name, path, error ? error : closed);
}

// A device or a pipe, which has no place for a file to take: a path that
// reaches something other than a regular file (a folder too, which then
// refuses the write with its own reason).  Nothing there, or a path that
// cannot be followed, is no such thing.
bool reaches_no_regular_file(const std::string& path) {
    struct stat there {};
    return stat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode);
}

// Writes the bytes into what is at `path`, as it is: 0, or the reason.
int write_in_place(const std::string& path, const void* data, size_t length) {
    int fd;
    do {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    const int error = write_all(fd, data, length);
    const int closed = close_written(fd);
    return error ? error : closed;
}

}  // namespace

int os_write_whole(const std::string& path, const void* data, size_t length) {
    const std::string folder = folder_of(path);
    const int error = write_unnamed(path, folder, data, length);
    if (error >= 0) return error;
    return write_named(path, folder, data, length);
}

int os_link_target(const std::string& path, std::string* target) {
    std::string at = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0) {
            // Nothing there yet: the write makes it (or fails, with the
            // reason of a missing folder).
            if (errno == ENOENT) break;
            return errno;
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (links == kMaxLinks) return ELOOP;
        char to[PATH_MAX];
        const ssize_t n = readlink(at.c_str(), to, sizeof to);
        if (n < 0) return errno;
        if (size_t(n) == sizeof to) return ENAMETOOLONG;
        std::string next(to, size_t(n));
        const size_t slash = at.rfind('/');
        if (!next.empty() && next[0] != '/' && slash != std::string::npos) next = at.substr(0, slash + 1) + next;
        at = next;
    }
    *target = at;
    return 0;
}

int os_replace_file(const std::string& path, const void* data, size_t length) {
    if (reaches_no_regular_file(path)) return write_in_place(path, data, length);
    std::string target;
    if (int error = os_link_target(path, &target)) return error;
    return os_write_whole(target, data, length);
}

int os_replace_file_allowed(const std::string& path) {
    struct stat there {};
    if (stat(path.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) return EISDIR;
    if (reaches_no_regular_file(path)) return access(path.c_str(), W_OK) == 0 ? 0 : errno;
    std::string target;
    if (int error = os_link_target(path, &target)) return error;
    return access(folder_of(target).c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

void os_fail_writes_past_size_limit() {
    struct sigaction inherited {};
    if (sigaction(SIGXFSZ, nullptr, &inherited) != 0 || inherited.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = ignore_size_limit_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}
