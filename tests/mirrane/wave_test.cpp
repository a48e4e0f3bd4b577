// The Mirrane wave phase, the A5 gate's tile hooks, the maker and the pod
// on synthetic records: the phase's start, the duel hook, the duels' start
// and end with the arena limits, camera and music, the kill that ends the
// phase, the duel camera, the collapse, the summon and gate hooks, the
// maker's wait and drops, the pod's fall, bounces, chain and hatch.
#include "extensions/players34.h"
#include "game/enemies/bio_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/tilemap_data.h"
#include "tests/mirrane/copies_fixture.h"
#include "tests/support/sprite_art.h"

namespace mct {
namespace {

class Wave : public CopiesTest {
protected:
    static uint32_t state(const uint8_t* o) { return u32(o + kObjStateRoutine); }
    uint8_t* cam() const { return camera->object(); }
    size_t releases() const { return fx.calls_to(camera->routine(kCamClassOnePlayer)).size(); }
    // A copy in its duel arena: 264-536 across, 108 to 300 down.
    static uint8_t* duel_copy(uint16_t character) {
        uint8_t* c = spawn(character, 400, 300);
        set16(g_CamMinX, 0), set16(g_CamMaxX, 3000), set16(g_CamMinY, 0), set16(g_CamMaxY, 2000);
        return c;
    }
};

// The start: counters and duel words cleared, a heap block of the larger
// of 84 and what the ROM's routine answers (its tag $099078), hooks 25 and
// 26 (the stub $1632), the frame hook, and the phase's art in its order.
TEST_F(Wave, StartSetsUpThePhase) {
    const uint32_t arts[] = {kRomShockwaveArt, kRomHitParticleArt, kRomFlySkrithArt, kRomBioFlameArt};
    for (uint32_t at : arts) zt::FrameTable(24).frame({}).place(at);
    for (uint16_t asked : {40, 200}) {
        SCOPED_TRACE(asked);
        heap_answer = asked;
        set32(g_SceneVar3B30, 0x1234), set16(g_MirraneWaveKills, 3), set16(g_SceneVar3B06, 9), set16(g_SceneVar3B08, 0xFFFF);
        MirraneWave_Start();
        EXPECT_EQ(u32(g_SceneVar3B30), 0u);
        EXPECT_EQ(u16(g_MirraneWaveKills), 0u);
        EXPECT_EQ(u16(g_SceneVar3B06), 0u);
        EXPECT_EQ(u16(g_SceneVar3B08), 0u);
        uint8_t* block = zn::load_ptr(g_SceneVar3B20);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(u32(block - kHeapHeaderSize + kHeapHeaderTag), kRomWaveHeapTag);
        const uint32_t end = u32(block - kHeapHeaderSize + kHeapHeaderEnd) & 0xFFFFFF;
        EXPECT_EQ(end - (zn::addr(block) & 0xFFFFFF), asked > 84 ? asked : 84u);
        EXPECT_EQ(u32(g_SegTypeHooks + 4 * 25), MirraneWave_SegHookDuel_addr);
        EXPECT_EQ(u32(g_SegTypeHooks + 4 * 26), 0x001632u);
        EXPECT_EQ(u32(g_SceneFrameHook), MirraneWave_FrameHook_addr);
        // The A2 palette reset the phase calls clears the heap size again.
        EXPECT_EQ(u16(g_SceneVar3B04), 0u);
        const uint16_t first = u16(g_EvilBrunokShockwaveSprDef);
        EXPECT_EQ(u16(pool() + debris::kPoolSprDef), first + 1);
        EXPECT_EQ(u16(g_FlySkrithSprDef), first + 2);
        EXPECT_EQ(u16(g_BioFlameSprDef), first + 3);
    }
    // Both hooks as the mover raises them (event, segment, object, record):
    // type 25 blocks only during a duel, type 26 never.
    const auto raise = [](uint8_t type) {
        return call_routine(u32(g_SegTypeHooks + 4 * type), uint32_t{3}, uint32_t{0}, uint32_t{0}, uint32_t{0}) & 0xFF;
    };
    EXPECT_EQ(raise(25), 1u);
    EXPECT_EQ(raise(26), 1u);
    set16(g_SceneVar3B08, kDuelRuns);
    EXPECT_EQ(raise(25), 0u);
    EXPECT_EQ(raise(26), 1u);
}

// The duel start: the copy's duel bit, bit 21 of every player in play
// (player 3 in its context), the first duel copy kept, the arena limits,
// the duel camera, the music with each character's parameter, spawning
// off.
TEST_F(Wave, DuelStartHoldsTheCameraAndPlaysTheDuelMusic) {
    opt_players = 4;
    uint8_t* p3 = zt::place_player(3, {.object = {.cls = skt::kPlayerClass, .state = 0x9000}});
    uint8_t* p4 = zt::place_player(4, {.object = {.cls = skt::kPlayerClass, .state = 0}});
    const uint8_t params[kCharacterCount] = {1, 6, 4, 3, 2, 7, 5};
    uint8_t* first = nullptr;
    for (uint16_t n = 1; n <= kCharacterCount; ++n) {
        SCOPED_TRACE(n);
        uint8_t* c = duel_copy(n);
        if (!first) first = c;
        set16(g_SceneVar3B2C, 150), set16(g_CamMinX, 100);
        set8(g_SpawnEnabled, 1);
        zt::SoundLog sounds;
        MirraneWave_DuelStart(c);
        EXPECT_EQ(sounds.take(), "cmd 22, set 18=" + std::to_string(params[n - 1]) + ", stop 116, play 116");
        EXPECT_EQ(u16(c + kObjKind) & kKindDuel, kKindDuel);
        EXPECT_EQ(u8(c + kCopyDuel), 1u);
        EXPECT_EQ(u32(g_SceneVar3B30), zn::addr(first));
        EXPECT_EQ(u8(g_SpawnEnabled), 0u);
        EXPECT_EQ(u16(g_SceneVar3B08) & kDuelRuns, kDuelRuns);
    }
    for (uint8_t* p : {g_Player1.host(), g_Player2.host(), p3}) EXPECT_EQ(u32(p + kPlayerFlags) & kDuelFlag, kDuelFlag);
    EXPECT_EQ(u32(p4 + kPlayerFlags) & kDuelFlag, 0u);
    EXPECT_EQ(s16(g_SceneVar3B0A), 150);
    EXPECT_EQ(s16(g_SceneVar3B0C), 108 - 32);
    EXPECT_EQ(s16(g_SceneVar3B0E), 560 - 320);
    EXPECT_EQ(s16(g_SceneVar3B10), 300 - 192);
    EXPECT_EQ(u32(cam() + kCamAfterSetup), MirraneWave_CamArena_addr);
    EXPECT_EQ(u32(cam() + kCamMode), MirraneWave_CamFollow_addr);
    EXPECT_EQ(u8(g_CamModeSwitched), 1u);
    for (uint32_t field : {kCamWinLeft, kCamWinRight}) EXPECT_EQ(s16(cam() + field), 160);
    for (uint32_t field : {kCamWinTop, kCamWinBottom}) EXPECT_EQ(s16(cam() + field), 112);
    // An object that is none of the seven copies (only copies come here)
    // sends parameter 0.
    {
        zt::SoundLog sounds;
        MirraneWave_DuelStart(kit::spawn_object(skt::kRoot, 100 << 8, 100 << 8));
        EXPECT_EQ(sounds.take(), "cmd 22, set 18=0, stop 116, play 116");
    }
    // The limits the camera's own limits leave narrower win.
    uint8_t* c = duel_copy(kCharOptrel);
    set16(g_SceneVar3B2C, 150);
    set16(g_CamMinX, 200), set16(g_CamMinY, 90), set16(g_CamMaxX, 220), set16(g_CamMaxY, 100);
    MirraneWave_DuelStart(c);
    EXPECT_EQ(s16(g_SceneVar3B0A), 200);
    EXPECT_EQ(s16(g_SceneVar3B0C), 90);
    EXPECT_EQ(s16(g_SceneVar3B0E), 220);
    EXPECT_EQ(s16(g_SceneVar3B10), 100);
}

// The duel end does nothing for a copy whose duel does not run; otherwise
// it lets the players, the spawning and the camera go.
TEST_F(Wave, DuelEndReleasesOnlyARunningDuel) {
    uint8_t* c = duel_copy(kCharMindra);
    MirraneWave_DuelStart(c);
    set8(c + kCopyDuel, 0);
    MirraneWave_DuelEnd(c);
    EXPECT_EQ(u8(g_SpawnEnabled), 0u);
    EXPECT_EQ(releases(), 0u);
    EXPECT_EQ(u16(g_SceneVar3B08) & kDuelRuns, kDuelRuns);
    set8(c + kCopyDuel, 1);
    heap_answer = 90;
    MirraneWave_DuelEnd(c);
    EXPECT_EQ(u8(c + kCopyDuel), 0u);
    EXPECT_EQ(u8(g_SpawnEnabled), 1u);
    EXPECT_EQ(u32(cam() + kCamAfterSetup), 0u);
    const auto release = fx.calls_to(camera->routine(kCamClassOnePlayer));
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0].args, (std::vector<uint32_t>{zt::kKitCameraObject & 0xFFFFFF, 96, 90, 224, 192}));
    EXPECT_EQ(u16(g_SceneVar3B08) & kDuelRuns, 0u);
    EXPECT_EQ(u32(g_SceneVar3B30), 0u);
    EXPECT_EQ(u16(g_SceneVar3B04), 90u);
    for (uint8_t* p : {g_Player1.host(), g_Player2.host()}) EXPECT_EQ(u32(p + kPlayerFlags) & kDuelFlag, 0u);
}

