#include "oslayer/whole_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

int make_temporary(const std::string& temporary) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int fd = open(temporary.c_str(), flags, 0666);
    // A leftover of a write that did not end (a killed program) is removed;
    // a folder cannot be, and gives its reason ("Is a directory").
    if (fd < 0 && errno == EEXIST) {
        if (unlink(temporary.c_str()) != 0) return -errno;
        fd = open(temporary.c_str(), flags, 0666);
    }
    return fd < 0 ? -errno : fd;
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

}  // namespace

int os_write_whole(const std::string& path, const void* data, size_t length) {
    const std::string temporary = path + ".tmp";
    const int fd = make_temporary(temporary);
    if (fd < 0) return -fd;
    // The permissions of the file replaced, as a write in place would have
    // kept them (a file system without them refuses the change; the
    // file's own stay).
    struct stat older {};
    if (stat(path.c_str(), &older) == 0 && S_ISREG(older.st_mode)) (void)fchmod(fd, older.st_mode & 0777);
    int error = write_all(fd, data, length);
    // Linux releases the descriptor even when close is interrupted.
    if (close(fd) != 0 && !error && errno != EINTR) error = errno;
    if (!error && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error) unlink(temporary.c_str());
    return error;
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
