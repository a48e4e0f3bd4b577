// The fixture of the Thornwild hazards, pools and bubbles: the effect
// pools' fixture with each class record at its cartridge place over a
// fixture parent (its draw, hit, hurt and leave-play slots record their
// calls; its create is the engine's), the engine's set-frame and an
// expiry that frees the slot, one-picture art at every sprite
// definition the classes load (their level set-up run), a foreground map,
// the windows, an object table and two players over a class whose hurt
// records the context it ran in.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "extensions/players34.h"
#include "game/enemies/containers_data.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/level_objects.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/thornwild/thornwild_bubbles_data.h"
#include "game/thornwild/thornwild_bubbles_routines.h"
#include "game/thornwild/thornwild_hazards_data.h"
#include "game/thornwild/thornwild_hazards_routines.h"
#include "game/thornwild/thornwild_pools_data.h"
#include "game/thornwild/thornwild_pools_routines.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/game_engine/level_fixture.h"
#include "tests/support/player_kit.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"

namespace twh {

using namespace thornwild;
using et::s16;
using zn::s32;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

inline constexpr uint32_t kParent = 0x240000;
inline constexpr uint32_t kPlayerClass = 0x240200;
inline constexpr uint32_t kRecord = 0xFF8800;  // a placement record of a test
// The players' records as 24-bit addresses (a stored address may carry the
// work RAM's $FF high byte).
inline constexpr uint32_t kPlayer1 = g_Player1.address & 0xFFFFFF, kPlayer2 = g_Player2.address & 0xFFFFFF;

inline constexpr uint32_t kHurt = et::fixture(0);        // the players' hurt
inline constexpr uint32_t kParentDraw = et::fixture(1);
inline constexpr uint32_t kParentHit = et::fixture(2);
inline constexpr uint32_t kParentHurt = et::fixture(3);
inline constexpr uint32_t kParentLeave = et::fixture(4);
inline constexpr uint32_t kExpire = et::fixture(5);

// The first VRAM tile the level set-ups hand out.
inline constexpr uint16_t kFirstTile = 0x300;

class HazardTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        hurt_context.clear();
        fx.add(kHurt, 6,
               [](const zt::RoutineCall&) {
                   hurt_context.push_back(kit::p34_active_player());
                   return 0u;
               })
            .add(kParentDraw, 1)
            .add(kParentHit, 6)
            .add(kParentHurt, 6)
            .add(kParentLeave, 1)
            .add(kExpire, 1, [](const zt::RoutineCall& c) {
                Obj_Delete(c.ptr(0));
                return 0u;
            });
        fx.install();
        wk::root_class_record()
            .slot(kClassDraw, kParentDraw)
            .slot(kClassHit, kParentHit)
            .slot(kClassTakeDamage, kParentHurt)
            .slot(kClassDeactivate, kParentLeave)
            .place(kParent);
        own(kRomSpikeBallClass, SpikeBall_Init_addr).slot(kClassDraw, SpikeBall_Draw_addr).place(kRomSpikeBallClass);
        own(kRomHazardStripClass, HazardStrip_Init_addr)
            .slot(kClassDraw, HazardStrip_Draw_addr)
            .slot(kClassDeactivate, HazardStrip_LeavePlay_addr)
            .place(kRomHazardStripClass);
        own(kRomSwampPlatformClass, SwampPlatform_Init_addr)
            .slot(kClassDraw, SwampPlatform_Draw_addr)
            .slot(kClassMotion, SwampPlatform_Bob_addr)
            .place(kRomSwampPlatformClass);
        own(kRomPathFlyerClass, PathFlyer_Init_addr).slot(kClassDraw, PathFlyer_Draw_addr).place(kRomPathFlyerClass);
        own(kRomLauncherClass, Launcher_Create_addr).slot(kClassDraw, Launcher_Draw_addr).place(kRomLauncherClass);
        own(kRomSporeMineClass, SporeMine_Create_addr)
            .slot(kClassSpawnFromRecord, SporeMine_SpawnFromRecord_addr)
            .place(kRomSporeMineClass);
        own(kRomBubbleEmitterClass, BubbleEmitter_Init_addr).place(kRomBubbleEmitterClass);
        own(kRomFloatBubbleClass, FloatBubble_Init_addr)
            .slot(kClassDraw, FloatBubble_Draw_addr)
            .slot(kClassHit, FloatBubble_Hit_addr)
            .slot(kClassTakeDamage, FloatBubble_Hurt_addr)
            .slot(kClassDeactivateTest, FloatBubble_OutOfView_addr)
            .slot(kClassDeactivate, FloatBubble_Leave_addr)
            .slot(kClassMotion, FloatBubble_Move_addr)
            .place(kRomFloatBubbleClass);
        own(kRomBubblePopClass, BubblePop_Init_addr).place(kRomBubblePopClass);
        // The debris carrier: a debris burst takes its slot over, so its expiry
        // leaves the slot be.
        own(kRomPlainObjectClass, 0).slot(kClassExpire, ObjBase_EmptyA_addr).place(kRomPlainObjectClass);
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(ObjBase_EmptyA_addr >> 16),
                                           static_cast<uint16_t>(ObjBase_EmptyA_addr)});
        // Two frames at each place (some lie a few hundred bytes apart), the
        // bubble's eighteen.
        zt::FrameTable art(24), bubble_art(24);
        for (int f = 0; f < 2; ++f) art.frame({.box_a = {-8, -8, 8, 8}, .box_b = {-8, -8, 8, 8}, .pieces = {{.size = 0x5}}});
        for (int f = 0; f < 18; ++f) bubble_art.frame({.pieces = {{.size = 0x5}}});
        for (uint32_t at : {kRomSpikeBallArt, kRomSwampPlatformArt, kRomLauncherArt, kRomLauncherShotArt,
                            kRomSporeMineArt, kRomHazardStripFrames, kRomPathFlyerFrames, kRomBubblePopFrames})
            art.place(at);
        bubble_art.place(kRomFloatBubbleArt);
        zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 1, .entries = {{0, 0}, {0, 1}, {0, 2}}}.place(
            kRomBubblePopScript);
        et::rom_put(kRomPathFlyerParams, {0, 0, 3, 0});
        zt::put_sprite_tables();
        set16(g_VramTileCursor, kFirstTile);
        zt::object_table(24);
        wk::put_fg_map(40, 16, 0);
        set16(g_FgMapW, 40);
        set16(g_FgMapH, 16);
        et::store_level_windows();
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
        Explosion_ResetPool();
        p1 = player(1, 5000, 0);
        p2 = player(2, 5000, 0, 0x4000);
    }
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        set8(g_FrameTick, 0);
        set16(et::kSelector, 0);
        EffectsTest::TearDown();
    }

    // A class of this module over the fixture parent: its create, the
    // engine's set-frame, the expiry that removes.
    static zt::ClassRecord own(uint32_t, uint32_t create) {
        zt::ClassRecord r = wk::root_class_record(create, kExpire);
        r.parent(kParent).slot(kClassFrame, Obj_SetFrame_addr);
        return r;
    }

    // Player n at (x, y): box A and box B 16 px wide and 32 px high
    // standing on y.
    static uint8_t* player(int n, int32_t x, int32_t y, uint16_t state = 0x8000, uint16_t cooldown = 0) {
        return ek::standing_player(n, kPlayerClass, x, y, state, cooldown);
    }

    // A placement record at (x, y) with the five words from +6.
    static uint8_t* placement(int16_t x, int16_t y, std::array<int16_t, 5> words = {}) {
        return ek::placement_record(kRecord, x, y, words);
    }

    // An object of a class made at (x, y) from a placement there, in play.
    static uint8_t* spawn(uint32_t cls, int16_t x, int16_t y, std::array<int16_t, 5> words = {}) {
        uint8_t* obj = kit::spawn_object(cls, x * 256, y * 256, zn::addr(placement(x, y, words)));
        EXPECT_NE(obj, nullptr);
        if (obj) zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateOutOfPlay));
        return obj;
    }

    // A VRAM area for an object drawn from its frame table (the cartridge's
    // objects of these classes get theirs from the stage).
    static void give_vram(uint8_t* obj) {
        set16(obj + kObjTile, 0x500);
        set16(obj + kObjTiles, 16);
    }

    // Runs an object's state routine as the update does: when its delay
    // is 0 or below; else the delay counts down.
    static void state_frame(uint8_t* obj) {
        if (s16(obj + kObjStateDelay) > 0 && s16(obj + kObjStateDelay) != 255)
            set16(obj + kObjStateDelay, static_cast<uint16_t>(s16(obj + kObjStateDelay) - 1));
        else if (s16(obj + kObjStateDelay) <= 0)
            call_routine(u32(obj + kObjStateRoutine), obj);
    }

    // The objects of a class in the object table.
    static std::vector<uint8_t*> objects_of(uint32_t cls) {
        std::vector<uint8_t*> out;
        for (uint32_t i = 0; i < u16(g_ObjCount); ++i) {
            uint8_t* obj = kit::object_at(i);
            if (obj && (u16(obj + kObjStateWord) & kStateUse) && (u32(obj + kObjClass) & 0xFFFFFF) == cls)
                out.push_back(obj);
        }
        return out;
    }

    // The arguments of hurt call i, the player as its 24-bit address.
    std::vector<uint32_t> hurt_args(size_t i) const {
        std::vector<uint32_t> args = fx.calls_to(kHurt).at(i).args;
        args[0] &= 0xFFFFFF;
        return args;
    }
    std::vector<uint8_t*> hurt() const {
        std::vector<uint8_t*> out;
        for (const zt::RoutineCall& c : fx.calls_to(kHurt)) out.push_back(c.ptr(0));
        return out;
    }

    static uint32_t state_of(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }

    // The explosions started: their centres (whole pixels).
    static std::vector<std::pair<int, int>> explosions() {
        std::vector<std::pair<int, int>> out;
        for (uint32_t n = 0; n < kExplosionCount; ++n) {
            const uint8_t* slot = g_Explosions + kExplosionBytes * n;
            if (u32(slot + kExplTimer)) out.push_back({s16(slot + kExplLeft) + 16, s16(slot + kExplTop) + 16});
        }
        return out;
    }

    uint8_t* p1 = nullptr;
    uint8_t* p2 = nullptr;
    static inline std::vector<uint16_t> hurt_context;
};

}  // namespace twh
