// The run's output files: the list of the seven row files that runner state
// files record and restore and that branch runs copy, and the checked
// writing of every harness output file.
//
// A harness file that cannot be written is never passed over: the failure is
// reported on stderr as "[native] cannot write PATH: REASON" and the process
// ends with code 2 through the normal exit path, so a run whose files are
// incomplete (a full disk, a folder that vanished) cannot end as a success.
// Inside the exit work, where the code can no longer change, the failure is
// only reported; once an end of the run has begun (harness_outputs_ending),
// it is counted, and the end's code is 2.  Each file's failure is reported
// once.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// One entry of the output-file list.  The slot is the variable that holds the
// open file (or none), so a caller that puts another file into the slot puts
// it there for everyone.
struct OutputFileEntry {
    const char* name;   // "sync", "game", "digest", "probe", "probe_snap", "hash", "present"
    FILE** slot;
    std::string path;   // the path the file was opened at; empty when it was not named
};

// The present log while the list is in use (it belongs to the presenter).
extern FILE* run_present_log_held;

// The seven entries, in their fixed order.  When a present log is open it is
// detached from the presenter and held in run_present_log_held until the
// caller hands it back (present_swap_log); meanwhile no present-log row is
// written.
std::vector<OutputFileEntry> harness_output_files();

// Writes the bytes to an open harness file; a failed write ends the run.
void harness_write(FILE* file, const char* text, size_t length);
void harness_write(FILE* file, const std::string& text);
// Writes a whole file (a dump) at path, whole or not at all
// (os_replace_file: a write that fails leaves an older file at path as it
// was); one that cannot be written ends the run.
void harness_write_file(const std::string& path, const void* data, size_t length);
// Flushes every open harness output file (the row files, the hash file, the
// present log, the frame times and the flip-scan file); a failure ends the
// run.  The run's successful ends call it before they declare success.
void harness_outputs_flush();
// Flushes one file the same way (nothing for none).
void harness_flush(FILE* file);
// Gives an open row file a 1 MiB stdio buffer (when one can be had), which
// stays the file's until harness_close closes it: fclose leaves a buffer
// given by setvbuf to its owner.
void harness_row_buffer(FILE* file);
// Closes a file (nothing for none) and frees the row buffer it was given;
// fclose's result.
int harness_close(FILE* file);

// The report of a file that cannot be written: the message (once a file),
// then exit code 2, unless the run is ending (the failure is counted for
// harness_exit_code) or the exit work is already running.
void harness_write_failed(const std::string& path, int error);
// Called as the exit work begins: later failures are reported only.
void harness_outputs_exiting();
// Called as an end of the run begins that has more to do before its code
// is chosen (a netplay seat's farewell): later failures are reported and
// counted, and harness_exit_code then answers 2.
void harness_outputs_ending();

// An output that failed while the game goes on (the video capture, whose
// encoder stopped taking frames): it has reported itself; the run's own
// successful ends then exit with code 2 instead of 0.
void harness_output_failed_later();
// The code a successful end of the run exits with: 0, or 2 after such a
// failure.  The outputs that finish only with the run (the video capture's
// encoder, the harness files' last rows, the input recording, the render
// times, the WAV recording, the song log and the key-on log) are finished
// first, so that their failure counts too; the run is ending from here on.
// Every end that can end with 0 exits with it.
int harness_exit_code();
