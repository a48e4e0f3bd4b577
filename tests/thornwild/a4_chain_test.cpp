// The whole A4 fight played through the stage's entry on the real run loop:
// the first form placed in the arena, a fixture gunner that hits whichever
// form is the camera's focus once it can be hit (8 points for the first
// form, 4 for the next three, the health left for the tendril boss), form
// parents whose hurt counts the health down and calls the form's defeat,
// the real ball formations on short lists, and two standing players.  The
// chain runs BossHulk -> BossLeaper -> BossCore -> BioGunner -> formation
// -> tendril boss -> its change of line to the ceiling, carried by its
// formation -> the hit there -> back to the floor the same way -> death ->
// the formation's wave -> ball bursts, and the stage ends through the exit
// timer of 240 with no focus creature; a second run and a run restored
// from a snapshot taken during the tendril boss end with the same digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bio_data.h"
#include "game/enemies/bio_balls_list.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/containers_data.h"
#include "game/enemies/containers_routines.h"
#include "game/enemies/debris_data.h"
#include "game/enemies/effects_data.h"
#include "game/engine/sprite_list.h"
#include "game/kit/camera_record.h"
#include "game/thornwild/a4_forms_data.h"
#include "game/thornwild/a4_forms_routines.h"
#include "game/thornwild/bio_gunner_data.h"
#include "game/thornwild/bio_gunner_routines.h"
#include "game/thornwild/tendril_boss_calls.h"
#include "game/thornwild/tendril_boss_data.h"
#include "game/thornwild/tendril_boss_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"
#include "game/thornwild/thornwild_a3a4_routines.h"
#include "tests/effects/enemy_kit.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"
#include "tests/thornwild/tendril_classes.h"

