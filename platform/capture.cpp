// The video capture: every frame's picture through a pipe into the outside
// encoder ffmpeg, started without a shell.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
// glibc 2.36 declares these without C linkage for C++; later ones have it.
extern "C" {
#include <sys/pidfd.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/capture.h"
#include "runner/options/options.h"
#include "runner/harness/output_files.h"
#include "runner/startup/quit_signals.h"

namespace {

constexpr int kCanvasHeight = 224;
constexpr int kCanvasMaxWidth = 4096;
constexpr uint32_t kBlack = 0xFF000000u;
// How long the encoder may go on once its input has been closed (at the
// run's end, or by a failed write) before it is killed.
constexpr int kEncoderEndSeconds = 10;
static_assert(kEncoderEndSeconds <= kSuddenEndSeconds, "the sudden end waits for the encoder within its bound");
// The most of the encoder's error output that is kept: its first lines are
// the ones that tell why it failed.
constexpr size_t kEncoderErrorBytes = 16384;
// The most one look at the encoder's error output reads (what a full pipe
// holds), so that an encoder that prints without end never keeps the
// program reading.
constexpr size_t kErrorDrainBytes = 65536;
// How long a frame of a single-player run waits for the encoder to free
// room in the full pipe (a whole page, 4 KiB: a full pipe has room again
// only then) before the encoder is taken as stopped: as long as its end is
// waited for, at its start and later alike.  ffmpeg first reads 320 KiB,
// then sets up its encoder before it reads on: that pause, like its start,
// lasted a fraction of a second on an idle machine and passed 3 s on two
// cores shared with sixteen busy processes.  A slow encoder that frees a
// page within this time is waited for however long a frame takes, and so
// is the rest of the pipe at the run's end.
constexpr int kEncoderIdleSeconds = kEncoderEndSeconds;
// A page of the pipe: what the encoder must take for the wait at the run's
// end to restart (CapturePageWait), as a frame's wait restarts only once a
// page is free.
constexpr int kPipePageBytes = 4096;
// How long in all a netplay seat waits for the encoder between two of its
// network passes, however many frames it writes meanwhile (a tick writes
// one at each frame-tick wait and one at its end) and however much the
// encoder takes: the other seats give up on a seat that answers nothing
// for 5 s, and their game comes first.
constexpr int kSeatPassWaitSeconds = 2;

struct CapturePipe {
    bool decided = false;
    int fd = -1;                  // the pipe's write end; -1 none
    pid_t pid = -1;
    pid_t watcher = -1;           // the encoder's watcher (watch_encoder); -1 none
    int life_fd = -1;             // the write end of the watcher's life pipe; -1 none
    uint64_t written = 0;         // the bytes the pipe has taken in all
    int errors_fd = -1;           // our end of the encoder's error output (not blocking); -1 none
    std::string errors;           // the first kEncoderErrorBytes the encoder printed
    bool in_match = false;        // a seat of a netplay match: kSeatPassWaitSeconds a pass
    double seat_waited = 0;       // on a seat: seconds waited for the encoder since the last pass
    double input_closed_at = 0;   // when the pipe was closed (monotonic seconds)
    std::string path;
    int width = 0;
    std::vector<uint32_t> canvas;  // width x 224 pixels, BGRA in memory
    bool failed = false;           // reported; the run ends with code 2
    bool write_failed = false;     // a failed write closed the pipe and reported it; while pid
                                   // is still set, the encoder's lines are yet to be printed
};
CapturePipe capture;

int canvas_width() {
    const char* w = std::getenv("ZARN2_CAPTURE_W");
    if (!w || !*w) return opt_widescreen ? 400 : 320;
    // A width the canvas cannot have would make an empty video or none.
    int width = std::atoi(w);
    if (width < 1 || width > kCanvasMaxWidth) {
        std::fprintf(stderr, "[capture] ZARN2_CAPTURE_W=%s: a width of 1 to %d pixels\n", w, kCanvasMaxWidth);
        std::exit(2);
    }
    return width;
}

double monotonic_seconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The output path as one argument the encoder cannot take for an option.
std::string output_argument(const std::string& path) { return path[0] == '-' ? "./" + path : path; }

// A pipe for the encoder's error output, which this process drains
// (drain_errors) whenever it writes to the encoder or waits for it: the
// first kEncoderErrorBytes are kept and the rest is read and dropped, so
// that whatever the encoder prints takes no more memory and holds it no
// longer than until our next look.  A pipe takes its writes however they
// are made: a descriptor set to append, or the pipe opened again for
// appending (a wrapper script's "2>>"), writes as any other.  ends[0] is
// ours and does not block, ends[1] the encoder's.  False when none can be
// made (both ends -1 then): the encoder then prints to our stderr.
bool make_error_pipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) != 0) {
        ends[0] = ends[1] = -1;
        return false;
    }
    if (fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK) != 0) {
        close(ends[0]);
        close(ends[1]);
        ends[0] = ends[1] = -1;
        return false;
    }
    return true;
}

