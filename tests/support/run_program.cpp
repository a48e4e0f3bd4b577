#include "tests/support/run_program.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zt {

std::filesystem::path zarn2_path() { return ZARN2_BINARY; }
std::filesystem::path source_dir() { return ZARN2_SOURCE_DIR; }
std::filesystem::path zarn2_test_path() { return ZARN2_TEST_BINARY; }

std::filesystem::path zarn2_fixture_path() { return ZARN2_FIXTURE_BINARY; }

std::filesystem::path install_program(const std::filesystem::path& folder, const std::filesystem::path& program) {
    std::filesystem::path copy = folder / program.filename();
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

namespace {

bool starts_with(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

std::vector<std::string> child_environment(const RunOptions& o) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (o.clean_zarn_env && (starts_with(name, "ZARN2_") || starts_with(name, "GENESIS_") ||
                                 starts_with(name, "RNET_") || starts_with(name, "RBE_")))
            continue;
        if (o.env.count(name)) continue;
        // ctest hands each shard of a test program its share through these; a
        // child started from a test (often the same program with a filter)
        // must run all it is asked for, not the parent's share of it.
        if (name == "GTEST_TOTAL_SHARDS" || name == "GTEST_SHARD_INDEX" || name == "GTEST_SHARD_STATUS_FILE") continue;
        bool drop = false;
        for (const auto& u : o.unset_env) drop |= (u == name);
        if (!drop) env.push_back(entry);
    }
    for (const auto& [k, v] : o.env) env.push_back(k + "=" + v);
    // No program a test starts asks a STUN server out there: the "ice"
    // transport gets none unless the test names one.
    bool stun_named = false;
    for (const std::string& entry : env) stun_named |= starts_with(entry, "ZARN2_STUN_SERVER=");
    if (!stun_named) env.push_back("ZARN2_STUN_SERVER=");
    return env;
}

}  // namespace

RunResult run_program(const std::vector<std::string>& words, const RunOptions& o) {
    RunResult r;
    std::string program = o.program.empty() ? zarn2_path().string() : o.program.string();

    int out_pipe[2], err_pipe[2], in_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC) || pipe2(in_pipe, O_CLOEXEC)) return r;

    std::vector<std::string> argv_s{program};
    if (!o.ignored_signals.empty() || o.file_size_limit) {
        // A shell sets them ignored and becomes the program, which keeps
        // them so (exec keeps an ignored signal ignored), and so does the
        // file size limit (ulimit -f counts blocks of 512 bytes).
        std::string setup;
        for (int signal : o.ignored_signals) setup += "trap '' " + std::to_string(signal) + "; ";
        if (o.file_size_limit)
            setup += std::string(o.file_size_signal_default ? "trap - XFSZ; " : "trap '' XFSZ; ") + "ulimit -f " +
                     std::to_string(o.file_size_limit / 512) + " || exit 125; ";
        argv_s = {"/bin/sh", "-c", setup + "exec \"$0\" \"$@\"", program};
        program = "/bin/sh";
    }
    argv_s.insert(argv_s.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& s : argv_s) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_s = child_environment(o);
    std::vector<char*> envp;
    for (auto& s : env_s) envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
    // Nothing else of this process: a file another thread of the test holds
    // open (a script it is writing, say) must not stay open in the program
    // for as long as it runs.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    if (!o.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, o.cwd.c_str());
    // A process group of its own, so a time-out ends everything it started.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &fa, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (rc != 0) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(err_pipe[0]);
        r.err = std::string("spawn failed: ") + strerror(rc);
        return r;
    }
    if (o.on_pid) o.on_pid(pid);

    if (!o.stdin_text.empty()) {
        // Small inputs only; a test that needs more writes a file instead.
        ssize_t ignored = write(in_pipe[1], o.stdin_text.data(), o.stdin_text.size());
        (void)ignored;
    }
    close(in_pipe[1]);

    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long long>(o.timeout_seconds * 1000));
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open_fds = 2;
    char buf[65536];
    bool killed = false;
    while (open_fds > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            r.timed_out = true;
            kill(-pid, SIGKILL);
            break;
        }
        int n = poll(fds, 2, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                sinks[i]->append(buf, static_cast<size_t>(got));
                if (i == 1 && o.on_err) o.on_err(r.err);
                if (i == 1 && !killed && !o.kill_on_err.empty() && r.err.find(o.kill_on_err) != std::string::npos) {
                    killed = true;
                    if (o.err_action) o.err_action();
                    else kill(-pid, o.kill_signal);
                }
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_fds;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);

    if (o.on_pid) {
        // Ended, still unreaped: its id cannot have gone to another process.
        siginfo_t ended{};
        while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
        o.on_pid(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.term_signal = WTERMSIG(status);
    return r;
}

std::function<void(pid_t)> RunningChild::watch() {
    return [this](pid_t pid) {
        std::lock_guard lock(mutex_);
        pid_ = pid;
        if (pid > 0) started_ = true;
        if (pid > 0 && end_asked_) kill(-pid, SIGKILL);
    };
}

void RunningChild::end() {
    std::lock_guard lock(mutex_);
    end_asked_ = true;
    if (pid_ > 0) kill(-pid_, SIGKILL);
}

bool RunningChild::signal(int signal, bool group) {
    std::lock_guard lock(mutex_);
    if (pid_ <= 0) return false;
    return kill(group ? -pid_ : pid_, signal) == 0;
}

bool RunningChild::started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

}  // namespace zt
