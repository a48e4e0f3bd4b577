/*
 * Runs the fixture program on a generated ROM in its own temporary folder, and reads and edits
 * runner state files by a layout kept here. The constructor builds the ROM, keeps the SHA-1 hex
 * digest of its image and writes it to the folder. options() puts that digest in the environment
 * of each run, and run() and run_fed() put the ROM path before the caller's words. split_state
 * walks a file with a Splitter that stops at the first short read, and join_state rebuilds the
 * bytes, so tests can change single pieces and rejoin them.
 */
#include "tests/state/state_program.h"

#include <gtest/gtest.h>

#include "runner/startup/sha1.h"
#include "tests/support/rom_builder.h"

namespace zt {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A final line end adds no empty line: "a\n\nb" gives "a", "", "b", and "a\n" gives only "a".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string counters_json(const std::string& err) {
    const std::string tag = "[zarn2] counters ";
    std::string found;
    int count = 0;
    for (const std::string& line : lines_of(err)) {
        if (line.compare(0, tag.size(), tag) != 0) continue;
        found = line.substr(tag.size());
        ++count;
    }
    // A count of zero or of two or more both give empty text.
    return count == 1 ? found : std::string();
}

StateProgram::StateProgram() {
    RomBuilder rom;
    rom.game_vectors().stack_pointer(0xFFFFFE00);
    uint8_t d[20];
    sha1_digest(rom.image().data(), rom.image().size(), d);
    digest_ = sha1_hex(d);
    rom_ = rom.write(dir_ / "game.bin").string();
}

RunOptions StateProgram::options(std::map<std::string, std::string> env, uint64_t file_size_limit) const {
    RunOptions o;
    o.file_size_limit = file_size_limit;
    o.program = zarn2_fixture_path();
    o.cwd = dir_.path();
    o.env = std::move(env);
    o.env["ZARN2_TEST_ROM_SHA1"] = digest_;
    o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    o.timeout_seconds = 60;
    return o;
}

RunResult StateProgram::run(std::vector<std::string> words, std::map<std::string, std::string> env,
                            uint64_t file_size_limit) const {
    words.insert(words.begin(), rom_);
    return run_program(words, options(std::move(env), file_size_limit));
}

RunResult StateProgram::run_fed(const std::string& feed, std::vector<std::string> words,
                                std::map<std::string, std::string> env) const {
    RunOptions o = options(std::move(env), 0);
    // The shell's pipeline ends in the program, which takes the pipe's
    // reading end as its descriptor 3 and no input.
    words.insert(words.begin(), {"-c", feed + " | exec \"$0\" \"$@\" 3<&0 </dev/null", o.program.string(), rom_});
    // The shell takes the program's place only after o.program has been copied into the words
    // above as the shell's $0.
    o.program = "/bin/sh";
    return run_program(words, o);
}

std::string StateProgram::write(const std::string& name, const std::string& text) const {
    return dir_.write(name, text).string();
}

std::string StateProgram::script(int variant) {
    static const char* const kScripts[] = {
        "# start, then walk right and jump\nPADS 80\nWAIT 3\nPADS 8\nWAIT 7\nPADS 28 1\nWAIT 5\nPADS 8\nWAIT 9\n"
        "PADS 0 80\nWAIT 11\nPADS 44\nWAIT 13\nPADS 2\nWAIT 200\n",
        "PADS 4\nWAIT 2\nPADS 14\nWAIT 6\nPADS 0\nWAIT 4\nPADS 1 2 3 4\nWAIT 300\n",
        "PADS 40\nWAIT 1\nPADS 800\nWAIT 300\n",
    };
    // Only variants 0 to 2 exist.
    return kScripts[variant];
}

// --- State files ----------------------------------------------------------------------

std::string u64_bytes(uint64_t v) {
    std::string s(8, '\0');
    // Little-endian, low byte first: 0x0102 gives 02 01 and then six zero bytes.
    for (int i = 0; i < 8; ++i) s[size_t(i)] = char(uint8_t(v >> (8 * i)));
    return s;
}

uint64_t u64_of(const std::string& bytes) {
    uint64_t v = 0;
    // Shorter input supplies only the low bytes it has, and the missing high bytes stay zero.
    for (int i = 0; i < 8 && size_t(i) < bytes.size(); ++i) v |= uint64_t(uint8_t(bytes[size_t(i)])) << (8 * i);
    return v;
}

namespace {

struct Splitter {
    const std::string& file;
    size_t at = 0;
    bool good = true;
    std::vector<StatePiece>& out;

