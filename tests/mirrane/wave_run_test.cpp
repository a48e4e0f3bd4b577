// The wave phase of Mirrane A5 played through the stage's own entry on the
// real run loop, from the scene words as the end of the boss fight leaves
// them: two maker kills start the phase, a synthetic maker list drops pods
// of three characters that fall, bounce and hatch their copies, and the
// copies' own step (a fixture, so that the phase does not wait on the
// copies' states) starts and ends duels, makes four more copies and
// expires all seven, the ferrox copy among them, which ends the phase.
#include <set>

#include "game/enemies/bio_data.h"
#include "game/engine/levels_data.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/mirrane/mirrane_copies_data.h"
#include "game/mirrane/mirrane_copies_routines.h"
#include "game/mirrane/mirrane_copy_states_routines.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/mirrane/skrith_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/game_objects.h"
#include "tests/support/sprite_art.h"

namespace {

using namespace copies;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kBossEnd = 0x3F0000, kCamPhase = 0x3F0010, kHeapAsk = 0x3F0020, kCopyStep = 0x3F0030,
                   kDummyUpdate = 0x3F0040, kPodParentCreate = 0x3F0050;
constexpr uint32_t kRoot = 0x25E000, kPodParent = 0x25E100, kDummyClass = 0x25E200;
constexpr uint32_t kChain = 0xFF9600;
constexpr uint32_t kInits[kCharacterCount] = {EvilBrunok_Init_addr,  EvilOptrel_Init_addr, EvilTessan_Init_addr,
                                              EvilFerrox_Init_addr,  EvilPorvine_Init_addr, EvilMindra_Init_addr,
                                              EvilVarko_Init_addr};

// The scripted frames (level frames).
constexpr int kFirstMakerKill = 10, kSecondMakerKill = 14;
constexpr int kBrunokDuel = 50, kBrunokDies = 70, kFerroxDuel = 110, kFerroxDies = 125, kMoreCopies = 175,
              kVarkoDies = 180, kOthersDie = 190;  // one every 5 frames from here
constexpr int kMakerX = 200, kMakerY = 100, kFloor = 200;

uint16_t level_frame() { return u16(g_LevelFrame); }

// The copies' step: duels started and ended and copies expired at fixed
// level frames, so that a run restored from a snapshot does the same.
uint32_t copy_step(const zt::RoutineCall& c) {
    uint8_t* copy = c.ptr(0);
    const int f = level_frame();
    switch (Mirrane_CharacterOf(copy)) {
        case kCharBrunok:
            if (f == kBrunokDuel) MirraneWave_DuelStart(copy);
            if (f == kBrunokDies) kit::call_slot(copy, kClassExpire);
            break;
        case kCharFerrox:
            if (f == kFerroxDuel) MirraneWave_DuelStart(copy);
            if (f == kFerroxDies) kit::call_slot(copy, kClassExpire);
            break;
        case kCharVarko:
            if (f == kMoreCopies) {
                uint8_t* rec = zn::host(0xFF9700);
                for (uint16_t n : {kCharOptrel, kCharTessan, kCharPorvine, kCharMindra}) {
                    for (int i = 0; i < 16; ++i) zn::store8(rec + i, 0);
                    zn::store16(rec + kPlaceX, static_cast<uint16_t>(160 + 20 * n));
                    zn::store16(rec + kPlaceY, kFloor);
                    zn::store16(rec + kPlaceCharacter, n);
                    Mirrane_SpawnCopy(rec, nullptr);
                }
            }
            if (f == kVarkoDies) kit::call_slot(copy, kClassExpire);
            break;
        default: {
            const int order = Mirrane_CharacterOf(copy) == kCharOptrel    ? 0
                              : Mirrane_CharacterOf(copy) == kCharTessan  ? 1
                              : Mirrane_CharacterOf(copy) == kCharPorvine ? 2
                                                                          : 3;
            if (f == kOthersDie + 5 * order) kit::call_slot(copy, kClassExpire);
        }
    }
    return 0;
}

class WaveRun : public wk::EntryRunner {
protected:
    WaveRun() {
        fx.add(kBossEnd, 5,
               [](const zt::RoutineCall&) {
                   // What the boss's defeat and the claw pair leave: the
                   // spawn scan on again, the arm hidden, the stage's scroll
                   // ended, the gate and pass hooks cleared.
                   zn::store8(g_SpawnEnabled, 1);
                   zn::store16(g_SceneVar3B10, 255);
                   zn::or16(g_SceneVar3B0C, 0x0080);
                   zn::store32(g_SegTypeHooks + 4 * 21, 0);
                   zn::store32(g_SegTypeHooks + 4 * 26, 0);
                   // The camera as the end of the stage's scroll leaves it:
                   // the engine's update with the claws' apply step.
                   uint8_t* cam = zn::load_ptr(g_Camera);
                   zn::store32(cam + kCamFrame, 0x004412);
                   zn::store32(cam + kCamApply, SkrithClaw_CamApply_addr);
                   zn::store32(cam + kCamShake, 0);
                   zn::store32(cam + kCamAfterSetup, 0);
                   zn::store16(cam + kCamX, u16(g_CameraX));
                   zn::store16(cam + kCamY, u16(g_CameraY));
                   MirraneWave_CamRelease(cam);
                   return 0u;
               })
            .add(kCamPhase, 1, [this](const zt::RoutineCall&) {
                phase_started_at = level_frame();
                return 0u;
            })
            .answer(kHeapAsk, 0, 60)
            .add(kCopyStep, 1, copy_step)
            .add(kDummyUpdate, 1,
                 [](const zt::RoutineCall& c) {
                     const int f = level_frame();
                     const bool first = u16(c.ptr(0) + kObjStartX) < 250;
                     if (f >= (first ? kFirstMakerKill : kSecondMakerKill)) MirraneWave_CountMakerKill(c.ptr(0));
                     return 0u;
                 })
            .add(kPodParentCreate, 4, [](const zt::RoutineCall& c) {
                ObjBase_Create(c.ptr(0), c.value(1), c.value(2), c.args[3]);
                zn::store32(c.ptr(0) + 146, kChain);
                return 0u;
            });
    }
    void SetUp() override {
        EntryRunner::SetUp();
        phase_started_at = -1;
        use_routines({fx.module()});
        put_records();
    }

