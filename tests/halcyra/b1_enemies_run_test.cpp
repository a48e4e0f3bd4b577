// B1's enemies on the real run loop: a stretch of stage B1 played through
// the stage's own entry (its intro, then the level) with one of each class
// placed round two fixture players: the FarZealant's marker and bomb, the
// YoyoZealant's throws, the patrol gunner's walk and series, the
// HoverGunner's hover and volleys, and the stage prop.  Player 1's state
// routine plays the stretch's events on the game fiber: it strikes the
// HoverGunner twice (a knock it comes back from, then one that bursts it)
// and hits the YoyoZealant while its yoyo is out, which destroys it.  Two
// runs, and a run restored from a snapshot taken while a yoyo and a bomb
// fly, end alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "game/enemies/debris_data.h"
#include "game/enemies/effects_data.h"
#include "game/halcyra/halcyra_b1_enemies_data.h"
#include "game/halcyra/halcyra_b1_enemies_routines.h"
#include "tests/effects/enemy_kit.h"
#include "tests/halcyra/halcyra_fixture.h"

namespace {
namespace b1_enemies_run_test {

using namespace hct;
using namespace halcyra;

constexpr uint32_t kRootClass = 0x25F000, kHeroClass = 0x25F100, kHoverParent = 0x25F200;
constexpr uint32_t kHeroCreate = 0x3F0000, kHeroState = 0x3F0010, kHeroHurt = 0x3F0020;
constexpr uint32_t kHoverParentCreate = 0x3F0030, kHoverParentRehome = 0x3F0040, kHoverHurt = 0x3F0050;
constexpr uint32_t kDeleteHook = 0x3F0060;
constexpr uint32_t kHeroFrames = 0x25E000;
constexpr int16_t kFloorY = 200, kStartX = 100;
constexpr uint16_t kHeroGravity = 0x0040;  // as wk::create_fixture_hero gives it
constexpr int16_t kYoyoX = 280, kHoverX = 300, kHoverY = 100;
// Level frames of the scripted strikes on the HoverGunner, and the first
// from which a yoyo in flight is hit.
constexpr int kKnockAt = 250, kBurstAt = 600, kYoyoHitFrom = 650;
// The digest test's snapshot: a yoyo and a bomb are in flight then.
constexpr int kSnapshotFrame = 218;

// The stage's class list (the start marks first).
enum : uint16_t { kStartMarks, kFar, kYoyo, kPatrol, kProp, kHover };

struct Hurt {
    int level;
    uint32_t player, attacker;
    int32_t kind, damage;
};

int32_t px(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjX)) >> 8; }
int32_t py(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjY)) >> 8; }

// The object of a class in the table, or null.
uint8_t* find(uint32_t cls) {
    for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
        uint8_t* o = kit::object_at(i);
        if (o && (u16(o + kObjStateWord) & kStateUse) && u32(o + kObjClass) == cls) return o;
    }
    return nullptr;
}

class B1EnemiesRun : public HalcyraStage {
protected:
    void SetUp() override {
        HalcyraStage::SetUp();
        hurts.clear();
        yoyo_hit = false;
        if (!routines_added_) add_routines();
        routines_added_ = true;
        use_routines({fx.module()});
    }