// Maker kills: the object's expiry, then one more.
TEST_F(Wave, CountMakerKillExpiresAndCounts) {
    set16(g_MirraneMakerKills, 1);
    uint8_t* o = kit::spawn_object(skt::kRoot, 100 << 8, 100 << 8);
    MirraneWave_CountMakerKill(o);
    EXPECT_EQ(u16(g_MirraneMakerKills), 2u);
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(o) & 0xFFFFFF}));
}

// The duel camera, from x 0 and y 0 with margins 160 and 112.
TEST_F(Wave, CamFollowCentresOrLeansAwayFromTheCopy) {
    struct Case {
        const char* what;
        bool one, two;
        int16_t x1, x2, y;
        int copy_x;  // -1: no duel copy
        int16_t lo_x, hi_x;
        int16_t want_x, want_y;
    };
    const Case cases[] = {
        {"close: centred", true, true, 500, 600, 200, -1, 0, 3000, 550 - 160, 200 - 112},
        {"apart, midpoint right of the copy", true, true, 300, 700, 200, 400, 0, 3000, 588 - 160, 88},
        {"apart, midpoint left of the copy", true, true, 300, 700, 200, 600, 0, 3000, 412 - 160, 88},
        {"copy widens the spread", true, true, 500, 600, 200, 800, 0, 3000, 500 + 112 - 160, 88},
        {"no copy compares with the largest y", true, true, 300, 700, 200, -1, 0, 3000, 588 - 160, 88},
        {"... which may lie below", true, true, 300, 700, 600, -1, 0, 3000, 412 - 160, 600 - 112},
        {"one player", true, false, 700, 0, 200, -1, 0, 3000, 540, 88},
        {"nobody: the copy", false, false, 0, 0, 0, 1000, 0, 3000, 840, 300 - 112},
        {"nobody, no copy: no change", false, false, 0, 0, 0, -1, 0, 3000, 0, 0},
        {"reversed arena: lowest + 6", true, true, 500, 600, 200, -1, 500, 300, 506, 88},
        {"clamped high", true, true, 2900, 2950, 200, -1, 0, 2000, 1994, 88},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        player(1, k.x1, k.y, 0, k.one ? 0x9000 : 0);
        player(2, k.x2, k.y, 0, k.two ? 0x9000 : 0);
        uint8_t* c = duel_copy(kCharTessan);
        set32(c + kObjX, k.copy_x << 8), set32(c + kObjY, 300 << 8);
        if (k.copy_x < 0)
            set32(g_SceneVar3B30, 0);
        else
            zn::store_addr32(g_SceneVar3B30, c);
        set16(g_SceneVar3B0A, k.lo_x), set16(g_SceneVar3B0E, k.hi_x);
        set16(g_SceneVar3B0C, -100), set16(g_SceneVar3B10, 3000);
        MirraneWave_CamArena(cam());
        set16(cam() + kCamX, 0), set16(cam() + kCamY, 0);
        MirraneWave_CamFollow(cam());
        EXPECT_EQ(s16(cam() + kCamX), k.want_x);
        EXPECT_EQ(s16(cam() + kCamY), k.want_y);
    }
    // A held x stays (but for the clamps).
    player(1, 500, 200), player(2, 600, 200);
    set32(g_SceneVar3B30, 0);
    camera->set_flags(kCamLockX);
    set16(cam() + kCamX, 17);
    MirraneWave_CamFollow(cam());
    EXPECT_EQ(s16(cam() + kCamX), 17);
}

