// Ferrox's tests' fixture: the player control tests' fixture (the kit's
// Player record, pad masks, the sound driver, the fixture camera and the
// jump-table entries of the shared states) with
// - Ferrox's class record at $11379A over the Player record, his routines
//   in their slots and the control's fixture routines in the others (the
//   default state +166 and the jump +130 among them), the create hook +106
//   a fixture; the Player record's hurt slot names Player_Hurt;
// - his PlayerParams at $1CD99C (the control fixture's numbers) and every
//   script he, the glob and the bomb start: two-frame scripts that stop at
//   their end (poses 64 + k), the hover looping;
// - the glob's and the bomb's class records over fixture parents: the
//   glob's parent create puts it in play, its move slot +78 moves it along
//   its direction at its speed; the bomb's parent create leaves it created
//   (out of play), its parent update moves it likewise, counts +110 and
//   +108 down, steps its script and runs its state; the bomb's start +62,
//   expire +82 and attack landed +34 are fixtures;
// - a 16 x 12 block map (all passable until set) with tile hooks for block
//   classes 1 to 3, the spark tables and the sine table of the cartridge;
// - victims: objects of a class whose hurt slot records its calls, on the
//   enemy-body hit list.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/enemies/effects_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/players/ferrox_data.h"
#include "game/players/ferrox_routines.h"
#include "game/players/ferrox_weapons_data.h"
#include "game/players/ferrox_weapons_routines.h"
#include "tests/players/control_fixture.h"

namespace fxt {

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

// Cartridge places of the fixture's own records.
inline constexpr uint32_t kGlobParent = 0x240000;
inline constexpr uint32_t kBombParent = 0x240100;
inline constexpr uint32_t kVictimClass = 0x240200;
// Fixture routines.
inline constexpr uint32_t kGlobCreate = fixture(20);
inline constexpr uint32_t kGlobMove = fixture(21);
inline constexpr uint32_t kBombCreate = fixture(22);
inline constexpr uint32_t kBombParentUpdate = fixture(23);
inline constexpr uint32_t kBombHit = fixture(24);
inline constexpr uint32_t kBombStart = fixture(25);
inline constexpr uint32_t kBombExpire = fixture(26);
inline constexpr uint32_t kVictimHurt = fixture(27);
inline constexpr uint32_t kCreateHook = fixture(28);
constexpr uint32_t hook_fx(uint32_t k) { return fixture(28 + k); }  // block classes 1-3
// The block map (work RAM) and its entries.
inline constexpr uint32_t kBlockMap = 0xFF7000, kRowTable = 0xFF7400;
inline constexpr int kMapW = 16, kMapH = 12;
inline constexpr uint16_t kSolid = 0x4000;
constexpr uint16_t hooked(uint32_t k) { return static_cast<uint16_t>(k << 11); }
// The bomb's sprite block.
inline constexpr uint16_t kBombTile = 0x300, kBombTiles = 12;
// The spark tables: gather entries {dx, dy, shift} toward the bomb, burst
// entries {dx, dy} outward.
struct GatherEntry {
    int8_t dx, dy;
    uint16_t shift;
};
inline const std::vector<GatherEntry> kGather = {{4, 0, 3}, {-4, 0, 3}, {0, 4, 2}, {0, -4, 4}};
inline const std::vector<std::pair<int8_t, int8_t>> kBurst = {{5, 0}, {-5, 0}, {0, 5}, {0, -5}, {3, 3}};

// The pose shown first by the script at a cartridge address (scripts are
// numbered in address order from pose 64).
inline const uint32_t kScripts[] = {
    kRomFerroxHover, 0x1CD742, 0x1CD74C, 0x1CD75C, 0x1CD766, 0x1CD776, 0x1CD780, 0x1CD790, 0x1CD79A,
    kRomFerroxCrouchAim, kRomFerroxLowAim, kRomFerroxLowRelease, 0x1CD7D0, 0x1CD7DA, 0x1CD7EA, 0x1CD7F4,
    0x1CD804, 0x1CD80E, 0x1CD81E, 0x1CD828, 0x1CD838, 0x1CD842, kRomFerroxHoldForward, kRomFerroxHoldUp,
    kRomFerroxHoldUpDiagonal, kRomFerroxHoldDownDiagonal, kRomGlobDownLeft, kRomGlobRight, kRomGlobUpRight,
    kRomGlobUp, kRomGlobDown, kRomBombFlying, kRomBombGathering, kRomBombFlash};

class FerroxTest : public ctl::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Ferrox's record: the control's fixtures, then his own routines.
        zt::ClassRecord cls = zt::character_class();
        for (uint32_t slot : {86u,  126u, 130u, 134u, 138u, 142u, 146u, 150u, 154u, 166u, 170u, 174u, 178u, 182u,
                              198u, 202u, 206u, 234u, 238u, 110u, 34u,  70u})
            cls.slot(slot, slot_fx(slot));
        cls.slot(kClassMove, ctl::kSpeedStep).slot(kClassHookAfterMove, ctl::kHooks);
        cls.slot(kClassHookAfterLook, ctl::kHooks).slot(kClassHookLast, ctl::kHooks);
        const std::pair<uint32_t, uint32_t> own[] = {
            {6, Ferrox_Size_addr},          {18, Ferrox_Create_addr},       {38, Ferrox_Hurt_addr},
            {86, Ferrox_SetPose_addr},      {106, kCreateHook},             {126, Ferrox_AirPose_addr},
            {138, Ferrox_AirControl_addr},  {186, Ferrox_AirFireUp_addr},   {190, Ferrox_AirFireDown_addr},
            {194, Ferrox_AirFire_addr},     {210, Ferrox_GroundFire1_addr}, {214, Ferrox_GroundFire2_addr},
            {218, Ferrox_CrouchFire_addr},  {222, Ferrox_BombFire_addr},    {226, Ferrox_BombFireLow_addr},
            {230, Ferrox_BombFireUp_addr}};
        for (const auto& [slot, routine] : own) cls.slot(slot, routine);
        cls.place(kRomFerroxClass);
        et::rom_put_words(kRomPlayerClass + kClassTakeDamage, {0x001F, 0x1DEC});  // Player_Hurt

