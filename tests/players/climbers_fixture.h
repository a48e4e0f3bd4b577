// The fixture of the two climbing characters' tests (Varko and Porvine):
// the control tests' fixture (sound log, fixture camera, the shared pad
// masks, action slots of fixture routines) with the Climber record and the
// two characters' class records at their cartridge places naming their own
// routines, their parameter records, frame tables whose box A runs from 6 px
// left of the position to 10 px right (mirrored when facing left) and 16 px
// up, and short stopping animation scripts at the addresses the states
// start.  Segments are put straight into g_Segs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "game/players/varko_porvine_moves.h"
#include "game/players/porvine_data.h"
#include "game/players/porvine_routines.h"
#include "game/players/varko_data.h"
#include "game/players/varko_routines.h"
#include "tests/players/control_fixture.h"
#include "tests/support/sprite_art.h"

namespace vpt {

using ctl::kPadA;
using ctl::kPadB;
using ctl::kPadC;
using ctl::kPadDown;
using ctl::kPadLeft;
using ctl::kPadRight;
using ctl::kPadUp;
using ctl::slot_fx;
using et::fixture;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

inline constexpr uint32_t kCreateHook = fixture(60);   // record slot +106
inline constexpr uint32_t kReady = slot_fx(166);
inline constexpr uint32_t kDropSlot = slot_fx(134);
inline constexpr uint32_t kHitSlot = slot_fx(34);

// Numbers of the parameter records.
inline constexpr int16_t kGravity = 0x40, kAirLimit = 0x300, kFallLimit = 0x700, kJumpSpeed = -0x600;
inline constexpr uint8_t kSlash = 0x21, kSlashSound = 40, kArrive = 0x31, kArriveStrong = 0x33;
// The crouch and air-dash scripts, near their records (offsets are words).
inline constexpr uint32_t kVarkoCrouchScript = 0x1964D8;
inline constexpr uint32_t kPorvineDashScript = 0x1A6140;

// A stopping script (flag bit 1) of `frames` entries showing `pose`, one
// entry every `step` frames.
inline void put_script(uint32_t address, uint8_t pose, int frames = 2, int16_t step = 1) {
    zt::AnimScript s{.flags = 0x02, .step = step};
    for (int i = 0; i < frames; ++i) s.entries.push_back(zt::AnimEntry::frame(pose));
    s.place(address);
}

class ClimbersTest : public ctl::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        records();
        // Frame tables: the same box A in every frame.
        for (auto [table, frames] : {std::pair{kRomVarkoFrames, 60}, {kRomVarkoFramesB, 4}, {kRomPorvineFrames, 40},
                                     {kRomPorvineFramesB, 16}, {kRomPorvineFramesC, 4}}) {
            zt::FrameTable t(24);
            for (int i = 0; i < frames; ++i) t.frame({.box_a = {-6, -16, 10, 0}, .box_b = {-6, -16, 10, 0}});
            t.place(table);
        }
        // Scripts: a climbing or hand-over-hand step lasts 4 frames, the
        // others 2 unless a test lays its own.
        for (uint32_t a : {kRomVarkoAnimClimbUp0, kRomVarkoAnimClimbUp1, kRomVarkoAnimClimbDown0,
                           kRomVarkoAnimClimbDown1, kRomVarkoAnimHand0, kRomVarkoAnimHand1})
            put_script(a, 27, 2, 2);
        for (uint32_t a : {kRomVarkoAnimSettle0, kRomVarkoAnimSettle1}) put_script(a, 27, 1, 4);
        for (uint32_t a : {kRomVarkoAnimLeap, kRomVarkoAnimLeapStrong, kRomVarkoAnimWallSlash, kRomVarkoAnimDive,
                           kRomVarkoAnimLunge, kRomVarkoAnimLungeStrong, kVarkoCrouchScript})
            put_script(a, 20);
        for (uint32_t a : {kRomPorvineAnimWall, kRomPorvineAnimWallDown, kRomPorvineAnimBar})
            put_script(a, 20, 1);
        for (uint32_t a : {kRomPorvineAnimFlip, kRomPorvineAnimBarTurn}) put_script(a, 21, 2, 2);
        for (uint32_t a : {kRomPorvineAnimWallSlash, kRomPorvineAnimVanish, kRomPorvineAnimArrive,
                           kRomPorvineAnimArriveStrong, kPorvineDashScript})
            put_script(a, 22);
        for (uint32_t a : {kRomPorvineAnimDive, kRomPorvineAnimDiveSlant}) put_script(a, 22, 1);
        for (auto [params, crouch, dash] : {std::tuple{kRomVarkoParams, kVarkoCrouchScript, 0u},
                                            {kRomPorvineParams, 0u, kPorvineDashScript}}) {
            zt::PlayerParams r;
            r.byte(kVarkoParSlash, kSlash).byte(kVarkoParSlashSound, kSlashSound);
            r.byte(kPorvineParArrive, kArrive).byte(kPorvineParArriveStrong, kArriveStrong);
            r.word(kVarkoParGravity, kGravity).word(kVarkoParAirLimit, kAirLimit).word(kVarkoParFallLimit, kFallLimit);
            r.word(kPorvineParJumpSpeed, kJumpSpeed);
            if (crouch) r.word(kVarkoParCrouchAnim, static_cast<int16_t>(crouch - params));
            if (dash) r.word(kPorvineParDashAnim, static_cast<int16_t>(dash - params));
            r.place(params);
        }
        et::set16(g_P1VramTile, 0x200);
        et::set16(g_P2VramTile, 0x300);
    }

    // The Climber record and the two characters' records over it.
    void records(std::initializer_list<std::pair<uint32_t, uint32_t>> more = {}) {
        // The Climber's slots the characters' routines call on as their parent's.
        zt::ClassRecord climber = zt::climber_class();
        climber.parent(0x1131A0).slot(34, kHitSlot).slot(130, slot_fx(130)).slot(134, kDropSlot);
        for (auto [slot, routine] : more)
            if (slot == 34 || slot == 130 || slot == 134) climber.slot(slot, routine);
        climber.place(kRomClimberClass);
        const std::pair<uint32_t, uint32_t> common[] = {
            {kClassMove, ctl::kSpeedStep}, {kClassHookAfterMove, ctl::kHooks}, {kClassHookAfterLook, ctl::kHooks},
            {kClassHookLast, ctl::kHooks}, {kClassReady, kReady}, {134, kDropSlot}, {130, slot_fx(130)},
            {34, kHitSlot}, {106, kCreateHook}};
        zt::ClassRecord varko = zt::climber_class();
        zt::ClassRecord porvine = zt::climber_class();
        for (auto [slot, routine] : common) {
            varko.slot(slot, routine);
            porvine.slot(slot, routine);
        }
        varko.slot(6, Varko_Size_addr).slot(18, Varko_Create_addr).slot(74, Varko_Update_addr);
        varko.slot(86, Varko_SetPose_addr).slot(126, Varko_AirPose_addr).slot(170, Varko_Grab_addr);
        porvine.slot(6, Porvine_Size_addr).slot(18, Porvine_Create_addr).slot(86, Porvine_SetPose_addr);
        porvine.slot(126, Porvine_AirPose_addr).slot(170, Porvine_Grab_addr);
        for (auto [slot, routine] : more) {
            varko.slot(slot, routine);
            porvine.slot(slot, routine);
        }
        varko.place(kRomVarkoClass);
        porvine.place(kRomPorvineClass);
    }

    void install() {
        fx.add(kCreateHook, 1);
        ControlTest::install();
    }

    // Player 1 as one of the two, at (x, y) (its feet), airborne or on the
    // ground, facing right, in play, kept out of the collision move, state
    // routine the ready fixture, touching nothing.
    uint8_t* character(uint32_t cls, bool air = true, int32_t x = 100, int32_t y = 100, int n = 1) {
        const bool varko = cls == kRomVarkoClass;
        zt::GameObject o{.cls = cls, .state = static_cast<uint16_t>(air ? 0x9000 : 0x8000), .kind = kKindNoMapCollision,
                         .x = x, .y = y};
        o.frame = 0;
        o.frame_table = varko ? kRomVarkoFrames : kRomPorvineFrames;
        o.health = 0x700;
        uint8_t* p = zt::place_player(n, {.object = o, .params = varko ? kRomVarkoParams : kRomPorvineParams});
        for (uint32_t i = kPlayerBytes; i < kVarkoBytes; ++i) et::set8(p + i, 0);
        et::set32(p + kObjStateRoutine, kReady);
        et::set8(p + kObjCollisionMark, kNoIndex);
        et::set16(p + kObjMaxSpeedX, kFallLimit);
        et::set16(p + kObjMaxSpeedY, kFallLimit);
        Obj_UpdateBoxes(p);
        return p;
    }
    uint8_t* varko(bool air = true, int32_t x = 100, int32_t y = 100) { return character(kRomVarkoClass, air, x, y); }
    uint8_t* porvine(bool air = true, int32_t x = 100, int32_t y = 100) {
        return character(kRomPorvineClass, air, x, y);
    }

    // Segment i of a type from (x1, y1) to (x2, y2), straight into g_Segs.
    static uint8_t* put_seg(uint32_t i, uint8_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                            int8_t layer = 0) {
        uint8_t* s = seg(i);
        et::set8(s + kSegFlags, kSegNew);
        et::set8(s + kSegType, type);
        et::set8(s + kSegLayer, static_cast<uint8_t>(layer));
        for (auto [field, value] : {std::pair{kSegX1, x1}, {kSegY1, y1}, {kSegX2, x2}, {kSegY2, y2}})
            et::set16(s + field, static_cast<uint16_t>(value));
        return s;
    }
    // The player holds a segment in a climb mode.
    static void hold(uint8_t* p, const uint8_t* s, uint16_t mode) {
        zn::store_addr32(p + kClimberSeg, s);
        et::set16(p + kClimberWord, static_cast<uint16_t>((u16(p + kClimberWord) & ~kClimbMode) | mode));
    }
    // The last move met segment i (a wall: status bit 8; else bit 7).
    static void touched(uint8_t* p, uint32_t i, uint16_t bits) {
        et::set8(p + kObjCollisionMark, static_cast<uint8_t>(i));
        zn::or16(p + kObjStateWord, bits);
    }

    static void pads(uint16_t held, uint16_t latch = 0, uint16_t released = 0) {
        zt::set_pads(1, {.held = held, .released = released, .latch = latch});
    }
    static uint32_t flags(const uint8_t* p) { return u32(p + kPlayerFlags); }
    static uint32_t state(const uint8_t* p) { return u32(p + kObjStateRoutine); }
    static int32_t xpx(const uint8_t* p) { return static_cast<int32_t>(u32(p + kObjX)) >> 8; }
    static int32_t ypx(const uint8_t* p) { return static_cast<int32_t>(u32(p + kObjY)) >> 8; }
    // An edge of box A where the position and frame put it now.
    static int32_t box(uint8_t* p, uint32_t edge) {
        Obj_UpdateBoxA(p);
        return s16(p + kObjBoxA + edge);
    }
    static bool left(const uint8_t* p) { return u8(p + kObjSpriteFlags) & kSpriteFacingLeft; }
    static void face(uint8_t* p, bool facing_left) {
        et::set8(p + kObjSpriteFlags, facing_left ? u8(p + kObjSpriteFlags) | kSpriteFacingLeft
                                                  : u8(p + kObjSpriteFlags) & ~kSpriteFacingLeft);
        Obj_UpdateBoxes(p);
    }
    // One frame of the player through his record's per-frame slot.
    static void frame(uint8_t* p) { call_routine(class_routine(p, kClassUpdate), p); }
};

}  // namespace vpt
