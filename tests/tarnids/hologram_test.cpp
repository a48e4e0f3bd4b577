// The hologram on synthetic memory: creation, the hologram mode and its
// attack scripts (poses, volleys, pauses), the withheld pickups, the
// picture and its flicker bytes, the V-blank flicker hook's latch and VDP
// writes, and the room sequence's routines and states.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/collision_data.h"
#include "game/engine/sprite_list.h"
#include "game/enemies/effects_data.h"
#include "game/kit/camera_record.h"
#include "machine/machine_block.h"
#include "tests/tarnids/core_fixture.h"

namespace {
namespace hologram_test {

using namespace cft;

class Holo : public CoreUnit {
protected:
    uint8_t* hologram(int16_t x = 160, int16_t y = 200, std::vector<uint16_t> words = {}) {
        return spawn(kRomHologramClass, x, y, placement(x, y, words));
    }
    // Runs the state routine in +92, as the update does once the delay is over.
    static uint32_t run_state(uint8_t* h) { return call_routine(state(h), h); }
};

// Pause words of 0 give 40 and 180, other values (negative ones too) are
// taken; its own type-20 block around the spawn point; the flicker armed
// off; the hook installed by the timer it starts, which fires in the pass
// after the one it was started in (whatever its period) and removes itself.
TEST_F(Holo, CreationTakesPausesAndStartsTheFlickerTimer) {
    struct Case {
        std::vector<uint16_t> words;
        int16_t a, b;
    };
    const Case cases[] = {{{}, 40, 180}, {{25, 0}, 25, 180}, {{0, 0xFFF6}, 40, -10}};
    for (const Case& c : cases) {
        uint8_t* h = hologram(160, 200, c.words);
        EXPECT_EQ(s16(h + kHoloPauseA), c.a);
        EXPECT_EQ(s16(h + kHoloPauseB), c.b);
        Obj_Remove(h);
    }
    et::set8(g_HoloFlickerArmed, 0);
    et::set8(g_HoloFlickerLinks + 1, 9);
    Timer_InitAll();
    uint8_t* h = hologram(160, 200);
    EXPECT_EQ(state(h), Hologram_Start_addr);
    EXPECT_EQ(u32(h + kHoloScriptTable), kRomHoloScriptA);
    EXPECT_EQ(u16(h + kObjKind) & kHologramKind, kHologramKind);
    const uint8_t* seg = zn::load_ptr(h + kHoloOwnSegment);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(u8(seg + kSegType), kHoloSegType);
    EXPECT_EQ(s16(seg + kSegX1), 130);
    EXPECT_EQ(s16(seg + kSegY1), 100);
    EXPECT_EQ(s16(seg + kSegX2), 190);
    EXPECT_EQ(s16(seg + kSegY2), 300);
    EXPECT_EQ(u8(g_HoloFlickerArmed), 1u);
    EXPECT_EQ(u8(g_HoloFlickerLinks + 1), 0u);
    et::set32(h + kObjStateRoutine, Hologram_Idle_addr);  // its own updates run with the timers
    run_timers(1);
    EXPECT_NE(u32(g_VBlankGameHook), Hologram_FlickerHook_addr);
    run_timers(1);
    EXPECT_EQ(u32(g_VBlankGameHook), Hologram_FlickerHook_addr);
    et::set32(g_VBlankGameHook, 0);
    run_timers(120);
    EXPECT_EQ(u32(g_VBlankGameHook), 0u) << "the installer removed itself";
}

// Mode 27 arms a latch with byte 1 = 0; mode 27 again touches nothing.
TEST_F(Holo, SetModeHidesOnce) {
    Hologram_SetMode(-3);
    EXPECT_EQ(s32(kHoloMode), -3);
    Hologram_SetMode(27);
    EXPECT_EQ(u8(g_HoloFlickerArmed), 1u);
    EXPECT_EQ(u8(g_HoloFlickerLinks + 1), 0u);
    et::set8(g_HoloFlickerArmed, 0);
    et::set8(g_HoloFlickerLinks + 1, 7);
    Hologram_SetMode(27);
    EXPECT_EQ(u8(g_HoloFlickerArmed), 0u);
    EXPECT_EQ(u8(g_HoloFlickerLinks + 1), 7u);
}

// Bit 0 of exactly the PickupItem3 spawn records.
TEST_F(Holo, EnablePickupsSwitchesOnlyPickupItem3) {
    constexpr uint32_t kRecs = 0xFF8000;
    const uint32_t classes[] = {kRomPickupItem3, 0x117DB0, kRomPickupItem3, 0};
    for (uint32_t i = 0; i < 4; ++i) {
        et::set32(kRecs + kSpawnRecordBytes * i, classes[i]);
        et::set8(kRecs + kSpawnRecordBytes * i + kSpawnFlags, 0x12);
    }
    et::set32(g_SpawnRecs, kRecs);
    et::set16(g_SpawnRecCount, 3);
    Hologram_EnablePickups(1);
    const uint8_t on[] = {0x13, 0x12, 0x13, 0x12};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u8(kRecs + kSpawnRecordBytes * i + kSpawnFlags), on[i]) << i;
    Hologram_EnablePickups(0);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u8(kRecs + kSpawnRecordBytes * i + kSpawnFlags), 0x12u) << i;
}

