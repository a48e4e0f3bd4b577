// The fixture game's program run as a process for the state tests: a
// synthetic cartridge accepted by its digest, a folder of its own, input
// scripts, and a reader and editor of runner state files that knows their
// format independently of the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zt {

bool has(const std::string& text, const std::string& part);
// The lines of a text (without their line ends).
std::vector<std::string> lines_of(const std::string& text);
// The JSON text after "[zarn2] counters " on the only such line of stderr;
// empty when there is none or more than one.
std::string counters_json(const std::string& err);

class StateProgram {
public:
    StateProgram();

    // Runs zarn2_fixture with the ROM first; the working folder is folder().
    // A file size limit (RunOptions::file_size_limit) stands for a disk that fills.
    RunResult run(std::vector<std::string> words, std::map<std::string, std::string> env = {},
                  uint64_t file_size_limit = 0) const;
    // Runs as run() does with the program's descriptor 3 the reading end of
    // a pipe that the shell command `feed` writes, as a shell's process
    // substitution (<(feed)) gives one: "/dev/fd/3" names it to the program.
    RunResult run_fed(const std::string& feed, std::vector<std::string> words,
                      std::map<std::string, std::string> env = {}) const;
    // Writes a file below the folder and returns its path as text.
    std::string write(const std::string& name, const std::string& text) const;
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    const std::filesystem::path& folder() const { return dir_.path(); }

    // An input script whose pads change every few frames, so that the game's
    // memory (which keeps pad 1) differs from frame to frame.
    static std::string script(int variant = 0);

private:
    RunOptions options(std::map<std::string, std::string> env, uint64_t file_size_limit) const;

    TempDir dir_;
    std::string rom_, digest_;
};

// One field of a state file: a fixed run of bytes, a 64-bit value or a part
// (its 64-bit length is written by join).
struct StatePiece {
    std::string name;
    enum Kind { fixed, value, part } kind;
    std::string bytes;  // value: 8 little-endian bytes; part: the content
};

// Splits a whole state file into its named pieces: "magic", "placement",
// "options", "frame", "blob", "size_count", "size", "snapshot_bytes",
// "stack_peak", "presenter", "songs", "ws", "export", "slow_loads",
// "slow_stores", "output_count", then per file "out_name", "out_path",
// "out_length".  False when the file does not read whole.
bool split_state(const std::string& file, std::vector<StatePiece>& pieces);
std::string join_state(const std::vector<StatePiece>& pieces);
// The first piece of a name (after `skip` others of the same name).
StatePiece& piece(std::vector<StatePiece>& pieces, const std::string& name, int skip = 0);
// The byte offset at which a piece begins in the joined file.
size_t piece_offset(const std::vector<StatePiece>& pieces, const std::string& name, int skip = 0);
std::string u64_bytes(uint64_t v);
uint64_t u64_of(const std::string& bytes);

}  // namespace zt
