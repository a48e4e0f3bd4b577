// Runner state files made and loaded by the fixture game's program: a run
// continued from a saved frame ends exactly as the whole run did, and every
// file that does not fit is refused before it changes anything.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/state/state_program.h"
#include "tests/support/json.h"
#include "tests/support/slowdown.h"
#include "tests/support/wait_until.h"

namespace {

using zt::has;

// Run A saves at frame 30 of 60 (and at its final frame); its output files
// are in a/.  Shared by the tests below, made once.
class StateFiles : public testing::Test {
protected:
    static void SetUpTestSuite() {
        p = new zt::StateProgram;
        std::filesystem::create_directories(p->folder() / "a");
        std::filesystem::create_directories(p->folder() / "b");
        p->write("script.txt", zt::StateProgram::script());
        p->write("states.txt", "# the cut and the final frame\n30 a/s30.zns\n60 a/s60.zns\n");
        a = new zt::RunResult(p->run(run_words("a", {"--state-at", "states.txt"}), {{"ZARN2_SYNC_CSV", "a/sync.csv"}}));
        state = new std::string(zt::read_file(p->path("a/s30.zns")));
    }
    static void TearDownTestSuite() {
        delete state;
        delete a;
        delete p;
    }

    // The words of a run of 60 frames writing its rows into `folder`.
    static std::vector<std::string> run_words(const std::string& folder, std::vector<std::string> more = {}) {
        std::vector<std::string> words = {"--benchmark", "60",          "--input-script", "script.txt",
                                          "--session",   "7",           "--digest",       folder + "/digest.csv",
                                          "--game-rows", folder + "/game.csv"};
        words.insert(words.end(), more.begin(), more.end());
        return words;
    }

    // Run B from a state file, its rows into b/.
    zt::RunResult load(const std::string& file, std::vector<std::string> more = {},
                       std::map<std::string, std::string> env = {}) {
        std::vector<std::string> words = run_words("b", {"--state-load", file});
        words.insert(words.end(), more.begin(), more.end());
        env.emplace("ZARN2_SYNC_CSV", "b/sync.csv");
        return p->run(words, env);
    }

    // A crafted copy of the state at frame 30.
    std::string crafted(const std::string& name, void (*edit)(std::vector<zt::StatePiece>&)) {
        std::vector<zt::StatePiece> pieces;
        if (!zt::split_state(*state, pieces)) {
            ADD_FAILURE() << "the saved state does not split into its pieces";
            return p->write(name, *state);
        }
        edit(pieces);
        return p->write(name, zt::join_state(pieces));
    }