// The pose sequences set their modes every 10 frames, then step the
// script; the step wraps with a signed compare (a count of 1 stays on
// entry 0, a negative count too); a null script steps to the resume
// routine.
TEST_F(Holo, PosesAndScriptSteps) {
    struct Seq {
        uint32_t first;
        std::vector<int32_t> modes;
    };
    const Seq seqs[] = {{Hologram_SeqA1_addr, {1, 2, 1, 0}},
                        {Hologram_SeqB1_addr, {3, 4, 3, 0}},
                        {Hologram_SeqC1_addr, {3, 4}},
                        {Hologram_SeqD1_addr, {3, 0}}};
    constexpr uint32_t kScript = 0x3E1000;
    wk::JumpLists(0x7800).put(kScript, {Hologram_SeqA1_addr, Hologram_PauseB_addr});
    uint8_t* h = hologram();
    for (const Seq& s : seqs) {
        et::set16(h + kHoloScript, 0);
        et::set32(h + kHoloScriptTable, kScript);
        et::set32(h + kObjStateRoutine, s.first);
        std::vector<int32_t> modes;
        for (size_t i = 0; i < s.modes.size(); ++i) {
            run_state(h);
            modes.push_back(s32(kHoloMode));
            EXPECT_EQ(u16(h + kObjStateDelay), kPoseDelay);
        }
        EXPECT_EQ(modes, s.modes);
        EXPECT_EQ(state(h), wk::JumpLists::entry(kScript, 1)) << "the script's next entry";
    }
    // Wrapping: the index past the count (signed) goes back to entry 0.
    struct Wrap {
        int16_t count, index;
        uint16_t next;
    };
    const Wrap wraps[] = {{2, 0, 1}, {2, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {-1, 3, 0}};
    for (const Wrap& w : wraps) {
        et::rom_put_words(kScript, {static_cast<uint16_t>(w.count)});
        et::set16(h + kHoloScript, static_cast<uint16_t>(w.index));
        et::set32(h + kHoloScriptTable, kScript);
        et::set32(h + kObjStateRoutine, Hologram_PauseC_addr);
        run_state(h);
        EXPECT_EQ(u16(h + kHoloScript), w.next) << w.count << " " << w.index;
        EXPECT_EQ(state(h), wk::JumpLists::entry(kScript, w.next));
        EXPECT_EQ(u16(h + kObjStateDelay), kPauseC);
    }
    et::set32(h + kHoloScriptTable, 0);
    et::set32(h + kObjNormalRoutine, Hologram_SeqD1_addr);
    for (uint32_t step : {Hologram_PauseA_addr, Hologram_NextStep_addr, Hologram_SeqA4_addr}) {
        et::set32(h + kObjStateRoutine, step);
        run_state(h);
        EXPECT_EQ(state(h), Hologram_SeqD1_addr);
    }
    et::set32(h + kObjStateRoutine, Hologram_StartScriptB_addr);
    run_state(h);
    EXPECT_EQ(state(h), wk::JumpLists::entry(kRomHoloScriptB, 0));
    EXPECT_EQ(u32(h + kHoloScriptTable), kRomHoloScriptB);
    EXPECT_EQ(u16(h + kObjStateDelay), 0u);
    et::set32(h + kObjStateRoutine, Hologram_StartScriptC_addr);
    run_state(h);
    EXPECT_EQ(state(h), wk::JumpLists::entry(kRomHoloScriptC, 0));
    EXPECT_EQ(songs().back(), ft::play(208));
}

// The pauses: PauseA mode 0 and +146, PauseB +148, PauseC 30.
TEST_F(Holo, PausesWaitTheirLengths) {
    uint8_t* h = hologram(160, 200, {33, 0xFFFE});
    Hologram_SetMode(5);
    Hologram_PauseB(h);
    EXPECT_EQ(s16(h + kObjStateDelay), -2);
    EXPECT_EQ(s32(kHoloMode), 5);
    Hologram_PauseA(h);
    EXPECT_EQ(s16(h + kObjStateDelay), 33);
    EXPECT_EQ(s32(kHoloMode), 0);
}

// Each volley fires two bolts from (560, 641) and (577, 641) with its
// speeds, whatever the hologram's position, and waits 30.
TEST_F(Holo, VolleysFireFromTheRoomPlaces) {
    struct Volley {
        uint32_t first, fire;
        int32_t mode;
        int16_t speeds[4];
    };
    const Volley volleys[] = {
        {Hologram_VolleyA_addr, Hologram_VolleyAFire_addr, 6, {-442, 582, -392, 582}},
        {Hologram_VolleyB_addr, Hologram_VolleyBFire_addr, 6, {-536, 404, -486, 424}},
        {Hologram_VolleyC_addr, Hologram_VolleyCFire_addr, 5, {-684, 290, -654, 320}},
        {Hologram_VolleyD_addr, Hologram_VolleyDFire_addr, 5, {-808, 98, -779, 128}},
    };
    uint8_t* h = hologram(40, 90);
    for (const Volley& v : volleys) {
        et::set32(h + kObjStateRoutine, v.first);
        run_state(h);
        EXPECT_EQ(s32(kHoloMode), v.mode);
        EXPECT_EQ(state(h), v.fire);
        EXPECT_EQ(u16(h + kObjStateDelay), kPoseDelay);
        run_state(h);
        EXPECT_EQ(u16(h + kObjStateDelay), kVolleyDelay);
        std::vector<uint8_t*> bolts;
        for (uint32_t i = 0; i < u16(g_ObjCount); ++i)
            if (u32(kit::object_at(i) + kObjClass) == kRomHoloBoltClass) bolts.push_back(kit::object_at(i));
        ASSERT_EQ(bolts.size(), 2u);
        EXPECT_EQ(x_of(bolts[0]), 560 * 256);
        EXPECT_EQ(x_of(bolts[1]), 577 * 256);
        for (int b = 0; b < 2; ++b) {
            EXPECT_EQ(y_of(bolts[b]), 641 * 256);
            EXPECT_EQ(s16(bolts[b] + kObjSpeedX), v.speeds[2 * b]);
            EXPECT_EQ(s16(bolts[b] + kObjSpeedY), v.speeds[2 * b + 1]);
        }
        for (uint8_t* b : bolts) Obj_Remove(b);
    }
}

// --- The picture -------------------------------------------------------------------------------

class HoloPicture : public Holo {
protected:
    void SetUp() override {
        Holo::SetUp();
        et::vdp_mode5();
        h = hologram(160, 200);
        et::set16(g_CameraX, 0);
        et::set16(g_CameraY, 0);
        open_frame();
    }
    uint8_t* h = nullptr;
};

// Modes 0-4 mirror the left column ($0800) with tiles 12m, 12m + 84,
// 12m + 168; modes 5 and 6 have their own right tiles 12m + 192, + 216,
// + 240; at (sx + 104 / + 128, sy + 32 / + 64 / + 96), size 11; then the
// dummy (28, size 0, attribute 0, 28).  Flicker byte 0 is the link before
// the pieces minus 1, byte 1 the link after piece 6.
TEST_F(HoloPicture, PiecesByMode) {
    const uint16_t base = u16(h + kObjTile);
    for (int32_t mode : {0, 3, 5, 6}) {
        open_frame(2);  // two sprites before the hologram
        Hologram_SetMode(static_cast<int16_t>(mode));
        et::set8(g_HoloFlickerArmed, 0);
        Hologram_Draw(h);
        const std::vector<Entry> e = written();
        ASSERT_EQ(e.size(), 2u + 7u);
        const int right[3] = {mode > 4 ? 192 : 0, mode > 4 ? 216 : 84, mode > 4 ? 240 : 168};
        const int left[3] = {0, 84, 168};
        for (int i = 0; i < 3; ++i) {
            const Entry& l = e[2 + i];
            const Entry& r = e[5 + i];
            EXPECT_EQ(l.attr, base + 12 * mode + left[i]) << mode;
            EXPECT_EQ(r.attr, (base + 12 * mode + right[i]) | (mode > 4 ? 0 : 0x0800)) << mode;
            EXPECT_EQ(l.x, 160 + 104);
            EXPECT_EQ(r.x, 160 + 128);
            EXPECT_EQ(l.y, 200 + 32 + 32 * i);
            EXPECT_EQ(r.y, l.y);
            EXPECT_EQ(l.size, 11);
        }
        EXPECT_EQ(e[8].y, 28);
        EXPECT_EQ(e[8].x, 28);
        EXPECT_EQ(e[8].size, 0);
        EXPECT_EQ(e[8].attr, 0);
        EXPECT_EQ(u8(g_HoloFlickerLinks + 0), 1u) << "entry 1 leads to the first piece";
        EXPECT_EQ(u8(g_HoloFlickerLinks + 1), 8u) << "the dummy";
        EXPECT_EQ(u8(g_HoloFlickerArmed), 1u);
    }
}

// sx -9 or 377 and sy 95 or 297 draw nothing and arm the flicker off; -8,
// 376, 96 and 296 draw; mode 27 draws nothing and touches no byte.
TEST_F(HoloPicture, OffTheViewAndHidden) {
    struct Case {
        int16_t sx, sy;
        bool drawn;
    };
    const Case cases[] = {{-9, 200, false}, {377, 200, false}, {160, 95, false}, {160, 297, false},
                          {-8, 200, true},  {376, 200, true},  {160, 96, true},  {160, 296, true}};
    for (const Case& c : cases) {
        open_frame();
        Hologram_SetMode(1);
        et::set16(g_CameraX, static_cast<uint16_t>(160 - c.sx));
        et::set16(g_CameraY, static_cast<uint16_t>(200 - c.sy));
        et::set8(g_HoloFlickerArmed, 0);
        et::set8(g_HoloFlickerLinks + 1, 0x55);
        Hologram_Draw(h);
        EXPECT_EQ(written().size(), c.drawn ? 7u : 0u) << c.sx << " " << c.sy;
        EXPECT_EQ(u8(g_HoloFlickerArmed), 1u);
        EXPECT_EQ(u8(g_HoloFlickerLinks + 1), c.drawn ? 6u : 0u);
        EXPECT_EQ(u8(g_HoloFlickerLinks + 0), 255u) << "the pieces start the list";
    }
    Hologram_SetMode(27);
    open_frame();
    et::set8(g_HoloFlickerArmed, 0);
    et::set8(g_HoloFlickerLinks + 0, 0x44);
    et::set8(g_HoloFlickerLinks + 1, 0x55);
    Hologram_Draw(h);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(u8(g_HoloFlickerArmed), 0u);
    EXPECT_EQ(u8(g_HoloFlickerLinks + 0), 0x44u);
    EXPECT_EQ(u8(g_HoloFlickerLinks + 1), 0x55u);
}

// --- The flicker hook --------------------------------------------------------------------------

class Flicker : public HoloPicture {
protected:
    // The size-and-link word of sprite entry `n` in the VDP's table at $F000.
    static uint16_t vram_word(uint32_t n) {
        const uint8_t* v = machine.vdp.vram + 0xF000 + 8 * n + 2;
        return static_cast<uint16_t>(v[0] << 8 | v[1]);
    }
    // One V-blank's hook with the count and whether a frame was completed.
    static void vblank(uint32_t count, bool frame_done) {
        et::set32(g_VBlankCount, count);
        et::set8(g_VBlankFrameDone, frame_done);
        Hologram_FlickerHook();
    }
    // A frame with `before` sprites before the hologram (entry before - 1 of
    // size 5) and one after.
    void frame(uint32_t before) {
        open_frame(before);
        if (before) et::set8(sprite_list().entry(before - 1) + kEntryCells, 5);
        Hologram_SetMode(2);
        Hologram_Draw(h);
        sprite_append(100, 5, 0x123, 100);
    }
};

// The latch needs a completed frame with the latch armed; then every
// V-blank writes $70020003 | (before << 19) and (size << 8) | link: the
// dummy on even counts, the first piece on odd ones, also without a
// completed frame.
TEST_F(Flicker, LatchesAfterACompletedFrameAndWritesEveryVBlank) {
    frame(3);  // before entry 2, pieces 3-8, dummy 9
    vblank(11, false);
    EXPECT_EQ(u8(g_HoloFlickerOn), 0u) << "no completed frame: nothing latched";
    EXPECT_EQ(vram_word(2), 0u);
    vblank(12, true);
    EXPECT_EQ(u8(g_HoloFlickerOn), 9u);
    EXPECT_EQ(u8(g_HoloFlickerArmed), 0u);
    EXPECT_EQ(u8(g_HoloFlickerSlots + 0), 2u);
    EXPECT_EQ(u8(g_HoloFlickerSlots + 1), 9u);
    EXPECT_EQ(vram_word(2), 0x0509u) << "even: to the dummy";
    vblank(13, false);
    EXPECT_EQ(vram_word(2), 0x0503u) << "odd: to the first piece";
    EXPECT_EQ(u8(g_HoloFlickerSpr + 1), 3u);
    vblank(14, false);
    EXPECT_EQ(vram_word(2), 0x0509u);
    // A new frame with the hologram hidden turns it off at the next latch.
    Hologram_SetMode(27);
    machine.vdp.vram[0xF012] = machine.vdp.vram[0xF013] = 0;
    vblank(15, false);
    EXPECT_EQ(vram_word(2), 0x0503u) << "still on until a completed frame";
    vblank(16, true);
    EXPECT_EQ(u8(g_HoloFlickerOn), 0u);
    machine.vdp.vram[0xF012] = 0x12;
    machine.vdp.vram[0xF013] = 0x34;
    vblank(17, true);
    EXPECT_EQ(vram_word(2), 0x1234u) << "off: nothing written";
}

// A before entry outside the 80-entry table in VRAM (the wide list of three
// or four players) or none (the pieces first in the list: 255) keeps the
// flicker off, and no VRAM word is written.
TEST_F(Flicker, EntriesOutsideTheTableKeepItOff) {
    for (uint32_t before : {0u, 81u}) {
        opt_players = before ? 3 : 2;
        for (uint32_t i = 0; i < 0x500; ++i) machine.vdp.vram[0xF000 + i] = 0xEE;
        frame(before);
        vblank(20, true);
        vblank(21, false);
        EXPECT_EQ(u8(g_HoloFlickerOn), 0u) << before;
        for (uint32_t i = 0; i < 0x500; ++i) ASSERT_EQ(machine.vdp.vram[0xF000 + i], 0xEE) << before << " at " << i;
    }
}

// --- The room sequence --------------------------------------------------------------------------

class Room : public Holo {
protected:
    void SetUp() override {
        Holo::SetUp();
        h = hologram(600, 400);
        wall = g_Segs + kSegBytes * 40;
        et::set16(wall + kSegX2, 280);
        zn::store_addr32(h + kHoloWall, wall);
    }
    uint8_t* lift(int16_t x, int16_t y, uint8_t segment) {
        uint8_t* l = spawn(kRomCoreElevatorClass, x, y, placement(x, y, {}));
        et::set8(l + kObjOwnSegment, segment);
        return l;
    }
    uint8_t* h = nullptr;
    uint8_t* wall = nullptr;
};

// The first two active lifts: the higher is the upper, the first found at
// equal heights; later ones and inactive ones are ignored.
TEST_F(Room, FindsTheElevatorsByHeight) {
    uint8_t* idle = lift(100, 50, 1);
    et::set16(idle + kObjStateWord, 0xD000);  // out of play
    uint8_t* a = lift(100, 300, 2);
    uint8_t* b = lift(200, 300, 3);
    lift(300, 10, 4);
    Hologram_FindElevators(h);
    EXPECT_EQ(zn::load_ptr(h + kHoloUpper), a);
    EXPECT_EQ(zn::load_ptr(h + kHoloLower), b);
    et::set32(b + kObjY, 299 * 256);
    Hologram_FindElevators(h);
    EXPECT_EQ(zn::load_ptr(h + kHoloUpper), b);
    EXPECT_EQ(zn::load_ptr(h + kHoloLower), a);
}

// The wall: the type-28 segment 320 px left, marked open.  Setup without
// two lifts or without the wall ends with one report.
TEST_F(Room, FindsTheWallOrReportsWhatIsMissing) {
    zt::SegmentLevel level;
    level.first = zt::SegmentList().floor(0, 500, 1000, 500).segment(kWallSegType, 280, 300, 280, 480).place(0x230000);
    level.load();
    Hologram_FindWall(h);
    uint8_t* found = zn::load_ptr(h + kHoloWall);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(u8(found + kSegType), kWallSegType);
    EXPECT_EQ(u8(found + kSegFlags) & kSegOpen, kSegOpen);

    lift(100, 300, 2);
    EXPECT_EXIT(Hologram_Setup(h), testing::ExitedWithCode(5),
                "\\[native\\] Hologram_FindElevators: the core room has 1 active core elevators, not two");
    lift(200, 300, 3);
    level.first = zt::SegmentList().floor(0, 500, 1000, 500).place(0x230000);
    level.load();
    EXPECT_EXIT(Hologram_Setup(h), testing::ExitedWithCode(5),
                "\\[native\\] Hologram_FindWall: no type-28 wall segment at \\(280, 400\\)");
}

// A player out of play counts as inside; one at or left of the wall's x2
// is outside; else inside once lower than 64 px above the spawn point.
// The wait stops at the first player outside, extra players included.
TEST_F(Room, PlayersInsideAndTheArenaLock) {
    struct Case {
        uint16_t state;
        int16_t left;
        int32_t y;
        bool inside;
    };
    const Case cases[] = {{0, 0, 0, true},        {0x8000, 280, 400 * 256, false}, {0x8000, 281, 400 * 256, true},
                          {0x8000, 281, 336 * 256, false}, {0x8000, 281, 336 * 256 + 1, true}};
    for (const Case& c : cases) {
        uint8_t* p = player(1, 0, 0, c.state);
        et::set16(p + kObjBoxA + kBoxLeft, static_cast<uint16_t>(c.left));
        et::set32(p + kObjY, static_cast<uint32_t>(c.y));
        EXPECT_EQ(Hologram_PlayerInside(h, p) != 0, c.inside) << c.left << " " << c.y;
    }
    opt_players = 3;
    uint8_t* p3 = player(3, 0, 400);
    et::set16(p3 + kObjBoxA + kBoxLeft, 100);
    player(2, 0, 0, 0);
    zn::or8(wall + kSegFlags, kSegOpen);
    et::set32(h + kObjStateRoutine, Hologram_WaitPlayersIn_addr);
    run_state(h);
    EXPECT_EQ(state(h), Hologram_WaitPlayersIn_addr) << "player 3 is outside";
    EXPECT_TRUE(fx.calls_to(camera->routine(kCamClassStartPan)).empty());
    et::set16(p3 + kObjBoxA + kBoxLeft, 300);
    run_state(h);
    EXPECT_EQ(state(h), wk::JumpLists::entry(kRomHoloScriptA, 0));
    EXPECT_EQ(u16(h + kObjStateDelay), kPlayersInDelay);
    const auto pans = fx.calls_to(camera->routine(kCamClassStartPan));
    ASSERT_EQ(pans.size(), 1u);
    EXPECT_EQ(pans[0].args, (std::vector<uint32_t>{zn::addr(camera->object()), 320, 576, 2, 2, 1, 1}));
    EXPECT_EQ(u8(wall + kSegFlags) & kSegOpen, 0u);
}

// No hologram: nothing changes.  Else StartScriptB becomes state and
// resume routine; the delay is kept.
TEST_F(Room, ShieldsDownFindsTheHologram) {
    et::set16(h + kObjStateWord, 0);  // not active
    et::set32(h + kObjStateRoutine, Hologram_PauseA_addr);
    Hologram_OnShieldsDown();
    EXPECT_EQ(state(h), Hologram_PauseA_addr);
    et::set16(h + kObjStateWord, 0x8000);
    et::set16(h + kObjStateDelay, 17);
    Hologram_OnShieldsDown();
    EXPECT_EQ(state(h), Hologram_StartScriptB_addr);
    EXPECT_EQ(u32(h + kObjNormalRoutine), Hologram_StartScriptB_addr);
    EXPECT_EQ(u16(h + kObjStateDelay), 17u);
}

// The burst: the picture gone, its own block opened, the tiles of every
// active object from index 2 above the hologram's moved down by its count
// (frames invalidated), the tile cursor lowered, the pickups back.
TEST_F(Room, BurstGivesBackTheTiles) {
    const int16_t base = s16(h + kObjTile);
    const uint16_t count = u16(h + kObjTiles);
    ASSERT_GT(count, 0u);
    uint8_t* above = lift(100, 100, 1);
    uint8_t* below = lift(100, 100, 2);
    uint8_t* off = lift(100, 100, 3);
    et::set16(above + kObjTile, static_cast<uint16_t>(base + 30));
    et::set16(below + kObjTile, static_cast<uint16_t>(base));
    et::set16(off + kObjTile, static_cast<uint16_t>(base + 50));
    et::set16(off + kObjStateWord, 0xD000);
    et::set16(g_Player1 + kObjTile, static_cast<uint16_t>(base + 60));
    zn::or8(above + kObjSpriteFlags, kSpriteTilesLoaded);
    et::set16(g_VramTileCursor, 0x400);
    et::set32(g_SpawnRecs, 0xFF8000);
    et::set16(g_SpawnRecCount, 0);
    Hologram_Burst(h);
    EXPECT_EQ(s32(kHoloMode), kHoloHidden);
    EXPECT_EQ(u8(zn::load_ptr(h + kHoloOwnSegment) + kSegFlags) & kSegOpen, kSegOpen);
    EXPECT_EQ(s16(above + kObjTile), base + 30 - count);
    EXPECT_FALSE(u8(above + kObjSpriteFlags) & kSpriteTilesLoaded);
    EXPECT_EQ(s16(below + kObjTile), base);
    EXPECT_EQ(s16(off + kObjTile), base + 50);
    EXPECT_EQ(s16(g_Player1 + kObjTile), base + 60);
    EXPECT_EQ(u16(g_VramTileCursor), 0x400u - count);
    // The carrier it spawned became the debris burst.
    int bursts = 0;
    for (uint32_t i = 2; i < u16(g_ObjCount); ++i) bursts += ek::debris_kind(kit::object_at(i)) == 'D';
    EXPECT_EQ(bursts, 1);
}

// The exit: the flag, sound 209, the map patch, camera slot +58, the wall
// open, the shake and three colours cleared.
TEST_F(Room, OpenExit) {
    wk::put_fg_map(24, 24, 0);
    for (uint32_t c : {1u, 33u, 34u, 2u}) et::set16(g_PalBase + 2 * c, 0x0EEE);
    Hologram_OpenExit(h);
    EXPECT_EQ(u8(g_TarnidsA1ExitOpen), 1u);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(209), ft::play(209)}));
    EXPECT_EQ(u16(wk::fg_place(18, 22)), kPatchFlipX | kPatchBlock);
    const auto unlocks = fx.calls_to(camera->routine(kCamClassUnlock));
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0].args[0], zn::addr(camera->object()));
    EXPECT_EQ(u8(wall + kSegFlags) & kSegOpen, kSegOpen);
    EXPECT_EQ(u32(g_CamShake), kRomExitShake);
    for (uint32_t c : {1u, 33u, 34u}) EXPECT_EQ(u16(g_PalBase + 2 * c), 0u) << c;
    EXPECT_EQ(u16(g_PalBase + 2 * 2), 0x0EEEu);
}