// The kill that ends the phase: spawning off, the collapse as the frame
// hook, the exit timer at 600.
TEST_F(Wave, EndStartsTheCollapse) {
    set8(g_SpawnEnabled, 1);
    MirraneWave_End();
    EXPECT_EQ(u8(g_SpawnEnabled), 0u);
    EXPECT_EQ(u32(g_SceneFrameHook), MirraneWave_CollapseFrame_addr);
    EXPECT_EQ(u16(g_SceneExitTimer), 600u);
    // The phase's frame hook: the frame count and the summon lock.
    set32(g_FrameCounter, 10), set16(g_SceneVar3B06, 1), set8(g_TwoPlayerStep, 1);
    MirraneWave_FrameHook();
    EXPECT_EQ(u32(g_FrameCounter), 12u);
    EXPECT_EQ(s16(g_SceneVar3B06), 0);
}

// The collapse with the cartridge's random tables zero (Rand_Next answers
// the two previous results in turn, a, b, a, b, ...): a rock with a shake,
// near or far side by the camera, and a dust burst of 10.
TEST_F(Wave, CollapseDropsRocksAndDust) {
    const uint16_t a = 0x0E7, b = 0x05A;
    struct Case {
        int16_t camera_x;
        int16_t rock_x;
    };
    for (const Case& k : {Case{1000, static_cast<int16_t>(1000 + 32 + (b & 63))},
                          Case{1406, static_cast<int16_t>(1406 - (b & 63) + 288)}}) {
        SCOPED_TRACE(k.camera_x);
        set16(g_RandPrev2, a), set16(g_RandPrev, b);
        set16(g_CameraX, k.camera_x), set16(g_CameraY, 500);
        set16(g_SceneVar3B38, 1), set16(g_SceneVar3B36, 1), set16(g_SceneVar3B06, 1);
        set32(g_FrameCounter, 0), set32(g_CamShake, 0);
        set8(pool() + debris::kPoolInUse, 0);
        umt::expired.clear();
        fx.clear();
        MirraneWave_CollapseFrame();
        EXPECT_EQ(u32(g_FrameCounter), 1u);
        EXPECT_EQ(s16(g_SceneVar3B06), 0);
        EXPECT_EQ(s16(g_SceneVar3B38), (a & 15) + (b & 15) + (a & 15) + 30);
        EXPECT_EQ(s16(g_SceneVar3B36), (a & 31) + 60);
        EXPECT_EQ(u32(g_CamShake), kRomRockShake);
        ASSERT_EQ(umt::expired.size(), 1u);  // the carrier, turned into the burst
        EXPECT_EQ(carriers().back(), std::make_pair(int{k.rock_x}, 500 + 192));
        EXPECT_EQ(particles_in_use(), 10);
    }
    // Counting down: nothing falls before its time.
    set16(g_SceneVar3B38, 5), set16(g_SceneVar3B36, 5);
    umt::expired.clear();
    MirraneWave_CollapseFrame();
    EXPECT_EQ(s16(g_SceneVar3B38), 4);
    EXPECT_EQ(s16(g_SceneVar3B36), 4);
    EXPECT_TRUE(umt::expired.empty());
}

