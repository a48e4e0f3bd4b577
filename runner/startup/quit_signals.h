// SIGINT and SIGTERM as a request to end the run: a handler that only notes
// the signal, so that the run ends in order where it can (at a frame's end,
// inside a long wait), as closing its window ends it, with every file
// finished before the code.  A single-player run and a netplay seat use it
// alike; each checks quit_signal_noted() at the places where its own end can
// run, and start-up's waits on the files it is given look at it too
// (outside_files.h).  The handler is installed with SA_RESTART, so that the
// program's reads and writes (stdio's among them) go on after it instead of
// failing with EINTR: a wait that must end on a signal waits in slices, in a
// call that is never restarted (poll).
//
// Each of the two signals is taken once: a second one of the same kind ends
// the program at once, without its files (runner_before_sudden_end first),
// should the first not be heeded.  A signal the program was started with
// ignored stays ignored: SIGINT in a script's background job, or either one
// after a `trap '' INT` or `trap '' TERM` of the shell that started it, was
// never meant for this program.
#pragma once

// From here on SIGINT and SIGTERM are noted for the run instead of ending
// the program (or, with a window, of becoming SDL's quit events, whose
// handler is replaced).  Once; later calls do nothing.
void quit_signals_catch();
// The first quit signal taken, 0 while none has come.
int quit_signal_noted();

// Called, when set, as the program ends at once without its exit work: on a
// second SIGINT or SIGTERM, and after the crash handler's report, before the
// signal's own action ends the process.  It runs inside a signal handler, on
// whichever thread took the signal, so it must be async-signal-safe, and
// it ends within kSuddenEndSeconds (besides the moment a killed child takes
// to go).  The platform sets it to end the video encoder within its bound.
extern void (*runner_before_sudden_end)();
inline constexpr int kSuddenEndSeconds = 10;