    void add_routines() {
        fx.add(kHeroCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_fixture_hero(c, kHeroFrames, kHeroState);
            return 0u;
        });
        // The heroes stand; their gravity comes back after the intro's
        // freeze cleared it, as a player's own code gives it back.
        fx.add(kHeroState, 1, [](const zt::RoutineCall& c) {
            set16(c.ptr(0) + kObjAccelY, kHeroGravity);
            if (c.ptr(0) == g_Player1) play_events();
            return 0u;
        });
        // A player's hurt: noted, then a while in which it cannot be hurt.
        fx.add(kHeroHurt, 6, [](const zt::RoutineCall& c) {
            hurts.push_back({static_cast<int>(u16(g_LevelFrame)), zn::addr(c.ptr(0)) & 0xFFFFFF, c.args[1] & 0xFFFFFF, c.value(2), c.value(3)});
            set16(c.ptr(0) + kObjHitCooldown, 30);
            return 0u;
        });
        // The HoverGunner's parent class (cartridge data): the root create
        // leaving no hurt state, a re-homing that resumes the state a knock
        // saved, and a hurt that takes the damage and hands the kind on to
        // the class's strike routine.
        fx.add(kHoverParentCreate, 4, [](const zt::RoutineCall& c) {
            ObjBase_Create(c.ptr(0), c.value(1), c.value(2), c.args[3]);
            set32(c.ptr(0) + kObjHealthRoutine, 0);
            return 0u;
        });
        fx.add(kHoverParentRehome, 1, [](const zt::RoutineCall& c) {
            uint8_t* g = c.ptr(0);
            if (const uint32_t saved = u32(g + kObjHealthRoutine)) {
                set32(g + kObjStateRoutine, saved);
                set32(g + kObjHealthRoutine, 0);
                set16(g + kObjStateDelay, 0);
            }
            return 0u;
        });
        fx.add(kHoverHurt, 6, [](const zt::RoutineCall& c) {
            uint8_t* g = c.ptr(0);
            set16(g + kObjHealth, static_cast<uint16_t>(s16(g + kObjHealth) - c.value(3)));
            set16(g + kObjHitCooldown, 10);
            HoverGunner_Struck(g, static_cast<uint8_t>(c.value(3)), static_cast<uint8_t>(c.value(2)));
            return 0u;
        });
        fx.add(kDeleteHook, 1);
    }

    // The stretch's strikes, from player 1's state routine.
    static void play_events() {
        const int level = u16(g_LevelFrame);
        if (level == kKnockAt || level == kBurstAt)
            if (uint8_t* g = find(kRomHoverGunner))
                call_routine(class_routine(g, kClassTakeDamage), g, zn::addr(g_Player1), int32_t{kHgKnockRight},
                             int32_t{level == kKnockAt ? 1 : 2}, int32_t{0}, int32_t{0});
        if (level >= kYoyoHitFrom && !yoyo_hit)
            if (uint8_t* z = find(kRomYoyoZealant); z && (u16(z + kYzFlags) & kYoyoOut)) {
                call_routine(class_routine(z, kClassTakeDamage), z, zn::addr(g_Player1), int32_t{4}, int32_t{2},
                             int32_t{0}, int32_t{0});
                yoyo_hit = true;
            }
    }

    // B1's entry on a level of 20 x 8 blocks with a floor at y 200 (low
    // enough that the intro's camera starts at its top): both players
    // start at x 100; everything stands in the first view, inside the
    // activation window: the FarZealant's home within its wake-up reach,
    // the YoyoZealant where its yoyo's peak reaches the players, the patrol
    // gunner's range and the HoverGunner's box to their right, the prop at
    // the left.
    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kLevelB1.fg, kLevelB1.bg, kLevelB1.segments, kLevelB1.classes,
                                      entry(Scene_HalcyraB1), zt::StageCharacter::brunok, kStartX);
        s.player1 = s.player2 = kHeroClass;
        wk::StageData& d = s.data;
        d.placements.push_back({.cls = kStartMarks, .x = kStartX, .y = kFloorY, .words = {2}});
        d.placements.push_back({.cls = kFar, .x = 160, .y = 110});
        d.placements.push_back({.cls = kYoyo, .x = kYoyoX, .y = kFloorY});
        d.placements.push_back({.cls = kPatrol, .x = 320, .y = kFloorY});
        d.placements.push_back({.cls = kProp, .x = 30, .y = kFloorY, .words = {2}});
        d.placements.push_back({.cls = kHover, .x = kHoverX, .y = kHoverY});
        d.classes = {wk::put_start_class(wk::kStartClassAt), kRomFarZealant, kRomYoyoZealant, kRomPatrolGunner,
                     kRomStageProp, kRomHoverGunner};
        put_classes();
        put_art();
        put_lists();
        return s;
    }

    static void put_classes() {
        wk::root_class_record().slot(kClassExpire, Obj_Remove_addr).place(kRootClass);
        et::root_class_record(kHeroCreate).slot(6, ObjBase_Size_addr).slot(kClassTakeDamage, kHeroHurt).place(kHeroClass);
        zt::ClassRecord far = wk::derived_class_record(kRootClass, FarZealant_Size_addr, FarZealant_Create_addr);
        far_zealant_slots(far.slot(kClassLoad, FarZealant_LoadArt_addr)).place(kRomFarZealant);
        wk::derived_class_record(kRootClass, YoyoZealant_Size_addr, YoyoZealant_Create_addr)
            .slot(kClassLoad, YoyoZealant_LoadArt_addr)
            .slot(kClassUpdate, YoyoZealant_Update_addr)
            .slot(kClassDeactivateTest, YoyoZealant_OutOfWindow_addr)
            .slot(kClassDraw, YoyoZealant_Draw_addr)
            .slot(kYzSlotThrow, YoyoZealant_Throw_addr)
            .place(kRomYoyoZealant);
        wk::derived_class_record(kRootClass, PatrolGunner_Size_addr, PatrolGunner_Create_addr)
            .slot(kClassMotion, PatrolGunner_Move_addr)
            .place(kRomPatrolGunner);
        wk::derived_class_record(kRootClass, StageProp_Size_addr, StageProp_Create_addr)
            .slot(kClassLoad, StageProp_Prepare_addr)
            .place(kRomStageProp);
        wk::level_class_record(kHoverParentCreate)
            .parent(kRootClass)
            .slot(kHgSlotRehome, kHoverParentRehome)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kHoverParent);
        wk::derived_class_record(kHoverParent, HoverGunner_Size_addr, HoverGunner_Create_addr)
            .slot(kClassMotion, HoverGunner_Move_addr)
            .slot(kClassTakeDamage, kHoverHurt)
            .slot(kHgSlotKnock, HoverGunner_Knock_addr)
            .slot(kHgSlotRehome, HoverGunner_Rehome_addr)
            .place(kRomHoverGunner);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kDeleteHook >> 16), static_cast<uint16_t>(kDeleteHook)});
    }

    // Frame tables with a box round each body, the marker, bomb, yoyo and
    // bullet art, the parameter tables (health 2 for the YoyoZealant, 7 for
    // the patrol gunner, 3 for the HoverGunner), the scripts, the wobble
    // and the debris pattern.
    static void put_art() {
        zt::FrameTable body(24);
        for (int i = 0; i < 10; ++i)
            body.frame({.box_a = {-16, -32, 16, 0}, .box_b = {-16, -32, 16, 0}, .pieces = {{.size = 0x5}}});
        for (uint32_t at : {kRomFarZealantFrames, kRomYoyoZealantFrames, kRomPatrolGunnerFrames, kRomStagePropFrames,
                            kRomHoverGunnerFrames})
            body.place(at);
        zt::FrameTable hero(24);
        hero.frame({.box_a = {-8, -60, 8, 0}, .box_b = {-8, -60, 8, 0}});
        hero.place(kHeroFrames);
        zt::FrameTable bomb(24);
        for (int i = 0; i < 7; ++i) bomb.frame({.pieces = {{.size = 0x0}}});
        bomb.place(kRomFarZealantBombArt);
        zt::FrameTable one(24);
        one.frame({.pieces = {{.size = 0x0}}});
        for (uint32_t at : {kRomFarZealantMarkerArt, kRomYoyoArt, kRomGaussSprDef}) one.place(at);
        std::vector<uint8_t> bullet;
        for (uint8_t n = 0; n < 10; ++n) bullet.insert(bullet.end(), {0, 0, 0, 0});
        et::rom_put(kRomGaussFrames, bullet);
        et::rom_put(kRomYoyoParams, {0, 0, 2, 0});
        et::rom_put(kRomPatrolParams, {0, 0, 7, 0});
        et::rom_put(kRomHoverParams, {0, 0, 3, 0});
        for (uint32_t at : {kRomYoyoIdleAnim, kRomPatrolWalkAnim, kRomHoverAnim, kRomStagePropAnim, kRomStagePropAnim2})
            zt::AnimScript{.step = 4, .entries = {{0, 0}, {0, 1}}}.place(at);
        for (uint32_t at : {kRomYoyoThrowAnim, kRomPatrolAimAnim, kRomPatrolShootAnim, kRomHoverLevelPose,
                            kRomHoverSlantPose})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 2}, {0, 3}}}.place(at);
        et::rom_put_words(kRomWobbleTable, {0x0100, 0xFF00, 0xFF00, 0x0100, 0x6400, 0});
        ek::put_debris_pattern(debris::kRomPattern1, {{-8, -8}, {8, -8}});
    }

    // The behaviour lists: the YoyoZealant's straight and sinking throws
    // between pauses; the patrol gunner turns, walks, fires and rests; the
    // HoverGunner's first list (room for three entries) fires level once, then its loop
    // turns, hovers and fires slanting.
    void put_lists() {
        lists = wk::JumpLists(0x0E00);
        lists.put(kRomYoyoLists[0], {YoyoZealant_WindUp0_addr, YoyoZealant_PauseStart_addr, YoyoZealant_WindUp2_addr,
                                     YoyoZealant_PauseStart_addr});
        lists.put(kRomPatrolList, {PatrolGunner_FaceNext_addr, PatrolGunner_WalkStart_addr,
                                   PatrolGunner_ShootStart_addr, PatrolGunner_ListNext_addr});
        lists.put(kRomHoverFirstList, {HoverGunner_AimLevel_addr, HoverGunner_ShootStart_addr, HoverGunner_StartLoop_addr});
        lists.put(kRomHoverLoopList, {HoverGunner_FaceNext_addr, HoverGunner_HoverStart_addr,
                                      HoverGunner_AimSlant_addr, HoverGunner_ShootStart_addr});
    }

    static inline std::vector<Hurt> hurts;
    static inline bool yoyo_hit = false;
    bool routines_added_ = false;
    wk::JumpLists lists{0x0E00};
    zt::FixtureRoutines fx;
};