class Gate : public Wave {
protected:
    void SetUp() override {
        Wave::SetUp();
        wk::put_fg_map(100, 32, 0x3800 | 7);  // every block hooked, class 7
        zt::SegmentLevel{.first = zt::SegmentList()
                                      .floor(0, 1000, 3200, 990)
                                      .block(kGateSegType, 91 * 32, 28 * 32, 91 * 32 + 31, 28 * 32 + 31)
                                      .place(0x3E8000),
                         .width = 4096,
                         .height = 2048}
            .load();
        set16(g_CameraX, 2000), set16(g_CameraY, 400);
        set32(g_Player1 + kObjClass, kRomVarko);
    }
    static bool gate_segment() { return Seg_FindInBlock(kGateSegType, 91, 28) != nullptr; }
};

TEST_F(Gate, InstallPutsTheTwoHooks) {
    for (int i = 0; i < 8; ++i) set32(g_TileHooks + 4 * i, 0x1234);
    EXPECT_EQ(MirraneWave_InstallTileHooks(), 1u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(u32(g_TileHooks + 4 * i),
                  i == 3 ? MirraneWave_TileHookGate_addr : i == 6 ? MirraneWave_TileHookSummon_addr : 0u)
            << i;
    EXPECT_EQ(u8(g_TileHooksOn), 1u);
    EXPECT_EQ(u8(g_SolidMapIsBg), 0u);
}

// The summon: only for a player whose own copy it beat, only unlocked; it
// marks bit 1, locks 160 frames and bursts a carrier at the view's middle;
// it fires again once the phase's frame hook has counted the lock down.
TEST_F(Gate, SummonFiresForTheBeatenCharacterEvery160Frames) {
    set16(g_SceneVar3B08, beaten_bit(kCharTessan));
    EXPECT_EQ(MirraneWave_TileHookSummon(5, 5, g_Player1), 0u);  // a varko
    EXPECT_EQ(u16(g_SceneVar3B08) & kSummoned, 0u);
    set16(g_SceneVar3B08, beaten_bit(kCharVarko));
    EXPECT_EQ(MirraneWave_TileHookSummon(5, 5, g_Player1), 0u);
    EXPECT_EQ(u16(g_SceneVar3B08) & kSummoned, kSummoned);
    EXPECT_EQ(s16(g_SceneVar3B06), 160);
    ASSERT_EQ(umt::expired.size(), 1u);
    EXPECT_EQ(carriers(), (std::vector<std::pair<int, int>>{{2160, 512}}));
    int fired_at = -1;
    for (int frame = 1; frame <= 200 && fired_at < 0; ++frame) {
        MirraneWave_FrameHook();
        MirraneWave_TileHookSummon(5, 5, g_Player1);
        if (umt::expired.size() == 2) fired_at = frame;
    }
    EXPECT_EQ(fired_at, 160);
}

// The gate: the summon must have fired, no ferrox player in play (player 3
// looked at in its context), the toucher's own copy beaten; then the
// blocks, the cleared hook classes, dust at both columns, sound 53 and the
// gate's segment removed.
TEST_F(Gate, GateOpensForAQualifyingPlayerWithoutAFerrox) {
    opt_players = 3;
    uint8_t* p3 = zt::place_player(3, {.object = {.cls = kRomFerrox, .state = 0x9000}});
    set16(g_SceneVar3B08, beaten_bit(kCharVarko));
    MirraneWave_TileHookGate(90, 27, g_Player1);  // no summon yet
    EXPECT_TRUE(gate_segment());
    set16(g_SceneVar3B08, beaten_bit(kCharVarko) | kSummoned);
    MirraneWave_TileHookGate(90, 27, g_Player1);  // a ferrox plays
    EXPECT_TRUE(gate_segment());
    set16(p3 + kObjStateWord, 0);
    set32(g_Player1 + kObjClass, kRomMindra);
    MirraneWave_TileHookGate(90, 27, g_Player1);  // mindra's copy was not beaten by a mindra
    EXPECT_TRUE(gate_segment());
    set32(g_Player1 + kObjClass, kRomVarko);
    set8(pool() + debris::kPoolInUse, 0);
    zt::SoundLog sounds;
    EXPECT_EQ(MirraneWave_TileHookGate(90, 27, g_Player1), 0u);
    EXPECT_FALSE(gate_segment());
    EXPECT_EQ(sounds.take(), "stop 53, play 53");
    EXPECT_EQ(particles_in_use(), 18);
    EXPECT_EQ(s16(pool() + debris::kPoolFloor), 990);
    struct Row {
        int row;
        uint16_t entry;
    };
    for (const Row& r : {Row{25, 4}, Row{26, 74}, Row{27, 75}, Row{28, 75}, Row{29, 4 | kEntryVFlip}})
        for (int col : {90, 91}) EXPECT_EQ(u16(wk::fg_place(col, r.row)), r.entry) << col << " " << r.row;
    EXPECT_EQ(u16(wk::fg_place(89, 27)), 0x3807u);
}

class Maker : public Wave {
protected:
    uint8_t* maker(const std::vector<uint32_t>& states) {
        list(kRomMakerList, states);
        uint8_t* m = kit::spawn_object(kRomMakerClass, 600 << 8, 250 << 8);
        return m;
    }
    static std::vector<uint8_t*> pods() {
        std::vector<uint8_t*> out;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
            if (uint8_t* o = kit::object_at(i); o && (u16(o + kObjStateWord) & kStateUse) && u32(o + kObjClass) == kRomPodClass)
                out.push_back(o);
        return out;
    }
};

// The create: the wait state, the list from the cartridge, kind $5083, the
// priority bit of player 3 when players 1 and 2 are out, of player 1 when
// nobody plays.
TEST_F(Maker, CreateTakesItsListAndPriority) {
    opt_players = 3;
    player(1, 0, 0, 0, 0), player(2, 0, 0, 0, 0);
    set8(g_Player1 + kObjSpriteFlags, 4);
    uint8_t* p3 = zt::place_player(3, {.object = {.cls = skt::kPlayerClass, .state = 0x9000}});
    set8(p3 + kObjSpriteFlags, 0);
    uint8_t* m = maker({MirraneMaker_StateHold_addr});
    EXPECT_EQ(state(m), MirraneMaker_StateWaitKills_addr);
    EXPECT_EQ(u32(m + kObjNormalRoutine), MirraneMaker_StateWaitKills_addr);
    EXPECT_EQ(u32(m + kMakerCursor + 2), kRomMakerList);
    EXPECT_EQ(u16(m + kObjKind) & kMakerKind, kMakerKind);
    EXPECT_EQ(u8(m + kObjSpriteFlags) & 4, 0u);
    set16(p3 + kObjStateWord, 0);
    m = maker({MirraneMaker_StateHold_addr});
    EXPECT_EQ(u8(m + kObjSpriteFlags) & 4, 4u);
}

// Below 2 kills it waits; a jump from 1 to 3 starts the phase once: the
// camera routine with g_Camera, the wave's start, the list's first entry.
TEST_F(Maker, WaitsForTwoKillsAndStartsThePhaseOnce) {
    uint8_t* m = maker({MirraneMaker_StateHold_addr});
    set16(g_MirraneMakerKills, 1);
    EXPECT_EQ(state(m), MirraneMaker_StateWaitKills_addr);
    MirraneMaker_StateWaitKills(m);
    EXPECT_EQ(state(m), MirraneMaker_StateWaitKills_addr);
    EXPECT_TRUE(fx.calls_to(kCamPhase).empty());
    set16(g_MirraneMakerKills, 3);
    set16(m + kMakerCursor, 5);
    MirraneMaker_StateWaitKills(m);
    ASSERT_EQ(fx.calls_to(kCamPhase).size(), 1u);
    EXPECT_EQ(fx.calls_to(kCamPhase)[0].args[0], zt::kKitCameraObject);
    EXPECT_EQ(u32(g_SceneFrameHook), MirraneWave_FrameHook_addr);
    EXPECT_EQ(state(m), kRomMakerList + 2);
    EXPECT_EQ(u16(m + kMakerCursor), 0u);
    MirraneMaker_StateHold(m);
    EXPECT_EQ(state(m), MirraneMaker_StateHold_addr);
    EXPECT_EQ(fx.calls_to(kCamPhase).size(), 1u);
}

// Drops make pods of their character at the maker and go on; a pause waits
// 60 frames; a list that ends with a drop starts again; remove expires it.
TEST_F(Maker, DropsPausesAndRemoves) {
    uint8_t* m = maker({MirraneMaker_DropBrunok_addr, MirraneMaker_StatePause_addr, MirraneMaker_DropVarko_addr});
    kit::first_listed_state(m, kMakerCursor);
    MirraneMaker_DropBrunok(m);
    EXPECT_EQ(state(m), kRomMakerList + 6);
    EXPECT_EQ(u16(m + kObjStateDelay), 0u);
    MirraneMaker_StatePause(m);
    EXPECT_EQ(state(m), kRomMakerList + 10);
    EXPECT_EQ(u16(m + kObjStateDelay), 60u);
    MirraneMaker_DropVarko(m);
    EXPECT_EQ(state(m), kRomMakerList + 2);
    const std::vector<uint8_t*> made = pods();
    ASSERT_EQ(made.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(s32(made[i] + kObjX), 600 << 8);
        EXPECT_EQ(s32(made[i] + kObjY), 250 << 8);
        EXPECT_EQ(u16(made[i] + kPodRecord + kPlaceCharacter), i == 0 ? kCharBrunok : kCharVarko);
        EXPECT_EQ(u16(made[i] + kPodRecord + 8), 0u);  // the record was zeroed
    }
    umt::expired.clear();
    MirraneMaker_StateRemove(m);
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(m) & 0xFFFFFF}));
}

