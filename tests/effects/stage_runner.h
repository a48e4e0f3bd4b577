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

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "extensions/widescreen.h"
#include "game/engine/level_objects.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/tilemap_data.h"
#include "machine/digest.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runner/frame_hooks.h"
#include "runner/run_state.h"
#include "runner/state_registry.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/game_engine/level_fixture.h"
#include "tests/game_engine/levels_fixture.h"
#include "tests/support/level_maps.h"
#include "tests/support/pad_script.h"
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
    std::function<void()> before_run{};  // stage code on the game fiber (hooks, sprite records)
};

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
            if (et::u8(o + kObjParent) != kNoIndex || (kind & (kKindAlwaysInPlay | kKindDying))) continue;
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

    zt::PadScript pads;  // the buttons players 1 and 2 hold, by frame from start()
    int frame = 0;       // frames run since start()

private:
    static void play_stage(const Stage& s) {
        const StageData& d = s.data;
        uint8_t* fg = zn::host(d.fg_at);
        uint8_t* bg = d.bg_at ? zn::host(d.bg_at) : nullptr;
        Level_Load(fg, fg, bg, bg, d.segments_at ? zn::host(d.segments_at) : nullptr, nullptr, 0, 0, 1, 0,
                   s.objects, s.music, 7, 7, 0, d.classes_at);
        const std::pair<uint8_t*, uint32_t> players[] = {{g_Player1, s.player1}, {g_Player2, s.player2}};
        uint8_t* health[] = {g_P1Health, g_P2Health};
        for (int n = 0; n < 2; ++n) {
            zn::store32(players[n].first + kObjClass, players[n].second);
            zn::store16(health[n], players[n].second ? 0x700 : 0);
        }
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

}  // namespace wk
