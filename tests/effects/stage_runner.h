// The world test kit, run side: a stage loaded by Level_Load and played by
// Level_Run on the real run loop (the boot cartridge's scene 0), its
// players started by Level_StartPlayers, its pads given to the run loop
// frame by frame, and readers for what a stage test asserts.  The stage's
// cartridge data is wk::StageData (tests/support/world_kit.h).
//
//   class FooStage : public wk::StageRunner {};
//   TEST_F(FooStage, PlaysThrough) {
//       wk::Stage stage{.player1 = zt::put_stage_character(zt::StageCharacter::brunok),
//                       .start_x = 160, .start_y = 150};
//       stage.data = my_stage_data();                 // maps, placements, segments, classes
//       stage.before_run = [] { Pad_InitMasks(); };  // the default pad layout
//       pads.hold(1, 10, zt::kPadRight).hold(1, 80, 0);
//       start(stage);
//       run(300, [&](int frame) {
//           if (frame % 10) return;
//           ASSERT_EQ(plane_mismatches(false), "");   // plane A shows the fg map
//           ASSERT_EQ(plane_mismatches(true), "");    // plane B the bg map
//           ASSERT_EQ(camera_outside_window(0), "");
//           ASSERT_EQ(window_mismatches(), "");       // objects in play as the windows give
//       });
//       EXPECT_EQ(sounds.take(), "play 40");
//   }
//
// Sound requests are read with a zt::SoundLog made before the frames run
// (the boot cartridge's synthetic driver logs them); digests with
// machine_digest(), snapshots with state_snapshot / state_restore (the
// runner registers the machine's and the levels' state); the 16:9 view
// with an ek::WideView (tests/effects/enemy_kit.h) made before start().
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "extensions/widescreen.h"
#include "game/engine/engine_routines.h"
#include "game/engine/level_objects.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "machine/state/digest.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runner/frames/frame_hooks.h"
#include "runner/frames/run_state.h"
#include "runner/state/state_registry.h"
#include "runtime/cpu_context.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/game_engine/level_fixture.h"
#include "tests/game_engine/levels_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/level_maps.h"
#include "tests/support/pad_script.h"
#include "tests/support/routine_harness.h"
#include "tests/support/sprite_art.h"
#include "tests/support/sound_log.h"
#include "tests/support/stage_characters.h"
#include "tests/support/world_kit.h"

