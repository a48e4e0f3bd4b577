// The exit report: one line that is one JSON object whatever the length of
// its members, its members in order with the runner's own values, and the
// row files flushed before it.
#include "runner/harness/exit_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "machine/sound/dac_retimer.h"
#include "runner/options/options.h"
#include "runner/options/options_startup.h"
#include "runner/harness/output_files.h"
#include "runner/frames/run_state.h"
#include "runner/harness/sync_rows.h"
#include "tests/support/game_memory.h"
#include "tests/support/json.h"
#include "tests/support/temp_dir.h"

namespace {

// Every counters line starts with this text; sizeof counts the terminating NUL, so sizeof kPrefix
// - 1 is the prefix length that is cut off before parsing.
const char kPrefix[] = "[zarn2] counters ";

// The JSON object of a counters line, after checking the line's frame.
zt::JsonValue parse_line(const std::string& line) {
    // rfind with start position 0 returns 0 only when the line begins with the prefix, so any
    // other result means the frame is wrong.
    EXPECT_EQ(line.rfind(kPrefix, 0), 0u) << line.substr(0, 80);
    // Passes only when the first newline is the last character, so the line is exactly one line;
    // an empty string would also pass here but fails the prefix check above.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    zt::JsonValue v;
    std::string error;
    EXPECT_TRUE(zt::json_parse(line.substr(sizeof kPrefix - 1), &v, &error)) << error;
    return v;
}

// Flushes, then rewinds, so the read starts at the first byte the runner wrote; it reads 4096-byte
// chunks until fread returns 0.
std::string written(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    return text;
}

TEST(ExitReport, LongMembersStayOneJsonObject) {
    // Members far beyond any fixed buffer, with quotes and escapes inside.
    std::string screens(20000, 'x');
    // Each replace swaps two characters for two, so the length stays 20000, and an escaped quote
    // sits at 0, 97, 194 and so on.
    for (size_t i = 0; i < screens.size(); i += 97) screens.replace(i, 2, "\\\"");
    // The object members are given as ready JSON text, while sync_points and stack_low are plain
    // numbers.
    CounterMembers m;
    m.sync_points = 123;
    m.stack_low = 0xFFAF1A;
    m.exported = "{\"selftest\": \"" + std::string(3000, 'e') + "\"}";
    m.memory = "{\"slow_loads\": 1}";
    m.options = "{\"lives\": \"3\"}";
    m.enhance = "{\"two_player_frames\": 1, \"two_player_step_frames\": 0, \"frame_tick_waits\": 2, \"present\": {}, "
                "\"ws\": {\"screens\": \"" + screens + "\"}}";
    m.state = "{\"sections\": [], \"section_bytes\": {}, \"bytes\": 0, \"fiber_stack_peak\": 0}";
    m.session = "false";
    m.mp = "{\"players_max\": 2}";
    m.sound = "{\"dac\": {\"m1\": {\"retimed\": 5}}}";

    // The expected order includes members this test never sets, such as dispatch_misses and
    // a7_min, so the report emits them whatever their values.
    zt::JsonValue v = parse_line(counters_line(m));
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"dispatch_misses", "interp_instructions", "stub_hits", "sync_points",
                                                  "a7_min", "stack_low", "exported", "memory", "options", "enhance",
                                                  "state", "session", "mp", "sound"}));
    EXPECT_EQ(v.find("sync_points")->text, "123");
    EXPECT_EQ(v.find("a7_min")->kind, zt::JsonValue::Kind::null);
    const zt::JsonValue* ws = v.find("enhance")->find("ws");
    ASSERT_NE(ws, nullptr);
    std::string decoded;
    // Undoes the escaping: on a backslash it takes the following character and skips both, so
    // backslash-quote-x becomes quote-x.
    for (size_t i = 0; i < screens.size(); ++i) decoded += screens[i] == '\\' ? screens[++i] : screens[i];
    EXPECT_EQ(ws->find("screens")->text, decoded);
    EXPECT_EQ(v.find("exported")->find("selftest")->text.size(), 3000u);
}

class Counters : public ::testing::Test {
protected:
    // With both options zeroed, the enhance member carries only the runner's three counters; the
    // saved values are put back in TearDown.
    void SetUp() override {
        zt::ensure_arena();
        saved_high_fps = opt_high_fps;
        saved_widescreen = opt_widescreen;
        opt_high_fps = 0;
        opt_widescreen = 0;
    }
    // Resets every global the tests change, with stack_low back to 0xFFAF1A, so test order does
    // not matter.
    void TearDown() override {
        opt_high_fps = saved_high_fps;
        opt_widescreen = saved_widescreen;
        run_sync_number = 0;
        run_stack_low = 0xFFAF1A;
        two_player_frames = two_player_step_frames = 0;
    }
    int32_t saved_high_fps, saved_widescreen;
};

