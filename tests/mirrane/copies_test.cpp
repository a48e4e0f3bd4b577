// The Mirrane copy base class and the seven copy classes on synthetic
// records: the create's arena and defaults, the move's clamps, the hurt
// with its heat, particles and beaten bit, the flinch, the update's
// counters, the expire's kill counting, the burst, the seven classes'
// looks and palettes, the character identity and the copy maker by
// character, and the Skrith claw pair now that it can make its copies.
#include "extensions/players34.h"
#include "game/mirrane/skrith_data.h"
#include "game/mirrane/skrith_routines.h"
#include "tests/mirrane/copies_fixture.h"

namespace mct {
namespace {

class Copies : public CopiesTest {
protected:
    static uint32_t state(const uint8_t* o) { return u32(o + kObjStateRoutine); }
    static uint8_t* level_with_walls() {
        zt::SegmentLevel{.first = zt::SegmentList()
                                      .floor(0, 10, 20, 10)
                                      .ceiling(300, 150, 500, 140)
                                      .wall(kArenaWallLayer, 250, 100, 400)
                                      .wall(kArenaWallLayer, 620, 100, 400)
                                      .place(0x3E8000),
                         .width = 4096,
                         .height = 2048}
            .load();
        return nullptr;
    }
};

// Half width 0 means 160: 136 px each side; no ceiling: 192 above; no walls:
// 160 to either side.  With segments the ceiling is their larger y and the
// walls their x; a given half width counts.
TEST_F(Copies, CreateMeasuresTheArenaFromThePlacementAndTheSegments) {
    uint8_t* c = spawn(kCharOptrel, 400, 300);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(s16(c + kCopyLeft), 264);
    EXPECT_EQ(s16(c + kCopyRight), 536);
    EXPECT_EQ(s16(c + kCopyFloor), 300);
    EXPECT_EQ(s16(c + kCopyTop), 108);
    EXPECT_EQ(s16(g_SceneVar3B2C), 240);
    EXPECT_EQ(s16(g_SceneVar3B2A), 560);

    level_with_walls();
    c = spawn(kCharOptrel, 400, 300, 100);
    EXPECT_EQ(s16(c + kCopyLeft), 324);
    EXPECT_EQ(s16(c + kCopyRight), 476);
    EXPECT_EQ(s16(c + kCopyTop), 150);
    EXPECT_EQ(s16(g_SceneVar3B2C), 250);
    EXPECT_EQ(s16(g_SceneVar3B2A), 620);
}

// The create's defaults: health 32, walk 768, keep-off 96, intangible with
// no segment collision, palette line 2, the await state as state and
// default, the main list loaded but not running, frame 255.
TEST_F(Copies, CreateSetsTheDefaults) {
    uint8_t* c = spawn(kCharVarko);
    EXPECT_EQ(s16(c + kObjHealth), 32);
    EXPECT_EQ(s16(c + kCopyWalkSpeed), 768);
    EXPECT_EQ(s16(c + kCopyKeepOff), 96);
    EXPECT_EQ(u16(c + kObjKind) & 0x82, 0x82u);
    EXPECT_EQ(u8(c + kObjSpriteFlags) & 3, 2u);
    EXPECT_EQ(state(c), MirraneCopy_StateAwaitPlayers_addr);
    EXPECT_EQ(u32(c + kObjNormalRoutine), MirraneCopy_StateAwaitPlayers_addr);
    EXPECT_EQ(u32(c + kCopyList), main_list(kCopyLooks[kCharVarko - 1].own));
    EXPECT_EQ(u32(c + kCopyClassData), kRomCopyClassData);
    EXPECT_EQ(u8(c + kObjFrame), 255u);
    EXPECT_EQ(u8(c + kCopyDuel), 0u);
}

// The priority bit: player 1's, else player 2's, else the first extra
// player's, else player 1's all the same.
TEST_F(Copies, PriorityBitFollowsTheFirstPlayerInPlay) {
    opt_players = 4;
    struct Case {
        bool one, two, three;
        uint8_t want;
    };
    for (const Case& k : {Case{true, false, false, 0}, Case{false, true, false, 4}, Case{false, false, true, 0},
                          Case{false, false, false, 0}}) {
        SCOPED_TRACE(testing::Message() << k.one << k.two << k.three);
        uint8_t* p1 = player(1, 100, 200, 0, k.one ? 0x9000 : 0);
        uint8_t* p2 = player(2, 100, 200, 0, k.two ? 0x9000 : 0);
        uint8_t* p3 = zt::place_player(3, {.object = {.cls = skt::kPlayerClass, .state = static_cast<uint16_t>(k.three ? 0x9000 : 0)}});
        set8(p1 + kObjSpriteFlags, 0x00), set8(p2 + kObjSpriteFlags, 0x04), set8(p3 + kObjSpriteFlags, 0x00);
        uint8_t* c = spawn(kCharBrunok);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(u8(c + kObjSpriteFlags) & 4, k.want);
        set8(p1 + kObjSpriteFlags, 0x04), set8(p2 + kObjSpriteFlags, 0x00), set8(p3 + kObjSpriteFlags, 0x04);
        c = spawn(kCharBrunok);
        EXPECT_EQ(u8(c + kObjSpriteFlags) & 4, k.want ^ 4);
    }
}

// The arena's clamps: the sides stop x and its motion, the floor stops y
// and its gravity, the ceiling stops the rise and keeps the gravity.
TEST_F(Copies, MoveStaysInsideTheArena) {
    uint8_t* c = spawn(kCharOptrel, 400, 300);  // x 264-536, y 108-300
    struct Case {
        int32_t x, y;
        int16_t vx, vy, ax, ay;
        int32_t want_x, want_y;
        int16_t want_vx, want_ax, want_vy, want_ay;
    };
    const Case cases[] = {
        {530 << 8, 200 << 8, 0x900, 0, 5, 0, 536 << 8, 200 << 8, 0, 0, 0, 0},
        {270 << 8, 200 << 8, -0x900, 0, -5, 0, 264 << 8, 200 << 8, 0, 0, 0, 0},
        {400 << 8, 298 << 8, 0, 0x300, 0, 64, 400 << 8, 300 << 8, 0, 0, 0, 0},
        {400 << 8, 110 << 8, 0, -0x300, 0, 64, 400 << 8, 108 << 8, 0, 0, 0, 64},
        {400 << 8, 200 << 8, 0x100, 0x100, 0, 0, 401 << 8, 201 << 8, 0x100, 0, 0x100, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x >> 8);
        set32(c + kObjX, k.x), set32(c + kObjY, k.y);
        set16(c + kObjSpeedX, k.vx), set16(c + kObjSpeedY, k.vy), set16(c + kObjAccelX, k.ax), set16(c + kObjAccelY, k.ay);
        MirraneCopy_Move(c, 1);
        EXPECT_EQ(s32(c + kObjX), k.want_x);
        EXPECT_EQ(s32(c + kObjY), k.want_y);
        EXPECT_EQ(s16(c + kObjSpeedX), k.want_vx);
        EXPECT_EQ(s16(c + kObjAccelX), k.want_ax);
        EXPECT_EQ(s16(c + kObjSpeedY), k.want_vy);
        EXPECT_EQ(s16(c + kObjAccelY), k.want_ay);
    }
    // Two steps under the two-player step: twice the motion.
    set32(c + kObjX, 400 << 8), set16(c + kObjSpeedX, 0x100), set16(c + kObjAccelX, 0);
    set32(c + kObjY, 200 << 8), set16(c + kObjSpeedY, 0);
    MirraneCopy_Move(c, 2);
    EXPECT_EQ(s32(c + kObjX), 402 << 8);
}

// A hit: +60 heat as a signed byte (the third wraps), the parent's hurt,
// 2b particles clamped to 6..16 with sound 216 and the pool's floor at the
// copy's, and the hurt frame; a hit at x 0 or y 0 gives neither.
TEST_F(Copies, HurtHeatsEmitsAndShowsTheHurtFrame) {
    struct Case {
        int8_t b;
        int16_t x, y;
        int particles;
    };
    for (const Case& k : {Case{2, 10, 10, 6}, Case{5, 10, 10, 10}, Case{9, 10, 10, 16}, Case{1, 0, 10, 0},
                          Case{1, 10, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << int{k.b} << " " << k.x << " " << k.y);
        uint8_t* c = spawn(kCharMindra, 400, 300);
        set16(c + kObjHealth, 32);
        for (int i = 0; i < 32; ++i) set8(pool() + debris::kPoolParticles + 20 * i, 0);
        set8(pool() + debris::kPoolInUse, 0);
        zt::SoundLog sounds;
        MirraneCopy_Hurt(c, g_Player1, 3, k.b, k.x, k.y);
        EXPECT_EQ(s16(c + kObjHealth), 32 - k.b);
        EXPECT_EQ(static_cast<int8_t>(u8(c + kCopyHeat)), 60);
        EXPECT_EQ(particles_in_use(), k.particles);
        EXPECT_EQ(sounds.take(), k.particles ? "stop 216, play 216" : "");
        if (k.particles) { EXPECT_EQ(s16(pool() + debris::kPoolFloor), 300); }
        EXPECT_EQ(u8(c + kObjFrame), hurt_frame(kCopyLooks[kCharMindra - 1].anims));
    }
    uint8_t* c = spawn(kCharMindra);
    for (int8_t want : {60, 120, -76}) {
        MirraneCopy_Hurt(c, g_Player1, 0, 0, 0, 0);
        EXPECT_EQ(static_cast<int8_t>(u8(c + kCopyHeat)), want);
    }
}

// A finishing hit marks bit c + 8 only when the attacker is of the copy's
// character; a hit that leaves health marks nothing.
TEST_F(Copies, FinishingHitByTheSameCharacterMarksItsBit) {
    uint8_t* p1 = g_Player1;
    struct Case {
        uint16_t character;
        uint32_t attacker_class;
        int8_t damage;
        uint16_t want;
    };
    for (const Case& k : {Case{kCharTessan, kRomTessan, 40, 1u << 11}, Case{kCharTessan, kRomTessan, 5, 0},
                          Case{kCharTessan, kRomMindra, 40, 0}, Case{kCharVarko, kRomEvilVarko, 40, 1u << 15}}) {
        SCOPED_TRACE(k.character);
        set16(g_SceneVar3B08, 0);
        uint8_t* c = spawn(k.character);
        set32(p1 + kObjClass, k.attacker_class);
        MirraneCopy_Hurt(c, p1, 0, k.damage, 0, 0);
        EXPECT_EQ(u16(g_SceneVar3B08), k.want);
    }
}

// The flinch: flags, +182 = 30 and a heat above 119 reset always; the hurt
// list, a 10-frame hold and the drop only when that list is not running.
TEST_F(Copies, FlinchStartsTheHurtListOnce) {
    uint8_t* c = spawn(kCharOptrel, 400, 300);
    const uint32_t hurt = hurt_list(kCopyLooks[kCharOptrel - 1].own);
    set16(c + kObjStateWord, static_cast<uint16_t>(u16(c + kObjStateWord) | 0x0204));
    set8(c + kCopyHeat, 0x7F);
    set16(c + kObjSpeedX, 0x300), set16(c + kObjAccelX, 9);
    set32(c + kObjScript, 0x123456);
    MirraneCopy_Flinch(c);
    EXPECT_EQ(u16(c + kObjStateWord) & 0x0204, 0u);
    EXPECT_EQ(u16(c + kObjKind) & kKindFlinching, kKindFlinching);
    EXPECT_EQ(u8(c + kCopyFlinch), 30u);
    EXPECT_EQ(u8(c + kCopyHeat), 0u);
    EXPECT_EQ(u32(c + kCopyList), hurt);
    EXPECT_EQ(u32(c + kObjScript), 0u);
    EXPECT_EQ(s16(c + kObjSpeedX), 0);
    EXPECT_EQ(s16(c + kObjAccelX), 0);
    EXPECT_EQ(u16(c + kObjStateDelay), 10u);
    EXPECT_EQ(state(c), MirraneCopy_StateDrop_addr);

    // Again while the hurt list runs: only the flags and the counters.
    set32(c + kObjStateRoutine, kStateB), set16(c + kObjStateDelay, 3);
    set16(c + kObjSpeedX, 0x300);
    set8(c + kCopyHeat, 100), set8(c + kCopyFlinch, 2);
    MirraneCopy_Flinch(c);
    EXPECT_EQ(u8(c + kCopyFlinch), 30u);
    EXPECT_EQ(u8(c + kCopyHeat), 100u);
    EXPECT_EQ(state(c), kStateB);
    EXPECT_EQ(u16(c + kObjStateDelay), 3u);
    EXPECT_EQ(s16(c + kObjSpeedX), 0x300);

    // The drop: gravity 192 above the floor, then the list from its start.
    set32(c + kObjStateRoutine, MirraneCopy_StateDrop_addr);
    set32(c + kObjY, 250 << 8), set16(c + kObjAccelY, 0);
    set16(c + kObjKind, static_cast<uint16_t>(u16(c + kObjKind) | kKindNoMove));
    MirraneCopy_StateDrop(c);
    EXPECT_EQ(s16(c + kObjAccelY), 192);
    EXPECT_EQ(state(c), MirraneCopy_StateDrop_addr);
    set32(c + kObjY, 301 << 8);
    MirraneCopy_StateDrop(c);
    EXPECT_EQ(s32(c + kObjY), 300 << 8);
    EXPECT_EQ(u16(c + kObjKind) & kKindNoMove, 0u);
    EXPECT_EQ(state(c), hurt + 2);
}

// The list stepping every copy state ends with: no list, the default
// state; a one-entry list stays on entry 0.
TEST_F(Copies, ListSteppingWithoutAListAndWithOneEntry) {
    uint8_t* c = spawn(kCharOptrel);
    set32(c + kCopyList, 0);
    set32(c + kObjNormalRoutine, kStateA);
    for (int i = 0; i < 2; ++i) {
        kit::next_listed_state(c, kCopyCursor);
        EXPECT_EQ(state(c), kStateA);
        set32(c + kObjY, 400 << 8);
        MirraneCopy_StateDrop(c);
        EXPECT_EQ(state(c), kStateA);
    }
    const uint32_t one = hurt_list(kCopyLooks[kCharOptrel - 1].own);
    Obj_StartScript(c + kCopyCursor, zn::host(one));
    for (int i = 0; i < 3; ++i) {
        kit::next_listed_state(c, kCopyCursor);
        EXPECT_EQ(u16(c + kCopyCursor), 0u);
        EXPECT_EQ(state(c), one + 2);
    }
}

// The update: the engine's update, then +182, +183, +184 down by the frame
// step (kind bit 6 goes when +182 runs out), then the class's +130.
TEST_F(Copies, UpdateCountsDownAndCallsTheCopyStep) {
    for (bool two : {false, true}) {
        SCOPED_TRACE(two);
        set8(g_TwoPlayerStep, two);
        uint8_t* c = spawn(kCharOptrel);
        set32(c + kObjStateRoutine, kStateA), set16(c + kObjStateDelay, 200);
        set8(c + kCopyFlinch, 2), set8(c + kCopyCooldown, 5), set8(c + kCopyHeat, 0);
        set16(c + kObjKind, static_cast<uint16_t>(u16(c + kObjKind) | kKindFlinching));
        fx.clear();
        MirraneCopy_Update(c);
        EXPECT_EQ(static_cast<int8_t>(u8(c + kCopyFlinch)), two ? 0 : 1);
        EXPECT_EQ(u8(c + kCopyCooldown), two ? 3u : 4u);
        EXPECT_EQ(u8(c + kCopyHeat), 0u);
        EXPECT_EQ(u16(c + kObjKind) & kKindFlinching, two ? 0u : kKindFlinching);
        EXPECT_EQ(fx.calls_to(kCopyStep).size(), 1u);
        // A dying copy stops after the engine's update.
        set16(c + kObjStateWord, static_cast<uint16_t>(u16(c + kObjStateWord) | kStateStopUpdate));
        MirraneCopy_Update(c);
        EXPECT_EQ(fx.calls_to(kCopyStep).size(), 1u);
    }
}

// The expiry: the companion goes, a counted kill (never the ferrox
// copy's), the duel's end when +176 is set, the phase's end from 6 kills,
// the parent's expiry.
TEST_F(Copies, ExpireCountsKillsButNotTheFerroxCopy) {
    set16(g_MirraneWaveKills, 4);
    uint8_t* c = spawn(kCharBrunok);
    uint8_t* balls = kit::spawn_object(skt::kRoot, 100 << 8, 100 << 8);
    zn::store_addr32(c + kCopyCompanion, balls);
    MirraneCopy_Expire(c);
    EXPECT_EQ(u16(g_MirraneWaveKills), 5u);
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(balls) & 0xFFFFFF, zn::addr(c) & 0xFFFFFF}));
    EXPECT_EQ(u16(g_SceneExitTimer), 0u);
    uint8_t* f = spawn(kCharFerrox);
    MirraneCopy_Expire(f);
    EXPECT_EQ(u16(g_MirraneWaveKills), 5u);
    EXPECT_EQ(u16(g_SceneExitTimer), 0u);
    uint8_t* v = spawn(kCharVarko);
    MirraneCopy_Expire(v);
    EXPECT_EQ(u16(g_MirraneWaveKills), 6u);
    EXPECT_EQ(u16(g_SceneExitTimer), 600u);
    EXPECT_EQ(u32(g_SceneFrameHook), MirraneWave_CollapseFrame_addr);
    // The ferrox copy after the sixth: the phase's end again all the same.
    set16(g_SceneExitTimer, 5);
    MirraneCopy_Expire(spawn(kCharFerrox));
    EXPECT_EQ(u16(g_MirraneWaveKills), 6u);
    EXPECT_EQ(u16(g_SceneExitTimer), 600u);
}