class Pod : public Maker {
protected:
    uint8_t* pod(int16_t x, int16_t y, uint16_t character) {
        return MirranePod_Spawn(placement(x, y, {character, 0x1111, 0x2222}), 0);
    }
    // Runs the pod's state once and its motion once, as the engine's update.
    static void frame(uint8_t* p) {
        call_routine(u32(p + kObjStateRoutine), p);
        MirranePod_Step(p, 1);
    }
};

// The create: the floor at the higher end of the segment below, else 128
// below; the record kept; the chain's first ball home, the second unset.
TEST_F(Pod, CreateFindsItsFloorAndPlacesTheChain) {
    zt::SegmentLevel{.first = zt::SegmentList().floor(0, 420, 800, 400).place(0x3E8000), .width = 4096, .height = 2048}
        .load();
    uint8_t* p = pod(300, 200, kCharMindra);
    EXPECT_EQ(s16(p + kPodFloor), 400);
    EXPECT_EQ(state(p), MirranePod_StateStart_addr);
    EXPECT_EQ(u32(p + kPodCursor + 2), kRomPodList);
    EXPECT_EQ(u32(p + kPodPath), kRomPodPath);
    EXPECT_EQ(u16(p + kObjKind) & kPodKind, kPodKind);
    EXPECT_EQ(u8(p + kPodFalling), 1u);
    EXPECT_EQ(u16(p + kPodRecord + kPlaceCharacter), kCharMindra);
    EXPECT_EQ(u16(p + kPodRecord + 10), 0x2222u);
    uint8_t* chain = zn::host(kChain);
    EXPECT_EQ(s16(chain + 2), 300);
    EXPECT_EQ(s16(chain + 4), 200);
    EXPECT_EQ(s16(chain + 8), -1);
    EXPECT_EQ(s16(chain + 10), -1);
    p = pod(900, 200, kCharMindra);  // beyond the floor's end
    EXPECT_EQ(s16(p + kPodFloor), 328);
    this->chain(1);
    pod(100, 50, kCharMindra);
    EXPECT_EQ(s16(chain + 8), 0);  // a chain of one: nothing marked unset
}