    static zt::StateProgram* p;
    static zt::RunResult* a;
    static std::string* state;
};

zt::StateProgram* StateFiles::p = nullptr;
zt::RunResult* StateFiles::a = nullptr;
std::string* StateFiles::state = nullptr;

TEST_F(StateFiles, ARunContinuedFromASavedFrameEndsAsTheWholeRun) {
    ASSERT_EQ(a->exit_code, 0) << a->err;
    EXPECT_TRUE(has(a->err, "[state] 30 a/s30.zns\n")) << a->err;
    EXPECT_TRUE(has(a->err, "[state] 60 a/s60.zns\n")) << a->err;  // saved at the final frame, before the exit
    // No file but the run's rows and its state files is left beside them.
    EXPECT_EQ(zt::names_in(p->folder() / "a"),
              (std::vector<std::string>{"digest.csv", "game.csv", "s30.zns", "s60.zns", "sync.csv"}));
    std::vector<zt::StatePiece> pieces;
    ASSERT_TRUE(zt::split_state(*state, pieces));
    EXPECT_EQ(zt::piece(pieces, "magic").bytes, "ZNSTATE1");
    EXPECT_EQ(zt::u64_of(zt::piece(pieces, "frame").bytes), 30u);
    EXPECT_EQ(zt::u64_of(zt::piece(pieces, "output_count").bytes), 7u);
    EXPECT_EQ(zt::piece(pieces, "out_name", 2).bytes, "digest");
    EXPECT_EQ(zt::piece(pieces, "out_path", 2).bytes, "a/digest.csv");
    // "sync,digest\n" and 30 rows of "%llu,%016llx\n".
    size_t digest_prefix = 12;
    for (int s = 1; s <= 30; ++s) digest_prefix += std::to_string(s).size() + 18;
    EXPECT_EQ(zt::u64_of(zt::piece(pieces, "out_length", 2).bytes), digest_prefix);
    EXPECT_EQ(int64_t(zt::u64_of(zt::piece(pieces, "out_length", 3).bytes)), -1);  // no probes

    zt::RunResult b = load("a/s30.zns");
    ASSERT_EQ(b.exit_code, 0) << b.err;
    EXPECT_TRUE(has(b.err, "[state] loaded a/s30.zns: frame 30\n")) << b.err;
    EXPECT_TRUE(has(b.err, "[state] prefix digest " + std::to_string(digest_prefix) + "\n")) << b.err;
    EXPECT_TRUE(has(b.out, "\"frames\":60,")) << b.out;
    EXPECT_TRUE(has(b.out, ",\"branched_at\":30}")) << b.out;
    for (const char* file : {"digest.csv", "game.csv", "sync.csv"}) {
        std::string whole = zt::read_file(p->path(std::string("a/") + file));
        EXPECT_EQ(zt::lines_of(whole).size(), 61u) << file;
        EXPECT_EQ(zt::read_file(p->path(std::string("b/") + file)), whole) << file;
    }
    // The saved run's files are left as they were.
    EXPECT_EQ(zt::lines_of(zt::read_file(p->path("a/digest.csv"))).size(), 61u);
}

TEST_F(StateFiles, AStateOfTheFinalFrameIsOfNoUseToAnotherRunOfIt) {
    zt::RunResult b = load("a/s60.zns");
    EXPECT_EQ(b.exit_code, 2);
    EXPECT_TRUE(has(b.err, "[native] a/s60.zns is of frame 60: past this run's --benchmark, branches or states\n"))
        << b.err;
}

// A branch planned at the loaded frame leaves right after the load, as it
// left the whole run right after the save: its folder ends as the whole
// run's branch folder does, and no later branch is held back.
TEST_F(StateFiles, ABranchAtTheLoadedFrameRunsAsInTheWholeRun) {
    for (const char* folder : {"c", "whole_30", "whole_40", "loaded_30", "loaded_40"})
        std::filesystem::create_directories(p->folder() / folder);
    p->write("other.txt", zt::StateProgram::script(2));
    p->write("whole.txt", "30 36 whole_30 other.txt\n40 45 whole_40 other.txt\n");
    p->write("loaded.txt", "30 36 loaded_30 other.txt\n40 45 loaded_40 other.txt\n");
    zt::RunResult whole = p->run(run_words("c", {"--branch-plan", "whole.txt"}), {{"ZARN2_SYNC_CSV", "c/sync.csv"}});
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    zt::RunResult b = load("a/s30.zns", {"--branch-plan", "loaded.txt"});
    ASSERT_EQ(b.exit_code, 0) << b.err;
    EXPECT_TRUE(has(b.err, "[branch] loaded_30: frames 31-36\n")) << b.err;
    EXPECT_TRUE(has(b.err, "[branch] loaded_40: frames 41-45\n")) << b.err;
    for (const char* at : {"30", "40"}) {
        for (const char* file : {"digest.csv", "game.csv", "sync.csv"}) {
            std::string from_whole = zt::read_file(p->path(std::string("whole_") + at + "/" + file));
            EXPECT_FALSE(from_whole.empty()) << at << " " << file;
            EXPECT_EQ(zt::read_file(p->path(std::string("loaded_") + at + "/" + file)), from_whole) << at << " " << file;
        }
    }
    EXPECT_EQ(zt::read_file(p->path("b/digest.csv")), zt::read_file(p->path("a/digest.csv")));
}

// Where a section's bytes lie in the blob of a state file.
size_t blob_section(const std::string& blob, int section) {
    uint64_t extra = zt::u64_of(blob.substr(8, 8));
    uint64_t sections = zt::u64_of(blob.substr(0, 8));
    uint64_t offset = zt::u64_of(blob.substr(16 + 16 * size_t(section), 8));
    return size_t(16 + 16 * sections + extra + offset);
}

struct Refusal {
    const char* name;
    void (*edit)(std::vector<zt::StatePiece>&);
    const char* reason;
};

TEST_F(StateFiles, CraftedFilesAreRefusedWithTheirReason) {
    const Refusal cases[] = {
        {"magic", [](std::vector<zt::StatePiece>& f) { f[0].bytes = "ZNSTATE2"; }, "not a state file of this runner"},
        {"executable", [](std::vector<zt::StatePiece>& f) { f[1].bytes[0] ^= 1; }, "another executable saved it"},
        {"load address", [](std::vector<zt::StatePiece>& f) { f[1].bytes[9] ^= 1; },
         "the executable is loaded elsewhere (a runner copy with DYNAMICBASE cleared: zarn2check.py fixed_base)"},
        {"arena", [](std::vector<zt::StatePiece>& f) { f[1].bytes[47] ^= 1; }, "the arena is elsewhere"},
        {"options", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "options").bytes += " "; },
         "saved with other options"},
        {"blob", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "blob").bytes.replace(0, 8, zt::u64_bytes(65)); },
         "a malformed savestate"},
        // A blob that parses but does not fit this registry is refused too,
        // before anything is restored.
        {"sections", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "blob").bytes.replace(0, 8, zt::u64_bytes(5)); },
         "a malformed savestate: a snapshot of 5 sections for 11"},
        // Every section's own check runs before anything is restored.
        {"fiber section", [](std::vector<zt::StatePiece>& f) {
             std::string& blob = zt::piece(f, "blob").bytes;
             blob[blob_section(blob, 0)] ^= 1; },
         "a malformed savestate: section fiber: not a fiber snapshot of this format"},
        {"cell map", [](std::vector<zt::StatePiece>& f) {
             std::string& blob = zt::piece(f, "blob").bytes;
             blob[blob_section(blob, 1) + 0x10000 + 0xFFFF] = 0x20; },
         "a malformed savestate: section arena: a cell map entry that runs past the end of work RAM"},
        // The PSG latch: after the Z80's six values, the seven timer values,
        // the YM control, status, address latch, registers, half addresses
        // and the PSG's eight registers.
        {"platform section", [](std::vector<zt::StatePiece>& f) {
             std::string& blob = zt::piece(f, "blob").bytes;
             blob[blob_section(blob, 4) + 24 + 28 + 1 + 1 + 2 + 512 + 2 + 16] = 8; },
         "a malformed savestate: section platform: a PSG latch past the eight registers"},
        {"sound section", [](std::vector<zt::StatePiece>& f) {
             std::string& blob = zt::piece(f, "blob").bytes;
             blob[blob_section(blob, 5)] ^= 0x40; },
         "a malformed savestate: section sound: its four parts do not fill it"},
        // An extra sound machine's image holding a bank past the 9 bits.
        {"sound machine section", [](std::vector<zt::StatePiece>& f) {
             std::string& blob = zt::piece(f, "blob").bytes;
             blob[blob_section(blob, 6) + 8272 + 1] = char(0xFF); },
         "a malformed savestate: section snd2: a machine image holding values out of range"},
        {"size record", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "size_count").bytes = zt::u64_bytes(1u << 30); },
         "a malformed presentation state"},
        {"presenter", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "presenter").bytes += "?"; },
         "a malformed presentation state"},
        {"songs", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "songs").bytes.pop_back(); },
         "a malformed sound class table"},
        {"export", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "export").bytes += "x"; },
         "the export's counts are of another build"},
        {"file count", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "output_count").bytes = zt::u64_bytes(8); },
         "another set of files"},
        {"file name", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "out_name", 1).bytes = "gain"; },
         "another set of files"},
        {"digest not written", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "out_length", 2).bytes = zt::u64_bytes(~0ull); },
         "the run that saved it did not write the digest file, this one does"},
        {"probe written", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "out_length", 3).bytes = zt::u64_bytes(12); },
         "the run that saved it wrote the probe file, this one doesn't"},
        {"longer digest", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "out_length", 2).bytes = zt::u64_bytes(1u << 20); },
         "a/digest.csv is shorter than when the state was saved"},
        {"lost digest", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "out_path", 2).bytes = "a/none.csv"; },
         "cannot copy a/none.csv to b/digest.csv"},
        {"frame", [](std::vector<zt::StatePiece>& f) { zt::piece(f, "frame").bytes = zt::u64_bytes(29); },
         "the savestate is not at its frame"},
    };
    for (const Refusal& c : cases) {
        std::string file = crafted(std::string("crafted/") + c.name + ".zns", c.edit);
        zt::RunResult b = load(file);
        EXPECT_EQ(b.exit_code, 2) << c.name << "\n" << b.err;
        EXPECT_TRUE(has(b.err, "[state] " + file + ": " + c.reason + "\n")) << c.name << "\n" << b.err;
        EXPECT_FALSE(has(b.err, "[state] loaded")) << c.name;
        zt::JsonValue counters;
        EXPECT_TRUE(zt::json_parse(zt::counters_json(b.err), &counters)) << c.name << "\n" << b.err;
    }
}