namespace wk {

// What the stage routine does, in the stage Parts' order: Level_Load on
// the data, the players' classes and carried health set, Level_StartPlayers,
// the stage's own camera when it names a set-up routine (else the level
// loop makes one with none), the stage code, Level_Run.
struct Stage {
    StageData data{};
    uint32_t player1 = 0, player2 = 0;  // class records of the players started; 0 = not in play
    int16_t start_x = 160, start_y = 120;
    uint16_t objects = 24;              // object slots
    uint16_t music = 0xFFFF;            // no level music
    uint32_t camera_setup = 0;          // routine value for a stage camera; 0 = the level loop's
    std::function<void()> before_run{};  // stage code on the game fiber (hooks, sprite records);
                                         // with an entry, run before the entry
    // A game's own stage entry (a scene routine) to play instead: it loads
    // its level from its own ROM addresses (`data` placed there), starts
    // the players and runs the loop itself.  The players' classes and
    // carried health are set before it, as the scene runner leaves them.
    std::function<void()> entry{};
};

// The objects in use (in play or not) of a class, in table order from
// index 2.
inline std::vector<uint8_t*> objects_of(uint32_t cls) {
    std::vector<uint8_t*> out;
    for (uint32_t i = 2; i < et::u16(g_ObjCount); ++i) {
        uint8_t* o = zn::load_ptr(zn::load_ptr(g_ObjTable) + 4 * i);
        if (o && (et::u16(o + kObjStateWord) & kStateUse) && et::u32(o + kObjClass) == cls) out.push_back(o);
    }
    return out;
}

// A game's stage entry on a small level of its own at the entry's ROM
// addresses (a bg address of 0: none): an fg of 20 x 8 blocks without
// solid or hooked blocks and a bg of 16 x 8, a floor at y 200 across,
// player 1 as `who` started from a start mark (wk::put_start_class at
// kStartClassAt, the first class of the list) at x `start_x`, and the
// game's default pad layout.  A test adds its own classes, placements,
// segments and blocks to `data` before start().
inline constexpr uint32_t kStartClassAt = 0x25FE00;
inline Stage entry_stage(uint32_t fg_at, uint32_t bg_at, uint32_t segments_at, uint32_t classes_at,
                         std::function<void()> entry, zt::StageCharacter who = zt::StageCharacter::brunok,
                         int16_t start_x = 200) {
    Stage s{.player1 = zt::put_stage_character(who)};
    StageData& d = s.data;
    d.fg_at = fg_at, d.bg_at = bg_at, d.segments_at = segments_at, d.classes_at = classes_at;
    d.fg = zt::random_level_map(20, 8, 30, 60, fg_at);
    for (uint16_t& e : d.fg.entries) e = static_cast<uint16_t>(e & 0x87FF);
    if (bg_at) d.bg = zt::random_level_map(16, 8, 12, 30, bg_at);
    d.placements = {{.cls = 0, .x = start_x, .y = 200, .words = {1}}};
    d.segments.floor(0, 200, 640, 200);
    d.classes = {put_start_class(kStartClassAt)};
    s.entry = std::move(entry);
    s.before_run = [] { Pad_InitMasks(); };
    zn::store16(g_P1VramTile, 0x100);
    zn::store16(g_PlayerTiles, 0x80);
    return s;
}

// The players' classes and carried health as the scene runner leaves them
// before a stage: a class of 0 is a player not in play.
inline void set_players(const Stage& s) {
    const std::pair<uint8_t*, uint32_t> players[] = {{g_Player1, s.player1}, {g_Player2, s.player2}};
    uint8_t* health[] = {g_P1Health, g_P2Health};
    for (int n = 0; n < 2; ++n) {
        zn::store32(players[n].first + kObjClass, players[n].second);
        zn::store16(health[n], players[n].second ? 0x700 : 0);
    }
}

class StageRunner : public et::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        machine_set_no_pixels();  // the state and VRAM are compared, not the picture
        et::put_level_stubs();
        et::camera_class_record().slot(kCamClassRun, Cam_Run_addr).place(kRomCameraClass);
        state_registry_reset();
        machine_register_state();
        levels_register_state();
        pads = zt::PadScript();
        frame = 0;
    }
    void TearDown() override {
        run_forced_input = false;
        run_forced_pads = 0;
        state_registry_reset();
    }

    // Places the stage's data and makes it scene 0's work: it loads and
    // starts on the first frames that run().
    void start(const Stage& stage) {
        stage.data.place();
        const zt::LevelMap* bg = stage.data.bg_at ? &stage.data.bg : nullptr;
        reference_ = zt::expected_load(stage.data.fg, bg);
        stage_ = stage;
        scene = [this] { play_stage(stage_); };
    }

    // `frames` frames of the run loop, each with the pads the script gives
    // for it; `each` after every frame with the frame's number from 0.
    void run(int frames, const std::function<void(int)>& each = {}) {
        for (int i = 0; i < frames; ++i, ++frame) {
            runner_force_input(uint64_t{pads.held_at(1, frame)} | uint64_t{pads.held_at(2, frame)} << 16);
            machine_run_frame();
            if (each) each(frame);
            if (testing::Test::HasFatalFailure()) return;
        }
    }

    // --- Readers ------------------------------------------------------------------------------

    // Plane A (bg = false) or B against the map the stage gave, over the
    // cells the streaming keeps: empty when every cell shows its map.
    std::string plane_mismatches(bool bg) const {
        zt::PlaneMap want = bg ? reference_.bg : reference_.fg;
        want.attr = zt::plane_map_in_memory(bg).attr;  // the palette line and priority Level_Load chose
        const bool narrow = ws_activation_reach() == 0 &&
                            (bg ? !et::u8(g_BgWrapX) && et::u8(g_BgNarrow) : et::u8(g_MapStreamNarrow));
        return zt::plane_mismatches(machine.vdp.vram, bg ? kPlaneB : kPlaneA, want,
                                    zt::streamed_window(bg, narrow ? 44 : 64));
    }

    // The cells of plane A (bg = false) or B that the 320 x 224 view shows
    // at the plane's scroll position, against the map the stage gave:
    // empty when the view shows its map.  Unlike plane_mismatches this
    // holds whether or not the window followed the view.
    std::string view_mismatches(bool bg) const {
        zt::PlaneMap want = bg ? reference_.bg : reference_.fg;
        want.attr = zt::plane_map_in_memory(bg).attr;
        zt::PlaneWindow view = zt::view_window(et::s16(bg ? g_BgScrollX : g_FgScrollX),
                                               et::s16(bg ? g_BgScrollY : g_FgScrollY));
        const zt::PlaneWindow streamed = zt::streamed_window(bg, 64);
        view.adj_x = streamed.adj_x;
        view.adj_y = streamed.adj_y;
        return zt::plane_mismatches(machine.vdp.vram, bg ? kPlaneB : kPlaneA, want, view);
    }

    // The followed object against the camera's follow window (+60 to +62
    // across, +64 to +66 down, screen pixels), widened by `slack` pixels;
    // an axis whose camera stands at a level limit is not checked.
    static std::string camera_outside_window(int slack) {
        const uint8_t* c = zn::load_ptr(g_Camera);
        if (!c) return "no camera";
        const uint8_t* target = zn::load_ptr(c + kCamTarget);
        if (!target) return "";
        const int cx = et::s16(g_CameraX), cy = et::s16(g_CameraY);
        const int sx = (static_cast<int32_t>(et::u32(target + kObjX)) >> 8) - cx;
        const int sy = (static_cast<int32_t>(et::u32(target + kObjY)) >> 8) - cy;
        std::ostringstream out;
        if (cx > cam_wide_min_x() && cx < cam_wide_max_x() &&
            (sx < et::s16(c + kCamWinLeft) - slack || sx > et::s16(c + kCamWinRight) + slack))
            out << "x " << sx << " outside " << et::s16(c + kCamWinLeft) << ".." << et::s16(c + kCamWinRight) << " ";
        if (cy > et::s16(g_CamMinY) && cy < et::s16(g_CamMaxY) &&
            (sy < et::s16(c + kCamWinTop) - slack || sy > et::s16(c + kCamWinBottom) + slack))
            out << "y " << sy << " outside " << et::s16(c + kCamWinTop) << ".." << et::s16(c + kCamWinBottom);
        return out.str();
    }

    // Object table entry i (0 and 1 are the players' slots).
    static uint8_t* object(uint32_t i) { return zn::load_ptr(zn::load_ptr(g_ObjTable) + 4 * i); }
    // The table indexes, from 2 up, of the objects in play.
    static std::set<uint32_t> objects_in_play() {
        std::set<uint32_t> in;
        for (uint32_t i = 2; i < et::u16(g_ObjCount); ++i)
            if (object(i) && obj_in_play(object(i))) in.insert(i);
        return in;
    }

    // Objects whose play status the activation windows contradict: one in
    // play beyond the deactivate window or one out of play inside the
    // activate window.  The level frame tests before the objects and the
    // camera move, so each side has a margin of `slack` pixels plus the
    // object's own step.  Objects the windows do not govern (attached,
    // always in play, dying) are skipped.  Empty when all agree.
    static std::string window_mismatches(int slack = 8) {
        std::ostringstream out;
        const int cx = et::s16(g_CameraX), cy = et::s16(g_CameraY);
        for (uint32_t i = 2; i < et::u16(g_ObjCount); ++i) {
            const uint8_t* o = object(i);
            if (!o || (et::u16(o + kObjStateWord) & kStateUse) == 0) continue;
            const uint16_t kind = static_cast<uint16_t>(et::u16(o + kObjKind));
            if (et::u8(o + kObjParent) != kNoIndex || (kind & (kKindAlwaysInPlay | kKindNoMapCollision))) continue;
            const int dx = (static_cast<int32_t>(et::u32(o + kObjX)) >> 8) - cx;
            const int dy = (static_cast<int32_t>(et::u32(o + kObjY)) >> 8) - cy;
            const auto inside = [&](const uint8_t* l, const uint8_t* r, const uint8_t* t, const uint8_t* b,
                                    int slack_x, int slack_y) {
                const bool in_x = (kind & kKindNoWindowX) || (dx >= et::s16(l) - slack_x && dx <= et::s16(r) + slack_x);
                const bool in_y = (kind & kKindNoWindowY) || (dy >= et::s16(t) - slack_y && dy <= et::s16(b) + slack_y);
                return in_x && in_y;
            };
            if (obj_in_play(o)) {
                const int step_x = std::abs(et::s16(o + kObjSpeedX)) / 256 + 1 + slack;
                const int step_y = std::abs(et::s16(o + kObjSpeedY)) / 256 + 1 + slack;
                if (!inside(g_DeactWinLeft, g_DeactWinRight, g_DeactWinTop, g_DeactWinBottom, step_x, step_y))
                    out << "object " << i << " in play at " << dx << ", " << dy << " from the camera; ";
            } else if (inside(g_ActWinLeft, g_ActWinRight, g_ActWinTop, g_ActWinBottom, -slack, -slack)) {
                out << "object " << i << " out of play at " << dx << ", " << dy << " from the camera; ";
            }
        }
        return out.str();
    }

    // Two runs, and a run restored from a snapshot taken in the middle (or
    // after `snapshot_at` frames), end with the same digest; `begin` starts
    // the stage (SetUp runs again before each run).
    void expect_same_digest(const std::function<void()>& begin, int frames, int snapshot_at = -1) {
        const int at = snapshot_at < 0 ? frames / 2 : snapshot_at;
        SetUp();
        begin();
        run(frames);
        const uint64_t digest = machine_digest();
        SetUp();
        begin();
        run(at);
        Snapshot middle;
        state_snapshot(middle);
        run(snapshot_at < 0 ? frames / 4 : (frames - at) / 2);
        state_restore(middle, nullptr);
        frame = at;
        run(frames - at);
        EXPECT_EQ(machine_digest(), digest);
    }

    zt::PadScript pads;  // the buttons players 1 and 2 hold, by frame from start()
    int frame = 0;       // frames run since start()