// Outcomes of the stretch, by level frame.
struct Seen {
    std::set<uint32_t> classes_in_play;
    int intro_end = -1;
    int bomb_flights = 0, yoyo_throws = 0;
    bool kind4_blast_at_player = false;
    int patrol_left_end = -1;
    int hover_at_box_edge = -1, knock = -1, knock_return = -1, resumed = -1;
    int hover_debris = -1, yoyo_debris = -1;
    bool prop_in_place = false;
    bool both_in_flight_at_snapshot = false;
};

TEST_F(B1EnemiesRun, PlaysTheStretchThroughTheStageEntry) {
    start(stage());
    Seen seen;
    bool bomb_was = false, yoyo_was = false;
    uint8_t* hover = nullptr;
    uint8_t* yoyo = nullptr;
    play(900, 860, [&](int lf) {
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
            if (const uint8_t* o = kit::object_at(i); o && obj_in_play(o)) seen.classes_in_play.insert(u32(o));
        if (seen.intro_end < 0 && u32(zn::load_ptr(g_Camera) + kCamFrame) == 0x004412) seen.intro_end = lf;
        const uint8_t* far = find(kRomFarZealant);
        const bool bomb = far && (u16(far + kFzShown) & kFzBombShown);
        seen.bomb_flights += bomb && !bomb_was;
        bomb_was = bomb;
        for (uint32_t n = 0; n < kExplosionCount; ++n) {
            const uint8_t* e = g_Explosions + kExplosionBytes * n;
            // The bomb bursts at its marker, which locked on player 1's box-A
            // centre (100, 170) from less than 16 px.
            if (u32(e + kExplTimer) && u16(e + kExplKind) == kFzExplosionKind &&
                std::abs(s16(e + kExplLeft) + 16 - kStartX) + std::abs(s16(e + kExplTop) + 16 - 170) < 26)
                seen.kind4_blast_at_player = true;
        }
        if (uint8_t* z = find(kRomYoyoZealant); z && u32(z + kObjStateRoutine) != 0) {
            yoyo = z;
            const bool out = u16(z + kYzFlags) & kYoyoOut;
            seen.yoyo_throws += out && !yoyo_was;
            yoyo_was = out;
            if (frame == kSnapshotFrame - 1) seen.both_in_flight_at_snapshot = out && bomb;
        }
        if (yoyo && seen.yoyo_debris < 0 && ek::debris_kind(yoyo) == 'A') seen.yoyo_debris = lf;
        if (const uint8_t* p = find(kRomPatrolGunner); p && px(p) == 320 - 96 && seen.patrol_left_end < 0)
            seen.patrol_left_end = lf;
        if (uint8_t* h = find(kRomHoverGunner); h && u32(h + kObjStateRoutine) && !ek::debris_kind(h)) {
            hover = h;
            const uint32_t st = u32(h + kObjStateRoutine);
            if (seen.hover_at_box_edge < 0 && kit::pixels(h + kHgHomeX) == kHoverX - 64) seen.hover_at_box_edge = lf;
            if (seen.knock < 0 && st == HoverGunner_KnockSlide_addr) seen.knock = lf;
            if (seen.knock >= 0 && seen.knock_return < 0 && st == HoverGunner_Return_addr) seen.knock_return = lf;
            if (seen.knock_return >= 0 && seen.resumed < 0 && st != HoverGunner_Return_addr) seen.resumed = lf;
        }
        if (hover && seen.hover_debris < 0 && ek::debris_kind(hover) == 'A') seen.hover_debris = lf;
        if (const uint8_t* prop = find(kRomStageProp))
            seen.prop_in_place |= px(prop) == 30 && py(prop) == kFloorY - 39 && u32(prop + kObjScript) == kRomStagePropAnim2;
    });
    // The intro hands over; every class came into play.
    EXPECT_GT(seen.intro_end, 0);
    for (uint32_t cls : {kRomFarZealant, kRomYoyoZealant, kRomPatrolGunner, kRomStageProp, kRomHoverGunner})
        EXPECT_TRUE(seen.classes_in_play.count(cls)) << std::hex << cls;
    EXPECT_TRUE(seen.prop_in_place);
    // The FarZealant locked on and threw its bomb again and again; it burst
    // at the player as an explosion of kind 4.
    EXPECT_GE(seen.bomb_flights, 4);
    EXPECT_TRUE(seen.kind4_blast_at_player);
    EXPECT_GE(heard_count("stop 217, play 217"), 3u);
    // The yoyo flew and was caught, hurt both players from its centre's
    // side, and the YoyoZealant hit while its yoyo was out burst.
    EXPECT_GE(seen.yoyo_throws, 4);
    EXPECT_GE(heard_count("stop 219"), 3u);
    std::set<uint32_t> by_yoyo;
    size_t gauss_hurts = 0;
    for (const Hurt& h : hurts) {
        if (yoyo && h.attacker == (zn::addr(yoyo) & 0xFFFFFF)) {
            by_yoyo.insert(h.player);
            EXPECT_EQ(h.kind, kHurtFromLeft);  // the players stand left of where it turns
        }
        if (h.attacker == 0 && h.kind == kHitKindBlast) ++gauss_hurts;
    }
    EXPECT_EQ(by_yoyo, (std::set<uint32_t>{g_Player1.address, g_Player2.address}));
    EXPECT_GT(seen.yoyo_debris, kYoyoHitFrom);
    // The patrol gunner walked to its range's end and its series hit.
    EXPECT_GT(seen.patrol_left_end, 0);
    EXPECT_GE(heard_count("stop 176, play 176"), 6u);
    EXPECT_GT(gauss_hurts, 3u);
    // The HoverGunner closed in to its box's edge and fired its volleys; the
    // first strike knocked it away and it came back to its cycle, the
    // second burst it (sound 56).
    EXPECT_GT(seen.hover_at_box_edge, 0);
    EXPECT_GE(heard_count("stop 237, play 237"), 4u);
    EXPECT_EQ(seen.knock, kKnockAt + 1);
    EXPECT_GT(seen.knock_return, seen.knock);
    EXPECT_GT(seen.resumed, seen.knock_return);
    EXPECT_LT(seen.resumed, kBurstAt);
    EXPECT_GT(seen.hover_debris, kBurstAt);
    EXPECT_GE(heard_count("stop 56, play 56"), 2u);
    // The snapshot frame of the digest test falls in a yoyo's and a bomb's flight.
    EXPECT_TRUE(seen.both_in_flight_at_snapshot);
}

// Two runs, and a run restored from a snapshot taken while a yoyo and a
// bomb are in flight, end alike.
TEST_F(B1EnemiesRun, SameDigestAcrossASnapshotInAYoyoAndABombFlight) {
    expect_same_digest([this] { start(stage()); }, 900, kSnapshotFrame);
}

}  // namespace b1_enemies_run_test
}  // namespace