TEST_F(StateFiles, CutOrLengthenedFilesAreRefusedAtTheirPlace) {
    std::vector<zt::StatePiece> pieces;
    ASSERT_TRUE(zt::split_state(*state, pieces));
    struct Cut {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Cut cases[] = {
        {"seven bytes", state->substr(0, 7), "not a state file of this runner"},
        {"magic only", state->substr(0, 8), "another executable saved it"},
        {"in the presenter", state->substr(0, zt::piece_offset(pieces, "presenter") + 4),
         "a malformed presentation state"},
        {"in the songs", state->substr(0, zt::piece_offset(pieces, "songs") + 100), "a malformed sound class table"},
        {"in the file list", state->substr(0, zt::piece_offset(pieces, "out_path", 4) + 3), "another set of files"},
        {"one byte more", *state + "!", "malformed"},
    };
    for (const Cut& c : cases) {
        std::string file = p->write(std::string("cut/") + c.name + ".zns", c.bytes);
        zt::RunResult b = load(file);
        EXPECT_EQ(b.exit_code, 2) << c.name;
        EXPECT_TRUE(has(b.err, "[state] " + file + ": " + c.reason + "\n")) << c.name << "\n" << b.err;
    }

    zt::RunResult missing = load("no/such.zns");
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_TRUE(has(missing.err, "[state] no/such.zns: cannot read it\n")) << missing.err;

    // The placement test hook loads past a placement it does not check.
    std::string magic_only = p->path("cut/magic only.zns");
    zt::RunResult unchecked = load(magic_only, {}, {{"ZARN2_STATE_PLACE_UNCHECKED", ""}});
    EXPECT_EQ(unchecked.exit_code, 2);
    EXPECT_TRUE(has(unchecked.err, "[state] " + magic_only +
                                      ": another executable saved it (ZARN2_STATE_PLACE_UNCHECKED: loading it anyway)\n"))
        << unchecked.err;
    EXPECT_TRUE(has(unchecked.err, "[state] " + magic_only + ": saved with other options\n")) << unchecked.err;
}

TEST_F(StateFiles, OtherOptionsOrOtherFilesAreRefused) {
    zt::RunResult options = load("a/s30.zns", {"--options", "lives=inf"});
    EXPECT_EQ(options.exit_code, 2);
    EXPECT_TRUE(has(options.err, "[state] a/s30.zns: saved with other options\n")) << options.err;

    // Without --game-rows this run writes fewer files than the saving run.
    std::vector<std::string> words = {"--benchmark", "60", "--input-script", "script.txt", "--session", "7",
                                      "--digest", "b/digest.csv", "--state-load", "a/s30.zns"};
    zt::RunResult fewer = p->run(words, {{"ZARN2_SYNC_CSV", "b/sync.csv"}});
    EXPECT_EQ(fewer.exit_code, 2);
    EXPECT_TRUE(has(fewer.err, "[state] a/s30.zns: the run that saved it wrote the game file, this one doesn't\n"))
        << fewer.err;
}

// A FIFO in the place of a saved file is never waited on (no writer comes):
// in the digest's place it holds none of the saved rows and is refused; in
// the place of a hash file that was empty at the save it is copied as
// empty, and the run goes on.
TEST_F(StateFiles, AFifoInASavedFilesPlaceIsNeverWaitedOn) {
    std::filesystem::remove(p->path("a/saved.fifo"));
    ASSERT_EQ(mkfifo(p->path("a/saved.fifo").c_str(), 0600), 0);
    std::string file = crafted("crafted/digest a FIFO.zns", [](std::vector<zt::StatePiece>& f) {
        zt::piece(f, "out_path", 2).bytes = "a/saved.fifo";
    });
    zt::RunResult refused = load(file);
    EXPECT_EQ(refused.exit_code, 2) << refused.err;
    EXPECT_TRUE(has(refused.err, "[state] " + file + ": a/saved.fifo is shorter than when the state was saved\n"))
        << refused.err;

    file = crafted("crafted/empty hash file a FIFO.zns", [](std::vector<zt::StatePiece>& f) {
        zt::piece(f, "out_path", 5).bytes = "a/saved.fifo";
        zt::piece(f, "out_length", 5).bytes = zt::u64_bytes(0);
    });
    zt::RunResult copied = load(file, {"--hash-out", "b/hash.log"});
    EXPECT_EQ(copied.exit_code, 0) << copied.err;
    EXPECT_TRUE(has(copied.err, "[state] loaded " + file + ": frame 30\n")) << copied.err;
    EXPECT_TRUE(std::filesystem::exists(p->path("b/hash.log")));
    EXPECT_EQ(zt::read_file(p->path("b/hash.log")), "");
}

// Writes all of `bytes` into a FIFO's writing end; false when its reader
// left first, whose SIGPIPE is taken here instead of ending the test.
bool write_whole(int fd, const std::string& bytes) {
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n > 0) at += size_t(n);
        else if (errno != EINTR) break;
    }
    const timespec now{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &now) == SIGPIPE) {}
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return at == bytes.size();
}