        // His PlayerParams: the control fixture's, with its scripts moved along.
        std::vector<uint8_t> params(zn::host(zt::kKitParams), zn::host(zt::kKitParams) + 94);
        et::rom_put(kRomFerroxParams, params);
        std::vector<uint8_t> anims(zn::host(ctl::kAnimBase), zn::host(ctl::kAnimBase) + 16 * 96);
        et::rom_put(kRomFerroxParams + (ctl::kAnimBase - zt::kKitParams), anims);

        for (uint32_t i = 0; i < std::size(kScripts); ++i) {
            const uint8_t pose = static_cast<uint8_t>(64 + i);
            const bool loops = kScripts[i] == kRomFerroxHover || (kScripts[i] >= kRomGlobDownLeft && kScripts[i] <= kRomGlobDown);
            zt::AnimScript{.flags = static_cast<uint8_t>(loops ? 0 : 0x02), .step = 1,
                           .entries = {zt::AnimEntry::frame(pose), zt::AnimEntry::frame(pose)}}
                .place(kScripts[i]);
        }

        // The glob's and the bomb's records.
        zt::ClassRecord().slot(kClassCreate, kGlobCreate).place(kGlobParent);
        zt::ClassRecord()
            .parent(kGlobParent)
            .slot(kClassSpawn, MagneticGlob_Spawn_addr)
            .slot(kClassCreate, MagneticGlob_Create_addr)
            .slot(kClassDraw, MagneticGlob_Draw_addr)
            .slot(kClassActivate, MagneticGlob_Start_addr)
            .slot(kClassDeactivateTest, MagneticGlob_OffScreen_addr)
            .slot(kClassUpdate, MagneticGlob_Update_addr)
            .slot(kClassMotion, kGlobMove)
            .slot(kClassExpire, MagneticGlob_Expire_addr)
            .slot(kClassFrame, MagneticGlob_SetFrame_addr)
            .place(kRomGlobClass);
        zt::ClassRecord().slot(kClassCreate, kBombCreate).slot(kClassUpdate, kBombParentUpdate).place(kBombParent);
        zt::ClassRecord()
            .parent(kBombParent)
            .slot(kClassSpawn, FluxBomb_Spawn_addr)
            .slot(kClassCreate, FluxBomb_Create_addr)
            .slot(kClassDraw, FluxBomb_Draw_addr)
            .slot(kClassHit, kBombHit)
            .slot(kClassActivate, kBombStart)
            .slot(kClassUpdate, FluxBomb_Update_addr)
            .slot(kClassExpire, kBombExpire)
            .slot(kClassFrame, FluxBomb_SetFrame_addr)
            .place(kRomBombClass);
        zt::ClassRecord().slot(kClassTakeDamage, kVictimHurt).place(kVictimClass);

