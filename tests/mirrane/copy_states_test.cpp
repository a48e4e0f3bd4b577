// The Mirrane copies' states on synthetic records: the duel opening (the
// wait for the players, the chain's drop, bounces and gathering), the steps
// on foot with their thresholds, the ball forms with and without a
// companion (arrangements, homing, volley, slam), and the brunok, ferrox,
// porvine, tessan, mindra and varko states.
#include "extensions/players34.h"
#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bio_routines.h"
#include "game/mirrane/mirrane_copy_states_data.h"
#include "game/kit/fields.h"
#include "game/players/ferrox_routines.h"
#include "tests/mirrane/copies_fixture.h"

namespace copy_states_test {

using namespace mct;
using namespace copy_states;

inline constexpr uint32_t kPorvineFall = fixture(60);  // the porvine record's fall: 4 px down a call
inline constexpr uint32_t kListAt = 0x0A8000;          // the lists the tests start
inline constexpr uint32_t kScriptsAt = 0x0A9000;

// A copy's tables beyond the fixture's: the own table's idle animation,
// ball layout and low-health list, the animation table's cooldown and
// animations (the extra one only where `extra`).
inline uint32_t idle_anim(uint32_t own) { return own + 0x80; }
inline uint32_t low_list(uint32_t own) { return own + 0x70; }
inline uint32_t layout(uint32_t own) { return own + 0xA0; }
inline uint32_t anim(uint32_t anims, uint32_t entry) { return anims + 0x100 + 8 * entry; }

class CopyStates : public CopiesTest {
protected:
    void SetUp() override {
        CopiesTest::SetUp();
        fx.add(kPorvineFall, 1, [](const zt::RoutineCall& c) {
            set32(c.ptr(0) + kObjY, u32(c.ptr(0) + kObjY) + 4 * 256);
            return 0u;
        });
        fx.install();
        root(zt::ClassRecord().parent(skt::kRoot))
            .slot(kClassCreate, BioBalls_Create_addr)
            .slot(kClassMotion, BioBalls_Move_addr)
            .place(kRomBioBalls);
        root(zt::ClassRecord().parent(skt::kRoot)).place(kRomBioShot);
        set32(g_BioBallsList, kChain);
        put_companion_stubs();
        for (const CopyLook& look : kCopyLooks) put_more_tables(look.own, look.anims, true);
        for (uint32_t at : {kRomGatherAnim, kRomFormAnim, kRomSlamAnim, kRomSlamEndAnim, kRomVanishAnim,
                            kRomAppearAnim, kRomMindraLeapAnim, kRomVarkoLeapAnim})
            script(at);
        et::rom_put_words(kRomPorvine + kPorvineFallSlot,
                          {static_cast<uint16_t>(kPorvineFall >> 16), static_cast<uint16_t>(kPorvineFall)});
        list(low_list(kCopyLooks[0].own), {kStateB});
        // Players 1 and 2 far off to the left (out of every arena) until a
        // test puts them.
        skt::SkrithTest::player(1, 40, 300);
        skt::SkrithTest::player(2, 60, 300);
    }

    static void script(uint32_t at) {
        zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
    }

    static void put_more_tables(uint32_t own, uint32_t anims, bool extra) {
        et::rom_put_words(own + kOwnIdleAnim, {static_cast<uint16_t>(idle_anim(own) - own),
                                               static_cast<uint16_t>(layout(own) - own)});
        et::rom_put_words(own + kOwnLowHealthList, {static_cast<uint16_t>(low_list(own) - own)});
        script(idle_anim(own));
        et::rom_put_words(layout(own), {0, 0, 0, 0, 8, 0, 0, 0, 1000, 0, 0, 0});
        et::rom_put(anims + kAnimCooldown, {20});
        for (uint32_t entry : {kAnimAttack, kAnimAttackCooling, kAnimExtra, kAnimWalk, kAnimHaltPose}) {
            const bool none = entry == kAnimExtra && !extra;
            et::rom_put_words(anims + entry, {static_cast<uint16_t>(none ? 0 : anim(anims, entry) - anims)});
            script(anim(anims, entry));
        }
    }

