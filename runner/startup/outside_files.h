// Start-up's opens and reads of the files it is given, from the moment it
// notes SIGINT and SIGTERM (quit_signals_catch) on.  A FIFO, a pipe or a
// terminal can hold an open or a read for as long as its other end likes,
// and the quit handler restarts such a wait once it has noted the signal
// (SA_RESTART, which keeps every other read and write of the program, stdio
// included, free of EINTR).  These wait instead in slices of at most
// kOutsideWaitSliceMs that look at quit_signal_noted(), and give the file up
// once a quit signal is noted: the caller ends the run in order.  A signal
// the program was started with ignored is never noted, and the wait goes on
// for as long as the other end takes, as does one that keeps making
// progress.  A regular file never waits: it is read or opened whatever was
// noted.
#pragma once

#include <cstdio>
#include <string>

inline constexpr int kOutsideWaitSliceMs = 100;

enum class OutsideRead {
    whole,        // read to its end
    cannot_open,  // errno says why
    failed,       // a read failed (errno says why); the bytes before it were kept
    given_up,     // a quit signal came while the file held the read
};

// Appends the file's bytes to `bytes`.  A FIFO is read as an open without
// O_NONBLOCK reads it: it waits for a writer, then to the last writer's
// close.
OutsideRead outside_read(const std::string& path, std::string& bytes);

// Opens the file for writing as fopen(path, "w") does (made or emptied; its
// writes wait as they always do).  A FIFO waits for its reader.  Null with
// errno when it cannot be opened, and null with `given_up` set when a quit
// signal came before the FIFO's reader.
FILE* outside_open_output(const std::string& path, bool& given_up);