// Leaving ends the companion and runs the parent's +70; the burst restarts
// track 95 and turns the copy into debris through its own expiry.
TEST_F(Copies, LeaveAndBurst) {
    uint8_t* c = spawn(kCharOptrel);
    uint8_t* balls = kit::spawn_object(skt::kRoot, 100 << 8, 100 << 8);
    zn::store_addr32(c + kCopyCompanion, balls);
    MirraneCopy_Leave(c);
    EXPECT_EQ(u32(c + kCopyCompanion), 0u);
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(balls) & 0xFFFFFF}));
    set16(g_MirraneWaveKills, 0);
    zt::SoundLog sounds;
    MirraneCopy_StateBurst(c);
    EXPECT_NE(sounds.take().find("play 95"), std::string::npos);
    EXPECT_EQ(umt::expired.back(), zn::addr(c) & 0xFFFFFF);
    EXPECT_EQ(u16(g_MirraneWaveKills), 1u);
}

// Withdraw and the hidden start: out of the body hit list, their fixed
// lists from entry 0.
TEST_F(Copies, WithdrawAndStartHiddenRunTheirFixedLists) {
    uint8_t* c = spawn(kCharOptrel);
    set16(c + kObjKind, static_cast<uint16_t>((u16(c + kObjKind) & ~kKindIntangible) | kKindNoMove));
    zn::store_addr32(c + kObjBodyNode, Coll_HitListAdd(c, g_HitListEnemyBody));
    ASSERT_NE(u32(c + kObjBodyNode), 0u);
    set16(c + kObjStateWord, static_cast<uint16_t>(u16(c + kObjStateWord) | 0x0204));
    MirraneCopy_Withdraw(c);
    EXPECT_EQ(u32(c + kObjBodyNode), 0u);
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
    EXPECT_EQ(u16(c + kObjKind) & (kKindIntangible | kKindNoMove), kKindIntangible);
    EXPECT_EQ(u16(c + kObjStateWord) & 0x0204, 0u);
    EXPECT_EQ(state(c), kRomWithdrawList + 2);

    uint8_t* h = spawn(kCharVarko);
    zn::store_addr32(h + kObjBodyNode, Coll_HitListAdd(h, g_HitListEnemyBody));
    MirraneCopy_StartHidden(h);
    EXPECT_EQ(u32(h + kObjBodyNode), 0u);
    EXPECT_EQ(u16(h + kObjKind) & kKindDuel, kKindDuel);
    EXPECT_EQ(state(h), kRomHiddenList + 2);
    EXPECT_EQ(u16(h + kObjStateDelay), 0u);
}

