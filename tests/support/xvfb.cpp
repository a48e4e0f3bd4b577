#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace zt {

namespace {

pid_t server_pid = 0;

void stop_server() {
    if (server_pid <= 0) return;
    kill(server_pid, SIGTERM);
    int status = 0;
    waitpid(server_pid, &status, 0);
    server_pid = 0;
}

std::string start_server() {
    // Xvfb picks a free display itself and writes its number to -displayfd.
    int fds[2];
    if (pipe(fds) != 0) return {};
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The server gets the pipe as its descriptor 3 and nothing else of this
    // process beyond its standard three.
    std::vector<const char*> argv{"Xvfb",        "-displayfd", "3",   "-screen",  "0",
                                  "1280x720x24", "-nolisten",  "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    posix_spawn_file_actions_addclosefrom_np(&fa, 4);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        std::fprintf(stderr, "xvfb: cannot start Xvfb: %s\n", std::strerror(rc));
        close(fds[0]);
        return {};
    }
    server_pid = pid;
    std::atexit(stop_server);

    // The server tells its number once it is ready, which a loaded machine
    // has taken more than 15 s to reach.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (;;) {
        int r = poll(&p, 1, 60000);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
        std::fputs("xvfb: Xvfb told no display number\n", stderr);
        stop_server();
        return {};
    }
    return ":" + number;
}

}  // namespace

std::string use_xvfb() {
    static std::string display = start_server();
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    return display;
}

}  // namespace zt