        // The spark tables and tiles, the sine table.
        std::vector<uint8_t> gather;
        for (const GatherEntry& e : kGather)
            gather.insert(gather.end(), {static_cast<uint8_t>(e.dx), static_cast<uint8_t>(e.dy),
                                         static_cast<uint8_t>(e.shift >> 8), static_cast<uint8_t>(e.shift)});
        gather.insert(gather.end(), {0, 0, 0, 0});
        et::rom_put(kRomSparkGather, gather);
        std::vector<uint8_t> burst;
        for (const auto& [dx, dy] : kBurst) burst.insert(burst.end(), {static_cast<uint8_t>(dx), static_cast<uint8_t>(dy)});
        burst.insert(burst.end(), {0, 0});
        et::rom_put(kRomSparkBurst, burst);
        et::rom_put(kRomSparkTileA, std::vector<uint8_t>(32, 0x11));
        et::rom_put(kRomSparkTileB, std::vector<uint8_t>(32, 0x22));
        std::vector<uint16_t> sine;
        for (int a = 0; a < 90; ++a) sine.push_back(static_cast<uint16_t>(std::lround(std::sin(a * M_PI / 180) * 65536)));
        et::rom_put_words(kRomSineTable, sine);

        // The map, the view and the bomb's sprite block.
        et::set16(g_FgMapW, kMapW);
        et::set16(g_FgMapH, kMapH);
        et::set32(g_FgBlockMap, kBlockMap);
        et::set32(g_FgRowTable, kRowTable);
        for (int r = 0; r < kMapH; ++r) et::set16(kRowTable + 2 * r, static_cast<uint16_t>(kMapW * r));
        for (int k = 1; k <= 3; ++k) et::set32(g_TileHooks + 4 * k, hook_fx(k));
        et::set16(g_FluxBombSpr + kSprTile, kBombTile);
        et::set16(g_FluxBombSpr + kSprTileCount, kBombTiles);
    }

    // The fixture routines (handlers the test adds itself go in first).
    void install() {
        fx.add(kGlobCreate, 4, [](const zt::RoutineCall& c) {
            created(c, kStateInPlay);
            return 0u;
        });
        fx.add(kBombCreate, 4, [](const zt::RoutineCall& c) {
            created(c, kStateCreated);
            return 0u;
        });
        fx.add(kGlobMove, 2, [](const zt::RoutineCall& c) {
            for (uint32_t i = 0; i < c.args[1]; ++i) move(c.ptr(0), kGlobPlayerLimit);
            return 0u;
        });
        fx.add(kBombParentUpdate, 1, [](const zt::RoutineCall& c) {
            uint8_t* b = c.ptr(0);
            const uint16_t step = zn::load8(g_TwoPlayerStep) ? 2 : 1;
            for (uint16_t i = 0; i < step; ++i) move(b, s16(b + kWeaponSpeedLimit));
            for (uint32_t field : {kObjCountdown, kObjStateDelay}) {
                const int32_t v = s16(b + field);
                if (field == kObjStateDelay && v >= 255) continue;
                if (v > 0) et::set16(b + field, static_cast<uint16_t>(std::max(0, v - step)));
            }
            Obj_StepAnimSpeed(b, static_cast<int16_t>(step), 0, 0);
            if (s16(b + kObjStateDelay) <= 0) call_routine(u32(b + kObjStateRoutine), b);
            return 0u;
        });
        fx.add(kBombHit, 6).add(kBombStart, 1).add(kVictimHurt, 6).add(kCreateHook, 1);
        fx.add(kBombExpire, 1, [](const zt::RoutineCall& c) {
            zn::or16(c.ptr(0) + kObjStateWord, kStateOutOfPlay);
            return 0u;
        });
        for (uint32_t k = 1; k <= 3; ++k)
            fx.add(hook_fx(k), 5, [this, k](const zt::RoutineCall&) { return hook_answer[k]; });
        ControlTest::install();
    }

    // Ferrox as player n in his record, in play, on the ground or airborne,
    // facing right, at (200, 200), health full.
    uint8_t* ferrox(int n = 1, bool air = false) {
        uint8_t* f = player(n, air);
        et::set32(f + kObjClass, kRomFerroxClass);
        et::set32(f + kPlayerParams, kRomFerroxParams);
        et::set32(f + kObjX, 200 << 8);
        et::set32(f + kObjY, 200 << 8);
        et::set32(f + kObjStateRoutine, slot_fx(kClassReady));
        return f;
    }

    static void set_block(int bx, int by, uint16_t entry) { et::set16(kBlockMap + 2 * (kMapW * by + bx), entry); }
    static void set_camera(int16_t x, int16_t y) {
        et::set16(g_CameraX, static_cast<uint16_t>(x));
        et::set16(g_CameraY, static_cast<uint16_t>(y));
    }

    // A victim in object slot i: in play, its body box B of w x h pixels
    // centred on (x, y), on the enemy-body list (or the player-body list).
    static uint8_t* victim(uint32_t i, int16_t x, int16_t y, int16_t w = 16, int16_t h = 16, bool player_side = false) {
        uint8_t* o = zt::object_slot(i);
        zt::GameObject{.cls = kVictimClass, .state = kStateInPlay, .x = x, .y = y,
                       .box_b = {static_cast<int16_t>(y - h / 2), static_cast<int16_t>(x - w / 2),
                                 static_cast<int16_t>(y + h / 2), static_cast<int16_t>(x + w / 2)}}
            .place(o);
        Coll_HitListAdd(o, player_side ? g_HitListPlayerBody : g_HitListEnemyBody);
        return o;
    }

    // The glob and the bomb, and a frame of each while it is active (what
    // their engine timers do).
    static uint8_t* glob() { return g_MagneticGlobObj; }
    static uint8_t* bomb() { return g_FluxBombObj; }
    static bool active(const uint8_t* o) { return (u16(o + kObjStateWord) & kStateUse) == kStateInPlay; }
    static void weapons_frame() {
        for (uint8_t* o : {glob(), bomb()})
            if (active(o)) call_routine(class_routine(o, kClassUpdate), o);
    }
    static int32_t wx(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjX)) >> 8; }
    static int32_t wy(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjY)) >> 8; }

    // The explosions started: their centres.
    static std::vector<std::pair<int32_t, int32_t>> explosions() {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (uint32_t n = 0; n < kExplosionCount; ++n) {
            const uint8_t* s = g_Explosions + kExplosionBytes * n;
            if (u32(s + kExplTimer) != 0) out.push_back({s16(s + kExplLeft) + 16, s16(s + kExplTop) + 16});
        }
        return out;
    }

    // The hardware sprites written since the frame was opened (main list).
    struct Sprite {
        int32_t y, size, attr, x;
    };
    static std::vector<Sprite> written() {
        std::vector<Sprite> out;
        if ((u32(g_SprWritePtr) & 0xFFFFFF) == et::kMainList + 8 * 81) return out;  // still on the head
        for (uint32_t i = 0; i <= u16(g_SprIndex); ++i) {
            const uint8_t* e = zn::host(et::kMainList + 8 * i);
            out.push_back({static_cast<int32_t>(u16(e)), static_cast<int32_t>(u8(e + 2)), static_cast<int32_t>(u16(e + 4)),
                           static_cast<int32_t>(u16(e + 6))});
        }
        return out;
    }

    uint32_t hook_answer[4] = {0, 1, 1, 1};

