/*
 * Measures a body's peak memory by forking: the child runs the body, then writes the growth of its
 * peak resident size as a decimal line, followed by the body's result, into a pipe and exits. The
 * parent reads the pipe to its end, reaps the child and splits the text at the first newline. A
 * failed pipe or fork, a nonzero exit or a missing newline leaves finished false.
 */
#include "tests/support/child_memory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zt {

namespace {

// ru_maxrss is a high-water mark that never falls, so the difference taken around body is how far
// the peak rose while body ran.
long peak_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Loops because write may take fewer bytes than asked; EINTR retries, while any other error or a
// zero write gives up and leaves the parent a shorter text.
void write_all(int fd, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += size_t(n);
    }
}

}  // namespace

ChildRun run_in_child(const std::function<std::string()>& body) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    // Flushes stdio before forking so text buffered in the parent is not written a second time by
    // the child.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return run;
    }
    if (pid == 0) {
        close(fds[0]);
        const long before = peak_kb();
        const std::string result = body();
        write_all(fds[1], std::to_string(peak_kb() - before) + "\n" + result);
        // _exit skips atexit handlers and stdio flushing, so the child runs none of the test
        // program's teardown.
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    // End of file comes once the child's write end closes; the parent's own copy was closed above
    // so it cannot hold the pipe open.
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const size_t line = out.find('\n');
    run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && line != std::string::npos;
    if (run.finished) {
        // strtol stops at the newline, reading only the first line.
        run.peak_growth_kb = std::strtol(out.c_str(), nullptr, 10);
        run.result = out.substr(line + 1);
    }
    return run;
}

}  // namespace zt