    // A copy of a character in its arena: 264-536 across, 108 (ceiling) to
    // 300 (floor); inner box 328-472 and 132-276.  Its box A is 16 px wide.
    static uint8_t* copy(uint16_t character = kCharOptrel) {
        uint8_t* c = spawn(character, 400, 300);
        set16(g_CamMinX, 0), set16(g_CamMaxX, 3000), set16(g_CamMinY, 0), set16(g_CamMaxY, 2000);
        set16(c + kObjBoxA + kBoxLeft, 392), set16(c + kObjBoxA + kBoxRight, 408);
        return c;
    }
    static uint32_t own(const uint8_t* c) { return u32(c + kCopyOwnTable); }
    static uint32_t anims(const uint8_t* c) { return u32(c + kCopyAnimTable); }
    static uint32_t state(const uint8_t* o) { return u32(o + kObjStateRoutine); }
    static uint16_t delay(const uint8_t* o) { return u16(o + kObjStateDelay); }
    // Runs the copy's state (a list entry through its jump).
    static void run(uint8_t* o) { call_routine(state(o), o); }
    // The copy on a list of the given states, at its first entry; `entry(i)`
    // is that list's entry i.
    static void on_list(uint8_t* c, std::vector<uint32_t> states) {
        states.push_back(kStateA);
        list(kListAt, states);
        Obj_StartScript(c + kCopyCursor, zn::host(kListAt));
        kit::first_listed_state(c, kCopyCursor);
        set16(c + kObjStateDelay, 0);
    }
    static uint32_t entry(uint32_t i) { return kit::list_entry(kListAt, i); }
    // The copy's companion, made through its class at the copy's place.
    static uint8_t* give_companion(uint8_t* c) {
        uint8_t* balls = kit::spawn_object(kRomBioBalls, s32(c + kObjX), s32(c + kObjY));
        zn::store_addr32(c + kCopyCompanion, balls);
        return balls;
    }
    static uint8_t* companion(const uint8_t* c) { return zn::load_ptr(c + kCopyCompanion); }
    static void at(uint8_t* o, int32_t x, int32_t y) { set32(o + kObjX, x), set32(o + kObjY, y); }
    // Every free ordinary slot of the object table taken, so that nothing
    // more can be made.
    static void fill_free_slots() {
        for (int slot = 2; slot < 14; ++slot)
            if ((u16(kit::object_at(slot) + kObjStateWord) & kStateUse) == 0)
                zt::GameObject{.cls = skrith::kRomPartClass, .state = 0x8000}.place(kit::object_at(slot));
    }
    // The BioShots in play, in slot order.
    static std::vector<uint8_t*> shots() {
        std::vector<uint8_t*> out;
        for (int slot = 2; slot < 14; ++slot) {
            uint8_t* o = kit::object_at(slot);
            if ((u16(o + kObjStateWord) & kStateUse) && u32(o + kObjClass) == kRomBioShot) out.push_back(o);
        }
        return out;
    }
};

// --- The duel opening -------------------------------------------------------------------------

// The inner box with its bounds (a player's box-A centre is its x and 16 px
// above its feet); players out of play do not count; player 3 counts only
// with the option at 3 or more.
TEST_F(CopyStates, AwaitPlayersStartsTheDuelWhenAllPlayersStandInside) {
    struct Case {
        const char* name;
        int players;
        int32_t x1, y1, x2, y2, x3;  // x 0: out of play
        bool starts;
    };
    const Case cases[] = {
        {"both inside", 2, 400, 200, 420, 250, 0, true},
        {"on the left and top bounds", 2, 328, 148, 472, 292, 0, true},
        {"a pixel left of the box", 2, 327, 200, 400, 200, 0, false},
        {"a pixel below the box", 2, 400, 293, 400, 200, 0, false},
        {"a pixel right of the box", 2, 400, 200, 473, 200, 0, false},
        {"a pixel above the box", 2, 400, 147, 400, 200, 0, false},
        {"no player active", 2, 0, 0, 0, 0, 0, true},
        {"player 2 away out of play", 2, 400, 200, 0, 0, 0, true},
        {"player 3 outside", 3, 400, 200, 400, 200, 100, false},
        {"player 3 inside", 3, 400, 200, 400, 200, 450, true},
        {"player 3 outside but not counted", 2, 400, 200, 400, 200, 100, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        opt_players = k.players;
        skt::SkrithTest::player(1, k.x1, k.y1, 0, k.x1 ? 0x9000 : 0x4000);
        skt::SkrithTest::player(2, k.x2, k.y2, 0, k.x2 ? 0x9000 : 0x4000);
        skt::SkrithTest::player(3, k.x3, 200, 0, k.x3 ? 0x9000 : 0x4000);
        uint8_t* c = copy();
        run(c);
        EXPECT_EQ(state(c), k.starts ? MirraneCopy_StateDropBalls_addr : MirraneCopy_StateAwaitPlayers_addr);
        EXPECT_EQ(u8(c + kCopyDuel), k.starts ? 1u : 0u);
        EXPECT_EQ(delay(c), 0u);
        Obj_Delete(c);
    }
}

// The chain drops from the ceiling above the copy, which hides and leaves
// the body list; without a companion the copy appears at once.
TEST_F(CopyStates, DropBallsDropsTheCompanionFromTheCeiling) {
    uint8_t* c = copy();
    set32(c + kObjBodyNode, zn::addr(Coll_HitListAdd(c, g_HitListEnemyBody)));
    zn::and16(c + kObjKind, static_cast<uint16_t>(~kKindIntangible));
    set32(c + kObjStateRoutine, MirraneCopy_StateDropBalls_addr);
    run(c);
    uint8_t* balls = companion(c);
    ASSERT_NE(balls, nullptr);
    EXPECT_EQ(u32(balls + kObjClass), kRomBioBalls);
    EXPECT_EQ(s32(balls + kObjX), 400 * 256);
    EXPECT_EQ(s32(balls + kObjY), 108 * 256);
    EXPECT_EQ(s16(balls + kObjSpeedY), 256);
    EXPECT_EQ(s16(balls + kObjAccelY), 128);
    EXPECT_EQ(state(balls), 0x00353Au);
    EXPECT_EQ(delay(balls), 255u);
    EXPECT_EQ(u16(c + kObjKind) & kKindIntangible, kKindIntangible);
    EXPECT_EQ(u32(c + kObjBodyNode), 0u);
    EXPECT_EQ(u8(c + kObjFrame), 255u);
    EXPECT_EQ(state(c), MirraneCopy_StateBallsFall_addr);

    // No free object: straight to the appearance, tangible and on entry 0.
    uint8_t* lone = copy();
    fill_free_slots();
    set32(lone + kObjStateRoutine, MirraneCopy_StateDropBalls_addr);
    run(lone);
    EXPECT_EQ(companion(lone), nullptr);
    EXPECT_EQ(state(lone), MirraneCopy_StateAppear_addr);
    run(lone);
    EXPECT_EQ(u16(lone + kObjKind) & kKindIntangible, 0u);
    EXPECT_NE(u32(lone + kObjBodyNode), 0u);
    EXPECT_EQ(state(lone), kit::list_entry(main_list(own(lone)), 0));
    EXPECT_EQ(u32(lone + kObjScript), idle_anim(own(lone)));
}

// Landing at 1024 bounces up at -512, landing at 512 bounces at -128, the
// third landing stops it; above the floor it falls one motion step a
// frame (two with the two-step frame) and the first ball follows.
TEST_F(CopyStates, TheChainBouncesTwiceAndSettles) {
    uint8_t* c = copy();
    uint8_t* balls = give_companion(c);
    struct Case {
        uint32_t state;
        int16_t vy;
        int16_t bounce;
        uint32_t next;
    };
    for (const Case& k : {Case{MirraneCopy_StateBallsFall_addr, 1024, -512, MirraneCopy_StateBallsBounce_addr},
                          Case{MirraneCopy_StateBallsBounce_addr, 512, -128, MirraneCopy_StateBallsSettle_addr},
                          Case{MirraneCopy_StateBallsSettle_addr, 256, 0, MirraneCopy_StateBallsForm_addr}}) {
        at(balls, 400 * 256, 300 * 256 + 1);
        set16(balls + kObjSpeedY, k.vy), set16(balls + kObjAccelY, 128), set16(balls + kObjSpeedX, 5);
        set32(c + kObjStateRoutine, k.state);
        run(c);
        EXPECT_EQ(s32(balls + kObjY), 300 * 256);
        EXPECT_EQ(s16(balls + kObjSpeedY), k.bounce);
        EXPECT_EQ(s16(balls + kObjSpeedX), k.next == MirraneCopy_StateBallsForm_addr ? 0 : 5);
        EXPECT_EQ(state(c), k.next);
    }
    for (uint8_t two : {0, 1}) {
        set8(g_TwoPlayerStep, two);
        at(balls, 400 * 256, 200 * 256);
        set16(balls + kObjSpeedX, 0), set16(balls + kObjSpeedY, 256), set16(balls + kObjAccelY, 128);
        set32(c + kObjStateRoutine, MirraneCopy_StateBallsFall_addr);
        run(c);
        EXPECT_EQ(s32(balls + kObjY), two ? 200 * 256 + 256 + 384 : 200 * 256 + 256);
        EXPECT_EQ(s16(balls + kObjSpeedY), two ? 512 : 384);
        EXPECT_EQ(s16(zn::host(kChain) + kBallsFirst + kBallY), two ? 202 : 201);
        EXPECT_EQ(state(c), MirraneCopy_StateBallsFall_addr);
    }
}

// The gathering with its sounds, the chain's states and the hand-over;
// then the appearance once the chain is done.
TEST_F(CopyStates, TheChainGathersAndTheCopyAppears) {
    uint8_t* c = copy();
    kit::face_left(c);
    uint8_t* balls = give_companion(c);
    at(balls, 300 * 256, 300 * 256);
    set32(c + kObjStateRoutine, MirraneCopy_StateBallsForm_addr);
    zt::SoundLog sounds;
    run(c);
    EXPECT_EQ(sounds.take(), "stop 239, play 239");
    EXPECT_EQ(state(balls), 0x003552u);
    EXPECT_EQ(u32(balls + kBallsStateList), kRomCompanionList);
    EXPECT_EQ(s32(balls + kObjX), 400 * 256);
    EXPECT_TRUE(kit::facing_left(balls));
    EXPECT_EQ(state(c), MirraneCopy_StateBallsFormWait_addr);

    run(c);
    EXPECT_EQ(state(c), MirraneCopy_StateBallsFormWait_addr);
    set8(balls + kBallsDone, 1);
    run(c);
    EXPECT_EQ(sounds.take(), "stop 242, play 242");
    EXPECT_EQ(u8(balls + kBallsDone), 0u);
    EXPECT_EQ(u32(balls + kObjScript), kRomGatherAnim);
    EXPECT_EQ(state(balls), 0x003562u);
    EXPECT_EQ(delay(balls), 255u);
    EXPECT_EQ(state(c), MirraneCopy_StateAppear_addr);

    run(c);
    EXPECT_EQ(state(c), MirraneCopy_StateAppear_addr);
    EXPECT_EQ(companion(c), balls);
    set8(balls + kBallsDone, 1);
    run(c);
    EXPECT_EQ(companion(c), nullptr);
    EXPECT_EQ(umt::expired.back() & 0xFFFFFF, zn::addr(balls) & 0xFFFFFF);
    EXPECT_EQ(u16(c + kObjKind) & kKindIntangible, 0u);
    EXPECT_EQ(state(c), kit::list_entry(main_list(own(c)), 0));
}

// A companion gone in the middle: the opening's states go to the
// appearance, the ball forms' following states move on down the list.
TEST_F(CopyStates, StatesWhoseCompanionHasGoneMoveOn) {
    for (uint32_t s : {MirraneCopy_StateBallsFall_addr, MirraneCopy_StateBallsBounce_addr,
                       MirraneCopy_StateBallsSettle_addr, MirraneCopy_StateBallsForm_addr,
                       MirraneCopy_StateBallsFormWait_addr}) {
        uint8_t* c = copy();
        set32(c + kObjStateRoutine, s);
        run(c);
        EXPECT_EQ(state(c), MirraneCopy_StateAppear_addr) << std::hex << s;
        Obj_Delete(c);
    }
    for (uint32_t s : {MirraneCopy_StateShoot_addr, MirraneCopy_StateHomingStart_addr, MirraneCopy_StateHoming_addr,
                       MirraneCopy_StateSlamFall_addr, MirraneCopy_StateSlamReturn_addr,
                       MirraneCopy_StateSpinReverse_addr}) {
        uint8_t* c = copy();
        on_list(c, {s});
        set8(c + kCopyVolley, 2);
        run(c);
        EXPECT_EQ(state(c), entry(1)) << std::hex << s;
        EXPECT_EQ(delay(c), 0u);
        Obj_Delete(c);
    }
}

// --- Steps on foot ----------------------------------------------------------------------------

// The simple steps: their sounds, halts, idles and the delay they move on
// with.
TEST_F(CopyStates, SimpleStepsMoveOnWithTheirTimers) {
    struct Case {
        uint32_t state;
        uint16_t delay;
        const char* sounds;
        bool halts, idles;
    };
    const Case cases[] = {
        {MirraneCopy_StateSound239_addr, 0, "stop 239, play 239", false, false},
        {MirraneCopy_StateSound250_addr, 0, "stop 250, play 250", false, false},
        {MirraneCopy_StateHalt_addr, 0, "", true, false},
        {MirraneCopy_StateIdleAnim_addr, 0, "", false, true},
        {MirraneCopy_StateIdle60_addr, 60, "", true, true},
        {MirraneCopy_StateIdle30_addr, 30, "", true, true},
        {MirraneCopy_StateIdle10_addr, 10, "", true, true},
        {MirraneCopy_StateIdle60b_addr, 60, "", true, true},
        {MirraneCopy_StateWait60_addr, 60, "", false, false},
        {MirraneCopy_StateWait30_addr, 30, "", false, false},
        {MirraneCopy_StateWait10_addr, 10, "", false, false},
        {MirraneCopy_StateWalk_addr, 0, "", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.state));
        uint8_t* c = copy();
        on_list(c, {k.state});
        set16(c + kObjSpeedX, 100), set16(c + kObjSpeedY, 100), set16(c + kObjAccelX, 7), set16(c + kObjAccelY, 9);
        zt::SoundLog sounds;
        run(c);
        EXPECT_EQ(sounds.take(), k.sounds);
        EXPECT_EQ(state(c), entry(1));
        EXPECT_EQ(delay(c), k.delay);
        EXPECT_EQ(s16(c + kObjSpeedY) == 0 && s16(c + kObjAccelX) == 0 && s16(c + kObjAccelY) == 0, k.halts);
        EXPECT_EQ(u32(c + kObjScript) == idle_anim(own(c)), k.idles);
        Obj_Delete(c);
    }
    // Silence stops all sound first; the turn flips the facing; the face
    // step faces the nearest player; the halt pose halts in its pose.
    uint8_t* c = copy();
    on_list(c, {MirraneCopy_StateSilence_addr});
    zt::SoundLog sounds;
    run(c);
    EXPECT_NE(sounds.take().find("stop 143, play 143"), std::string::npos);
    on_list(c, {MirraneCopy_StateTurn_addr});
    run(c);
    EXPECT_TRUE(kit::facing_left(c));
    on_list(c, {MirraneCopy_StateFaceNearest_addr});
    skt::SkrithTest::player(1, 500, 300);
    run(c);
    EXPECT_FALSE(kit::facing_left(c));
    EXPECT_EQ(delay(c), 10u);
    on_list(c, {MirraneCopy_StateHaltPose_addr});
    set16(c + kObjSpeedX, 100);
    run(c);
    EXPECT_EQ(s16(c + kObjSpeedX), 0);
    EXPECT_EQ(u32(c + kObjScript), anim(anims(c), kAnimHaltPose));
    EXPECT_EQ(delay(c), 10u);
}

// Health 14 moves on, 13 starts the low-health list; the restart starts
// the main list.
TEST_F(CopyStates, CheckHealthAndRestart) {
    uint8_t* c = copy(kCharBrunok);
    for (int16_t health : {14, 13}) {
        on_list(c, {MirraneCopy_StateCheckHealth_addr});
        set16(c + kObjHealth, static_cast<uint16_t>(health));
        run(c);
        EXPECT_EQ(state(c), health == 14 ? entry(1) : kit::list_entry(low_list(own(c)), 0));
        EXPECT_EQ(delay(c), 0u);
    }
    on_list(c, {MirraneCopy_StateRestart_addr});
    run(c);
    EXPECT_EQ(u32(c + kCopyList), main_list(own(c)));
    EXPECT_EQ(state(c), kit::list_entry(main_list(own(c)), 0));
}

// The extra animation (255) or none (0); the attack plays +54 and loads the
// cooldown, +56 while it runs, and is skipped without +54.
TEST_F(CopyStates, ExtraAndAttackAnimations) {
    uint8_t* c = copy();
    on_list(c, {MirraneCopy_StateExtraAnim_addr});
    run(c);
    EXPECT_EQ(u32(c + kObjScript), anim(anims(c), kAnimExtra));
    EXPECT_EQ(delay(c), 255u);
    put_more_tables(own(c), anims(c), false);
    on_list(c, {MirraneCopy_StateExtraAnim_addr});
    run(c);
    EXPECT_EQ(delay(c), 0u);
    EXPECT_EQ(state(c), entry(1));

    on_list(c, {MirraneCopy_StateAttackAnim_addr, MirraneCopy_StateAttackAnim_addr});
    run(c);
    EXPECT_EQ(u32(c + kObjScript), anim(anims(c), kAnimAttack));
    EXPECT_EQ(zn::s8(c + kCopyCooldown), 20);
    EXPECT_EQ(delay(c), 255u);
    run(c);
    EXPECT_EQ(u32(c + kObjScript), anim(anims(c), kAnimAttackCooling));
    EXPECT_EQ(zn::s8(c + kCopyCooldown), 20);
    EXPECT_EQ(state(c), entry(2));

    et::rom_put_words(anims(c) + kAnimAttack, {0});
    on_list(c, {MirraneCopy_StateAttackAnim_addr});
    set32(c + kObjScript, 0);
    run(c);
    EXPECT_EQ(u32(c + kObjScript), 0u);
    EXPECT_EQ(delay(c), 0u);
    EXPECT_EQ(state(c), entry(1));
}

// A walk step answers 0 at the arena edge it faces, else walks at ±768.
TEST_F(CopyStates, WalkStepStopsAtTheEdgeItFaces) {
    uint8_t* c = copy();
    struct Case {
        int16_t x;
        bool left;
        uint8_t answer;
        int16_t vx;
    };
    for (const Case& k : {Case{536, false, 0, 0}, Case{264, true, 0, 0}, Case{536, true, 1, -768},
                          Case{264, false, 1, 768}, Case{400, true, 1, -768}}) {
        set32(c + kObjX, k.x * 256);
        set16(c + kObjSpeedX, 0);
        kit::set_facing_left(c, k.left);
        EXPECT_EQ(MirraneCopy_WalkStep(c), k.answer) << k.x << k.left;
        EXPECT_EQ(s16(c + kObjSpeedX), k.vx);
        if (k.answer) {
            EXPECT_EQ(u32(c + kObjScript), anim(anims(c), kAnimWalk));
        }
    }
}

// The approach stops within 9 px of the touching spot (both half widths,
// 16 + 8 px) and walks from 10; at the player's x it goes for the spot on
// the player's right; at the right edge facing right it halts.
TEST_F(CopyStates, ApproachStopsWhereTheBoxesTouch) {
    struct Case {
        int32_t copy_x, player_x;
        bool walks, left;
    };
    for (const Case& k : {Case{367, 400, false, false}, Case{366, 400, true, false}, Case{433, 400, false, false},
                          Case{434, 400, true, true}, Case{400, 400, true, false}, Case{536, 600, false, false}}) {
        SCOPED_TRACE(k.copy_x);
        skt::SkrithTest::player(1, k.player_x, 300);
        uint8_t* c = copy();
        set32(c + kObjX, k.copy_x * 256);
        on_list(c, {MirraneCopy_StateApproach_addr});
        run(c);
        EXPECT_EQ(state(c), k.walks ? MirraneCopy_StateApproach_addr : entry(1));
        EXPECT_EQ(delay(c), k.walks ? 0u : 10u);
        EXPECT_EQ(kit::facing_left(c), k.left);
        EXPECT_EQ(s16(c + kObjSpeedX), k.walks ? (k.left ? -768 : 768) : 0);
        Obj_Delete(c);
    }
}

// The keep-off: two players within 96 px on the left turn it left and stop
// it; one each side stops it as it faces; with three players and only
// player 1 active it keeps 96 px from player 1.
TEST_F(CopyStates, KeepDistanceGroupTestAndSingleTarget) {
    struct Case {
        const char* name;
        int players;
        int32_t x1, x2;  // 0: out of play
        bool start_left;
        bool walks, left;
    };
    const Case cases[] = {
        {"both near on the left", 2, 320, 350, false, false, true},
        {"one each side", 2, 350, 450, false, false, false},
        {"one each side, facing left", 2, 350, 450, true, false, true},
        {"one of them far", 2, 350, 200, false, true, false},
        {"three players, two near on the right", 3, 450, 480, true, false, false},
        {"three players, only player 1 active", 3, 350, 0, false, true, false},
        {"at player 1's x", 3, 400, 0, true, true, false},
        {"96 px right of player 1", 3, 304, 0, true, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        opt_players = k.players;
        skt::SkrithTest::player(1, k.x1, 300);
        skt::SkrithTest::player(2, k.x2, 300, 0, k.x2 ? 0x9000 : 0x4000);
        skt::SkrithTest::player(3, 0, 300, 0, 0x4000);
        uint8_t* c = copy();
        kit::set_facing_left(c, k.start_left);
        on_list(c, {MirraneCopy_StateKeepDistance_addr});
        run(c);
        EXPECT_EQ(state(c), k.walks ? MirraneCopy_StateKeepDistance_addr : entry(1));
        EXPECT_EQ(kit::facing_left(c), k.left);
        if (!k.walks) {
            EXPECT_EQ(delay(c), 10u);
        }
        Obj_Delete(c);
    }
}

TEST_F(CopyStates, WaitStoppedWaitsForTheSpeedToEnd) {
    uint8_t* c = copy();
    on_list(c, {MirraneCopy_StateWaitStopped_addr});
    set16(c + kObjSpeedX, 3);
    run(c);
    EXPECT_EQ(state(c), MirraneCopy_StateWaitStopped_addr);
    set16(c + kObjSpeedX, 0);
    run(c);
    EXPECT_EQ(state(c), entry(1));
    EXPECT_EQ(delay(c), 10u);
}

// --- Ball forms -------------------------------------------------------------------------------

// Without a companion these move on at once; the roll and the gather wait
// for a companion (on at the next frame); the sweep stays.
TEST_F(CopyStates, BallFormsWithoutACompanion) {
    for (uint32_t s : {MirraneCopy_StateAimHoming_addr, MirraneCopy_StateShootStart_addr,
                       MirraneCopy_StateSlamStart_addr, MirraneCopy_StateSpin_addr, MirraneCopy_StateOrbit_addr,
                       MirraneCopy_StateWave_addr, MirraneCopy_StateSplit_addr, EvilTessan_StateOrbPath_addr,
                       EvilMindra_StateOrbPath_addr, MirraneCopy_StateArrangeOff_addr,
                       MirraneCopy_StateBallsAway_addr, MirraneCopy_StateWaitCompanion_addr,
                       MirraneCopy_StateWaitBalls_addr, MirraneCopy_StateRampUp_addr,
                       MirraneCopy_StateWaitRamp_addr}) {
        uint8_t* c = copy();
        on_list(c, {s});
        run(c);
        EXPECT_EQ(state(c), entry(1)) << std::hex << s;
        EXPECT_EQ(delay(c), 0u);
        Obj_Delete(c);
    }
    for (uint32_t s : {MirraneCopy_StateBallsRoll_addr, MirraneCopy_StateGather_addr}) {
        uint8_t* c = copy();
        on_list(c, {s});
        run(c);
        EXPECT_EQ(state(c), MirraneCopy_StateWaitCompanion_addr);
        run(c);
        EXPECT_EQ(state(c), entry(1));
        Obj_Delete(c);
    }
    uint8_t* c = copy();
    on_list(c, {MirraneCopy_StateBallsSweep_addr});
    run(c);
    EXPECT_EQ(state(c), entry(0));
}

// Dissolve: the companion is the focus and the copy intangible; reform
// gives both back and goes on at the main list's entry 1.
TEST_F(CopyStates, DissolveAndReform) {
    uint8_t* c = copy();
    set32(c + kObjBodyNode, zn::addr(Coll_HitListAdd(c, g_HitListEnemyBody)));
    zn::and16(c + kObjKind, static_cast<uint16_t>(~kKindIntangible));
    on_list(c, {MirraneCopy_StateDissolve_addr});
    zt::SoundLog sounds;
    run(c);
    uint8_t* balls = companion(c);
    ASSERT_NE(balls, nullptr);
    EXPECT_EQ(sounds.take(), "stop 242, play 242");
    EXPECT_EQ(zn::load_ptr(g_SceneVar3B30), balls);
    EXPECT_EQ(u16(c + kObjKind) & kKindIntangible, kKindIntangible);
    EXPECT_EQ(u32(c + kObjBodyNode), 0u);
    EXPECT_EQ(u16(balls + kBallsMode) & kBallsGlide, kBallsGlide);
    EXPECT_EQ(state(balls), 0x003562u);
    EXPECT_EQ(u32(balls + kObjScript), kRomFormAnim);
    EXPECT_EQ(state(c), MirraneCopy_StateWaitCompanion_addr);
    run(c);
    EXPECT_EQ(state(c), MirraneCopy_StateWaitCompanion_addr);
    set8(balls + kBallsDone, 1);
    run(c);
    EXPECT_EQ(state(c), entry(1));

    on_list(c, {MirraneCopy_StateReform_addr});
    run(c);
    EXPECT_EQ(companion(c), nullptr);
    EXPECT_EQ(zn::load_ptr(g_SceneVar3B30), c);
    EXPECT_EQ(u16(c + kObjKind) & kKindIntangible, 0u);
    EXPECT_NE(u32(c + kObjBodyNode), 0u);
    EXPECT_EQ(state(c), kit::list_entry(main_list(own(c)), 1));
}

// The arrangements' routines (as the low-ROM entries) and parameters.
TEST_F(CopyStates, ArrangementsSetTheirParameters) {
    struct Case {
        uint32_t state;
        uint32_t routine;
        int16_t a, b, c;
        bool above_floor;
    };
    for (const Case& k : {Case{MirraneCopy_StateOrbit_addr, 0x0035C2, 64, 0, 0, true},
                          Case{MirraneCopy_StateWave_addr, 0x0035CA, 0, 1536, -1, true},
                          Case{MirraneCopy_StateSplit_addr, 0x0035D2, 0, 2304, 10, false}}) {
        uint8_t* c = copy();
        uint8_t* balls = give_companion(c);
        set16(balls + kBallsParamC, static_cast<uint16_t>(-1));
        at(balls, 400 * 256, 250 * 256);
        on_list(c, {k.state});
        run(c);
        EXPECT_EQ(u32(balls + kBallsArrangement), k.routine);
        EXPECT_EQ(s16(balls + kBallsParamA), k.a);
        EXPECT_EQ(s16(balls + kBallsParamB), k.b);
        EXPECT_EQ(s16(balls + kBallsParamC), k.c);
        EXPECT_EQ(s32(balls + kObjY), (k.above_floor ? 300 - 96 : 250) * 256);
        EXPECT_EQ(state(c), entry(1));
        Obj_Delete(balls);
        Obj_Delete(c);
    }
    // The gather: the box-A centre's offset from x, 192 px up.
    uint8_t* c = copy();
    uint8_t* balls = give_companion(c);
    on_list(c, {MirraneCopy_StateGather_addr});
    run(c);
    EXPECT_EQ(u32(balls + kBallsArrangement), 0x0035BAu);
    EXPECT_EQ(s16(balls + kBallsOffsetX),
              ((s16(balls + kObjBoxA + kBoxLeft) + s16(balls + kObjBoxA + kBoxRight)) >> 1) - 400);
    EXPECT_EQ(s16(balls + kBallsOffsetY), -192);
    EXPECT_EQ(state(balls), 0x00355Au);
    EXPECT_EQ(state(c), MirraneCopy_StateWaitCompanion_addr);

    // The spin against the facing; each reversal negates it and shakes.
    for (bool left : {false, true}) {
        kit::set_facing_left(c, left);
        on_list(c, {MirraneCopy_StateSpin_addr});
        run(c);
        EXPECT_EQ(s16(balls + kBallsParamC), left ? 10 : -10);
        EXPECT_EQ(s16(balls + kBallsParamB), 90);
        EXPECT_EQ(u32(balls + kBallsArrangement), 0x0035E2u);
        EXPECT_EQ(state(c), MirraneCopy_StateSpinReverse_addr);
    }
    set32(g_CamShake, 0);
    run(c);
    EXPECT_EQ(state(c), MirraneCopy_StateSpinReverse_addr);
    set8(balls + kBallsDone, 1);
    run(c);
    EXPECT_EQ(s16(balls + kBallsParamC), -10);
    EXPECT_EQ(u32(g_CamShake), kRomSpinShake);
    EXPECT_EQ(state(c), MirraneCopy_StateWaitBalls_addr);
    run(c);
    EXPECT_EQ(state(c), entry(1));
}

// Homing: 3/32 of each distance as the speed, mode bit 10; it ends below
// 512 and steps once more at exactly 512, once a frame with the two-step
// frame too.
TEST_F(CopyStates, HomingThresholdsAndSpeeds) {
    uint8_t* c = copy();
    uint8_t* balls = give_companion(c);
    skt::SkrithTest::player(1, 500, 350);  // box A middle 334
    at(balls, 400 * 256, 300 * 256);
    on_list(c, {MirraneCopy_StateAimHoming_addr});
    run(c);
    EXPECT_EQ(s16(balls + kObjStartX), 500);
    EXPECT_EQ(s16(balls + kObjStartY), 334);
    EXPECT_EQ(state(c), MirraneCopy_StateHomingStart_addr);
    run(c);
    const int32_t b = 100 * 256, d = 34 * 256;
    EXPECT_EQ(s16(balls + kObjSpeedX), (b >> 3) - (b >> 5));
    EXPECT_EQ(s16(balls + kObjSpeedY), (d >> 3) - (d >> 5));
    EXPECT_EQ(u16(balls + kBallsMode) & kBallsBoundsEachFrame, kBallsBoundsEachFrame);
    EXPECT_EQ(state(c), MirraneCopy_StateHoming_addr);

    set8(g_TwoPlayerStep, 1);
    struct Case {
        int32_t dx, dy;
        bool ends;
    };
    for (const Case& k : {Case{-300, -212, false}, Case{-300, -211, true}, Case{512, 0, false}, Case{0, 511, true},
                          Case{-4000, 2000, false}}) {
        at(balls, 500 * 256 - k.dx, 334 * 256 - k.dy);
        on_list(c, {MirraneCopy_StateHoming_addr});
        run(c);
        if (k.ends) {
            EXPECT_EQ(s32(balls + kObjX), 500 * 256 - k.dx);
            EXPECT_EQ(state(c), entry(1));
        } else {
            const int32_t vx = static_cast<int16_t>((k.dx >> 3) - (k.dx >> 5));
            const int32_t vy = static_cast<int16_t>((k.dy >> 3) - (k.dy >> 5));
            EXPECT_EQ(s32(balls + kObjX), 500 * 256 - k.dx + vx);
            EXPECT_EQ(s32(balls + kObjY), 334 * 256 - k.dy + vy);
            EXPECT_EQ(state(c), MirraneCopy_StateHoming_addr);
        }
    }
}

// The volley: three shots, 5 frames apart, sound 244 each; a player 100 px
// away gives m = 25, s = 4 (6.25 px a frame); a shot with no free object
// is not fired but counts.
TEST_F(CopyStates, VolleyOfThreeShots) {
    uint8_t* c = copy();
    uint8_t* balls = give_companion(c);
    at(balls, 400 * 256, 300 * 256);
    skt::SkrithTest::player(1, 500, 316);  // box A 284..316: middle 300
    skt::SkrithTest::player(2, 60, 316, 0, 0x4000);
    on_list(c, {MirraneCopy_StateShootStart_addr});
    run(c);
    EXPECT_EQ(zn::s8(c + kCopyVolley), 3);
    EXPECT_EQ(state(c), MirraneCopy_StateShoot_addr);
    zt::SoundLog sounds;
    for (int i = 0; i < 3; ++i) {
        run(c);
        EXPECT_EQ(shots().size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(delay(c), i < 2 ? 5u : 0u);
        EXPECT_EQ(state(c), i < 2 ? MirraneCopy_StateShoot_addr : entry(1));
    }
    EXPECT_EQ(sounds.take(), "stop 244, play 244, stop 244, play 244, stop 244, play 244");
    EXPECT_EQ(s16(shots()[0] + kObjSpeedX), 1600);
    EXPECT_EQ(s16(shots()[0] + kObjSpeedY), 0);
    for (uint8_t* shot : shots()) Obj_Delete(shot);

    // The shift by the top set bit of m from 7 down to 1: m of 0 (under
    // 4 px) and 1 keep the distance, m = 2 halves it, 1000 px (m = 250)
    // takes s = 7.
    struct Case {
        int32_t px;
        int16_t vx;
    };
    for (const Case& k : {Case{401, 256}, Case{404, 1024}, Case{408, 1024}, Case{1400, 2000}}) {
        skt::SkrithTest::player(1, k.px, 316);
        on_list(c, {MirraneCopy_StateShoot_addr});
        set8(c + kCopyVolley, 1);
        run(c);
        ASSERT_EQ(shots().size(), 1u);
        EXPECT_EQ(s16(shots()[0] + kObjSpeedX), k.vx) << k.px;
        Obj_Delete(shots()[0]);
    }

    fill_free_slots();
    on_list(c, {MirraneCopy_StateShoot_addr});
    set8(c + kCopyVolley, 2);
    run(c);
    EXPECT_EQ(zn::s8(c + kCopyVolley), 1);
    EXPECT_NE(sounds.take().find("play 244"), std::string::npos);
    EXPECT_TRUE(shots().empty());
}

// The slam: 7/512 of the distances as accelerations; at the floor the
// shake and the hurting debris; the glide back by 1/16 at 512 and the snap
// at 511.
TEST_F(CopyStates, SlamFallsImpactsAndReturns) {
    uint8_t* c = copy();
    uint8_t* balls = give_companion(c);
    at(balls, 380 * 256, 200 * 256);
    skt::SkrithTest::player(1, 480, 300);
    on_list(c, {MirraneCopy_StateSlamStart_addr});
    run(c);
    const int32_t dx = 100 * 256, dy = 100 * 256;
    EXPECT_EQ(s16(balls + kObjAccelX), (dx >> 6) - (dx >> 9));
    EXPECT_EQ(s16(balls + kObjAccelY), (dy >> 6) - (dy >> 9));
    EXPECT_EQ(s16(balls + kObjStartX), 380);
    EXPECT_EQ(s16(balls + kObjStartY), 200);
    EXPECT_EQ(state(c), MirraneCopy_StateSlamFall_addr);

    run(c);
    EXPECT_EQ(s32(balls + kObjY), 200 * 256);
    EXPECT_EQ(s16(balls + kObjSpeedY), (dy >> 6) - (dy >> 9));
    set32(balls + kObjY, 300 * 256 + 1);
    zn::or16(balls + kBallsMode, kBallsBoundsEachFrame);
    run(c);
    EXPECT_EQ(s32(balls + kObjY), 300 * 256);
    EXPECT_EQ(s16(balls + kObjAccelX), 0);
    EXPECT_EQ(u16(balls + kBallsMode) & kBallsBoundsEachFrame, 0u);
    EXPECT_EQ(u32(g_CamShake), kRomSlamShake);
    const int32_t x = s32(balls + kObjX) >> 8;
    EXPECT_EQ(carriers(), (std::vector<std::pair<int, int>>{{x, 300}}));
    // The carrier bursts with the slam's table ($09ABD0): hurting pieces
    // 16 px left of and 32 px above the impact, the table played once.
    const uint8_t* burst = fx.calls_to(kCarrierCreate).back().ptr(0);
    EXPECT_EQ(u32(burst + debris::kRunStart), 0x09ABD0u);
    EXPECT_EQ(s16(burst + debris::kAnchorX), x - 16);
    EXPECT_EQ(s16(burst + debris::kAnchorY), 300 - 32);
    EXPECT_EQ(u8(burst + debris::kRunFlags) & debris::kRunHurts, debris::kRunHurts);
    EXPECT_EQ(u8(burst + debris::kRepeatsLeft), 0u);
    EXPECT_EQ(state(c), MirraneCopy_StateSlamReturn_addr);

    struct Case {
        int32_t bx, by;
        bool snaps;
    };
    for (const Case& k : {Case{512, 0, false}, Case{300, -211, true}, Case{-4096, 2048, false}}) {
        at(balls, 380 * 256 - k.bx, 200 * 256 - k.by);
        set32(c + kObjStateRoutine, MirraneCopy_StateSlamReturn_addr);
        run(c);
        if (k.snaps) {
            EXPECT_EQ(s32(balls + kObjX), 380 * 256);
            EXPECT_EQ(s32(balls + kObjY), 200 * 256);
            EXPECT_EQ(state(c), entry(1));
        } else {
            EXPECT_EQ(s32(balls + kObjX), 380 * 256 - k.bx + (k.bx >> 4));
            EXPECT_EQ(s32(balls + kObjY), 200 * 256 - k.by + (k.by >> 4));
            EXPECT_EQ(state(c), MirraneCopy_StateSlamReturn_addr);
        }
    }
}

// --- Tessan, mindra and varko -----------------------------------------------------------------

TEST_F(CopyStates, PathStatesSendTheCompanion) {
    for (auto [s, path] : {std::pair{EvilTessan_StateOrbPath_addr, kRomTessanPath},
                           std::pair{EvilMindra_StateOrbPath_addr, kRomMindraPath}}) {
        uint8_t* c = copy();
        uint8_t* balls = give_companion(c);
        set16(balls + kBallsParamA, 5), set16(balls + kBallsParamB, 6);
        on_list(c, {s});
        run(c);
        EXPECT_EQ(u32(balls + kBallsPath), path);
        EXPECT_EQ(u32(balls + kBallsArrangement), 0x0035DAu);
        EXPECT_EQ(u16(balls + kBallsParamA), 0u);
        EXPECT_EQ(u16(balls + kBallsParamB), 0u);
        EXPECT_EQ(state(c), entry(1));
        Obj_Delete(balls);
        Obj_Delete(c);
    }
}

// The mindra leap's speed and deceleration have opposite signs either way.
TEST_F(CopyStates, MindraLeapsAndHalts) {
    for (bool left : {false, true}) {
        uint8_t* c = copy(kCharMindra);
        kit::set_facing_left(c, left);
        on_list(c, {EvilMindra_StateLeap_addr});
        zt::SoundLog sounds;
        run(c);
        EXPECT_EQ(s16(c + kObjSpeedX), left ? -1888 : 1888);
        EXPECT_EQ(s16(c + kObjAccelX), left ? 59 : -59);
        EXPECT_EQ(sounds.take(), "stop 192, play 192");
        EXPECT_EQ(u32(c + kObjScript), kRomMindraLeapAnim);
        EXPECT_EQ(delay(c), 255u);
        EXPECT_EQ(state(c), EvilMindra_StateHalt_addr);
        run(c);
        EXPECT_EQ(s16(c + kObjSpeedX), 0);
        EXPECT_EQ(s16(c + kObjAccelX), 0);
        EXPECT_EQ(state(c), entry(1));
        Obj_Delete(c);
    }
}

// The varko leap; it falls on below the line while the animation runs and
// lands exactly on the line once it has ended.
TEST_F(CopyStates, VarkoLeapsAndLandsOnItsLine) {
    uint8_t* c = copy(kCharVarko);
    kit::face_left(c);
    on_list(c, {EvilVarko_StateLeap_addr});
    zt::SoundLog sounds;
    run(c);
    EXPECT_EQ(s16(c + kObjSpeedY), -768);
    EXPECT_EQ(s16(c + kObjAccelY), 63);
    EXPECT_EQ(s16(c + kObjMaxSpeedX), 918);
    EXPECT_EQ(s16(c + kObjSpeedX), -918);
    EXPECT_EQ(sounds.take(), "stop 136, play 136");
    EXPECT_EQ(u32(c + kObjScript), kRomVarkoLeapAnim);
    EXPECT_EQ(state(c), EvilVarko_StateFall_addr);
    set32(c + kObjY, 310 * 256);
    run(c);
    EXPECT_EQ(state(c), EvilVarko_StateFall_addr);
    EXPECT_EQ(s32(c + kObjY), 310 * 256);
    set32(c + kObjScript, 0);
    set32(c + kObjY, 299 * 256);
    run(c);
    EXPECT_EQ(state(c), EvilVarko_StateFall_addr);
    set32(c + kObjY, 310 * 256 + 7);
    run(c);
    EXPECT_EQ(s32(c + kObjY), 300 * 256);
    EXPECT_EQ(s16(c + kObjSpeedX), 0);
    EXPECT_EQ(s16(c + kObjAccelY), 0);
    EXPECT_EQ(state(c), entry(1));
}

// --- Ferrox and porvine -----------------------------------------------------------------------

TEST_F(CopyStates, FerroxAimsWithTheStepOfItsFacing) {
    for (uint16_t step : {2, 7}) script(Ferrox_AimPoseAnimB(step));
    for (bool left : {true, false}) {
        uint8_t* c = copy(kCharFerrox);
        kit::set_facing_left(c, left);
        on_list(c, {EvilFerrox_StateAim_addr});
        run(c);
        EXPECT_EQ(s16(c + kFerroxAim), left ? 2 : 7);
        EXPECT_EQ(u32(c + kObjScript), Ferrox_AimPoseAnimB(left ? 2 : 7));
        EXPECT_EQ(delay(c), 255u);
        EXPECT_EQ(state(c), EvilFerrox_StateFire_addr);
        Obj_Delete(c);
    }
}

// The glob from the copy's point; a launch point inside the map's solid
// blocks (here: no open map at all) makes none, plays 131 and the copy
// goes on all the same.
TEST_F(CopyStates, FerroxFiresItsGlobOrPlaysTheBlockedSound) {
    constexpr uint32_t kGlobClass = 0x159B2C;  // the magnetic glob's record (the players' kRomGlobClass)
    root(zt::ClassRecord().parent(skt::kRoot)).place(kGlobClass);
    for (uint16_t step : {2, 7}) script(Ferrox_ShotPoseAnimB(step));
    for (bool open : {true, false}) {
        SCOPED_TRACE(open);
        if (open) {
            wk::put_fg_map(30, 20);
        } else {
            set32(g_FgBlockMap, 0);
            set16(g_FgMapW, 0);
            set16(g_FgMapH, 0);
        }
        uint8_t* c = copy(kCharFerrox);
        on_list(c, {EvilFerrox_StateFire_addr});
        set16(c + kFerroxAim, 7);
        umt::expired.clear();
        zt::SoundLog sounds;
        run(c);
        const std::string heard = sounds.take();
        EXPECT_EQ(heard.find("stop 131, play 131") != std::string::npos, !open) << heard;
        EXPECT_EQ(umt::expired.size(), open ? 0u : 1u);
        EXPECT_EQ(u32(c + kObjScript), Ferrox_ShotPoseAnimB(7));
        EXPECT_EQ(delay(c), 255u);
        EXPECT_EQ(state(c), entry(1));
        Obj_Delete(c);
    }
}

// Aim steps without a release pose (0 and 9 straight down or up, past 9
// none at all): after the shot the copy goes on at once, its animation
// left as it was.
TEST_F(CopyStates, FerroxWithoutAReleasePoseGoesOnAtOnce) {
    constexpr uint32_t kGlobClass = 0x159B2C;  // the magnetic glob's record (the players' kRomGlobClass)
    root(zt::ClassRecord().parent(skt::kRoot)).place(kGlobClass);
    wk::put_fg_map(30, 20);
    for (uint16_t aim : {0, 9, 10}) {
        SCOPED_TRACE(aim);
        ASSERT_EQ(Ferrox_ShotPoseAnimB(aim), 0u);
        uint8_t* c = copy(kCharFerrox);
        on_list(c, {EvilFerrox_StateFire_addr});
        set16(c + kFerroxAim, aim);
        const uint32_t script_before = u32(c + kObjScript);
        run(c);
        EXPECT_EQ(u32(c + kObjScript), script_before);
        EXPECT_EQ(delay(c), 0u);
        EXPECT_EQ(state(c), entry(1));
        Obj_Delete(c);
    }
}

// The porvine's target by the players in play (x 0: out of play).
TEST_F(CopyStates, PorvineChoosesAPlayerOtherThanTheNearest) {
    struct Case {
        const char* name;
        int players;
        int32_t x[4];
        int want;
    };
    const Case cases[] = {
        {"player 1 alone", 2, {420, 0, 0, 0}, 1},
        {"player 2 alone", 2, {0, 420, 0, 0}, 2},
        {"two: not the nearest (1)", 2, {420, 600, 0, 0}, 2},
        {"two: not the nearest (2)", 2, {600, 420, 0, 0}, 1},
        {"four: the farthest other", 4, {420, 500, 700, 600}, 3},
        {"four: a tie goes to the later", 4, {420, 500, 700, 90}, 4},
        {"three: only the nearest", 3, {0, 0, 420, 0}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        opt_players = k.players;
        for (int n = 0; n < 4; ++n)
            skt::SkrithTest::player(n + 1, k.x[n], 250 + 10 * n, 0, k.x[n] ? 0x9000 : 0x4000);
        uint8_t* c = copy(kCharPorvine);
        on_list(c, {EvilPorvine_StateChooseTarget_addr});
        run(c);
        EXPECT_EQ(s16(c + kPorvineTargetX), k.x[k.want - 1]);
        EXPECT_EQ(s16(c + kPorvineTargetY), 250 + 10 * (k.want - 1));
        EXPECT_EQ(u32(c + kObjScript), kRomVanishAnim);
        EXPECT_EQ(delay(c), 255u);
        EXPECT_EQ(state(c), EvilPorvine_StateVanish_addr);
        Obj_Delete(c);
    }
}

// The vanish waits a frame per 8 px, 0 at its own place; from 2,040 px on
// the cartridge's wait would be 255 and hold the copy for good: 254.
TEST_F(CopyStates, PorvineVanishWaitsByTheDistance) {
    struct Case {
        int16_t tx, ty;
        uint16_t wait;
    };
    for (const Case& k : {Case{400, 300, 0}, Case{407, 300, 0}, Case{408, 300, 1}, Case{300, 220, 22},
                          Case{400 + 2031, 292, 254}, Case{400 + 2100, 300, 254}}) {
        uint8_t* c = copy(kCharPorvine);
        set16(c + kPorvineTargetX, static_cast<uint16_t>(k.tx)), set16(c + kPorvineTargetY, static_cast<uint16_t>(k.ty));
        set32(c + kObjScript, kRomVanishAnim);
        set32(c + kObjStateRoutine, EvilPorvine_StateVanish_addr);
        run(c);
        EXPECT_EQ(delay(c), k.wait) << k.tx;
        EXPECT_EQ(u32(c + kObjScript), 0u);
        EXPECT_EQ(u8(c + kObjFrame), 255u);
        EXPECT_EQ(state(c), EvilPorvine_StateAppear_addr);
        Obj_Delete(c);
    }
}

// Back on its line it goes on at once; above it, it falls with the porvine
// routine a frame at a time and lands with a 6-frame pause.
TEST_F(CopyStates, PorvineReturnsAndFallsToItsLine) {
    uint8_t* c = copy(kCharPorvine);
    for (int16_t ty : {300, 290}) {
        on_list(c, {EvilPorvine_StateDrop_addr});
        set16(c + kPorvineTargetX, 450), set16(c + kPorvineTargetY, static_cast<uint16_t>(ty));
        set32(c + kObjStateRoutine, EvilPorvine_StateAppear_addr);
        run(c);
        EXPECT_EQ(s32(c + kObjX), 450 * 256);
        EXPECT_EQ(s32(c + kObjY), ty * 256);
        EXPECT_EQ(u32(c + kObjScript), kRomAppearAnim);
        EXPECT_EQ(state(c), EvilPorvine_StateDrop_addr);
        run(c);
        if (ty == 300) {
            EXPECT_EQ(state(c), entry(1));
            EXPECT_EQ(u32(c + kObjScript), idle_anim(own(c)));
            continue;
        }
        EXPECT_EQ(s16(c + kObjAccelY), 192);
        EXPECT_EQ(u32(c + kObjScript), 0u);
        int falls = 0;
        while (state(c) == EvilPorvine_StateFall_addr && falls < 10) {
            run(c);
            ++falls;
        }
        EXPECT_EQ(falls, 4);  // 290, 294, 298, 302: then onto the line
        EXPECT_EQ(s32(c + kObjY), 300 * 256);
        EXPECT_EQ(state(c), EvilPorvine_StateLand_addr);
        run(c);
        EXPECT_EQ(u32(c + kObjScript), anim(anims(c), kAnimHaltPose));
        EXPECT_EQ(delay(c), 6u);
        EXPECT_EQ(state(c), entry(1));
    }
}

// --- Brunok ----------------------------------------------------------------------------------

// The slam puts the fronts 20 px either side, again over running ones;
// its end runs both; a front that stops clears only its own bit.
TEST_F(CopyStates, BrunokSlamAndFronts) {
    uint8_t* c = copy(kCharBrunok);
    on_list(c, {EvilBrunok_StateSlam_addr});
    set8(c + kBrunokFronts, 3);
    set16(c + kObjSpeedX, 99);
    zt::SoundLog sounds;
    run(c);
    EXPECT_EQ(sounds.take(), "stop 151, play 151");
    EXPECT_EQ(s16(c + kBrunokLeftFront), 380);
    EXPECT_EQ(s16(c + kBrunokRightFront), 420);
    EXPECT_EQ(s16(c + kObjSpeedX), 0);
    EXPECT_EQ(u32(c + kObjScript), kRomSlamAnim);
    EXPECT_EQ(delay(c), 255u);
    EXPECT_EQ(state(c), EvilBrunok_StateSlamEnd_addr);
    set8(c + kBrunokFronts, 0);
    run(c);
    EXPECT_EQ(u8(c + kBrunokFronts), 3u);
    EXPECT_EQ(u32(c + kObjScript), kRomSlamEndAnim);
    EXPECT_EQ(state(c), entry(1));
    EXPECT_EQ(delay(c), 255u);

    // On an open map the left front leaves the view at once (370 is more
    // than 60 px left of it), the right one runs on.
    wk::put_fg_map(30, 20);
    set16(g_CameraX, 440);
    EvilBrunok_StepWaves(c);
    EXPECT_EQ(u8(c + kBrunokFronts), kRightFrontRuns);
    EXPECT_EQ(s16(c + kBrunokLeftFront), 370);
    EXPECT_EQ(s16(c + kBrunokRightFront), 430);
    EvilBrunok_StepWaves(c);
    EXPECT_EQ(u8(c + kBrunokFronts), kRightFrontRuns);
    EXPECT_EQ(s16(c + kBrunokLeftFront), 370);
    EXPECT_EQ(s16(c + kBrunokRightFront), 440);
}

// The wave record: released at its first tick without a script; with one
// it hurts each player in play across x on the line y = 0 (players 3 and 4
// in their contexts), never one out of play.
TEST_F(CopyStates, BrunokWaveRecordHurtsAcrossTheLine) {
    zt::ClassRecord()
        .slot(kWaveClassTick, EvilBrunokWave_Tick_addr)
        .slot(kWaveClassDraw, EvilBrunokWave_Draw_addr)
        .slot(kWaveClassFree, EvilBrunokWave_Free_addr)
        .place(kRomWaveClass);
    uint8_t* record = zn::host(0xFF9700);
    ASSERT_EQ(EvilBrunokWave_Init(record, 400, 50, 0, 1), record);
    EXPECT_EQ(u32(record + kWaveClass), kRomWaveClass);
    EXPECT_EQ(u8(record + kWaveSprite) & kWaveMirror, kWaveMirror);
    EXPECT_NE(u32(record + kWaveTimer), 0u);
    EXPECT_GE(s16(record + kWaveDrawNode), 0);
    EXPECT_EQ(EvilBrunokWave_Init(nullptr, 1, 2, 0, 0), nullptr);
    EvilBrunokWave_Tick(record);
    EXPECT_EQ(u32(record + kWaveTimer), 0u);
    EXPECT_EQ(s16(record + kWaveDrawNode), -1);

    opt_players = 4;
    skt::SkrithTest::player(1, 400, 16);            // box 384..416 across, -16..16 down
    skt::SkrithTest::player(2, 400, 40);            // box 8..40: under the line
    skt::SkrithTest::player(3, 410, 10);            // in its context
    skt::SkrithTest::player(4, 400, 16, 0, 0x4000); // out of play
    EvilBrunokWave_Init(record, 400, 50, 0, 0);
    zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 1, .entries = {{0, 1}, {0, 2}, {0, 3}}}.place(kScriptsAt);
    set32(record + kWaveScript, kScriptsAt);
    umt::calls.clear();
    EvilBrunokWave_Tick(record);
    const auto hurts = umt::calls_to(skt::kHurt);
    ASSERT_EQ(hurts.size(), 2u);
    EXPECT_EQ(hurts[0].args, (std::vector<uint32_t>{zn::addr(g_Player1) & 0xFFFFFF, 0, 12, 1, 400, 0}));
    EXPECT_EQ(hurts[0].context, 0u);
    EXPECT_EQ(hurts[1].args[0], zn::addr(P34_PlayerRecord(3)) & 0xFFFFFF);
    EXPECT_EQ(hurts[1].context, 3u);
    EXPECT_EQ(u8(record + kWaveFrame), 2u);
    EXPECT_NE(u32(record + kWaveTimer), 0u);
    EvilBrunokWave_Tick(record);
    EvilBrunokWave_Tick(record);  // the script ends after its last frame
    EXPECT_EQ(u32(record + kWaveScript), 0u);
    EXPECT_EQ(u32(record + kWaveTimer), 0u);
}

}  // namespace copy_states_test