private:
    static void play_stage(const Stage& s) {
        if (s.entry) {
            set_players(s);
            if (s.before_run) s.before_run();
            s.entry();
            return;
        }
        const StageData& d = s.data;
        uint8_t* fg = zn::host(d.fg_at);
        uint8_t* bg = d.bg_at ? zn::host(d.bg_at) : nullptr;
        Level_Load(fg, fg, bg, bg, d.segments_at ? zn::host(d.segments_at) : nullptr, nullptr, 0, 0, 1, 0,
                   s.objects, s.music, 7, 7, 0, d.classes_at);
        set_players(s);
        Level_StartPlayers(s.start_x, s.start_y);
        if (s.camera_setup) {
            zn::RoutineCell setup;
            zn::store32(setup.bytes, s.camera_setup);
            zn::store_addr32(g_Camera, Cam_Create(zn::host(kRomCameraClass), &setup));
        }
        if (s.before_run) s.before_run();
        Level_Run();
    }

    Stage stage_;
    zt::LoadedMaps reference_;
};

// A stage entry played on the runner with what its tests look at around
// it: A7 before and after the entry, whether it returned, and the driver's
// log of the whole run.
//
//   start(entry_stage(kFg, kBg, kSegs, kClasses, entry(Scene_Foo)));
//   play(300, 200, [&](int level_frame) { ... });   // the level ends at 200
//   EXPECT_EQ(heard_count("play 37"), 1u);
class EntryRunner : public StageRunner {
protected:
    // The entry, with A7 noted around it.
    template <class Entry>
    std::function<void()> entry(Entry routine) {
        return [this, routine] {
            a7_before = zn::a7_get();
            routine();
            a7_after = zn::a7_get();
            returned = true;
        };
    }
    // `frames` frames; `each` with the level frame while the entry runs;
    // the exit timer set at level frame `exit_at`.  The entry must have
    // returned with A7 where it was.
    void play(int frames, int exit_at, const std::function<void(int)>& each) {
        zt::SoundLog sounds;
        run(frames, [&](int) {
            heard += sounds.take() + ";";
            const int level = static_cast<int>(et::u16(g_LevelFrame));
            if (!returned && each) each(level);
            if (level == exit_at) zn::store16(g_SceneExitTimer, 1);
        });
        EXPECT_TRUE(returned);
        EXPECT_EQ(a7_after, a7_before);
    }
    // How often `what` stands in the driver's log.
    size_t heard_count(const std::string& what) const {
        size_t n = 0;
        for (size_t at = heard.find(what); at != std::string::npos; at = heard.find(what, at + 1)) ++n;
        return n;
    }