TEST_F(Counters, LineOfThisRun) {
    run_sync_number = 10;
    // The report is expected to give 0xFFAF1A, the low 24 bits of 0xFFFFAF1A.
    run_stack_low = 0xFFFFAF1A;
    two_player_frames = 3;
    two_player_step_frames = 2;
    FILE* f = std::tmpfile();
    runner_write_counters(f);
    std::string line = written(f);
    std::fclose(f);

    zt::JsonValue v = parse_line(line);
    EXPECT_EQ(v.find("sync_points")->text, "10");
    EXPECT_EQ(v.find("stack_low")->text, std::to_string(0xFFAF1A));
    // high_fps off and no present log: exactly the runner's three members.
    const zt::JsonValue* enhance = v.find("enhance");
    EXPECT_EQ(enhance->keys(), (std::vector<std::string>{"two_player_frames", "two_player_step_frames", "frame_tick_waits"}));
    EXPECT_EQ(enhance->find("two_player_frames")->text, "3");
    EXPECT_EQ(enhance->find("two_player_step_frames")->text, "2");
    EXPECT_EQ(v.find("state")->keys(), (std::vector<std::string>{"sections", "section_bytes", "bytes", "fiber_stack_peak"}));
    EXPECT_EQ(v.find("session")->kind, zt::JsonValue::Kind::boolean);
    zt::JsonValue options;
    ASSERT_TRUE(zt::json_parse(options_effective_json(), &options));
    // Only the key sets are compared, so the options member must list the same options, in the
    // same order, as the effective options JSON.
    EXPECT_EQ(v.find("options")->keys(), options.keys());
    for (const char* key : {"exported", "memory", "mp", "sound"})
        EXPECT_EQ(v.find(key)->kind, zt::JsonValue::Kind::object) << key;
}

TEST_F(Counters, PresentAndWidescreenMembersWhenTheirOptionsAreOn) {
    // High fps at 120 with widescreen on adds the present and ws members after the three counters.
    opt_high_fps = 120;
    opt_widescreen = 1;
    FILE* f = std::tmpfile();
    runner_write_counters(f);
    zt::JsonValue v = parse_line(written(f));
    std::fclose(f);
    EXPECT_EQ(v.find("enhance")->keys(), (std::vector<std::string>{"two_player_frames", "two_player_step_frames",
                                                                   "frame_tick_waits", "present", "ws"}));
}

// Lost sound shows in the "sound" member; a run that lost none has the
// sound machines' own object unchanged.
TEST_F(Counters, SoundLossesAreReported) {
    // Each call writes and parses a fresh report; a report without a sound member yields an empty
    // value.
    auto sound_of = [] {
        FILE* f = std::tmpfile();
        runner_write_counters(f);
        zt::JsonValue v = parse_line(written(f));
        std::fclose(f);
        return v.find("sound") ? *v.find("sound") : zt::JsonValue{};
    };
    // Precondition: the m1 retimer has dropped nothing yet, so the first report must carry no
    // losses member.
    ASSERT_EQ(dac_retimer_m1.dropped, 0u);
    EXPECT_EQ(sound_of().find("losses"), nullptr);

    dac_retimer_m1.dropped = 3;
    zt::JsonValue sound = sound_of();
    // Cleared right after capture, so a failing assertion below cannot leave the drop count set
    // for later tests.
    dac_retimer_m1.dropped = 0;
    const zt::JsonValue* losses = sound.find("losses");
    ASSERT_NE(losses, nullptr);
    EXPECT_EQ(losses->find("dac_dropped")->text, "3");
    EXPECT_EQ(losses->find("queue_overflow")->text, "0");
}

TEST_F(Counters, RowFilesAreFlushedFirst) {
    zt::TempDir dir;
    std::string path = (dir / "sync.csv").string();
    // The file is opened with fopen and buffered, so the row written next stays unread on disk
    // until runner_write_counters flushes it.
    run_sync_csv_file = std::fopen(path.c_str(), "w");
    harness_write(run_sync_csv_file, "1,1,0,0,0,0\n");
    EXPECT_EQ(zt::read_file(path), "");
    FILE* f = std::tmpfile();
    runner_write_counters(f);
    std::fclose(f);
    EXPECT_EQ(zt::read_file(path), "1,1,0,0,0,0\n");
    // Closing and nulling the global keeps later reports from flushing a closed file.
    std::fclose(run_sync_csv_file);
    run_sync_csv_file = nullptr;
}

}  // namespace