// The fall: 256 and then 128 a step; a bounce at half, one at a quarter,
// then settled with its motion off on its list's first entry.
TEST_F(Pod, FallsBouncesTwiceAndSettles) {
    list(kRomPodList, {MirranePod_StateHatch_addr});
    uint8_t* p = pod(300, 100, kCharOptrel);  // floor 228
    std::vector<std::pair<uint32_t, int16_t>> landings;
    for (int i = 0; i < 200 && state(p) != kRomPodList + 2; ++i) {
        const uint32_t before = state(p);
        frame(p);
        if (state(p) != before && (before == MirranePod_StateFall_addr || before == MirranePod_StateBounce_addr ||
                                   before == MirranePod_StateLand_addr))
            landings.push_back({before, s16(p + kObjSpeedY)});
        ASSERT_LE(s32(p + kObjY) >> 8, 228 + 40) << i;
    }
    ASSERT_EQ(landings.size(), 3u);
    EXPECT_EQ(landings[0].first, MirranePod_StateFall_addr);
    EXPECT_LT(landings[0].second, 0);
    EXPECT_EQ(landings[1].first, MirranePod_StateBounce_addr);
    EXPECT_EQ(landings[2].first, MirranePod_StateLand_addr);
    EXPECT_EQ(s32(p + kObjY), 228 << 8);
    EXPECT_EQ(s16(p + kObjSpeedY), 0);
    EXPECT_EQ(s16(p + kObjAccelY), 0);
    EXPECT_EQ(u8(p + kPodFalling), 0u);
    EXPECT_EQ(state(p), kRomPodList + 2);

    // The bounces' speeds exactly: from a landing at 0x1200, -0x900, then
    // -(0x0A00 >> 2).
    uint8_t* q = pod(300, 100, kCharOptrel);
    set32(q + kObjY, 228 << 8), set16(q + kObjSpeedY, 0x1200);
    MirranePod_StateFall(q);
    EXPECT_EQ(s16(q + kObjSpeedY), -0x900);
    set16(q + kObjSpeedY, 0x0A00);
    MirranePod_StateBounce(q);
    EXPECT_EQ(s16(q + kObjSpeedY), -0x280);
}

