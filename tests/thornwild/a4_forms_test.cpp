// The A4 boss's forms on synthetic memory, over the tendril fixture with a
// form parent whose hurt counts the health down and calls the form's
// defeat at 0 (the gunner's hits go through the grip target's record and
// its real hurt routine to that parent): the first form's entry, bob,
// hits, knockback, collapse, landings, explosions, release and burst; the
// second form's leap, landing, shots and defeat; the third form's set-up,
// start and defeat; the bio gunner's arming, walk, turn, shots, defeat and
// burst; and a full object table, which gives no next form.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "game/enemies/bio_balls_list.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/containers_routines.h"
#include "game/enemies/debris_data.h"
#include "game/enemies/effects_data.h"
#include "game/thornwild/a4_forms_data.h"
#include "game/thornwild/a4_forms_routines.h"
#include "game/thornwild/bio_gunner_data.h"
#include "game/thornwild/bio_gunner_routines.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/sprite_art.h"
#include "tests/thornwild/tendril_fixture.h"

namespace tbt {
namespace a4_forms_test {

using namespace a4_forms;
using namespace bio_gunner;

constexpr uint32_t kFormParent = 0x240400;
constexpr uint32_t kFormHurt = fixture(13);
constexpr uint32_t kPool = 0xFF8000;         // the gauss pool
constexpr uint32_t kHulkList = kRomHulkList;

// The defeat routine a form's parent calls when the health runs out.
uint32_t defeat_of(uint32_t cls) {
    if (cls == kRomLeaperClass) return BossLeaper_Defeat_addr;
    if (cls == kRomCoreClass) return BossCore_Defeat_addr;
    return cls == kRomGunnerClass ? BioGunner_Defeat_addr : 0;
}

class Forms : public TendrilTest {
protected:
    void SetUp() override {
        TendrilTest::SetUp();
        fx.add(kFormHurt, 6, [](const zt::RoutineCall& c) {
            uint8_t* form = c.ptr(0);
            const int16_t health = s16(form + kObjHealth);
            if (health <= 0) return 0u;
            set16(form + kObjHealth, static_cast<uint16_t>(health - static_cast<int8_t>(c.args[3])));
            if (s16(form + kObjHealth) <= 0) call_routine(defeat_of(u32(form + kObjClass)), form);
            return 0u;
        });
        fx.install();
        root(zt::ClassRecord().parent(kRoot)).slot(kClassTakeDamage, kFormHurt).place(kFormParent);
        root(zt::ClassRecord().parent(kFormParent))
            .slot(kClassCreate, BossHulk_Init_addr)
            .slot(kClassUpdate, BossHulk_Update_addr)
            .slot(kClassMotion, BossHulk_Move_addr)
            .slot(kClassTakeDamage, BossHulk_Hurt_addr)
            .slot(kHulkSlotHitReact, BossHulk_HitReact_addr)
            .place(kRomHulkClass);
        root(zt::ClassRecord().parent(kFormParent))
            .slot(kClassCreate, BossLeaper_Init_addr)
            .slot(kClassMotion, BossLeaper_Move_addr)
            .slot(kClassTakeDamage, kFormHurt)
            .place(kRomLeaperClass);
        root(zt::ClassRecord().parent(kFormParent))
            .slot(kClassCreate, BossCore_Init_addr)
            .slot(kClassTakeDamage, kFormHurt)
            .place(kRomCoreClass);
        root(zt::ClassRecord().parent(kRomBioCreatureClass))
            .slot(kClassCreate, BioGunner_Init_addr)
            .slot(kClassUpdate, BioCreature_Update_addr)
            .slot(kClassMotion, BioCreature_Move_addr)
            .slot(kClassTakeDamage, BioGunner_Hurt_addr)
            .place(kRomGunnerClass);
        zt::ClassRecord().parent(kFormParent).slot(kClassTakeDamage, GripTarget_Hurt_addr).place(kRomGripTargetClass);
        root(zt::ClassRecord().parent(kRoot)).place(kRomPlainObjectClass);
        root(zt::ClassRecord().parent(kRoot)).slot(kClassSpawn, kBombSpawn).place(kRomThrownObjectClass);
        list(kHulkList, {kStateA, kStateB});
        list(kRomLeaperList, {kStateA, kStateB});
        list(kRomCoreList, {kStateA, kStateB});
        list(kRomGunnerList, {kStateA, kStateB});
        set32(g_GaussPool, kPool);
        set16(kPool + kGaussLive, 0);
        set16(kPool + kGaussCapacity, 6);
        player(1, 400, 320);
        player(2, 2000, 320);
        // The leaper's frames: a 16 x 16 box above its place.
        zt::box_frames(5, {-8, -16, 8, 0}).place(kRomLeaperFrames);
        for (uint32_t at : {kRomEmergeAnim, kRomGunnerFireAnim, kRomLeaperAimAnim})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        for (uint32_t at : {kRomGunnerWalkAnim, kRomLeaperAnim})
            zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
    }