// The end: a waiting state answers 0 and keeps its state; the stage ends
// only with every player aboard and the lift above y 100 ($6400 itself
// does not); a player off the lift sends it down again.
TEST_F(Room, WatchUpperEndsTheStage) {
    uint8_t* up = lift(400, 100, 5);
    zn::store_addr32(h + kHoloUpper, up);
    uint8_t* p1 = player(1, 400, 100);
    player(2, 0, 0, 0);
    zn::store_addr32(p1 + kObjSegment, g_Segs + kSegBytes * 5);
    et::set32(h + kObjStateRoutine, Hologram_WatchUpper_addr);
    et::set32(up + kObjY, kExitHeight);
    EXPECT_EQ(run_state(h) & 0xFFFF, 0u);
    EXPECT_EQ(state(h), Hologram_WatchUpper_addr);
    EXPECT_EQ(u16(g_SceneExitTimer), 0u);
    et::set32(up + kObjY, kExitHeight - 1);
    run_state(h);
    EXPECT_EQ(u16(g_SceneExitTimer), 1u);
    EXPECT_EQ(state(h), Hologram_Idle_addr);

    et::set16(g_SceneExitTimer, 0);
    et::set32(h + kObjStateRoutine, Hologram_WatchUpper_addr);
    et::set32(p1 + kObjSegment, 0);
    run_state(h);
    EXPECT_EQ(state(h), Hologram_RaiseUpper_addr);
    EXPECT_EQ(state(up), CoreElevator_StartDown_addr);
    EXPECT_EQ(u16(g_SceneExitTimer), 0u);
}

}  // namespace hologram_test
}  // namespace