// The state file is read once, before this run's files are opened, and
// those bytes are both checked against its files and loaded: a pipe (a
// shell's <(cat FILE)) and a FIFO whose one writer comes late, once the
// program waits on it, load as the regular file does, and the run ends as
// the whole run did.
TEST_F(StateFiles, AStateFileFromAPipeOrALateFifoIsReadOnceAndLoads) {
    const std::vector<std::string> row_files = {"digest.csv", "game.csv", "sync.csv"};
    auto forget_rows = [&] {
        for (const std::string& name : row_files) std::filesystem::remove(p->folder() / "b" / name);
    };
    auto ends_as_the_whole_run = [&](const zt::RunResult& b, const std::string& file) {
        EXPECT_EQ(b.exit_code, 0) << b.err;
        EXPECT_TRUE(has(b.err, "[state] loaded " + file + ": frame 30\n")) << b.err;
        EXPECT_TRUE(has(b.out, ",\"branched_at\":30}")) << b.out;
        for (const std::string& name : row_files)
            EXPECT_EQ(zt::read_file(p->path("b/" + name)), zt::read_file(p->path("a/" + name))) << name;
    };
    {
        SCOPED_TRACE("a pipe");
        forget_rows();
        zt::RunResult b =
            p->run_fed("cat a/s30.zns", run_words("b", {"--state-load", "/dev/fd/3"}), {{"ZARN2_SYNC_CSV", "b/sync.csv"}});
        ends_as_the_whole_run(b, "/dev/fd/3");
    }
    {
        SCOPED_TRACE("a FIFO written once, late");
        forget_rows();
        const std::string fifo = p->path("late.fifo");
        std::filesystem::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::atomic<bool> ended{false};
        zt::RunResult b;
        std::thread run([&] {
            b = load("late.fifo");
            ended = true;
        });
        // A writer can open the FIFO only once the program holds it open to
        // read: it comes then, and a little later still.
        int writer = -1;
        zt::wait_until(
            [&] {
                writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return writer >= 0 || ended;
            },
            std::chrono::seconds(60 * zt::kSlowdown));
        bool written = false;
        if (writer >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const int flags = fcntl(writer, F_GETFL);
            written = flags >= 0 && fcntl(writer, F_SETFL, flags & ~O_NONBLOCK) == 0 && write_whole(writer, *state);
            close(writer);
        }
        // A program that waited for a second writer would wait for ever:
        // every writer that comes after the first brings nothing.
        zt::wait_until(
            [&] {
                const int late = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (late >= 0) close(late);
                return ended.load();
            },
            std::chrono::seconds(60 * zt::kSlowdown));
        run.join();
        ASSERT_GE(writer, 0) << "the program never waited on its FIFO\n" << b.err;
        EXPECT_TRUE(written) << b.err;
        ends_as_the_whole_run(b, "late.fifo");
    }
}