    // A form made through its class's spawn slot, in play.
    static uint8_t* spawn(uint32_t cls, int32_t x, int32_t y) {
        uint8_t* obj = Obj_Spawn(0, zn::host(cls), x * 256, y * 256, 0);
        EXPECT_NE(obj, nullptr);
        if (obj) zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateOutOfPlay));
        return obj;
    }
    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }
    static int16_t px(const uint8_t* obj) { return static_cast<int16_t>(s32(obj + kObjX) >> 8); }
    static int16_t py(const uint8_t* obj) { return static_cast<int16_t>(s32(obj + kObjY) >> 8); }
    static bool left(const uint8_t* obj) { return u8(obj + kObjSpriteFlags) & kSpriteFacingLeft; }
    static uint32_t focus() { return u32(kA4FocusCreature) & 0xFFFFFF; }
    static uint32_t addr(const uint8_t* obj) { return zn::addr(obj) & 0xFFFFFF; }
    bool heard(uint8_t song) const {
        const auto all = songs();
        return std::find(all.begin(), all.end(), ft::play(song)) != all.end();
    }
    // The object of a class in play, other than `but`.
    static uint8_t* first_of(uint32_t cls, const uint8_t* but = nullptr) {
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
            uint8_t* o = kit::object_at(i);
            if (o && o != but && obj_in_play(o) && u32(o + kObjClass) == cls) return o;
        }
        return nullptr;
    }
    // The next form released at (x, y) facing as given, unhittable for 20
    // frames, at home at `home` (its two words from `home_field`), and the
    // camera's focus.
    static void expect_released(const uint8_t* next, int16_t x, int16_t y, bool facing_left, uint32_t home_field,
                                std::pair<int16_t, int16_t> home) {
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(px(next), x);
        EXPECT_EQ(py(next), y);
        EXPECT_EQ(left(next), facing_left);
        EXPECT_EQ(s16(next + kObjHitCooldown), 20);
        EXPECT_EQ(s16(next + home_field), home.first);
        EXPECT_EQ(s16(next + home_field + 2), home.second);
        EXPECT_EQ(focus(), addr(next));
    }
    static std::vector<ek::GaussShot> shots() { return ek::gauss_shots(kPool, kBulletFollows | kBulletPalette); }
    static std::vector<uint16_t> line3() {
        std::vector<uint16_t> out;
        for (uint32_t i = 0; i < 16; ++i) out.push_back(u16(g_PalBase + 96 + 2 * i));
        return out;
    }
    static std::vector<uint16_t> put_colours(uint32_t at, uint16_t base) {
        std::vector<uint16_t> words;
        for (uint16_t i = 0; i < 16; ++i) words.push_back(static_cast<uint16_t>(base + i));
        et::rom_put_words(at, words);
        return words;
    }
    // Every free object slot taken by a plain object.
    static void fill_table() {
        while (Obj_Spawn(0, zn::host(kRomPlainObjectClass), 0, 0, 0)) {
        }
    }
};

// --- The first form ---------------------------------------------------------------------------

// Made at the view's left edge at height 240 with 8 points, its list, its
// colours, song and bob, as the focus; it walks to within 10 px of the
// view's middle and starts its list, the bob added to its base height.
TEST_F(Forms, HulkEntersAndWalksToTheMiddle) {
    const auto colours = put_colours(kRomHulkColours, 0x100);
    et::rom_put_words(kRomHulkBob, {0, 512, 0, static_cast<uint16_t>(-256), 25600, 0});
    set16(g_CameraX, 100);
    uint8_t* hulk = spawn(kRomHulkClass, 0, 0);
    EXPECT_EQ(s32(hulk + kObjX), 100 * 256);
    EXPECT_EQ(s16(hulk + kObjStartX), 0);
    EXPECT_EQ(s16(hulk + kObjStartY), 240);
    EXPECT_EQ(s32(hulk + kHulkBaseY), 240 * 256);
    EXPECT_EQ(s16(hulk + kObjHealth), 8);
    EXPECT_EQ(u16(hulk + kObjKind) & 0x1080, 0x1080u);
    EXPECT_EQ(u32(hulk + kObjFrameTable), kRomHulkFrames);
    EXPECT_EQ(state(hulk), BossHulk_Enter_addr);
    EXPECT_EQ(u32(hulk + kHulkCursor + 2), kHulkList);
    EXPECT_EQ(line3(), colours);
    EXPECT_TRUE(heard(66));
    EXPECT_EQ(focus(), addr(hulk));

    std::vector<int32_t> bob;
    int frames = 0;
    while (state(hulk) == BossHulk_Enter_addr && frames++ < 300) {
        ek::class_frames(hulk);
        bob.push_back(s32(hulk + kObjY) - s32(hulk + kHulkBaseY));
    }
    EXPECT_EQ(state(hulk), wk::JumpLists::entry(kHulkList, 0));
    EXPECT_LT(std::abs(px(hulk) - 260), 10);
    EXPECT_EQ(s16(hulk + kObjSpeedX), 0);
    ASSERT_GE(bob.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(bob.begin(), bob.begin() + 4), (std::vector<int32_t>{512, -256, 512, -256}));
}

// Hits: a hit at health 0 or with no damage does nothing; 8 at once
// collapses it: out of both lists, kind bits 0 and 1, no bob, hurt time -1.
TEST_F(Forms, HulkHitsAndTheCollapse) {
    uint8_t* hulk = spawn(kRomHulkClass, 0, 0);
    set32(hulk + kObjAttackNode, zn::addr(Coll_HitListAdd(hulk, g_HitListEnemyAtk)));
    set32(hulk + kObjBodyNode, zn::addr(Coll_HitListAdd(hulk, g_HitListEnemyBody)));
    BossHulk_Hurt(hulk, nullptr, 9, 0);
    BossHulk_Hurt(hulk, nullptr, 9, -3);
    EXPECT_EQ(s16(hulk + kObjHealth), 8);
    EXPECT_EQ(s16(hulk + kObjHitCooldown), 0);

    BossHulk_Hurt(hulk, nullptr, 9, 8);
    EXPECT_EQ(s16(hulk + kObjHealth), 0);
    EXPECT_EQ(s16(hulk + kObjHitCooldown), -1);
    EXPECT_EQ(state(hulk), BossHulk_Collapse_addr);
    EXPECT_EQ(u32(hulk + kObjAttackNode), 0u);
    EXPECT_EQ(u32(hulk + kObjBodyNode), 0u);
    EXPECT_EQ(u32(g_HitListEnemyAtk), 0u);
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
    EXPECT_EQ(u16(hulk + kObjKind) & 3, 3u);
    EXPECT_EQ(u32(hulk + kHulkBob), 0u);
    EXPECT_EQ(s16(hulk + kObjSpeedX), 0);  // no knock

    BossHulk_Hurt(hulk, nullptr, 9, 2);
    EXPECT_EQ(s16(hulk + kObjHealth), 0);
    EXPECT_EQ(s16(hulk + kObjHitCooldown), -1);
}