    std::string heard;  // the driver's log, a ';' after each frame
    bool returned = false;
    uint32_t a7_before = 0, a7_after = 1;
};

// --- Scripted fights ---------------------------------------------------------------------
// A stage's fixture gunner stands for the players' attacks (and whatever
// else a scripted run needs done on the game fiber): a level class whose
// create is
//
//   fx.add(kGunnerCreate, 4, [](const zt::RoutineCall& c) { wk::create_gunner(c, kGunnerState, 2); return 0u; });
//
// and whose state routine is the test's.  Its counters and flags live in
// its own object, `words` words from kGunnerWords on, so that snapshots
// carry them.

inline constexpr uint32_t kGunnerWords = 140;

// The root create with the spawn's four arguments, then `state` as its
// state routine, a kind that neither attacks, is hit nor leaves play, and
// its words cleared.
inline void create_gunner(const zt::RoutineCall& create, uint32_t state, uint32_t words = 1) {
    uint8_t* o = create.ptr(0);
    ObjBase_Create(o, create.value(1), create.value(2), create.args[3]);
    zn::store32(o + kObjStateRoutine, state);
    zn::store16(o + kObjKind, kKindNoAttack | kKindNoBody | kKindAlwaysInPlay);
    for (uint32_t w = 0; w < words; ++w) zn::store16(o + kGunnerWords + 2 * w, 0);
}