// The seven classes: their frame, own and animation tables, their own main
// list, palette kinds 1, 1, 3, 2, 3, 1, 1 in line 2 with the dirty flag,
// and brunok's +190 = 0 and ferrox's +186 = -1.
TEST_F(Copies, TheSevenCopiesTakeTheirLooks) {
    const uint8_t kinds[kCharacterCount] = {1, 1, 3, 2, 3, 1, 1};
    for (uint16_t n = 1; n <= kCharacterCount; ++n) {
        SCOPED_TRACE(n);
        set8(g_PalBaseDirty, 0);
        uint8_t* line = g_PalBase + kPalLine2;
        for (uint32_t i = 0; i < kPaletteBytes; ++i) set8(line + i, 0);
        uint8_t* c = zn::host(0xFF9800);
        for (int i = 0; i < 192; ++i) set8(c + i, 0xEE);
        set32(c + kObjClass, kCharacters[n - 1].copy);
        call_routine(kInits[n - 1], c, int32_t{400 << 8}, int32_t{300 << 8}, placement(400, 300, {n}));
        const CopyLook& look = kCopyLooks[n - 1];
        EXPECT_EQ(u32(c + kObjFrameTable), look.frames);
        EXPECT_EQ(u32(c + kCopyOwnTable), look.own);
        EXPECT_EQ(u32(c + kCopyAnimTable), look.anims);
        EXPECT_EQ(u32(c + kCopyList), main_list(look.own));
        EXPECT_EQ(u16(c + kCopyCursor), 0u);
        EXPECT_EQ(u8(line), kinds[n - 1] * 0x11);
        EXPECT_EQ(u8(line + kPaletteBytes - 1), kinds[n - 1] * 0x11);
        EXPECT_EQ(u8(g_PalBaseDirty), 1u);
        if (n == kCharBrunok) { EXPECT_EQ(u8(c + kBrunokFronts), 0u); }
        if (n == kCharFerrox) { EXPECT_EQ(s16(c + kFerroxAim), -1); }
        if (n != kCharBrunok) { EXPECT_EQ(u8(c + kBrunokFronts), 0xEEu); }
        const uint32_t sizes[kCharacterCount] = {EvilBrunok_Size_addr,  EvilOptrel_Size_addr, EvilTessan_Size_addr,
                                                 EvilFerrox_Size_addr,  EvilPorvine_Size_addr, EvilMindra_Size_addr,
                                                 EvilVarko_Size_addr};
        EXPECT_EQ(call_routine(sizes[n - 1]), look.bytes);
    }
    for (uint16_t kind : {0, 1, 2, 3, 9}) {
        Mirrane_LoadCopyPalette(kind);
        EXPECT_EQ(u8(g_PalBase + kPalLine2), (kind == 2 || kind == 3 ? kind : 1) * 0x11) << kind;
    }
}