// Directions 9-12 knock it by 1,280 with an opposing 192; others leave the
// motion as it was.
TEST_F(Forms, HulkKnockDirections) {
    struct Case {
        int8_t direction;
        int16_t sx, sy, ax, ay;
    };
    const Case cases[] = {{9, -1280, 0, 192, 0},
                          {10, 1280, 0, -192, 0},
                          {11, 0, 1280, 7, -192},
                          {12, 0, -1280, 7, 192},
                          {3, 0, 0, 7, 0}};
    for (const Case& c : cases) {
        uint8_t* hulk = spawn(kRomHulkClass, 0, 0);
        set16(hulk + kObjAccelX, 7);
        BossHulk_Hurt(hulk, nullptr, c.direction, 1);
        EXPECT_EQ(s16(hulk + kObjHealth), 7);
        EXPECT_EQ(s16(hulk + kObjHitCooldown), 20);
        EXPECT_EQ(state(hulk), BossHulk_KnockStart_addr);
        EXPECT_EQ((std::vector<int32_t>{s16(hulk + kObjSpeedX), s16(hulk + kObjSpeedY), s16(hulk + kObjAccelX),
                                        s16(hulk + kObjAccelY)}),
                  (std::vector<int32_t>{c.sx, c.sy, c.ax, c.ay}))
            << int{c.direction};
        Obj_Delete(hulk);
    }
}

// The slide's budget of 30 falls by 1 a frame (2 with the two-player step)
// until the brake turns the knock round; then it drifts back to within 10
// px of its height and the interrupted listed state starts again.
TEST_F(Forms, HulkKnockbackAndReturn) {
    uint8_t* hulk = spawn(kRomHulkClass, 0, 0);
    set32(hulk + kObjX, 300 * 256);
    set16(hulk + kHulkCursor, 1);
    set32(hulk + kObjStateRoutine, wk::JumpLists::entry(kHulkList, 1));
    set16(hulk + kObjStateDelay, 40);
    BossHulk_Hurt(hulk, nullptr, 11, 1);
    ek::class_frames(hulk);  // the knock starts
    EXPECT_EQ(state(hulk), BossHulk_KnockSlide_addr);
    EXPECT_EQ(u8(hulk + kHulkKnockBudget), 30u);
    ek::class_frames(hulk);
    EXPECT_EQ(u8(hulk + kHulkKnockBudget), 29u);
    set8(g_TwoPlayerStep, 1);
    ek::class_frames(hulk);
    EXPECT_EQ(u8(hulk + kHulkKnockBudget), 27u);
    set8(g_TwoPlayerStep, 0);

    int frames = 0;
    int32_t lowest = 0;
    while (state(hulk) != wk::JumpLists::entry(kHulkList, 1) && frames++ < 200) {
        ek::class_frames(hulk);
        lowest = std::max(lowest, s32(hulk + kHulkBaseY) >> 8);
    }
    ASSERT_LT(frames, 200);
    EXPECT_GT(lowest, 250);
    EXPECT_EQ(s32(hulk + kHulkBaseY), 240 * 256);
    EXPECT_EQ(u16(hulk + kHulkCursor), 1u);
    EXPECT_EQ(s16(hulk + kObjSpeedY), 0);
    EXPECT_EQ(s16(hulk + kObjAccelY), 0);

    // A budget run out ends the slide whatever the motion.
    set8(hulk + kHulkKnockBudget, 0);
    set16(hulk + kObjSpeedX, 500);
    set16(hulk + kObjAccelX, -100);
    BossHulk_KnockSlide(hulk);
    EXPECT_EQ(state(hulk), BossHulk_ReturnHeight_addr);
    EXPECT_EQ(s16(hulk + kObjAccelX), 0);
}

// The base height stays within 96-320 and x within 96-544; the bob comes
// on top after the clamp.
TEST_F(Forms, HulkMovementClampsTheBaseHeight) {
    et::rom_put_words(kRomHulkBob, {0, 512, 25600, 0});
    uint8_t* hulk = spawn(kRomHulkClass, 0, 0);
    set32(hulk + kHulkBaseY, 318 * 256);
    set16(hulk + kObjSpeedY, 1024);
    set16(hulk + kObjAccelY, 50);
    set32(hulk + kObjX, 97 * 256);
    set16(hulk + kObjSpeedX, -1024);
    BossHulk_Move(hulk, 1);
    EXPECT_EQ(s32(hulk + kHulkBaseY), 320 * 256);
    EXPECT_EQ(s32(hulk + kObjY), 322 * 256);
    EXPECT_EQ(s16(hulk + kObjSpeedY), 0);
    EXPECT_EQ(s16(hulk + kObjAccelY), 0);
    EXPECT_EQ(s32(hulk + kObjX), 96 * 256);
    set32(hulk + kHulkBaseY, 97 * 256);
    set16(hulk + kObjSpeedY, -1024);
    BossHulk_Move(hulk, 2);  // the bob's end marker: the table again
    EXPECT_EQ(s32(hulk + kHulkBaseY), 96 * 256);
    EXPECT_EQ(s32(hulk + kObjY), 98 * 256);
}

