#include "runner/startup/outside_files.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runner/startup/quit_signals.h"

namespace {

constexpr size_t kReadPiece = 65536;

// Waits up to a slice for the descriptor to be readable (data, or its
// writer gone), or only looks once a quit signal is noted: 1 readable, 0
// not yet, -1 failed.  A signal that comes during the wait ends it early
// (poll is never restarted).
int readable_within_a_slice(int fd) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, quit_signal_noted() ? 0 : kOutsideWaitSliceMs);
    if (ready < 0) return errno == EINTR ? 0 : -1;
    return ready > 0 ? 1 : 0;
}

}  // namespace

OutsideRead outside_read(const std::string& path, std::string& bytes) {
    // Without O_NONBLOCK the open of a FIFO would wait for its writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OutsideRead::cannot_open;
    OutsideRead end = OutsideRead::whole;
    int error = 0;
    char piece[kReadPiece];
    for (;;) {
        // A FIFO opened before its first writer reads as ended; poll does
        // not call it readable until a writer has come (and written, or
        // gone), so a read is made only after poll said yes.
        const int readable = readable_within_a_slice(fd);
        if (readable == 0 && quit_signal_noted()) {
            end = OutsideRead::given_up;
            break;
        }
        if (readable == 0) continue;
        const ssize_t got = readable > 0 ? ::read(fd, piece, sizeof piece) : -1;
        if (got > 0) {
            bytes.append(piece, size_t(got));
            continue;
        }
        if (got == 0) break;
        if (errno == EAGAIN || errno == EINTR) continue;
        error = errno;
        end = OutsideRead::failed;
        break;
    }
    ::close(fd);
    errno = error;
    return end;
}

FILE* outside_open_output(const std::string& path, bool& given_up) {
    given_up = false;
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0666);
        if (fd >= 0) {
            const int flags = ::fcntl(fd, F_GETFL);
            FILE* f = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? ::fdopen(fd, "w") : nullptr;
            if (!f) {
                const int error = errno;
                ::close(fd);
                errno = error;
            }
            return f;
        }
        // ENXIO: a FIFO that no one reads yet (or a socket or a device
        // without its driver, which stay refused).
        const int error = errno;
        struct stat st;
        if (error != ENXIO || ::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) {
            errno = error;
            return nullptr;
        }
        if (quit_signal_noted()) {
            given_up = true;
            return nullptr;
        }
        // No event tells of a FIFO's reader: look again after a slice, or
        // at once after a signal.
        ::poll(nullptr, 0, kOutsideWaitSliceMs);
    }
}