// Reads what the encoder has printed since the last look, without waiting,
// at most kErrorDrainBytes: the first kEncoderErrorBytes in all are kept.
// Our end is closed once every writer has closed theirs.
void drain_errors() {
    char buffer[4096];
    size_t budget = kErrorDrainBytes;
    while (capture.errors_fd >= 0 && budget > 0) {
        const ssize_t n = read(capture.errors_fd, buffer, std::min(sizeof buffer, budget));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return;  // nothing more for now
        if (n == 0) {
            close(capture.errors_fd);
            capture.errors_fd = -1;
            return;
        }
        capture.errors.append(buffer, std::min(size_t(n), kEncoderErrorBytes - capture.errors.size()));
        budget -= size_t(n);
    }
}

// --- Starting the encoder ---------------------------------------------------------

// What the encoder is sent, once, when this program ends without having
// waited for it (killed, say): on it ffmpeg stops reading and finishes its
// file, as it does at its input's end.
constexpr int kEncoderEndSignal = SIGTERM;

// One start of the encoder.
struct EncoderStart {
    char* const* argv = nullptr;
    int input = -1;   // becomes its standard input
    int errors = -1;  // becomes its error output; -1: ours
    sigset_t mask{};  // the signal mask it starts with (the starting thread's)
};

// `descriptor` as `target` in this process, kept across exec.
bool move_descriptor(int descriptor, int target) {
    if (descriptor == target) return fcntl(target, F_SETFD, 0) == 0;
    int rc;
    do {
        rc = dup2(descriptor, target);
    } while (rc < 0 && errno == EINTR);
    return rc >= 0;
}

