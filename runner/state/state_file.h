// Runner state files ("ZNSTATE1"): a deterministic windowless run cut at the
// end of a frame (--state-at) and continued later in another process of the
// same build (--state-load) as if it had run from the start.
//
// A state file holds a raw suspended stack of the game fiber (return
// addresses and host pointers) and the paths of output files, so it is
// trusted input only: load files that this build wrote.  The reader refuses,
// before it changes anything, a file whose executable identity, placement
// (load address, fiber stack, arena, stack-protection value), options,
// part sizes or output files do not match this run.
//
// All integers 64-bit little-endian; a part is a 64-bit length and its bytes:
//
//   "ZNSTATE1"; the 48-byte StatePlacement; part: the effective options JSON;
//   the frame; part: the snapshot blob; the size record (count, values); the
//   snapshot byte figure; the fiber stack peak; part: the presenter's state;
//   part: the song classes (4,360 bytes); three parts: the 16:9 report texts;
//   part: the export statistics (32 bytes); slow loads, slow stores; the
//   output files: count, then per file its name part, path part and signed
//   length at the save (-1: not written).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runner/startup/outside_files.h"
#include "runner/state/exe_identity.h"

// Writes a state file of the current moment through a temporary file of its
// own and an atomic rename over any older file (os_replace_file: a link at
// path stays, and the file it leads to is replaced); a failure ("[state]
// cannot write PATH: REASON") ends the program with 2, leaves an older file
// at path as it was and removes the temporary file the save made.
void state_file_save(const std::string& path);
// A state file's bytes as start-up reads them, once, before it opens this
// run's output files: a FIFO or a pipe gives its bytes to one read only, so
// the check of those files and the load both take these.
struct StateFileBytes {
    OutsideRead read = OutsideRead::cannot_open;
    std::vector<uint8_t> image;  // what was read
};
// Reads the file as start-up reads the files it is given (outside_read): a
// FIFO waits for its writer and is read to the writer's close; one whose
// writer has not come is given up once a quit signal is noted (`read` is
// given_up), and the caller ends the run.  Nothing is refused here: a file
// that cannot be opened or read is refused by its load.
StateFileBytes state_file_read(const std::string& path);
// Loads the bytes read from path into this process (called once, at
// start-up, with the game fiber made and the machine reset): sets the frame
// counter, run_loaded_frame and run_benchmark_suffix, and replaces this
// run's output files by the saving run's files cut to their lengths at the
// save.  A refused file ends the program with 2; one not read whole, given
// up included (whose run the caller has ended before), is refused "cannot
// read it".
void state_file_load(const std::string& path, StateFileBytes file);
// The first pass of state_file_load alone, on a file's whole image: the
// reason it would be refused, or the empty text; nothing is changed.
std::string state_file_check(const std::string& path, const std::vector<uint8_t>& image);
// "[state] PATH: REASON" on stderr, then exit code 2.
[[noreturn]] void state_file_refuse(const std::string& path, const std::string& reason);

// Before start-up opens (and so empties) this run's output files: the
// refusal reason when a file that the state file would copy from is one of
// them, else empty.  A file that was not read whole or does not parse gives
// no reason here; its load refuses it later.
std::string state_file_output_clash(const StateFileBytes& file, const std::vector<std::string>& output_paths);

// One saved output-file entry.
struct SavedOutputFile {
    std::string_view name, path;
    int64_t length;  // -1: the saving run did not write it
};

// A state file's image read part by part.  Each *_whole flag tells whether
// everything up to and including that field was there; the reader refuses
// at the first field that was not.
struct StateFileView {
    StatePlacement placement{};
    std::string_view options;
    uint64_t frame = 0;
    bool snapshot_whole = false;
    std::string_view blob;
    std::vector<uint64_t> size_record;
    uint64_t snapshot_bytes = 0, stack_peak = 0;
    bool presenter_whole = false;
    std::string_view presenter;
    bool songs_whole = false;
    std::string_view songs;
    std::string_view ws_texts[3];
    bool export_whole = false;
    std::string_view export_stats;
    uint64_t slow_counters[2] = {};
    bool count_whole = false;
    uint64_t output_count = 0;
    std::vector<SavedOutputFile> outputs;  // the entries read whole
    bool outputs_whole = false;            // every entry of the count read whole
    bool whole = false;                    // everything read, nothing left over
};
// Reads the image after its 8-byte magic (the caller checks the magic).
StateFileView state_file_view(const uint8_t* image, size_t size);