private:
    static void created(const zt::RoutineCall& c, uint16_t state) {
        uint8_t* o = c.ptr(0);
        et::set32(o + kObjX, c.args[1]);
        et::set32(o + kObjY, c.args[2]);
        et::set16(o + kObjStateWord, state);
        et::set16(o + kObjKind, 0);
        et::set32(o + kObjTimer, 0);
        et::set32(o + kObjScript, 0);
        et::set16(o + kObjCountdown, 0);
        et::set16(o + kObjStateDelay, 0);
        et::set16(o + kObjDrawNode, 0xFFFF);
        et::set8(o + kObjLayer, 1);
    }
    // One step along the direction at the speed, which then changes by the
    // speed change within the limit.
    static void move(uint8_t* o, int32_t limit) {
        const int32_t speed = s16(o + kWeaponSpeed);
        const int16_t degrees = static_cast<int16_t>(static_cast<int32_t>(u32(o + kWeaponDirection)) >> 8);
        const int32_t vx = static_cast<int32_t>((int64_t{speed} * Math_CosDeg(degrees)) >> 16);
        const int32_t vy = -static_cast<int32_t>((int64_t{speed} * Math_SinDeg(degrees)) >> 16);
        et::set16(o + kObjSpeedX, static_cast<uint16_t>(vx));
        et::set16(o + kObjSpeedY, static_cast<uint16_t>(vy));
        et::set32(o + kObjX, u32(o + kObjX) + static_cast<uint32_t>(vx));
        et::set32(o + kObjY, u32(o + kObjY) + static_cast<uint32_t>(vy));
        const int32_t next = std::clamp(speed + s16(o + kWeaponSpeedChange), -limit, limit);
        et::set16(o + kWeaponSpeed, static_cast<uint16_t>(next));
    }
};

}  // namespace fxt