    void fixed(const char* name, size_t n) {
        // at never passes file.size(), so the subtraction cannot wrap. Once good is false, this
        // call and every later one do nothing.
        if (!good || file.size() - at < n) {
            good = false;
            return;
        }
        out.push_back({name, StatePiece::fixed, file.substr(at, n)});
        at += n;
    }
    uint64_t value(const char* name) {
        if (!good || file.size() - at < 8) {
            good = false;
            return 0;
        }
        out.push_back({name, StatePiece::value, file.substr(at, 8)});
        at += 8;
        return u64_of(out.back().bytes);
    }
    void part(const char* name) {
        if (!good || file.size() - at < 8) {
            good = false;
            return;
        }
        uint64_t n = u64_of(file.substr(at, 8));
        // Comparing against the bytes left, rather than adding n to at, keeps a huge length read
        // from a damaged file from overflowing.
        if (n > file.size() - at - 8) {
            good = false;
            return;
        }
        out.push_back({name, StatePiece::part, file.substr(at + 8, size_t(n))});
        at += 8 + size_t(n);
    }
};

}  // namespace

bool split_state(const std::string& file, std::vector<StatePiece>& pieces) {
    pieces.clear();
    Splitter s{file, 0, true, pieces};
    s.fixed("magic", 8);
    s.fixed("placement", 48);
    s.part("options");
    s.value("frame");
    s.part("blob");
    uint64_t sizes = s.value("size_count");
    // The good test stops a huge count from a short file looping on after reads fail.
    for (uint64_t i = 0; s.good && i < sizes; ++i) s.value("size");
    s.value("snapshot_bytes");
    s.value("stack_peak");
    s.part("presenter");
    s.part("songs");
    for (int i = 0; i < 3; ++i) s.part("ws");
    s.part("export");
    s.value("slow_loads");
    s.value("slow_stores");
    uint64_t files = s.value("output_count");
    for (uint64_t i = 0; s.good && i < files; ++i) {
        s.part("out_name");
        s.part("out_path");
        s.value("out_length");
    }
    // Bytes left over after the last piece also make the split fail.
    return s.good && s.at == file.size();
}

std::string join_state(const std::vector<StatePiece>& pieces) {
    std::string file;
    for (const StatePiece& p : pieces) {
        // Only parts get a length word, which comes from the current content, so an edited part
        // needs no length fix. A value piece's 8 bytes are copied unchanged.
        if (p.kind == StatePiece::part) file += u64_bytes(p.bytes.size());
        file += p.bytes;
    }
    return file;
}

StatePiece& piece(std::vector<StatePiece>& pieces, const std::string& name, int skip) {
    for (StatePiece& p : pieces)
        if (p.name == name && skip-- == 0) return p;
    ADD_FAILURE() << "no state piece " << name;
    // After the failure is recorded, the first piece is returned only so there is a reference, and
    // pieces must not be empty.
    return pieces.front();
}

size_t piece_offset(const std::vector<StatePiece>& pieces, const std::string& name, int skip) {
    size_t at = 0;
    for (const StatePiece& p : pieces) {
        if (p.name == name && skip-- == 0) return at;
        // A part also takes 8 bytes for its length word, as join_state writes it. So "magic"
        // starts at 0, "placement" at 8, "options" at 56 (its length word), and "frame" at 64 plus
        // the options length.
        at += p.bytes.size() + (p.kind == StatePiece::part ? 8 : 0);
    }
    ADD_FAILURE() << "no state piece " << name;
    return 0;
}

}  // namespace zt