// The explosion script: one explosion at the entry's offsets, then 3
// frames' wait; the end marker restarts it.  Two-step frames look twice:
// the restart and the first entry in one frame.
TEST_F(Forms, HulkExplosionScript) {
    et::rom_put_words(kRomHulkBlasts, {10, static_cast<uint16_t>(-20), 0, 0, 1000, 0, 0, 0});
    uint8_t* hulk = spawn(kRomHulkClass, 0, 0);
    set32(hulk + kObjX, 300 * 256);
    set32(hulk + kObjY, 240 * 256);
    set32(hulk + kObjStateRoutine, kStateA);
    set16(hulk + kObjStateDelay, 200);
    set32(hulk + kHulkBob, 0);
    set32(hulk + kHulkBlasts, kRomHulkBlasts);
    BossHulk_Update(hulk);
    const auto blasts = ek::explosion_centres();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0], (std::pair<int, int>{310, 220}));
    EXPECT_EQ(u32(hulk + kHulkBlasts), kRomHulkBlasts + 8);
    EXPECT_EQ(s16(hulk + kObjCountdown), 3);
    BossHulk_Update(hulk);
    EXPECT_EQ(u32(hulk + kHulkBlasts), kRomHulkBlasts);  // the end: back to the start
    EXPECT_EQ(ek::explosion_centres().size(), 1u);

    set32(hulk + kHulkBlasts, kRomHulkBlasts + 8);
    set16(hulk + kObjCountdown, 0);
    set8(g_TwoPlayerStep, 1);
    BossHulk_Update(hulk);
    EXPECT_EQ(u32(hulk + kHulkBlasts), kRomHulkBlasts + 8);
    EXPECT_EQ(ek::explosion_centres().size(), 2u);
}

// The collapse: explosions from the script, a fall to 320 and two bounces,
// each landing setting the shake script with its bounce speeds, then the
// second form at its place with its facing and hurt time 20, and a second
// later the burst into debris.
TEST_F(Forms, HulkCollapsesBouncesAndReleasesTheLeaper) {
    et::rom_put_words(kRomHulkBlasts, {0, 0, 0, 0, 1000, 0, 0, 0});
    uint8_t* hulk = spawn(kRomHulkClass, 0, 0);
    set32(hulk + kObjX, 300 * 256);
    set8(hulk + kObjSpriteFlags, u8(hulk + kObjSpriteFlags) | kSpriteFacingLeft);
    set16(hulk + kObjHealth, 1);
    BossHulk_Hurt(hulk, nullptr, 9, 1);
    struct Landing {
        uint32_t into;
        int32_t speed, gravity;
        bool operator==(const Landing&) const = default;
    };
    std::vector<Landing> landings;
    int frames = 0;
    uint32_t last = state(hulk);
    while (state(hulk) != BossHulk_Burst_addr && frames++ < 600) {
        set32(g_CamShake, 0);
        ek::class_frames(hulk);
        if (u32(g_CamShake) == kRomHulkShake) {
            EXPECT_EQ(s32(hulk + kHulkBaseY), 320 * 256);
            landings.push_back({state(hulk), s16(hulk + kObjSpeedY), s16(hulk + kObjAccelY)});
        }
        if (state(hulk) != last) last = state(hulk);
    }
    EXPECT_EQ(landings, (std::vector<Landing>{{BossHulk_Land2_addr, -1112, 96},
                                              {BossHulk_Land3_addr, -1426, 256},
                                              {BossHulk_Release_addr, 0, 0}}));
    EXPECT_EQ(s16(hulk + kObjStateDelay), 60);
    uint8_t* leaper = first_of(kRomLeaperClass);
    ASSERT_NE(leaper, nullptr);
    EXPECT_EQ(s32(leaper + kObjX), s32(hulk + kObjX));
    EXPECT_EQ(s32(leaper + kObjY), s32(hulk + kObjY));
    EXPECT_TRUE(left(leaper));
    EXPECT_EQ(s16(leaper + kObjHitCooldown), 20);
    EXPECT_EQ(focus(), addr(leaper));
    EXPECT_GT(ek::explosion_centres().size(), 0u);

    umt::expired.clear();
    ek::class_frames(hulk, 61);
    ASSERT_EQ(umt::expired.size(), 1u);
    EXPECT_EQ(umt::expired[0] & 0xFFFFFF, addr(hulk));
    EXPECT_EQ(ek::debris_kind(hulk), 'A');
}

// The burst in the per-frame routine while explosions still run: the slot
// is a debris cluster when the parent's frame returns, and the explosion
// script is not looked at in it (its +148 and +110 are a piece's speeds
// and place by then).
TEST_F(Forms, HulkBurstLeavesItsDebrisAlone) {
    std::vector<ek::DebrisOffset> ten;
    for (int16_t i = 0; i < 10; ++i) ten.push_back({static_cast<int16_t>(8 * i - 40), static_cast<int16_t>(-4 * i)});
    ek::put_debris_pattern(debris::kRomPattern1, ten);
    et::rom_put_words(kRomHulkBlasts, {0, 0, 0, 0, 1000, 0, 0, 0});
    uint8_t* hulk = spawn(kRomHulkClass, 0, 0);
    uint8_t* twin = spawn(kRomHulkClass, 0, 0);
    for (uint8_t* h : {hulk, twin}) {
        set32(h + kObjX, 300 * 256);
        set32(h + kObjY, 320 * 256);
        set32(h + kHulkBaseY, 320 * 256);
        set32(h + kHulkBob, 0);
    }
    set32(hulk + kObjStateRoutine, BossHulk_Burst_addr);
    set32(hulk + kHulkBlasts, kRomHulkBlasts);
    BossHulk_Update(hulk);
    Debris_BurstPattern(twin, kHulkBurst);
    ASSERT_EQ(ek::debris_kind(hulk), 'A');
    EXPECT_EQ(ek::debris_pieces(hulk).size(), 10u);
    EXPECT_EQ(std::vector<uint8_t>(hulk + debris::kPiecesAB, hulk + kObjSlotBytes),
              std::vector<uint8_t>(twin + debris::kPiecesAB, twin + kObjSlotBytes));
    EXPECT_TRUE(ek::explosion_centres().empty());
}