// The identity: a player record or a copy record exactly, in 1-7 order;
// anything else, a class derived from one of them included, is 0.
TEST_F(Copies, CharacterOfIsExactAboutTheClass) {
    uint8_t* o = kit::spawn_object(skt::kRoot, 100 << 8, 100 << 8);
    const uint32_t players[kCharacterCount] = {kRomBrunok, kRomOptrel, kRomTessan, kRomFerrox,
                                               kRomPorvine, kRomMindra, kRomVarko};
    for (uint16_t n = 1; n <= kCharacterCount; ++n) {
        set32(o + kObjClass, players[n - 1]);
        EXPECT_EQ(Mirrane_CharacterOf(o), n);
        set32(o + kObjClass, kCharacters[n - 1].copy);
        EXPECT_EQ(Mirrane_CharacterOf(o), n);
    }
    zt::ClassRecord().parent(kRomEvilMindra).place(0x240600);
    for (uint32_t cls : {skt::kRoot, kRomCopyClass, 0x240600u}) {
        set32(o + kObjClass, cls);
        EXPECT_EQ(Mirrane_CharacterOf(o), 0u) << std::hex << cls;
    }
}

// The copy maker by character: word +6, else the object's character; 0
// with no object and 8 give null; otherwise the copy record's +14 with the
// placement; a full object table gives null.
TEST_F(Copies, SpawnCopyByCharacter) {
    EXPECT_EQ(Mirrane_SpawnCopy(placement(100, 200, {0}), nullptr), nullptr);
    EXPECT_EQ(Mirrane_SpawnCopy(placement(100, 200, {8}), nullptr), nullptr);
    uint8_t* p2 = g_Player2;
    set32(p2 + kObjClass, kRomPorvine);
    uint8_t* c = Mirrane_SpawnCopy(placement(100, 200, {0}), p2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(u32(c + kObjClass), kRomEvilPorvine);
    EXPECT_EQ(s32(c + kObjX), 100 << 8);
    EXPECT_EQ(s32(c + kObjY), 200 << 8);
    c = Mirrane_SpawnCopy(placement(100, 200, {kCharTessan}), p2);
    EXPECT_EQ(u32(c + kObjClass), kRomEvilTessan);
    fill_table();
    EXPECT_EQ(spawn(kCharOptrel), nullptr);
}

// The claw pair with the copies: the driving claw makes the copy of player
// 2 (else 1) at (x - 40, base y + 28) facing that player, started hidden;
// the passive claw, after a maker kill, player 1's (else 2's).
class ClawPair : public Copies {
protected:
    void play(bool two, uint32_t driving_copy, uint32_t passive_copy) {
        using namespace skrith;
        et::rom_put_words(kRomCamPanRoutine, {static_cast<uint16_t>(kCamPhase >> 16), static_cast<uint16_t>(kCamPhase)});
        set32(g_Camera, zt::kKitCameraObject);
        uint8_t* p1 = player(1, 1500, 200);
        uint8_t* p2 = player(2, 1800, 200, 0, two ? 0x9000 : 0);
        set32(p1 + kObjClass, kRomBrunok), set32(p2 + kObjClass, kRomOptrel);
        uint8_t* d = SkrithClaw_Spawn(placement(1700, 1632), 1);
        uint8_t* p = zn::load_ptr(d + kClawPartner);
        set32(d + kObjX, 1726 << 8);
        set32(d + kObjStateRoutine, SkrithClaw_StateBecomeCopy_addr);
        set16(g_MirraneWaveKills, 0), set16(g_MirraneMakerKills, 0);
        SkrithClaw_StateBecomeCopy(d);
        const std::vector<uint8_t*> first = copies_of(driving_copy);
        ASSERT_EQ(first.size(), 1u);
        uint8_t* copy = first[0];
        EXPECT_EQ(s32(copy + kObjX), (1726 - 40) << 8);
        EXPECT_EQ(s32(copy + kObjY), 1632 << 8);
        EXPECT_EQ((u8(copy + kObjSpriteFlags) & kSpriteFacingLeft) != 0, !two);  // player 2 stands right of it, player 1 left
        EXPECT_EQ(u32(copy + kObjStateRoutine), kRomHiddenList + 2);
        EXPECT_EQ(u16(copy + kObjKind) & kKindDuel, kKindDuel);
        set32(p + kObjX, 1600 << 8);
        set16(g_MirraneMakerKills, 1);
        SkrithClaw_StateBecomeCopy(p);
        std::vector<uint8_t*> second = copies_of(passive_copy);
        std::erase(second, copy);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(s32(second[0] + kObjX), (1600 - 40) << 8);
        EXPECT_EQ(u16(g_MirraneWaveKills), 0u);  // both made: no kill counted
    }
    static std::vector<uint8_t*> copies_of(uint32_t record) {
        std::vector<uint8_t*> out;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
            if (uint8_t* o = kit::object_at(i); o && (u16(o + kObjStateWord) & kStateUse) && u32(o + kObjClass) == record)
                out.push_back(o);
        return out;
    }
};

TEST_F(ClawPair, TwoPlayersGiveTheirTwoCopies) { play(true, kRomEvilOptrel, kRomEvilBrunok); }
TEST_F(ClawPair, OnePlayerGivesTwoCopiesOfItself) { play(false, kRomEvilBrunok, kRomEvilBrunok); }

// With the object table full no copy is made, and each claw counts a wave
// kill in its place.
TEST_F(ClawPair, AFullTableCountsAKillForEachClaw) {
    using namespace skrith;
    et::rom_put_words(kRomCamPanRoutine, {static_cast<uint16_t>(kCamPhase >> 16), static_cast<uint16_t>(kCamPhase)});
    set32(g_Camera, zt::kKitCameraObject);
    player(1, 1500, 200), player(2, 1600, 200);
    set32(g_Player1 + kObjClass, kRomBrunok), set32(g_Player2 + kObjClass, kRomOptrel);
    uint8_t* d = SkrithClaw_Spawn(placement(1700, 1632), 1);
    uint8_t* p = zn::load_ptr(d + kClawPartner);
    const auto fill = [] {
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
            if (!(u16(kit::object_at(i) + kObjStateWord) & kStateUse)) bare(skt::kPlayerClass, static_cast<int>(i) - 2);
    };
    set16(g_MirraneWaveKills, 0), set16(g_MirraneMakerKills, 1);
    fill();
    SkrithClaw_StateBecomeCopy(d);
    fill();  // the driving claw's own slot, freed by its expiry
    SkrithClaw_StateBecomeCopy(p);
    EXPECT_EQ(u16(g_MirraneWaveKills), 2u);
    for (const Character& c : kCharacters) EXPECT_TRUE(copies_of(c.copy).empty());
}

}  // namespace
}  // namespace mct