// A run that would write its rows into the saving run's own files would
// empty them before the copy reads them: it is refused before any file is
// opened, and the saved files stay whole.
TEST_F(StateFiles, TheSavingRunsOwnFilesAreNeverEmptied) {
    std::string digest = zt::read_file(p->path("a/digest.csv"));
    std::string game = zt::read_file(p->path("a/game.csv"));
    zt::RunResult b = p->run(run_words("a", {"--state-load", "a/s30.zns"}), {{"ZARN2_SYNC_CSV", "b/sync.csv"}});
    EXPECT_EQ(b.exit_code, 2);
    EXPECT_TRUE(has(b.err, "[state] a/s30.zns: a/game.csv is this run's own game file: a run that loads a state "
                           "must write its output to other files\n"))
        << b.err;
    EXPECT_EQ(zt::read_file(p->path("a/digest.csv")), digest);
    EXPECT_EQ(zt::read_file(p->path("a/game.csv")), game);
}

// --state-skip leaves one section as this process has it; the rest loads.
TEST_F(StateFiles, SkippedSectionKeepsThisProcessesState) {
    zt::RunResult b = load("a/s30.zns", {"--state-skip", "platform"});
    // "platform" holds the frame counter: this process's is 0, not 30.
    EXPECT_EQ(b.exit_code, 2);
    EXPECT_TRUE(has(b.err, "[state] a/s30.zns: the savestate is not at its frame\n")) << b.err;

    zt::RunResult c = load("a/s30.zns", {"--state-skip", "players34"});
    EXPECT_EQ(c.exit_code, 0) << c.err;
    EXPECT_EQ(zt::read_file(p->path("b/digest.csv")), zt::read_file(p->path("a/digest.csv")));
}

