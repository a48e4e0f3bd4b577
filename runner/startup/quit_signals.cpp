#include "runner/startup/quit_signals.h"

#include <csignal>

void (*runner_before_sudden_end)() = nullptr;

namespace {

bool caught = false;
// The first quit signal taken (0: none yet).  The handler only writes it;
// the run reads it where its end can run.
volatile std::sig_atomic_t first_signal = 0;
// Whether each signal has been taken once.
volatile std::sig_atomic_t sigint_taken = 0;
volatile std::sig_atomic_t sigterm_taken = 0;

// A second signal of one kind: what must not outlive the program is ended,
// then the signal's default action ends the process.  The signal is held
// while its handler runs, so the one raised here is taken as it returns.
void end_at_once(int signal) {
    if (runner_before_sudden_end) runner_before_sudden_end();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal, &default_action, nullptr);
    raise(signal);
}

void note_quit_signal(int signal) {
    volatile std::sig_atomic_t& taken = signal == SIGINT ? sigint_taken : sigterm_taken;
    if (taken) {
        end_at_once(signal);
        return;
    }
    taken = 1;
    if (!first_signal) first_signal = signal;
}

}  // namespace

void quit_signals_catch() {
    if (caught) return;
    caught = true;
    struct sigaction action {};
    action.sa_handler = note_quit_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

int quit_signal_noted() { return first_signal; }