// Reads one byte from `descriptor`: false at its end or on an error.
bool read_byte(int descriptor) {
    char byte;
    ssize_t n;
    do {
        n = read(descriptor, &byte, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1;
}

// The child between fork and exec: async-signal-safe calls only (glibc's
// execvp allocates nothing, as posix_spawnp's search relies on too).  Every
// signal is blocked (the starting thread blocks them all around the fork):
// the program's handlers are set back to their defaults before the
// encoder's mask is set, and the end signal to its default even when this
// program was started with it ignored.  A process group of its own: a
// terminal's Ctrl+C or GNU timeout, which signal the whole group, reach
// this program alone, and its end closes the encoder's input in order
// rather than cutting the video short.  It goes on to exec only once `go`
// gives it a byte (its watcher is in place); at go's end, the program has
// gone or given up, and there is no encoder.  Why exec failed goes to
// `report`.
[[noreturn]] void become_encoder(const EncoderStart& start, int go, int report) {
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (signal == SIGKILL || signal == SIGSTOP || sigaction(signal, nullptr, &action) != 0) continue;
        if (action.sa_handler == SIG_DFL || (action.sa_handler == SIG_IGN && signal != kEncoderEndSignal)) continue;
        action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    setpgid(0, 0);
    if (!read_byte(go)) _exit(127);
    if (move_descriptor(start.input, 0) && (start.errors < 0 || move_descriptor(start.errors, 2))) {
        pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
        execvp(start.argv[0], start.argv);
    }
    const int error = errno;
    ssize_t ignored = write(report, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// The encoder's watcher, a child of this program that learns of the
// program's end once and tells the encoder once, however the program ends
// (a killed program's threads end in any order, which a parent-death
// signal would repeat at each of them).  Single-threaded, no exec,
// async-signal-safe calls only.  It keeps no descriptor but `encoder` (a
// pidfd) and `life`, the read end of a pipe whose write end this program
// alone holds; it runs in a process group of its own (a signal to the
// program's group does not reach it) with every signal blocked.  At life's
// end it sends the encoder kEncoderEndSignal through the pidfd (nothing
// when the program has reaped the encoder: the pidfd answers ESRCH), waits
// kEncoderEndSeconds for it to end, kills one still running, and ends.
[[noreturn]] void watch_encoder(int encoder, int life) {
    const unsigned low = unsigned(std::min(encoder, life)), high = unsigned(std::max(encoder, life));
    if (low > 0) close_range(0, low - 1, 0);
    if (high > low + 1) close_range(low + 1, high - 1, 0);
    close_range(high + 1, ~0u, 0);
    setpgid(0, 0);
    ssize_t n;
    do {
        char byte;
        n = read(life, &byte, 1);
    } while (n > 0 || (n < 0 && errno == EINTR));
    if (pidfd_send_signal(encoder, kEncoderEndSignal, nullptr, 0) == 0) {
        const double deadline = monotonic_seconds() + kEncoderEndSeconds;
        pollfd ended = {encoder, POLLIN, 0};
        for (double left; (left = deadline - monotonic_seconds()) > 0;)
            if (poll(&ended, 1, int(std::ceil(left * 1000))) > 0) _exit(0);
        pidfd_send_signal(encoder, SIGKILL, nullptr, 0);
    }
    _exit(0);
}

// Tells the watcher that the program is done with the encoder (the end of
// its life pipe) and reaps it.  The encoder has been reaped, so the
// watcher sends it nothing and ends at once.  Async-signal-safe.
void end_watcher(pid_t* watcher, int* life) {
    if (*life >= 0) close(*life);
    *life = -1;
    if (*watcher <= 0) return;
    int status;
    while (waitpid(*watcher, &status, 0) < 0 && errno == EINTR) {
    }
    *watcher = -1;
}

// Starts the encoder with `argv`, `input` as its standard input and
// `errors` (-1: ours) as its error output, and its watcher: the encoder's
// pid, -1 when it could not be started.  The encoder stays this program's
// child (its end is waited for, its code read); it execs only once its
// watcher runs, so that no encoder runs unwatched, and its pidfd is opened
// before the program could reap it.  *watcher and *life are the watcher's
// pid and the write end of its life pipe (close-on-exec, made after the
// encoder was forked, so no exec'd child keeps it).
pid_t spawn_encoder(char* const* argv, int input, int errors, pid_t* watcher, int* life) {
    *watcher = -1;
    *life = -1;
    EncoderStart start;
    start.argv = argv;
    start.input = input;
    start.errors = errors;
    // `go` a socket, so that a byte sent to a child already gone raises no
    // SIGPIPE.
    int go[2], report[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, go) != 0) return -1;
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(go[0]);
        close(go[1]);
        return -1;
    }
    // No handler of this program runs in the children before they have
    // set their own signals.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &start.mask);
    const pid_t pid = fork();
    if (pid == 0) {
        close(go[1]);
        become_encoder(start, go[0], report[1]);
    }
    close(go[0]);
    close(report[1]);
    bool watched = false;
    if (pid > 0) {
        // Here too, so that the group is the encoder's whichever goes first.
        setpgid(pid, pid);
        const int pidfd = pidfd_open(pid, 0);
        int ends[2] = {-1, -1};
        if (pidfd >= 0 && pipe2(ends, O_CLOEXEC) == 0) {
            const pid_t child = fork();
            if (child == 0) watch_encoder(pidfd, ends[0]);
            close(ends[0]);
            if (child > 0) {
                setpgid(child, child);
                *watcher = child;
                *life = ends[1];
                watched = true;
            } else {
                close(ends[1]);
            }
        }
        if (pidfd >= 0) close(pidfd);
    }
    pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
    const char byte = 1;
    ssize_t sent = -1;
    if (watched) {
        do {
            sent = send(go[1], &byte, 1, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
    }
    close(go[1]);
    bool started = false;
    if (pid > 0 && sent == 1) {
        int error = 0;
        ssize_t n;
        do {
            n = read(report[0], &error, sizeof error);
        } while (n < 0 && errno == EINTR);
        started = n == 0;  // exec closed the report's end
    }
    close(report[0]);
    if (pid > 0 && !started) {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        end_watcher(watcher, life);
    }
    return started ? pid : -1;
}

void start_encoder(const char* path) {
    capture.path = path;
    capture.width = canvas_width();
    capture.canvas.assign(size_t(capture.width) * kCanvasHeight, kBlack);
    const std::string size = std::to_string(capture.width) + "x" + std::to_string(kCanvasHeight);
    const std::string output = output_argument(capture.path);
    const char* argv[] = {"ffmpeg",      "-hide_banner", "-loglevel", "error",  "-y",
                          "-f",          "rawvideo",     "-pixel_format", "bgra", "-video_size",
                          size.c_str(),  "-framerate",   "53693175/896040", "-i", "-",
                          "-c:v",        "ffv1",         "-level",    "3",      "-g",
                          "1",           "-pix_fmt",     "bgr0",      output.c_str(), nullptr};

    // The write end stays in this process only, so the encoder sees the end
    // of its input when the pipe is closed.  Its error output goes to a pipe
    // of its own (it only prints errors), whose first lines are shown when
    // it has ended: an encoder that ends with 0 after an error (a trailer it
    // could not write to a full disk) has still failed.
    int errors[2] = {-1, -1};
    make_error_pipe(errors);
    int fds[2];
    int rc = pipe2(fds, O_CLOEXEC);
    // Our end alone does not block, so that a frame waits for the encoder
    // no longer than write_canvas allows; the encoder's end
    // is a file of its own and blocks as a program's input does.
    if (rc == 0 && fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK) != 0) {
        close(fds[0]);
        close(fds[1]);
        rc = -1;
    }
    if (rc == 0) {
        // In a process group of its own (become_encoder).  When this
        // program is killed outright, its end still closes the pipe, and
        // its watcher (watch_encoder) sends the encoder SIGTERM once, on
        // which ffmpeg finishes its file; one still running 10 s later is
        // killed.
        capture.pid = spawn_encoder(const_cast<char* const*>(argv), fds[0], errors[1], &capture.watcher,
                                    &capture.life_fd);
        close(fds[0]);
        if (capture.pid > 0) {
            capture.fd = fds[1];
        } else {
            close(fds[1]);
        }
    }
    if (errors[1] >= 0) close(errors[1]);
    capture.errors_fd = errors[0];
    if (capture.fd < 0) {
        std::fprintf(stderr, "[capture] cannot start ffmpeg for %s\n", capture.path.c_str());
        std::exit(2);
    }
    std::atexit([] { capture_close_pipe(); });
}

// The capture has failed and said so: the run's successful ends exit with 2.
void capture_failed() {
    capture.failed = true;
    harness_output_failed_later();
}

bool capturing() {
    if (!capture.decided) {
        capture.decided = true;
        const char* path = std::getenv("ZARN2_CAPTURE");
        if (path && *path) start_encoder(path);
    }
    return capture.fd >= 0;
}

// Closes the pipe: the encoder sees the end of its input.
void close_input() {
    close(capture.fd);
    capture.fd = -1;
    capture.input_closed_at = monotonic_seconds();
}

// Reads what the encoder has printed and drops it, without waiting: inside
// a signal handler, where nothing may be kept.  Our end is closed once
// every writer has closed theirs.
void drop_errors() {
    char dropped[512];
    if (capture.errors_fd >= 0 && read(capture.errors_fd, dropped, sizeof dropped) == 0) {
        close(capture.errors_fd);
        capture.errors_fd = -1;
    }
}

// Waits for the encoder, whose input has been closed, to end, up to
// kEncoderEndSeconds after the close; one still running then is killed and
// reaped.  Its error output is read as it comes (kept by drain_errors, or
// dropped by drop_errors when `keep` is false), so that a full pipe cannot
// hold it back.  waitpid's answer, the status in *status; *killed tells
// whether it had to be killed.  Async-signal-safe without `keep`.
pid_t wait_for_encoder(int* status, bool* killed, bool keep = true) {
    *killed = false;
    const double deadline = capture.input_closed_at + kEncoderEndSeconds;
    pid_t done;
    for (;;) {
        done = waitpid(capture.pid, status, WNOHANG);
        if (done > 0 || (done < 0 && errno != EINTR)) return done;
        if (done == 0 && monotonic_seconds() >= deadline) break;
        // A pause of 5 ms, in which its error output is read as it comes.
        pollfd errors = {capture.errors_fd, POLLIN, 0};
        if (poll(&errors, 1, 5) > 0) keep ? drain_errors() : drop_errors();
    }
    kill(capture.pid, SIGKILL);
    *killed = true;
    do {
        done = waitpid(capture.pid, status, 0);
    } while (done < 0 && errno == EINTR);
    return done;
}

// The encoder has been reaped: its watcher is ended too.  Async-signal-safe.
void encoder_reaped() {
    capture.pid = -1;
    end_watcher(&capture.watcher, &capture.life_fd);
}

// What the encoder printed, its lines indented under the capture's one
// report; empty when it printed nothing.  The encoder has ended: what it
// printed last is still in the pipe (a full pipe held it back, so there is
// no more than one look reads).  Our end is closed then, whoever else may
// still hold the pipe (a child of the encoder's that outlived it).
std::string encoder_errors() {
    drain_errors();
    if (capture.errors_fd >= 0) close(capture.errors_fd);
    capture.errors_fd = -1;
    const std::string text = std::move(capture.errors);
    capture.errors.clear();
    std::string lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) lines += "  ffmpeg: " + line + "\n";
        start = end + 1;
    }
    return lines;
}

// After a failed write: the encoder's own lines (why it stopped), printed
// below the report once it has ended.  `wait` false only looks (the frame
// goes on at once); true is the run's end, which waits for the encoder as
// wait_for_encoder does (one still running at the bound is killed).
void print_lines_of_stopped_encoder(bool wait) {
    if (!capture.write_failed || capture.pid <= 0) return;
    drain_errors();
    int status = 0;
    if (wait) {
        bool killed;
        wait_for_encoder(&status, &killed);
    } else {
        pid_t done;
        do {
            done = waitpid(capture.pid, &status, WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == 0) return;  // still running
    }
    encoder_reaped();
    std::fputs(encoder_errors().c_str(), stderr);
}

// Waits until the full pipe has room again, that is until the encoder
// takes some of its bytes (or has gone away, which the next write tells),
// up to `deadline`, reading its error output as it comes.  0 then,
// ETIMEDOUT once the deadline has passed, else poll's error.  A signal
// only shortens the wait: the time left is waited again.
int wait_for_room(double deadline) {
    for (;;) {
        const double left = deadline - monotonic_seconds();
        if (left <= 0) return ETIMEDOUT;
        pollfd ends[2] = {{capture.fd, POLLOUT, 0}, {capture.errors_fd, POLLIN, 0}};
        const int ready = poll(ends, 2, int(std::ceil(left * 1000)));
        if (ready < 0 && errno != EINTR) return errno;
        if (ready > 0 && ends[1].revents != 0) drain_errors();
        if (ready > 0 && ends[0].revents != 0) return 0;
    }
}

// The run's end, before the encoder's input is closed: the encoder is
// given what the pipe still holds (its write end tells how much, FIONREAD)
// for as long as it keeps taking it, as a frame waits for it: the time
// restarts each time it has finished another page (kPipePageBytes) of the
// stream, and it is done once it has emptied the pipe or has finished no
// page in kEncoderIdleSeconds (CapturePageWait; an encoder taking a byte at
// a time would otherwise hold the end for as many restarts as the pipe
// holds bytes).  One that has closed its input takes nothing more.  Its
// error output is read meanwhile.
void wait_for_pipe_to_empty() {
    CapturePageWait pages;
    for (;;) {
        int held = 0;
        if (ioctl(capture.fd, FIONREAD, &held) != 0 || held <= 0) return;
        if (!pages.go_on(capture.written - uint64_t(held), monotonic_seconds())) return;
        pollfd ends[2] = {{capture.fd, 0, 0}, {capture.errors_fd, POLLIN, 0}};
        const int ready = poll(ends, 2, 5);
        if (ready > 0 && ends[1].revents != 0) drain_errors();
        if (ready > 0 && (ends[0].revents & POLLERR) != 0) return;  // nobody reads the pipe now
    }
}

// The whole canvas into the pipe.  An encoder that has gone away would
// raise SIGPIPE, which is held back for the write and taken back after it.
// While the pipe is full the frame waits for the encoder to take more: in
// a single-player run until it has freed no room for kEncoderIdleSeconds
// (the time counts from the last bytes the pipe took, so a slow encoder is
// waited for as long as it keeps freeing room), on a seat of a netplay
// match while the seat's waits since its last network pass stay within
// kSeatPassWaitSeconds in all (the frames of one tick share them, and what
// the encoder takes restarts nothing).  An encoder that has not taken the
// frame by then has stopped (or, on a seat, is too slow to keep the seat
// heard).  The first failure closes the pipe and is reported at once (the
// frame does not wait for the encoder to end); capture stops and the run
// ends with code 2.  The encoder's lines follow when it has ended.
void write_canvas() {
    const auto* bytes = reinterpret_cast<const uint8_t*>(capture.canvas.data());
    size_t left = capture.canvas.size() * sizeof(uint32_t);
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    const int wait_seconds = capture.in_match ? kSeatPassWaitSeconds : kEncoderIdleSeconds;
    drain_errors();
    int error = 0;
    double deadline = 0;  // single-player, while the pipe is full: when the encoder is taken as stopped
    while (left > 0) {
        ssize_t n = write(capture.fd, bytes, left);
        if (n > 0) {
            bytes += n;
            left -= size_t(n);
            capture.written += uint64_t(n);
            deadline = 0;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            const double now = monotonic_seconds();
            if (capture.in_match) {
                error = wait_for_room(now + kSeatPassWaitSeconds - capture.seat_waited);
                capture.seat_waited += monotonic_seconds() - now;
            } else {
                if (deadline == 0) deadline = now + kEncoderIdleSeconds;
                error = wait_for_room(deadline);
            }
            if (error) break;
            continue;
        }
        error = n < 0 ? errno : EIO;
        break;
    }
    if (error == EPIPE && !sigismember(&before, SIGPIPE)) {
        const timespec now = {0, 0};
        sigtimedwait(&pipe_signal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!error) return;
    close_input();
    capture.write_failed = true;
    const std::string seconds = std::to_string(wait_seconds);
    const std::string reason = error != ETIMEDOUT ? std::strerror(error)
                               : capture.in_match ? "ffmpeg did not take a frame within " + seconds + " s"
                                                  : "ffmpeg took no data for " + seconds + " s";
    std::fprintf(stderr, "[capture] cannot write to ffmpeg for %s: %s; capture stopped\n", capture.path.c_str(),
                 reason.c_str());
    capture_failed();
    print_lines_of_stopped_encoder(false);
}

}  // namespace

void capture_frame(const uint32_t* pixels, int pitch, int width, int height) {
    if (!capturing()) {
        print_lines_of_stopped_encoder(false);
        return;
    }
    std::fill(capture.canvas.begin(), capture.canvas.end(), kBlack);
    const int cw = std::min(width, capture.width);
    const int ch = std::min(height, kCanvasHeight);
    if (cw > 0 && ch > 0) {
        const int from_x = (width - cw) / 2;
        const int to_x = (capture.width - cw) / 2;
        const int to_y = (kCanvasHeight - ch) / 2;
        for (int y = 0; y < ch; ++y)
            std::memcpy(&capture.canvas[size_t(to_y + y) * capture.width + to_x], pixels + size_t(y) * pitch + from_x,
                        size_t(cw) * sizeof(uint32_t));
    }
    write_canvas();
}

bool CapturePageWait::go_on(uint64_t taken, double now) {
    const uint64_t whole = taken / kPipePageBytes;
    if (!started || whole > pages) {
        started = true;
        pages = whole;
        restarted_at = now;
        return true;
    }
    return now - restarted_at < kEncoderIdleSeconds;
}

void capture_in_match() { capture.in_match = true; }

void capture_start_early(bool view_settled) {
    const char* width = std::getenv("ZARN2_CAPTURE_W");
    if (view_settled || (width && *width)) capturing();
}

void capture_seat_answered() { capture.seat_waited = 0; }

void capture_repeat_frame() {
    if (capturing()) write_canvas();
    else print_lines_of_stopped_encoder(false);
}

bool capture_close_pipe() {
    if (capture.fd >= 0) {
        wait_for_pipe_to_empty();
        close_input();
    }
    // A failed write has reported itself: only the encoder's lines may be
    // left to print, and the first close still answers false.
    if (capture.write_failed) {
        print_lines_of_stopped_encoder(true);
        capture.write_failed = false;
        return false;
    }
    if (capture.pid <= 0) return true;
    int status = 0;
    bool killed;
    const pid_t done = wait_for_encoder(&status, &killed);
    encoder_reaped();
    const std::string errors = encoder_errors();
    if (killed) {
        std::fprintf(stderr,
                     "[capture] ffmpeg did not finish %s (still running %d s after its input ended; stopped)\n%s",
                     capture.path.c_str(), kEncoderEndSeconds, errors.c_str());
        capture_failed();
        return false;
    }
    if (done > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        std::fprintf(stderr, "[capture] ffmpeg did not finish %s (%s %d)\n%s", capture.path.c_str(),
                     WIFEXITED(status) ? "exit code" : "signal", WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status),
                     errors.c_str());
        capture_failed();
        return false;
    }
    if (!errors.empty()) {
        std::fprintf(stderr, "[capture] ffmpeg reported errors for %s; the video may be cut\n%s", capture.path.c_str(),
                     errors.c_str());
        capture_failed();
        return false;
    }
    // The encoder also ends with 0 when its last writes were lost (a full
    // disk): a file that is missing or empty is no video.  Something that
    // is not a plain file (a device, a pipe) is taken as it is.
    struct stat st;
    if (stat(capture.path.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && st.st_size == 0)) {
        std::fprintf(stderr, "[capture] ffmpeg ended without writing %s\n", capture.path.c_str());
        capture_failed();
        return false;
    }
    return true;
}

// --- The encoder when the program ends at once -------------------------------------

// Runs inside a signal handler: closes, polls, reads (and drops), waits
// and kills only.
void capture_end_encoder_at_once() {
    if (capture.fd >= 0) close_input();
    if (capture.pid <= 0) return;
    int status = 0;
    bool killed;
    wait_for_encoder(&status, &killed, false);
    encoder_reaped();
}

namespace {

// Set before main, so that a crash or a second quit signal at any time
// finds it.
const bool sudden_end_set = (runner_before_sudden_end = capture_end_encoder_at_once, true);

}  // namespace
