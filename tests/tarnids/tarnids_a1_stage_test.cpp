// Tarnids A1 played through its own entry (Scene_TarnidsA1) on the real run
// loop: the room's sprite definitions, the players in front, its music, the
// palette cycles, the exit cycle once the exit opens and the block wave a
// shot starts; and the same run across a snapshot.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/camera_record.h"
#include "game/kit/stage_calls.h"
#include "game/tarnids/tarnids_a1_data.h"
#include "game/tarnids/tarnids_a1_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"
#include "tests/tarnids/a1_fixture.h"

namespace {
namespace tarnids_a1_stage_test {

using namespace tarnids;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kProbeClass = 0x25F400;
constexpr uint32_t kProbeLevelInit = 0x3F0300;

class TarnidsA1Stage : public wk::EntryRunner {
protected:
    void SetUp() override {
        EntryRunner::SetUp();
        // A class whose level init (run as the level loop starts) notes the
        // two-player step the load left.
        if (!routines_added_) {
            fx.add(kProbeLevelInit, 0, [this](const zt::RoutineCall&) {
                step_at_run = u8(g_TwoPlayerStep);
                return 0u;
            });
            routines_added_ = true;
        }
        use_routines({fx.module()});
    }

    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kRomA1FgMap, kRomA1BgMap, kRomA1FgSegments, kRomA1ClassList,
                                      entry(Scene_TarnidsA1), zt::StageCharacter::brunok, 100);
        wk::level_class_record(0).slot(6, ObjBase_Size_addr).slot(kClassLevelStart, kProbeLevelInit).place(kProbeClass);
        s.data.classes.push_back(kProbeClass);
        a1t::put_a1_data(5);
        return s;
    }

    zt::FixtureRoutines fx;
    bool routines_added_ = false;
    int step_at_run = -1;
};

TEST_F(TarnidsA1Stage, CyclesWaveAndExitCycleRun) {
    start(stage());
    std::set<uint16_t> cycle1, exit_colours;
    std::vector<int> block2_frames;
    play(200, 150, [&](int level) {
        if (level == 2) {
            EXPECT_EQ(u32(g_SceneFrameHook), TarnidsA1_FrameHook_addr);
            const uint32_t defs[] = {u16(g_CoreElevatorSprDef), u16(g_CoreShieldsSprDef), u16(g_HoloBoltSprDef),
                                     u16(g_HologramSprDef)};
            const uint8_t lines[] = {0, 1, 3, 3};
            for (int i = 0; i < 4; ++i) {
                const uint8_t* def = g_SpriteDefs + kSpriteDefBytes * defs[i];
                EXPECT_EQ(defs[i], defs[0] + i) << i;  // loaded in this order
                EXPECT_EQ(u8(def + kRecFlags) & 3, lines[i]) << i;
            }
            EXPECT_TRUE(u8(g_Player1 + kObjSpriteFlags) & kSpriteOnTop);
            EXPECT_EQ(u8(g_TarnidsA1ExitOpen), 0u);
            EXPECT_EQ(u16(g_BgScrollFactorX), 128u);
            EXPECT_EQ(u16(g_BgScrollFactorY), 128u);
            EXPECT_EQ(u32(kA1EntryCleared), 0u);
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(u32(cam + kCamAfterSetup), 0u);  // the level loop's camera
            for (uint32_t n = 0; n < 5; ++n) EXPECT_EQ(s16(kA1WaveCounters[n]), -1) << n;
        }
        if (level == 40) zn::store16(kA1WaveStart, 0);  // a core shot
        if (level == 100) zn::store8(g_TarnidsA1ExitOpen, 1);
        cycle1.insert(u16(g_PalBase + 2 * 1));
        if (level > 100) exit_colours.insert(u16(g_PalBase + 2 * 20));
        if (level >= 40 && level < 130) block2_frames.push_back(u8(kit::scene_sprite(2) + kRecFrame));
    });
    EXPECT_EQ(step_at_run, 1);  // set at load, before the level loop's first frame
    EXPECT_TRUE(cycle1.count(0x101) && cycle1.count(0x102));
    EXPECT_TRUE(exit_colours.count(0xA04) && exit_colours.count(0xB04));
    // Block 2 ran its eight frames once and kept the last.
    std::vector<int> seen;
    for (int f : block2_frames)
        if (seen.empty() || seen.back() != f) seen.push_back(f);
    EXPECT_EQ(seen, (std::vector<int>{7, 0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(heard_count("set 0=35"), 1u) << heard;
}

TEST_F(TarnidsA1Stage, EndsAlikeAcrossASnapshot) {
    expect_same_digest([this] { start(stage()); }, 120);
    EXPECT_NE(u16(g_PalBase + 2 * 1), 0u);
}

}  // namespace tarnids_a1_stage_test
}  // namespace