    void put_records() {
        wk::level_class_record().slot(kClassSpawn, kBossEnd).place(mirrane::kRomSkrithBoss);
        wk::root_class_record(0, Obj_Remove_addr).slot(kClassFrame, Obj_SetFrame_addr).place(kRoot);
        wk::root_class_record(0, Obj_Remove_addr).place(kRomPlainObject);  // the collapse's rocks
        wk::level_class_record(MirraneMaker_Init_addr).parent(kRoot).place(kRomMakerClass);
        wk::level_class_record()
            .slot(kClassUpdate, kDummyUpdate)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kDummyClass);
        // The copies over the base over the root.
        const auto copy_record = [](uint32_t parent, uint32_t create) {
            return wk::root_class_record(create, MirraneCopy_Expire_addr)
                .parent(parent)
                .slot(kClassUpdate, MirraneCopy_Update_addr)
                .slot(kClassMotion, MirraneCopy_Move_addr)
                .slot(kClassTakeDamage, MirraneCopy_Hurt_addr)
                .slot(kClassDeactivate, MirraneCopy_Leave_addr)
                .slot(kClassFrame, Obj_SetFrame_addr)
                .slot(kClassCopyStep, kCopyStep);
        };
        copy_record(kRoot, MirraneCopy_Init_addr).place(kRomCopyClass);
        for (int i = 0; i < kCharacterCount; ++i) copy_record(kRomCopyClass, kInits[i]).place(kCharacters[i].copy);
        static wk::JumpLists lists;
        for (uint32_t own : {kRomCopyOwnTable, kCopyLooks[0].own, kCopyLooks[1].own, kCopyLooks[2].own,
                             kCopyLooks[3].own, kCopyLooks[4].own, kCopyLooks[5].own, kCopyLooks[6].own}) {
            const uint32_t list = own == kRomCopyOwnTable ? own + 0x1000 : own + 0x40;
            lists.put(list, {MirraneCopy_StateAwaitPlayers_addr});
            et::rom_put_words(own + kOwnMainList, {static_cast<uint16_t>(list - own), static_cast<uint16_t>(list - own)});
        }
        // The pod over a chain owner whose create gives it the ball list.
        wk::root_class_record(kPodParentCreate, Obj_Remove_addr).parent(kRoot).place(kPodParent);
        wk::root_class_record(MirranePod_Init_addr, Obj_Remove_addr)
            .parent(kPodParent)
            .slot(kClassMotion, MirranePod_Step_addr)
            .place(kRomPodClass);
        et::set16(zn::host(kChain), 2);
        lists.put(kRomPodList, {MirranePod_StateHatch_addr});
        lists.put(kRomMakerList, {MirraneMaker_DropBrunok_addr, MirraneMaker_StatePause_addr, MirraneMaker_DropFerrox_addr,
                                  MirraneMaker_StatePause_addr, MirraneMaker_DropVarko_addr, MirraneMaker_StateHold_addr});
        for (uint32_t at : {kRomShockwaveArt, kRomHitParticleArt, kRomFlySkrithArt, kRomBioFlameArt})
            zt::FrameTable(24).frame({}).place(at);
        et::rom_put_words(kRomHeapSizeRoutine, {static_cast<uint16_t>(kHeapAsk >> 16), static_cast<uint16_t>(kHeapAsk)});
        et::rom_put_words(kRomCamPhaseRoutine, {static_cast<uint16_t>(kCamPhase >> 16), static_cast<uint16_t>(kCamPhase)});
        wk::put_jump_stub(0x001632, MirraneA5_SegHookPass_addr);
        wk::put_jump_stub(0x004412, Cam_Update_addr);
    }