// A pod made at or below its floor lands on the first fall state with its
// drop speed reversed and halved.
TEST_F(Pod, SpawnedBelowItsFloorLandsAtOnce) {
    zt::SegmentLevel{.first = zt::SegmentList().floor(0, 300, 800, 300).place(0x3E8000), .width = 4096, .height = 2048}
        .load();
    uint8_t* p = pod(300, 240, kCharOptrel);
    ASSERT_EQ(s16(p + kPodFloor), 300);
    set32(p + kObjY, 305 << 8);
    MirranePod_StateDrop(p);
    MirranePod_StateFall(p);
    EXPECT_EQ(s32(p + kObjY), 300 << 8);
    EXPECT_EQ(s16(p + kObjSpeedY), -128);
    EXPECT_EQ(state(p), MirranePod_StateBounce_addr);
}

// Step(pod, 2): the motion twice with the first ball following at (x - 8,
// y - 8), the parent's step twice with 1; after landing only the parent's.
TEST_F(Pod, StepMovesTwiceAndRunsTheChainOwnersStep) {
    uint8_t* p = pod(300, 100, kCharOptrel);
    set16(p + kObjSpeedY, 0x100), set16(p + kObjAccelY, 0x80);
    fx.clear();
    MirranePod_Step(p, 2);
    EXPECT_EQ(s32(p + kObjY), (100 << 8) + 0x100 + 0x180);
    EXPECT_EQ(s16(p + kObjSpeedY), 0x200);
    const auto steps = fx.calls_to(kPodParentStep);
    ASSERT_EQ(steps.size(), 2u);
    for (const auto& s : steps) EXPECT_EQ(s.args[1], 1u);
    EXPECT_EQ(s16(zn::host(kChain) + 2), 300 - 8);
    EXPECT_EQ(s16(zn::host(kChain) + 4), (s32(p + kObjY) >> 8) - 8);
    set8(p + kPodFalling, 0);
    const int32_t y = s32(p + kObjY);
    MirranePod_Step(p, 1);
    EXPECT_EQ(s32(p + kObjY), y);
    EXPECT_EQ(fx.calls_to(kPodParentStep).size(), 3u);
}