// A throw from 19 px up, 4 px behind its facing side, at 0 or 180; the
// walk measures from 4 px ahead, faces the way it walks, and stops within
// 10 px of the nearest player.
TEST_F(Forms, HulkThrowsAndWalks) {
    uint8_t* hulk = spawn(kRomHulkClass, 0, 0);
    set32(hulk + kObjX, 300 * 256);
    set32(hulk + kObjY, 240 * 256);
    for (const bool facing_left : {false, true}) {
        set8(hulk + kObjSpriteFlags, facing_left ? kSpriteFacingLeft | 3 : 3);
        BossHulk_Throw(hulk);
        const auto args = calls_to(kBombSpawn).back().args;
        EXPECT_EQ(args, (std::vector<uint32_t>{0, kRomThrownObjectClass,
                                               static_cast<uint32_t>(300 * 256 + (facing_left ? 1024 : -1024)),
                                               240 * 256 - 4864, 0}));
        EXPECT_EQ(s16(last_spawned + kThrownAngle), facing_left ? 180 : 0);
        EXPECT_EQ(s16(hulk + kObjStateDelay), 15);
    }

    set8(hulk + kObjSpriteFlags, 3 | kSpriteFacingLeft);
    BossHulk_WalkToPlayer(hulk);  // the player at 400: walk right
    EXPECT_EQ(s16(hulk + kObjSpeedX), 256);
    EXPECT_FALSE(left(hulk));
    set32(hulk + kObjX, 394 * 256);  // 390 measured: 10 px short
    set32(hulk + kObjStateRoutine, BossHulk_WalkToPlayer_addr);
    BossHulk_WalkToPlayer(hulk);
    EXPECT_EQ(state(hulk), BossHulk_WalkToPlayer_addr);
    set32(hulk + kObjX, 395 * 256);
    BossHulk_WalkToPlayer(hulk);
    EXPECT_NE(state(hulk), BossHulk_WalkToPlayer_addr);
    EXPECT_EQ(s16(hulk + kObjSpeedX), 0);
}

// --- The second form --------------------------------------------------------------------------

// The leap: harmless, frames changing as the y speed passes -384, -270,
// 270 and 384, ending at the height it was made at whatever the arena
// floor; the landing joins both lists, loads its colours and starts the
// list; facing left it leaps left; two-step frames cover the same arc in
// half the frames.
TEST_F(Forms, LeaperLeapsAndLands) {
    const auto colours = put_colours(kRomLeaperColours, 0x200);
    struct Run {
        int frames;
        int16_t x;
        std::vector<std::pair<int16_t, uint8_t>> frame_changes;
    };
    const auto leap = [&](bool facing_left, bool two_steps) {
        set8(g_TwoPlayerStep, two_steps ? 1 : 0);
        zt::object_table(12);
        set32(g_HitListEnemyAtk, 0);
        set32(g_HitListEnemyBody, 0);
        uint8_t* leaper = spawn(kRomLeaperClass, 300, 200);
        EXPECT_EQ(s16(leaper + kObjHealth), 4);
        EXPECT_EQ(u8(kShared + kA4SharedHealth), 4u);
        EXPECT_EQ(u16(leaper + kObjKind) & 0x1083, 0x1083u);
        EXPECT_EQ(u32(leaper + kObjScript), kRomLeaperAnim);
        EXPECT_EQ(focus(), addr(leaper));
        if (facing_left) set8(leaper + kObjSpriteFlags, u8(leaper + kObjSpriteFlags) | kSpriteFacingLeft);
        Run run{0, 0, {}};
        uint8_t frame = u8(leaper + kObjFrame);
        // The landing takes the list's next state after its first.
        while (state(leaper) != wk::JumpLists::entry(kRomLeaperList, 1) && run.frames++ < 200) {
            EXPECT_EQ(u16(leaper + kObjKind) & 3, 3u);
            EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
            EXPECT_EQ(u32(g_HitListEnemyAtk), 0u);
            ek::class_frames(leaper);
            if (u8(leaper + kObjFrame) != frame) {
                frame = u8(leaper + kObjFrame);
                run.frame_changes.push_back({s16(leaper + kObjSpeedY), frame});
            }
        }
        EXPECT_EQ(s32(leaper + kObjY), 200 * 256);
        EXPECT_EQ(u16(leaper + kObjKind) & 3, 0u);
        EXPECT_EQ(u32(leaper + kObjBodyNode), u32(g_HitListEnemyBody));
        EXPECT_EQ(u32(leaper + kObjAttackNode), u32(g_HitListEnemyAtk));
        EXPECT_NE(u32(g_HitListEnemyBody), 0u);
        EXPECT_EQ(s16(leaper + kObjStateDelay), 10);
        EXPECT_EQ(line3(), colours);
        run.x = px(leaper);
        return run;
    };
    const Run right = leap(false, false);
    ASSERT_EQ(right.frame_changes.size(), 4u);  // 3 at the leap, 4, 3, then 2 at the landing
    EXPECT_EQ(right.frame_changes[0].second, 3u);
    EXPECT_GT(right.frame_changes[1].first, -270);
    EXPECT_LE(right.frame_changes[1].first, -270 + 60);
    EXPECT_EQ(right.frame_changes[1].second, 4u);
    EXPECT_GT(right.frame_changes[2].first, 270);
    EXPECT_EQ(right.frame_changes[2].second, 3u);
    EXPECT_EQ(right.frame_changes[3].second, 2u);
    EXPECT_GT(right.x, 340);
    const Run leftward = leap(true, false);
    EXPECT_EQ(leftward.x, 600 - right.x);
    const Run fast = leap(false, true);
    // Half the frames, but for the start, the leap and the landing, which
    // take a frame each; the arc's end within the steps its last frames
    // take past the height.
    EXPECT_LE(std::abs(2 * fast.frames - right.frames), 4) << fast.frames << " " << right.frames;
    EXPECT_LE(std::abs(fast.x - right.x), 6);
}

