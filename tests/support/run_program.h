// Runs a built program as a child process and captures what it says.
#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zt {

struct RunResult {
    int exit_code = -1;      // the process's exit code; -1 when it did not exit normally
    int term_signal = 0;     // the signal that ended it, else 0
    bool timed_out = false;  // killed after the time limit
    std::string out;         // everything written to stdout
    std::string err;         // everything written to stderr
};

struct RunOptions {
    std::filesystem::path program;                // default: the built zarn2
    std::filesystem::path cwd;                    // default: the test's own working folder
    std::map<std::string, std::string> env;       // added to (or replacing) the inherited environment
    std::vector<std::string> unset_env;           // removed from the inherited environment
    bool clean_zarn_env = true;                   // drop every inherited ZARN2_/GENESIS_/RNET_ variable
                                                  // (ZARN2_STUN_SERVER, when neither given nor kept,
                                                  // is set empty: no STUN server out there)
    double timeout_seconds = 60.0;
    std::string stdin_text;                       // fed to the child's stdin, then closed
    std::string kill_on_err;                      // once the child's stderr holds this text:
    int kill_signal = SIGKILL;                    //   this signal to its process group,
    std::function<void()> err_action;             //   or this called instead when set
    // Called with all of the child's stderr so far whenever more comes (on
    // the thread that runs the child), so that a test can wait for a line.
    std::function<void(const std::string&)> on_err;
    // Called with the child's process id (its process group's too) once it
    // runs, and with 0 once it has ended but before it is reaped (on the
    // thread that runs the child): between the two calls a signal sent to
    // that id reaches the child's group and no other process.
    std::function<void(pid_t)> on_pid;
    // The child starts with these signals ignored, as a script starts its
    // background jobs (SIGINT and SIGQUIT) or `trap '' INT` leaves a program
    // it starts; SIGINT and SIGTERM are otherwise at their defaults, however
    // this process was started.
    std::vector<int> ignored_signals;
    // The largest file the child may make, in bytes, a multiple of 512 (0:
    // no limit); a write past it fails ("File too large"), as one onto a
    // disk that has filled does.  The child starts with SIGXFSZ ignored,
    // or at its default with `file_size_signal_default`.
    uint64_t file_size_limit = 0;
    bool file_size_signal_default = false;
};

// A child's process id for a test that signals it from another thread:
// given to RunOptions::on_pid (watch()), signal() reaches the child while it
// runs and nothing once it has ended.  One object for one run.
class RunningChild {
public:
    std::function<void(pid_t)> watch();
    // Sends `signal` to the child (to its process group with `group`); false
    // when it is not running.
    bool signal(int signal, bool group = false);
    // Ends the child and all it started (SIGKILL to its group), now or, when
    // it has not started yet, as soon as it starts.
    void end();
    bool started() const;

private:
    mutable std::mutex mutex_;
    pid_t pid_ = 0;
    bool started_ = false;
    bool end_asked_ = false;
};

// The path of the zarn2 program this test build made.
std::filesystem::path zarn2_path();
// The same program for tests: it accepts the cartridge image whose SHA-1 is
// in ZARN2_TEST_ROM_SHA1 (the shipped zarn2 accepts only its built-in one).
std::filesystem::path zarn2_test_path();
// The fixture game's program (tests/fixture_game): the same start-up with a
// small native game at the game's entry and V-int addresses; it accepts the
// image named by ZARN2_TEST_ROM_SHA1 too.
std::filesystem::path zarn2_fixture_path();
// A copy of a program in `folder` (the program looks for its settings file
// and ROM beside itself); returns the copy's path.
std::filesystem::path install_program(const std::filesystem::path& folder,
                                      const std::filesystem::path& program = zarn2_test_path());
// The source tree's root folder.
std::filesystem::path source_dir();

// The program starts with the three descriptors set up here (its input,
// output and error output) and no other of this process.
RunResult run_program(const std::vector<std::string>& words, const RunOptions& options = {});

}  // namespace zt