    void begin() {
        using namespace mirrane;
        wk::Stage s = wk::entry_stage(kRomA5Fg, kRomA5Bg, kRomA5Segments, kRomA5Classes, entry(Scene_MirraneA5));
        s.data.classes.push_back(kRomMakerClass);
        s.data.classes.push_back(kDummyClass);
        s.data.classes.push_back(kRomSkrithBoss);
        s.data.placements.push_back({.cls = 1, .x = kMakerX, .y = kMakerY});
        s.data.placements.push_back({.cls = 2, .x = 180, .y = 150});
        s.data.placements.push_back({.cls = 2, .x = 260, .y = 150});
        s.data.placements.push_back({.cls = 3, .x = 400, .y = 150});
        et::rom_put(kRomA5FgTiles, wk::level_descriptor(s.data.fg, s.data.fg_colour, s.data.placements));
        start(s);
    }

    // The objects in play of a class.
    static std::vector<uint8_t*> of_class(uint32_t cls) {
        std::vector<uint8_t*> out;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
            if (uint8_t* o = object(i); o && (u16(o + kObjStateWord) & kStateUse) && u32(o + kObjClass) == cls)
                out.push_back(o);
        return out;
    }
    static int copies_in_play() {
        int n = 0;
        for (const Character& c : kCharacters) n += static_cast<int>(of_class(c.copy).size());
        return n;
    }

    zt::FixtureRoutines fx;
    int phase_started_at = -1;
};