namespace {
namespace a4_chain_test {

using namespace thornwild;
using et::s16;
using et::u16;
using et::u32;
using et::u8;
using zn::s32;

constexpr uint32_t kGunnerCreate = 0x3F0140, kGunnerState = 0x3F0150, kFormHurt = 0x3F0160;
constexpr uint32_t kRootClass = 0x25FA00, kFormParent = 0x25FB00, kGunnerClass = 0x25FC00;

using Point = std::pair<int, int>;

// The balls a formation's chain shows: its entries up to the first unset
// one, the balls' top-left corners in the level.
std::vector<Point> chain_shown(uint8_t* balls) {
    std::vector<Point> out;
    uint8_t* list = bio::chain(balls);
    for (int32_t i = 0; list && i < bio::ball_count(list) && !bio::unset(bio::ball(list, i)); ++i)
        out.emplace_back(s16(bio::ball(list, i) + kBallX), s16(bio::ball(list, i) + kBallY));
    return out;
}

// The 2 x 2-cell sprites of the frame's sprite list that carry the
// formation's tile, palette line and front priority, as level points.
std::vector<Point> balls_in_sprite_list(const uint8_t* balls) {
    const SpriteList sprites = sprite_list();
    const uint16_t attribute =
        static_cast<uint16_t>(u16(balls + kObjTile) | (u8(balls + kObjSpriteFlags) & 3) << 13 | 0x8000);
    std::vector<Point> out;
    if (zn::load_ptr(g_SprWritePtr) == sprites.entry(sprites.cap + 1)) return out;  // nothing drawn
    for (uint32_t i = 0; i <= u16(g_SprIndex); ++i) {
        const uint8_t* e = sprites.entry(i);
        if (u8(e + 2) == 5 && u16(e + 4) == attribute)
            out.emplace_back(u16(e + 6) - 128 + s16(g_CameraX), u16(e) - 128 + s16(g_CameraY));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What the fixture gunner hits a form with, by its class.
int8_t damage_for(uint32_t cls) {
    if (cls == a4_forms::kRomHulkClass) return 8;
    if (cls == kRomTendrilBossClass) return static_cast<int8_t>(s16(kA4BossHealth));
    return 4;
}

// The form the camera frames, once it is in play, in both hit lists and
// past its hurt time, is hit; the tendril boss once it hangs from the
// ceiling and shows itself there.
uint32_t gunner(uint8_t* g) {
    uint8_t* form = zn::load_ptr(kA4FocusCreature);
    if (!form || (u16(form + kObjStateWord) & kStateUse) != kStateInPlay) return 0;
    const uint32_t cls = u32(form + kObjClass);
    if (cls == kRomTendrilBossClass && (!hanging(form) || u8(form + kObjFrame) == kNoIndex)) return 0;
    if ((u16(form + kObjKind) & (kKindNoAttack | kKindNoBody)) || s16(form + kObjHitCooldown) != 0 ||
        s16(form + kObjHealth) <= 0)
        return 0;
    wk::hurt(form, g, damage_for(cls));
    return 0;
}

uint32_t defeat_of(uint32_t cls) {
    if (cls == a4_forms::kRomLeaperClass) return BossLeaper_Defeat_addr;
    if (cls == a4_forms::kRomCoreClass) return BossCore_Defeat_addr;
    return BioGunner_Defeat_addr;
}

class A4Chain : public wk::EntryRunner {
protected:
    A4Chain() {
        fx.add(kGunnerCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_gunner(c, kGunnerState, 0);
            return 0u;
        });
        fx.add(kGunnerState, 1, [](const zt::RoutineCall& c) { return gunner(c.ptr(0)); });
        // The forms' parent: the health counted down, the defeat at 0.
        fx.add(kFormHurt, 6, [](const zt::RoutineCall& c) {
            uint8_t* form = c.ptr(0);
            const int16_t health = s16(form + kObjHealth);
            if (health <= 0) return 0u;
            zn::store16(form + kObjHealth, static_cast<uint16_t>(health - static_cast<int8_t>(c.args[3])));
            if (s16(form + kObjHealth) <= 0) call_routine(defeat_of(u32(form + kObjClass)), form);
            return 0u;
        });
    }

    void SetUp() override {
        EntryRunner::SetUp();
        use_routines({fx.module()});
    }

    // The records of every form over the level's root class, the forms'
    // parent with the fixture hurt, the grip target's record with its real
    // hurt over that parent, the real ball formation, the debris carrier
    // and a thrown object that is gone on its first update.
    static void put_classes() {
        wk::level_class_record().slot(kClassDraw, ObjBase_EmptyA_addr).place(kRootClass);
        tbt::put_tendril_classes(kRootClass);
        wk::derived_class_record(kRootClass, ObjBase_Size_addr, 0).slot(kClassTakeDamage, kFormHurt).place(kFormParent);
        wk::derived_class_record(kFormParent, BossHulk_Size_addr, BossHulk_Init_addr)
            .slot(kClassUpdate, BossHulk_Update_addr)
            .slot(kClassMotion, BossHulk_Move_addr)
            .slot(kClassTakeDamage, BossHulk_Hurt_addr)
            .slot(a4_forms::kHulkSlotHitReact, BossHulk_HitReact_addr)
            .place(a4_forms::kRomHulkClass);
        wk::derived_class_record(kFormParent, BossLeaper_Size_addr, BossLeaper_Init_addr)
            .slot(kClassMotion, BossLeaper_Move_addr)
            .slot(kClassTakeDamage, kFormHurt)
            .place(a4_forms::kRomLeaperClass);
        wk::derived_class_record(kFormParent, BossCore_Size_addr, BossCore_Init_addr)
            .slot(kClassTakeDamage, kFormHurt)
            .slot(kClassDraw, ObjBase_EmptyA_addr)
            .place(a4_forms::kRomCoreClass);
        wk::derived_class_record(kRomBioCreatureClass, BioGunner_Size_addr, BioGunner_Init_addr)
            .slot(kClassUpdate, BioCreature_Update_addr)
            .slot(kClassMotion, BioCreature_Move_addr)
            .slot(kClassFrame, BioCreature_SetFrame_addr)
            .slot(kClassTakeDamage, BioGunner_Hurt_addr)
            .slot(kClassLevelStart, BioGunner_LevelInit_addr)
            .place(bio_gunner::kRomGunnerClass);
        zt::ClassRecord().parent(kFormParent).slot(kClassTakeDamage, GripTarget_Hurt_addr).place(kRomGripTargetClass);
        wk::derived_class_record(kRootClass, BioBalls_Size_addr, BioBalls_Create_addr)
            .slot(kClassUpdate, BioBalls_Update_addr)
            .slot(kClassMotion, BioBalls_Move_addr)
            .slot(kClassDraw, BioBalls_Draw_addr)
            .place(kRomBioBalls);
        wk::derived_class_record(kRootClass, ObjBase_Size_addr, 0).place(kRomPlainObjectClass);
        // The first form's burst drops a health pickup from each piece.
        wk::derived_class_record(kRootClass, ObjBase_Size_addr, 0).place(kRomPickupItem1);
        wk::derived_class_record(kRootClass, ObjBase_Size_addr, 0)
            .slot(kClassUpdate, Obj_Remove_addr)
            .slot(kClassDraw, ObjBase_EmptyA_addr)
            .place(kRomThrownObjectClass);
        wk::level_class_record(kGunnerCreate).slot(6, ObjBase_Size_addr).place(kGunnerClass);
    }

    // The lists, scripts, tables and art the chain reads from the cartridge.
    static void put_cartridge() {
        wk::JumpLists lists;
        lists.put(a4_forms::kRomHulkList, {BossHulk_WalkToPlayer_addr, BossHulk_Throw_addr, BossHulk_Pause20_addr});
        lists.put(a4_forms::kRomLeaperList,
                  {BossLeaper_FaceNearest_addr, BossLeaper_AimBegin_addr, BossLeaper_Rest30_addr});
        lists.put(a4_forms::kRomCoreList, {BossCore_Start_addr});
        lists.put(bio_gunner::kRomGunnerList,
                  {BioGunner_WalkBegin_addr, BioGunner_FaceNearest_addr, BioGunner_AimBegin_addr});
        lists.put(bio_gunner::kRomGunnerBallsList, {TendrilBalls_StartGather_addr, TendrilBalls_BecomeBoss_addr});
        // The boss dashes, pauses and changes line; a boss killed on the
        // ceiling comes back to the floor before its walk to the centre.
        lists.put(kRomTbFirstList, {TendrilBoss_DashHalfway_addr, TendrilBoss_Pause30_addr, TendrilBoss_Dissolve_addr,
                                    TendrilBoss_RestFrame_addr});
        lists.put(kRomTbDeathList,
                  {TendrilBoss_ReturnToFloor_addr, TendrilBoss_WalkCentreBegin_addr, TendrilBoss_Die_addr});
        // The boss's formation shows its balls, carries them to the other
        // line or dances, and then says it is done; each list starts with
        // the done flag cleared, so that the boss waits for this run of it.
        lists.put(kRomBallsTransferList, {BioBalls_NextClear_addr, BioBalls_PlayAnimA_addr, TendrilBalls_StartCarry_addr,
                                          BioBalls_NextSet_addr, BioBalls_Hold_addr});
        lists.put(kRomBallsDeathList, {BioBalls_NextClear_addr, BioBalls_PlayAnimA_addr, TendrilBalls_StartWave_addr,
                                       BioBalls_NextSet_addr, BioBalls_Hold_addr});
        lists.put(kRomBallsStateList, {BioBalls_Hold_addr});

        for (uint32_t at : {a4_forms::kRomLeaperAimAnim, bio_gunner::kRomEmergeAnim, bio_gunner::kRomGunnerFireAnim,
                            kRomBallsAnimA})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        for (uint32_t at : {a4_forms::kRomLeaperAnim, bio_gunner::kRomGunnerWalkAnim, kRomTbWalkAnim})
            zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        // Layouts: 16 balls in two rows of 8, 16 px apart.
        std::vector<uint16_t> layout;
        for (uint16_t i = 0; i < 16; ++i)
            layout.insert(layout.end(), {static_cast<uint16_t>(16 * (i % 8) - 56), static_cast<uint16_t>(-16 * (i / 8) - 8), 0, 0});
        layout.insert(layout.end(), {1000, 0, 0, 0});
        et::rom_put_words(kRomTbBallsLayout, layout);
        et::rom_put_words(bio_gunner::kRomGunnerBallsLayout, layout);
        et::rom_put_words(a4_forms::kRomHulkBlasts, {0, static_cast<uint16_t>(-10), 0, 0, 12, 4, 0, 0, 1000, 0, 0, 0});
        et::rom_put_words(a4_forms::kRomHulkBob, {0, 256, 0, static_cast<uint16_t>(-256), 25600, 0});
        et::rom_put(a4_forms::kRomHulkShake, {1, 0xFF, 0xFF, 1, kShakeEnd});
        ek::put_debris_pattern(debris::kRomPattern1, {{-8, 0}, {8, 0}});

        zt::box_frames(4, {-8, -16, 8, 0}).place(kRomThornwildBioArt);
        zt::box_frames(6, {-8, -16, 8, 0}).place(kRomA4TileAnimArt);
        zt::box_frames(8, {-8, -16, 8, 0}).place(kRomBioFrames0);
        zt::box_frames(4, {0, 0, 16, 16}).place(kRomBallsFrames);
        zt::box_frames(21, {-8, -16, 8, 0}).place(kRomBioFrames64);
        zt::box_frames(2, {-8, -16, 8, 0}).place(a4_forms::kRomHulkFrames);
        zt::box_frames(5, {-8, -16, 8, 0}).place(a4_forms::kRomLeaperFrames);
        zt::box_frames(8, {-8, -16, 8, 0}).place(bio_gunner::kRomGunnerFrames);
        // One background band taller than the screen, still.
        et::rom_put_words(kRomA4Parallax, {0x0000, 0x0000, 1000, 0x0100, 0});
        for (uint32_t t = 0; t < 3; ++t)
            et::rom_put_words(kRomA4PalCycles[t], {0, 12, static_cast<uint16_t>(0x0400 | (20 + t)), 0xFFFF, 0xFFFF, 0,
                                                   static_cast<uint16_t>(0x111 * (t + 1)), 0x222, 0xFFFF});
    }

    wk::Stage stage() {
        put_classes();
        put_cartridge();
        wk::Stage s = wk::entry_stage(kRomA4Fg, kRomA4Bg, kRomA4Segments, kRomA4Classes, entry(Scene_ThornwildA4),
                                      zt::StageCharacter::brunok, 250);
        s.player2 = zt::put_stage_character(zt::StageCharacter::mindra);
        s.data.placements.push_back({.cls = 0, .x = 420, .y = 300, .words = {2}});
        s.data.classes.insert(s.data.classes.end(), {a4_forms::kRomHulkClass, kGunnerClass});
        s.data.placements.push_back({.cls = 1, .x = 300, .y = 240});
        s.data.placements.push_back({.cls = 2, .x = 320, .y = 200});
        return s;
    }

    static std::string form_name(uint32_t cls) {
        static const std::map<uint32_t, std::string> names = {{a4_forms::kRomHulkClass, "hulk"},
                                                              {a4_forms::kRomLeaperClass, "leaper"},
                                                              {a4_forms::kRomCoreClass, "core"},
                                                              {bio_gunner::kRomGunnerClass, "gunner"},
                                                              {kRomBioBalls, "formation"},
                                                              {kRomTendrilBossClass, "tendril"}};
        const auto it = names.find(cls);
        return it == names.end() ? "?" : it->second;
    }

    zt::FixtureRoutines fx;
};

constexpr int kFrames = 640;  // the entry returns after some 560

// The focus passes along the chain, each form released where the last one
// was; the tendril boss dies, its balls burst and the stage ends with the
// exit timer of 240 and no focus creature, and the entry returns.
TEST_F(A4Chain, TheWholeChainEndsTheStage) {
    start(stage());
    std::vector<std::string> focus_order;
    std::map<std::string, int> focus_from;
    int exit_from = -1, exit_timer = 0;
    bool pickup = false;
    uint32_t focus_at_exit = 1;
    std::pair<int32_t, int32_t> leaper_at{}, hulk_last{};
    play(kFrames, -1, [&](int level) {
        // The focus stays on a form gone until the next registers (its slot
        // may hold a pickup by then): only the forms are counted.
        const uint8_t* focus = zn::load_ptr(kA4FocusCreature);
        if (focus && (u16(focus + kObjStateWord) & kStateUse)) {
            const std::string name = form_name(u32(focus + kObjClass));
            if (name != "?" && (focus_order.empty() || focus_order.back() != name)) {
                focus_order.push_back(name);
                focus_from[name] = level;
                if (name == "leaper") leaper_at = {s32(focus + kObjX) >> 8, s32(focus + kObjY) >> 8};
            }
            if (name == "hulk") hulk_last = {s32(focus + kObjX) >> 8, s32(focus + kObjY) >> 8};
        }
        if (wk::first_of_class(kRomPickupItem1)) pickup = true;
        if (exit_from < 0 && u16(g_SceneExitTimer) != 0) {
            exit_from = level;
            exit_timer = u16(g_SceneExitTimer);
            focus_at_exit = u32(kA4FocusCreature);
        }
    });
    EXPECT_EQ(focus_order, (std::vector<std::string>{"hulk", "leaper", "core", "gunner", "tendril"}));
    EXPECT_EQ(leaper_at.first, hulk_last.first);
    EXPECT_EQ(leaper_at.second, 320);  // the first form released it where it had landed
    ASSERT_GT(exit_from, 0);
    EXPECT_EQ(exit_timer, 240);
    EXPECT_EQ(focus_at_exit, 0u);
    // Two players run the game two steps a frame: the formation's wave
    // takes 75 frames and the bursts 120 after the boss's changes of line.
    EXPECT_EQ(u8(g_TwoPlayerStep), 1u);
    EXPECT_GT(exit_from - focus_from["tendril"], 75 + 120);
    EXPECT_TRUE(pickup);
    EXPECT_GE(heard_count("play 66"), 1u) << heard;   // each form's song
    EXPECT_GE(heard_count("play 69"), 1u) << heard;
    EXPECT_GE(heard_count("play 70"), 1u) << heard;
    EXPECT_GE(heard_count("play 242"), 3u) << heard;  // the leaper's defeat, the gunner's emergence and burst
}

// The tendril boss dissolves into its formation, which carries its 16
// balls 224 px up (mirrored, the picture hanging) and shows them there;
// hit on the ceiling, it comes back down the same way, walks to the
// centre and dies.  Its formation dances on the wave: all 16 balls every
// frame.  The bursts take balls 2 to 15 in turn, one every 8 frames (16
// countdown steps at two a frame): the burst ball leaves the list, so on
// its frame (the formation moves before the boss) the chain ends before
// it, and the wave, which places every entry, unset ones too, brings it
// back the next frame.  After the last
// burst the whole chain stays in place until the stage ends.
TEST_F(A4Chain, TheBossChangesLineAndItsBallsDanceAndBurst) {
    start(stage());
    std::vector<std::pair<int, bool>> lines;  // the boss's (y, hanging) as it changes
    std::vector<int> carry_ends;              // ball 0's y as the boss changes line
    std::vector<Point> last_chain, last_sprites, carried, carried_sprites;
    uint8_t* balls = nullptr;
    int dance_frames = 0, short_dance_frames = 0, whole_after = 0, short_after = 0;
    size_t heard_before_dance = std::string::npos;
    std::vector<std::pair<int, int>> bursts;  // (level frame, balls shown) of the frames with a shorter chain
    play(kFrames, -1, [&](int level) {
        uint8_t* boss = wk::first_of_class(kRomTendrilBossClass);
        if (boss) {
            balls = zn::load_ptr(boss + kTbBalls);
            const std::pair<int, bool> line{s32(boss + kObjY) >> 8, hanging(boss)};
            if (lines.empty() || lines.back() != line) {
                if (!lines.empty()) carry_ends.push_back(s16(bio::chain(balls) + kBallsFirst + kBallY));
                // Once the boss is on the ceiling its formation shows no
                // frame any more; on the frame before, the carry had ended.
                if (line.second) carried = last_chain, carried_sprites = last_sprites;
                lines.push_back(line);
            }
            last_chain = chain_shown(balls);
            last_sprites = balls_in_sprite_list(balls);
        }
        if (!balls || u32(balls + kBallsStateList) != kRomBallsDeathList) return;
        const size_t shown = chain_shown(balls).size();
        if (u32(balls + kObjStateRoutine) == TendrilBalls_WaitWave_addr) {
            if (!dance_frames) heard_before_dance = heard.size();
            ++dance_frames;
            if (shown != 16) ++short_dance_frames;
        } else if (!boss) {
            ++(shown == 16 ? whole_after : short_after);
        } else if (shown != 16) {
            bursts.emplace_back(level, static_cast<int>(shown));
        }
    });
    EXPECT_EQ(lines, (std::vector<std::pair<int, bool>>{{320, false}, {96, true}, {320, false}}));
    // Up from the floor: ball 0 from 8 px above the floor line to 8 px
    // below the ceiling line; down again to where it started.
    EXPECT_EQ(carry_ends, (std::vector<int>{104, 312}));
    ASSERT_EQ(carried.size(), 16u);
    std::sort(carried.begin(), carried.end());
    EXPECT_EQ(carried_sprites, carried);  // every ball drawn where the list has it
    EXPECT_EQ(dance_frames, 75);
    EXPECT_EQ(short_dance_frames, 0);
    ASSERT_EQ(bursts.size(), 14u);
    // Each burst is a debris cluster with its sound.
    ASSERT_NE(heard_before_dance, std::string::npos);
    size_t clusters = 0;
    for (size_t at = heard.find("play 56", heard_before_dance); at != std::string::npos;
         at = heard.find("play 56", at + 1))
        ++clusters;
    EXPECT_EQ(clusters, 14u);
    for (size_t k = 0; k < bursts.size(); ++k) {
        EXPECT_EQ(bursts[k].second, static_cast<int>(k) + 2) << k;
        if (k) {
            EXPECT_EQ(bursts[k].first - bursts[k - 1].first, 8) << k;
        }
    }
    EXPECT_GE(whole_after, 120);  // the exit timer, 240 steps at two a frame, and the fade
    EXPECT_EQ(short_after, 0);
}

TEST_F(A4Chain, SameDigestAcrossARestoreDuringTheTendrilBoss) {
    expect_same_digest([&] { start(stage()); }, kFrames, 160);  // the tendril boss runs from some 90 to 400
}

}  // namespace a4_chain_test
}  // namespace