// The box-top clamp takes the smaller of +76 and +80 (a flipped frame by
// its real top); below the floor the position comes back to it.
TEST_F(Forms, LeaperClamps) {
    uint8_t* leaper = spawn(kRomLeaperClass, 300, 200);
    set16(leaper + kObjBoxA + kBoxTop, 130);
    set16(leaper + kObjBoxA + kBoxBottom, 90);  // flipped: its top is +80
    set16(leaper + kObjSpeedY, -100);
    BossLeaper_Move(leaper, 1);
    EXPECT_EQ(s32(leaper + kObjY), (96 + 40) * 256);
    EXPECT_EQ(s16(leaper + kObjSpeedY), 0);
    set16(leaper + kObjBoxA + kBoxTop, 100);
    set16(leaper + kObjBoxA + kBoxBottom, 140);
    set32(leaper + kObjY, 330 * 256);
    set16(leaper + kObjAccelY, 60);
    BossLeaper_Move(leaper, 1);
    EXPECT_EQ(s32(leaper + kObjY), 320 * 256);
    EXPECT_EQ(s16(leaper + kObjAccelY), 0);
}

// Its listed states: facing the nearest player; the aim waits for its
// animation; the shot 35 px to the facing side and 30 px up with flags
// 10, $800 facing left and $8000 in front, sound 236; the rest.
TEST_F(Forms, LeaperFacesAndFires) {
    uint8_t* leaper = spawn(kRomLeaperClass, 300, 200);
    BossLeaper_FaceNearest(leaper);
    EXPECT_FALSE(left(leaper));
    player(1, 100, 320);
    BossLeaper_FaceNearest(leaper);
    EXPECT_TRUE(left(leaper));
    BossLeaper_AimBegin(leaper);
    EXPECT_EQ(state(leaper), BossLeaper_Fire_addr);
    EXPECT_EQ(s16(leaper + kObjStateDelay), 255);
    EXPECT_EQ(u32(leaper + kObjScript), kRomLeaperAimAnim);
    BossLeaper_Fire(leaper);
    set8(leaper + kObjSpriteFlags, (u8(leaper + kObjSpriteFlags) & ~kSpriteFacingLeft) | kSpriteDrawKey);
    BossLeaper_Fire(leaper);
    EXPECT_EQ(shots(), (std::vector<ek::GaussShot>{{-35, -30, -35, -30, 10 | 0x800}, {35, -30, 35, -30, 10 | 0x8000}}));
    EXPECT_TRUE(heard(236));
    EXPECT_EQ(s16(leaper + kObjStateDelay), 10);
    BossLeaper_Rest30(leaper);
    EXPECT_EQ(s16(leaper + kObjStateDelay), 30);
}

// Its health gone through the parent's hurt: song 242, the third form at
// its place with its facing, hurt time 20 and home (138, 320), and the
// leaper expired.
TEST_F(Forms, LeaperDefeatReleasesTheCore) {
    uint8_t* leaper = spawn(kRomLeaperClass, 250, 320);
    set8(leaper + kObjSpriteFlags, u8(leaper + kObjSpriteFlags) | kSpriteFacingLeft);
    umt::expired.clear();
    Obj_HitOther(g_Player1, leaper, 0, 4, 0, 0);
    ASSERT_EQ(umt::expired.size(), 1u);
    EXPECT_EQ(umt::expired[0] & 0xFFFFFF, addr(leaper));
    EXPECT_TRUE(heard(242));
    expect_released(first_of(kRomCoreClass), 250, 320, true, kCoreHomeXField, {138, 320});
}

// --- The third form ---------------------------------------------------------------------------

// Health 4 through the shared record, its arena, home where it was made,
// frame 4, song 70; its list 10 frames after its start, and without one
// its start again every 10 frames.
TEST_F(Forms, CoreSetsUpAndStartsItsList) {
    uint8_t* core = spawn(kRomCoreClass, 250, 300);
    EXPECT_EQ(s16(core + kObjHealth), 4);
    EXPECT_EQ(u8(kShared + kA4SharedHealth), 4u);
    EXPECT_EQ((std::vector<int32_t>{s16(core + kCoreArenaLeft), s16(core + kCoreArenaRight), s16(core + kCoreLowest),
                                    s16(core + kCoreHighest), s16(core + kCoreHomeXField), s16(core + kCoreHomeYField)}),
              (std::vector<int32_t>{96, 544, 320, 96, 250, 300}));
    EXPECT_EQ(u8(core + kObjFrame), 4u);
    EXPECT_EQ(u8(core + kObjSpriteFlags) & 3, 3u);
    EXPECT_TRUE(u16(core + kObjKind) & 0x1000);
    EXPECT_TRUE(heard(70));
    EXPECT_EQ(focus(), addr(core));
    EXPECT_EQ(state(core), BossCore_Start_addr);
    ek::class_frames(core);
    EXPECT_EQ(state(core), wk::JumpLists::entry(kRomCoreList, 0));
    EXPECT_EQ(s16(core + kObjStateDelay), 10);

    set32(core + kCoreCursor + 2, 0);
    set32(core + kObjStateRoutine, BossCore_Start_addr);
    set16(core + kObjStateDelay, 0);
    ek::class_frames(core);
    EXPECT_EQ(state(core), BossCore_Start_addr);
    EXPECT_EQ(s16(core + kObjStateDelay), 10);
    ek::class_frames(core, 10);
    EXPECT_EQ(s16(core + kObjStateDelay), 0);
    ek::class_frames(core);
    EXPECT_EQ(state(core), BossCore_Start_addr);
    EXPECT_EQ(s16(core + kObjStateDelay), 10);
}