TEST_F(StateFiles, SectionsLineAndScanOnRequest) {
    p->write("one.txt", "20 a/s20.zns\n");
    zt::RunResult r = p->run({"--benchmark", "25", "--input-script", "script.txt", "--state-at", "one.txt"},
                             {{"ZARN2_STATE_SECTIONS", ""}, {"ZARN2_STATE_SCAN", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string sections;
    for (const std::string& line : zt::lines_of(r.err))
        if (line.rfind("[state] sections 20 ", 0) == 0) sections = line;
    EXPECT_TRUE(std::regex_match(sections, std::regex("\\[state\\] sections 20 fiber=[0-9a-f]{12} arena=[0-9a-f]{12} "
                                                      "players34=[0-9a-f]{12} machine=[0-9a-f]{12} "
                                                      "platform=[0-9a-f]{12} sound=[0-9a-f]{12}.*")))
        << r.err;
    EXPECT_TRUE(has(r.err, "[state-scan] context: 72 bytes; addresses: executable ")) << r.err;
    EXPECT_TRUE(has(r.err, "[state-scan] stack: ")) << r.err;
}

// A save that cannot be written says why, leaves an older file at the path
// whole and no temporary file of its own; a file or folder the user keeps
// under a temporary's usual name ("NAME.tmp") is not the save's, stays as
// it is and never stops a save.  A link at the path stays a link, and the
// file it leads to is the one saved or kept.
TEST_F(StateFiles, AFailedSaveKeepsTheOlderFileAndLeavesNoTemporary) {
    const std::filesystem::path keep = p->folder() / "keep";
    p->write("keep/list.txt", "10 keep/s10.zns\n");
    const std::filesystem::path users = keep / "s10.zns.tmp";
    ASSERT_GT(state->size(), 65536u);
    struct Case {
        const char* what;
        bool through_link;         // keep/s10.zns a link to keep/saves/s10.zns
        bool folder_at_temporary;  // otherwise a file there
        uint64_t file_size_limit;
        const char* reason;        // null: the save succeeds
    } cases[] = {
        {"the disk fills while it is written", false, false, 65536, "File too large"},
        {"a folder at NAME.tmp", false, true, 0, nullptr},
        {"the disk fills while it is written through a link", true, false, 65536, "File too large"},
        {"saved through a link", true, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(keep / "s10.zns");
        std::filesystem::remove_all(keep / "saves");
        std::string older = p->write(c.through_link ? "keep/saves/s10.zns" : "keep/s10.zns", "an older state file");
        if (c.through_link) std::filesystem::create_symlink("saves/s10.zns", keep / "s10.zns");
        if (c.folder_at_temporary) {
            std::filesystem::create_directories(users / "inside");
        } else {
            p->write("keep/s10.zns.tmp", "the user's own");
        }
        const std::vector<std::string> names = zt::names_in(keep);
        zt::RunResult r = p->run({"--benchmark", "20", "--input-script", "script.txt", "--state-at", "keep/list.txt"},
                                 {}, c.file_size_limit);
        if (c.reason) {
            EXPECT_EQ(r.exit_code, 2);
            EXPECT_TRUE(has(r.err, std::string("[state] cannot write keep/s10.zns: ") + c.reason + "\n")) << r.err;
            EXPECT_EQ(zt::read_file(older), "an older state file");
        } else {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_TRUE(has(r.err, "[state] 10 keep/s10.zns\n")) << r.err;
            EXPECT_GT(zt::read_file(older).size(), 65536u);
        }
        EXPECT_EQ(std::filesystem::is_symlink(keep / "s10.zns"), c.through_link);
        EXPECT_EQ(zt::names_in(keep), names) << "a file is gone or left";
        if (c.through_link) {
            EXPECT_EQ(zt::names_in(keep / "saves"), std::vector<std::string>{"s10.zns"});
        }
        if (c.folder_at_temporary) {
            EXPECT_TRUE(std::filesystem::is_directory(users / "inside"));
        } else {
            EXPECT_EQ(zt::read_file(users), "the user's own");
        }
        zt::JsonValue counters;
        EXPECT_TRUE(zt::json_parse(zt::counters_json(r.err), &counters)) << r.err;
        std::filesystem::remove_all(users);
    }
}

}  // namespace