// Object table entry i (0 and 1 are the players' slots).
inline uint8_t* table_object(uint32_t i) { return zn::load_ptr(zn::load_ptr(g_ObjTable) + 4 * i); }

// The first object in use of class `cls` in the table (from entry 2 on),
// or null.
inline uint8_t* first_of_class(uint32_t cls) {
    for (uint32_t i = 2; i < et::u16(g_ObjCount); ++i) {
        uint8_t* o = table_object(i);
        if (o && (et::u16(o + kObjStateWord) & kStateUse) && et::u32(o + kObjClass) == cls) return o;
    }
    return nullptr;
}

// A hurt through the victim's class slot +38: (victim, by, 5, damage, a, 0).
inline void hurt(uint8_t* victim, uint8_t* by, int8_t damage, int16_t a = 0) {
    call_routine(class_routine(victim, kClassTakeDamage), victim, by, int32_t{5}, int32_t{damage}, int32_t{a},
                 int32_t{0});
}

// A state routine's name from `names`, else its value as "$hex".
inline std::string state_name(const std::map<uint32_t, std::string>& names, uint32_t value) {
    const auto it = names.find(value);
    if (it != names.end()) return it->second;
    std::ostringstream out;
    out << "$" << std::hex << value;
    return out.str();
}

// The console without the run loop, for a benchmark or test that calls a
// stage's routines directly: game memory cleared, the VDP in mode 5, the
// sprite tables, the sound driver started, interrupts allowed, A7 at the
// level stack, and the game's routines with `fx` installed.
inline void bare_console(zt::FixtureRoutines& fx) {
    zt::reset_game_memory();
    et::reset_console();
    et::vdp_mode5();
    zt::put_sprite_tables();
    et::start_sound_driver();
    machine_set_sr(0x2000);
    fx.install();
    zn::a7_set(et::kLevelStack);
}

// A stage entry's data placed on the console of bare_console, with the
// loader's stubs, the camera class and the players' classes, and the
// stage's code before the entry run: what a benchmark plays with
// time_level_frames.
inline void place_bare_stage(const Stage& s) {
    // What the scene runner leaves for a level.
    zn::store32(g_ScenePreLoadHook, Level_NoHook_addr);
    zn::store32(g_ScenePostLoadHook, Level_NoHook_addr);
    zn::store16(g_VramTileLimit, 0x700);
    et::put_level_stubs();
    et::camera_class_record().slot(kCamClassRun, Cam_Run_addr).place(kRomCameraClass);
    s.data.place();
    set_players(s);
    if (s.before_run) s.before_run();
}

// A stage entry played on this thread with its frame waits stubbed, as a
// benchmark times it: `entry` runs (the stage data placed and the console
// made by the caller) until `frames` level frames have passed, and the
// result is the mean wall time of one level frame in microseconds (the
// time between two frame waits one level frame apart).  `each` runs at
// every frame wait with the level frame; it may stand in for the stage's
// objects.
inline double time_level_frames(const std::function<void()>& entry, int frames,
                                const std::function<void(int)>& each = {}) {
    using Clock = std::chrono::steady_clock;
    int timed = 0, last_level = -1;
    double total = 0;
    Clock::time_point last{};
    zt::FrameWaitStub waits([&] {
        const Clock::time_point now = Clock::now();
        const int level = static_cast<int>(et::u16(g_LevelFrame));
        if (timed < frames && last_level >= 1 && level == last_level + 1) {
            total += std::chrono::duration<double, std::micro>(now - last).count();
            if (++timed == frames) zn::store16(g_SceneExitTimer, 1);
        }
        if (each) each(level);
        // No machine frame runs, so no V-blank comes: the game's copy of
        // register 1 says the display is off, so that the wait's body does
        // not poll for one, and the fade-out after the timed frames (which
        // the V-blank steps) ends at once.
        zn::store16(g_VdpReg1, zn::load16(g_VdpReg1) & ~0x40u);
        if (timed == frames) zn::store8(g_PalFadeActive, 0);
        last_level = level;
        last = Clock::now();
    });
    entry();
    return timed ? total / timed : 0;
}

}  // namespace wk