// Its defeat: the bio gunner at its place with its facing, hurt time 20,
// home (398, 320); the core expired.
TEST_F(Forms, CoreDefeatReleasesTheGunner) {
    uint8_t* core = spawn(kRomCoreClass, 260, 320);
    umt::expired.clear();
    Obj_HitOther(g_Player1, core, 0, 4, 0, 0);
    ASSERT_EQ(umt::expired.size(), 1u);
    expect_released(first_of(kRomGunnerClass), 260, 320, false, kGunnerHomeXField, {398, 320});
}

// --- The bio gunner ---------------------------------------------------------------------------

// It joins the enemy lists only when armed, after its emerging animation,
// and starts its list 60 frames later; a walk leaves +-256 when its 60
// frames end.
TEST_F(Forms, GunnerArmsAndWalks) {
    uint8_t* gunner = spawn(kRomGunnerClass, 300, 320);
    EXPECT_EQ(s16(gunner + kObjHealth), 4);
    EXPECT_EQ(u16(gunner + kObjKind) & 0x83, 0x83u);
    EXPECT_EQ(u32(gunner + kObjFrameTable), kRomGunnerFrames);
    EXPECT_EQ(s16(gunner + kGunnerHomeXField), 300);
    EXPECT_EQ(state(gunner), BioGunner_Emerge_addr);
    EXPECT_EQ(focus(), addr(gunner));
    ek::class_frames(gunner);
    EXPECT_EQ(state(gunner), BioGunner_Arm_addr);
    EXPECT_EQ(u32(gunner + kObjScript), kRomEmergeAnim);
    EXPECT_TRUE(heard(242));
    int frames = 0;
    while (state(gunner) == BioGunner_Arm_addr && frames++ < 60) {
        EXPECT_EQ(u32(gunner + kObjBodyNode), 0u);
        EXPECT_EQ(u16(gunner + kObjKind) & 3, 3u);
        ek::class_frames(gunner);
    }
    EXPECT_GT(frames, 2);  // the animation held it
    EXPECT_NE(u32(gunner + kObjBodyNode), 0u);
    EXPECT_NE(u32(gunner + kObjAttackNode), 0u);
    EXPECT_EQ(u16(gunner + kObjKind) & 3, 0u);
    EXPECT_EQ(u8(gunner + kObjFrame), 6u);
    EXPECT_EQ(state(gunner), wk::JumpLists::entry(kRomGunnerList, 0));
    EXPECT_EQ(s16(gunner + kObjStateDelay), 60);

    set8(gunner + kObjSpriteFlags, u8(gunner + kObjSpriteFlags) | kSpriteFacingLeft);
    set32(gunner + kObjStateRoutine, BioGunner_WalkBegin_addr);
    set16(gunner + kObjStateDelay, 0);
    ek::class_frames(gunner);
    EXPECT_EQ(state(gunner), BioGunner_Walk_addr);
    EXPECT_EQ(u32(gunner + kObjScript), kRomGunnerWalkAnim);
    ek::class_frames(gunner, 59);
    EXPECT_EQ(state(gunner), BioGunner_Walk_addr);
    ek::class_frames(gunner);
    EXPECT_NE(state(gunner), BioGunner_Walk_addr);
    EXPECT_EQ(s16(gunner + kObjSpeedX), -256);
}

// The shot from the mouth: 54 px to the facing side, 52 px up standing or
// down hanging, flags $A | $800 facing left | $8000 in front; sound 238.
TEST_F(Forms, GunnerFiresFromItsMouth) {
    uint8_t* gunner = spawn(kRomGunnerClass, 300, 200);
    BioGunner_FaceNearest(gunner);
    EXPECT_FALSE(left(gunner));
    BioGunner_AimBegin(gunner);
    EXPECT_EQ(state(gunner), BioGunner_Fire_addr);
    EXPECT_EQ(u32(gunner + kObjScript), kRomGunnerFireAnim);
    const uint8_t flags[] = {3, 3 | kSpriteFacingLeft | kSpriteUpsideDown, 3 | kSpriteDrawKey | kSpriteUpsideDown};
    for (uint8_t f : flags) {
        set8(gunner + kObjSpriteFlags, f);
        BioGunner_Fire(gunner);
    }
    EXPECT_EQ(shots(), (std::vector<ek::GaussShot>{{54, -52, 54, -52, 0xA},
                                                   {-54, 52, -54, 52, 0xA | 0x800},
                                                   {54, 52, 54, 52, 0xA | 0x8000}}));
    EXPECT_TRUE(heard(238));
}

// It turns to the nearest player (either player, on either side) and goes
// on with its list at once; its next shot goes that way.
TEST_F(Forms, GunnerTurnsToTheNearestPlayerAndFiresThatWay) {
    struct Case {
        int16_t p1_x, p2_x;
        bool left_before, left_after;
    } cases[] = {{100, 550, false, true}, {700, 150, false, true}, {100, 450, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p1_x << " " << c.p2_x);
        uint8_t* gunner = spawn(kRomGunnerClass, 300, 320);
        player(1, c.p1_x, 320);
        player(2, c.p2_x, 320);
        set8(gunner + kObjSpriteFlags, 3 | (c.left_before ? kSpriteFacingLeft : 0));
        set16(gunner + kObjStateDelay, 7);
        BioGunner_FaceNearest(gunner);
        EXPECT_EQ(left(gunner), c.left_after);
        EXPECT_EQ(state(gunner), wk::JumpLists::entry(kRomGunnerList, 1)) << "the list's entry after its start";
        EXPECT_EQ(s16(gunner + kObjStateDelay), 0);
        const size_t before = shots().size();
        BioGunner_Fire(gunner);
        ASSERT_EQ(shots().size(), before + 1);
        const int16_t dx = c.left_after ? -54 : 54;
        EXPECT_EQ(shots().back(), (ek::GaussShot{dx, -52, dx, -52, c.left_after ? 0xAu | 0x800u : 0xAu}));
        Obj_Delete(gunner);
    }
}