// The phase's key frames against a hand-made table of the states.
TEST_F(WaveRun, TwoMakerKillsStartThePhaseAndSevenExpiriesEndIt) {
    begin();
    struct Key {
        int frame;
        uint16_t maker_kills, wave_kills;
        int pods, copies;
        int duel;  // -1: not looked at
        uint32_t frame_hook;
    };
    const uint32_t a5 = MirraneA5_FrameHook_addr, wave = MirraneWave_FrameHook_addr,
                   collapse = MirraneWave_CollapseFrame_addr;
    const Key keys[] = {
        // Before the phase g_SceneVar3B08 holds an art index of the stage's.
        {5, 0, 0, 0, 0, -1, a5},
        {kSecondMakerKill + 5, 2, 0, 1, 0, 0, wave},  // the first pod falls
        {kBrunokDuel + 1, 2, 0, 0, 1, 1, wave},
        {kBrunokDies + 1, 2, 1, 0, 0, 0, wave},
        {kFerroxDuel + 1, 2, 1, 0, 1, 1, wave},
        {kFerroxDies + 1, 2, 1, 0, 0, 0, wave},
        {kMoreCopies + 1, 2, 1, 0, 5, 0, wave},
        {kVarkoDies + 1, 2, 2, 0, 4, 0, wave},
        {kOthersDie + 16, 2, 6, 0, 0, 0, collapse},
    };
    int exit_set_at = -1, timer_at_end = -1, duel_frames_seen = 0;
    bool shook = false;
    int pods_dropped = 0;
    size_t pods_before = 0;
    // The exit timer is cut short at level frame 230 so that the level ends.
    play(280, 230, [&](int level) {
        const size_t pods = of_class(kRomPodClass).size();
        if (pods > pods_before) pods_dropped += static_cast<int>(pods - pods_before);
        pods_before = pods;
        if (exit_set_at < 0 && u16(g_SceneExitTimer)) exit_set_at = level;
        if (level == 229) timer_at_end = u16(g_SceneExitTimer);
        if (level > kBrunokDuel + 1 && level < kBrunokDies) {
            // The duel camera holds the view inside the arena's limits.
            const uint8_t* cam = zn::load_ptr(g_Camera);
            const int cx = s16(cam + kCamX);
            if (cx < s16(g_SceneVar3B0A) + 6 || cx > std::max(s16(g_SceneVar3B0E) - 6, s16(g_SceneVar3B0A) + 6))
                ADD_FAILURE() << "camera x " << cx << " outside the arena at " << level;
            duel_frames_seen++;
        }
        if (exit_set_at >= 0 && u32(g_CamShake) >= kRomRockShake && u32(g_CamShake) < kRomRockShake + 64) shook = true;
        for (const Key& k : keys) {
            if (level != k.frame) continue;
            SCOPED_TRACE(k.frame);
            EXPECT_EQ(u16(g_MirraneMakerKills), k.maker_kills);
            EXPECT_EQ(u16(g_MirraneWaveKills), k.wave_kills);
            EXPECT_EQ(static_cast<int>(of_class(kRomPodClass).size()), k.pods);
            EXPECT_EQ(copies_in_play(), k.copies);
            if (k.duel >= 0) { EXPECT_EQ(u16(g_SceneVar3B08) & kDuelRuns, k.duel); }
            EXPECT_EQ(u32(g_SceneFrameHook), k.frame_hook);
            if (k.duel == 1) {
                const uint8_t* cam = zn::load_ptr(g_Camera);
                EXPECT_EQ(u32(cam + kCamMode), MirraneWave_CamFollow_addr);
                EXPECT_EQ(u8(g_SpawnEnabled), 0u);
            }
            EXPECT_EQ(plane_mismatches(false), "");
        }
    });
    // The phase started once, on the frame after the second kill.
    EXPECT_EQ(phase_started_at, kSecondMakerKill + 1);
    EXPECT_EQ(pods_dropped, 3);
    // The duel music of brunok (1) and of ferrox (3).
    EXPECT_EQ(heard_count("set 18=1, stop 116, play 116"), 1u) << heard;
    EXPECT_EQ(heard_count("set 18=3, stop 116, play 116"), 1u) << heard;
    // The sixth counted kill (the last copy's) ends the phase.
    EXPECT_EQ(exit_set_at, kOthersDie + 15);
    EXPECT_EQ(timer_at_end, 600 - (229 - exit_set_at));
    EXPECT_TRUE(shook);  // the collapse's rocks shake the camera
    EXPECT_EQ(duel_frames_seen, kBrunokDies - kBrunokDuel - 2);
}

TEST_F(WaveRun, EndsAlikeAcrossASnapshot) { expect_same_digest([this] { begin(); }, 240); }

}  // namespace