// The balls state hands the chain its path and waits for it (the stub
// value of BioBalls_WaitPath); the hatch makes the copy of the record's
// character at the pod and expires the pod.
TEST_F(Pod, BallsThenHatch) {
    wk::put_jump_stub(0x003552, BioBalls_WaitPath_addr);
    list(kRomPodList, {MirranePod_StateBalls_addr, MirranePod_StateHatch_addr});
    uint8_t* p = pod(300, 100, kCharPorvine);
    kit::first_listed_state(p, kPodCursor);
    set32(p + kPodPath, 0);
    MirranePod_StateBalls(p);
    EXPECT_EQ(u32(p + kBallsPath), kRomPodPath);
    EXPECT_EQ(state(p), 0x003552u);
    // The chain's wait, through the stub: it holds while the path runs, then
    // takes the pod's next listed state.
    call_routine(state(p), p);
    EXPECT_NE(state(p), kRomPodList + 6);
    set32(p + kBallsPath, 0);
    call_routine(state(p), p);
    EXPECT_EQ(state(p), kRomPodList + 6);
    set32(p + kObjX, 320 << 8), set32(p + kObjY, 228 << 8);
    umt::expired.clear();
    MirranePod_StateHatch(p);
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(p) & 0xFFFFFF}));
    uint8_t* copy = nullptr;
    for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
        if (uint8_t* o = kit::object_at(i); o && (u16(o + kObjStateWord) & kStateUse) && u32(o + kObjClass) == kRomEvilPorvine)
            copy = o;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(s32(copy + kObjX), 320 << 8);
    EXPECT_EQ(s32(copy + kObjY), 228 << 8);
    EXPECT_EQ(s16(copy + kCopyFloor), 228);
}

}  // namespace
}  // namespace mct