// Hits through the grip target's record reach the parent; the fourth point
// defeats it: out of both lists, the burst into a formation with layout
// $0B8210 and list $0B814A, sound 242, and the gunner gone.  Its home
// point is all SetHome changes.
TEST_F(Forms, GunnerDefeatBurstsIntoAFormation) {
    BioBalls_InitList(4);
    list(kRomGunnerBallsList, {kStateB});
    et::rom_put_words(kRomGunnerBallsLayout, {0, 0, 0, 0, 0, static_cast<uint16_t>(-16), 0, 0, 1000, 0, 0, 0});
    uint8_t* gunner = spawn(kRomGunnerClass, 300, 320);
    BioGunner_Arm(gunner);
    const std::vector<uint8_t> before(gunner, gunner + kGunnerBytes);
    BioGunner_SetHome(gunner, 398, 320);
    std::vector<uint8_t> after(gunner, gunner + kGunnerBytes);
    std::copy(before.begin() + kGunnerHomeXField, before.begin() + kGunnerHomeXField + 4,
              after.begin() + kGunnerHomeXField);
    EXPECT_EQ(after, before);
    EXPECT_EQ(s16(gunner + kGunnerHomeXField), 398);

    set16(gunner + kObjStateWord, u16(gunner + kObjStateWord) | kStateNoAnim);
    Obj_HitOther(g_Player1, gunner, 0, 3, 0, 0);
    EXPECT_EQ(s16(gunner + kObjHealth), 1);
    EXPECT_EQ(state(gunner), wk::JumpLists::entry(kRomGunnerList, 0));
    Obj_HitOther(g_Player1, gunner, 0, 1, 0, 0);
    EXPECT_EQ(state(gunner), BioGunner_Burst_addr);
    EXPECT_EQ(u32(gunner + kObjBodyNode), 0u);
    EXPECT_EQ(u32(gunner + kObjAttackNode), 0u);
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
    EXPECT_EQ(u16(gunner + kObjKind) & 3, 3u);
    EXPECT_EQ(u16(gunner + kObjStateWord) & kStateNoAnim, 0u);

    umt::expired.clear();
    calls.clear();
    BioGunner_Burst(gunner);
    const auto spawned = calls_to(kBallSpawn);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].args, (std::vector<uint32_t>{0, kRomBioBalls, 300 * 256, 320 * 256, 0}));
    uint8_t* balls = last_spawned;
    EXPECT_EQ(u32(balls + kBallsStateList), kRomGunnerBallsList);
    EXPECT_EQ(state(balls), wk::JumpLists::entry(kRomGunnerBallsList, 0));
    uint8_t* chain = bio::chain(balls);
    EXPECT_EQ(s16(bio::ball(chain, 1) + kBallY), 304);
    ASSERT_EQ(umt::expired.size(), 1u);
    EXPECT_EQ(umt::expired[0] & 0xFFFFFF, addr(gunner));
}

// --- A full table -----------------------------------------------------------------------------

// No free object slot: every release makes nothing, the releasing form
// still goes (the leaper still plays its song), and the focus creature
// stays the one that was: nothing would set the exit timer.
TEST_F(Forms, AFullTableGivesNoNextForm) {
    root(zt::ClassRecord().parent(kRoot)).slot(kClassCreate, BioBalls_Create_addr).place(kRomBioBalls);
    uint8_t* hulk = spawn(kRomHulkClass, 0, 0);
    uint8_t* leaper = spawn(kRomLeaperClass, 200, 320);
    uint8_t* core = spawn(kRomCoreClass, 200, 320);
    uint8_t* gunner = spawn(kRomGunnerClass, 200, 320);
    uint8_t* balls = spawn(kRomBioBalls, 200, 320);
    const auto count = [](uint32_t cls) {
        int n = 0;
        for (uint8_t* o = first_of(cls); o; o = first_of(cls, o)) ++n;
        return n;
    };
    struct Release {
        const char* name;
        std::function<void()> run;
        uint32_t next;
    };
    const Release releases[] = {{"hulk", [&] { BossHulk_Release(hulk); }, kRomLeaperClass},
                                {"leaper", [&] { BossLeaper_Defeat(leaper); }, kRomCoreClass},
                                {"core", [&] { BossCore_Defeat(core); }, kRomGunnerClass},
                                {"gunner", [&] { BioGunner_Burst(gunner); }, kRomBioBalls},
                                {"formation", [&] { TendrilBalls_BecomeBoss(balls); }, kRomTendrilBossClass}};
    for (const Release& r : releases) {
        fill_table();
        set32(kA4FocusCreature, 0xFF1234);
        umt::expired.clear();
        const int before = count(r.next);
        r.run();
        EXPECT_EQ(count(r.next), before) << r.name;
        EXPECT_EQ(u32(kA4FocusCreature), 0xFF1234u) << r.name;
        EXPECT_EQ(umt::expired.size(), r.next == kRomLeaperClass ? 0u : 1u) << r.name;
    }
    EXPECT_EQ(state(hulk), BossHulk_Burst_addr);
    EXPECT_TRUE(heard(242));
}

}  // namespace a4_forms_test
}  // namespace tbt
