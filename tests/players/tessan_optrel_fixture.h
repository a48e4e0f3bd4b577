// The fixture of Tessan's and Optrel's tests: the player control tests'
// fixture (action slots as fixture routines, the sound log, the pad masks)
// with the two characters' class records over the Player record at their
// cartridge places, their own routines in the slots they override, their
// PlayerParams, one-shot animation scripts at every script address the
// characters use, a small passable foreground map whose blocks a test can
// make solid, and enemies on the enemy body list.
#pragma once

#include <array>
#include <vector>

#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/players/tessan_optrel_data.h"
#include "game/players/tessan_optrel_routines.h"
#include "tests/players/control_fixture.h"
#include "tests/support/sprite_art.h"

namespace tof {

using namespace ctl;

// Fixture routines of the Player record's own slots that the characters
// call through their parent: the draw (+26) and the hurt (+38) record
// their calls.
inline constexpr uint32_t kParentDraw = fixture(90);
inline constexpr uint32_t kParentHurt = fixture(91);
inline constexpr uint32_t kEnemyHurt = fixture(92);   // the enemies' hurt slot +38
inline constexpr uint32_t kEnemyClass = 0x238000;
inline constexpr uint32_t kTileHook = fixture(93);

// The map: 32 x 16 blocks of 32 pixels at these work-RAM places.
inline constexpr uint32_t kBlockMap = 0xFF7000;
inline constexpr uint32_t kRowTable = 0xFF7800;
inline constexpr int kMapW = 32, kMapH = 16;
inline constexpr uint16_t kSolid = 0x4000;

// The dash animation (a PlayerParams entry) of both characters.
inline constexpr uint32_t kDashAnimOffset = 0x100;
inline constexpr uint8_t kDashSound = 37;

inline constexpr uint32_t kTessanScripts[] = {
    kRomTessanAirFall,       kRomTessanAirFallFast,    kRomTessanAirFallA,        kRomTessanAirFallFastA,
    kRomTessanHoldUp,        kRomTessanHoldUpSide,     kRomTessanHoldLevel,       kRomTessanHoldDown,
    kRomTessanThrowUp,       kRomTessanThrowUpSide,    kRomTessanThrowLevel,      kRomTessanThrowDown,
    kRomTessanThrowCrouch,   kRomTessanCrouchAim,      kRomTessanAirThrowUp,      kRomTessanAirThrowUpSide,
    kRomTessanAirThrowLevel, kRomTessanAirThrowDownSide, kRomTessanAirThrowDown};
inline constexpr uint32_t kOptrelScripts[] = {
    kRomOptrelCrouchAim, kRomOptrelFireLevel, kRomOptrelFireUp,   kRomOptrelFireUpSide,  kRomOptrelFireDown,
    kRomOptrelFireCrouch, kRomOptrelAirLevel, kRomOptrelAirUp,    kRomOptrelAirDown,     kRomOptrelAirDownSide,
    kRomOptrelAirUpSide};

// The action slots the characters reach through their class records.
inline constexpr uint32_t kCharacterSlots[] = {86,  126, 130, 134, 138, 142, 146, 150, 154, 166, 170, 174,
                                               178, 182, 186, 190, 194, 198, 202, 206, 210, 214, 218, 222,
                                               226, 230, 234, 238, 110, 34,  38,  70};

class CharacterTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The Player record with fixtures in the slots the characters call
        // as their parent's.
        zt::character_class()
            .parent(zt::kKitRoot)
            .slot(kClassMove, kSpeedStep)
            .slot(kClassHookAfterLook, kHooks)
            .slot(kSlotHeavyLanding, slot_fx(kSlotHeavyLanding))
            .slot(kClassDraw, kParentDraw)
            .slot(kClassTakeDamage, kParentHurt)
            .slot(kClassCreate, kParentCreate)
            .place(kRomPlayerClass);
        character_record(true).place(kRomTessanClass);
        character_record(false).place(kRomOptrelClass);
        for (uint32_t params : {kRomTessanParams, kRomOptrelParams}) {
            zt::PlayerParams()
                .word(kParGravity, kGravity)
                .word(kParFallLimit, 0x700)
                .byte(kParDashSound, kDashSound)
                .word(kParDashAnim, static_cast<int16_t>(kDashAnimOffset))
                .place(params);
            one_shot(params + kDashAnimOffset, 48);
        }
        for (uint32_t script : kTessanScripts) one_shot(script, 60);
        for (uint32_t script : kOptrelScripts) one_shot(script, 60);
        map();
        zt::ClassRecord().slot(kClassTakeDamage, kEnemyHurt).place(kEnemyClass);
        et::set16(g_FxTileBase, 0x300);
    }

    // The fixtures of this fixture, then the control fixture's, and the
    // game's routines.
    void install() {
        fx.add(kParentDraw, 1).add(kParentHurt, 6).add(kEnemyHurt, 6);
        fx.add(kParentCreate, 4, [](const zt::RoutineCall& c) {
            et::set32(c.ptr(0) + kObjX, c.args[1]);
            et::set32(c.ptr(0) + kObjY, c.args[2]);
            return 0u;
        });
        ControlTest::install();
    }

    // A character's class record over the Player record: fixture routines
    // in the action slots, its own routines in those it overrides.
    static zt::ClassRecord character_record(bool tessan) {
        zt::ClassRecord cls = zt::character_class();
        cls.slot(kClassMove, kSpeedStep).slot(kClassHookAfterMove, kHooks).slot(kClassHookLast, kHooks);
        for (uint32_t slot : kCharacterSlots) cls.slot(slot, slot_fx(slot));
        if (tessan) {
            cls.slot(kClassSize, Tessan_Size_addr).slot(kClassCreate, Tessan_Create_addr);
            cls.slot(kClassHookAfterLook, Tessan_FrameExtra_addr).slot(kSlotAirPose, Tessan_AirPose_addr);
            cls.slot(kClassFrame, Tessan_SetFrame_addr).slot(kSlotHeavyLanding, Tessan_HeavyLanding_addr);
        } else {
            cls.slot(kClassSize, Optrel_Size_addr).slot(kClassCreate, Optrel_Create_addr);
            cls.slot(kClassHookAfterLook, kHooks).slot(kSlotAirPose, Optrel_AirPose_addr);
            cls.slot(kClassDraw, Optrel_Draw_addr).slot(kClassTakeDamage, Optrel_Hurt_addr);
            cls.slot(kSlotHeavyLanding, Optrel_HeavyLanding_addr);
        }
        return cls;
    }

    // A one-shot script of one frame, `step` frames long.
    static void one_shot(uint32_t address, int16_t step) {
        zt::AnimScript{.flags = 0x02, .step = step, .entries = {zt::AnimEntry::frame(3)}}.place(address);
    }

    // Player n as Tessan or Optrel, in play at (x, y) pixels, facing right,
    // on the ground or airborne, with the kind bit that keeps the level's
    // collision out of Player_Frame.
    uint8_t* character(int n, uint32_t cls, bool air = false, int32_t x = 200, int32_t y = 100) {
        uint8_t* p = player(n, air);
        et::set32(p + kObjClass, cls);
        et::set32(p + kPlayerParams, cls == kRomTessanClass ? kRomTessanParams : kRomOptrelParams);
        et::set32(p + kObjX, static_cast<uint32_t>(x << 8));
        et::set32(p + kObjY, static_cast<uint32_t>(y << 8));
        et::set16(p + kObjKind, kKindNoMapCollision);
        et::set16(p + kObjTile, 0x100);
        if (cls == kRomTessanClass) {
            et::set32(p + kTessanCardsPtr, g_TessanCards.address);
            et::set16(p + kTessanCardTile, 0x200);
            Tessan_ClearCards(p);
        } else {
            for (uint32_t i = 188; i < 226; ++i) et::set8(p + i, 0);
            et::set16(p + kBeamTile, 0xFFFF);
            et::set8(p + kBeamLoadedFrame, 255);
        }
        Obj_UpdateBoxes(p);
        return p;
    }

    // The map, all blocks passable; solid(bx, by) makes one solid, hooked
    // one whose tile-hook class 1 has a hook (kTileHook, which a test that
    // uses it adds to the fixture routines).
    static void map() {
        et::set16(g_FgMapW, kMapW);
        et::set16(g_FgMapH, kMapH);
        et::set32(g_FgBlockMap, kBlockMap);
        et::set32(g_FgRowTable, kRowTable);
        for (int r = 0; r < kMapH; ++r) et::set16(kRowTable + 2 * r, static_cast<uint32_t>(kMapW * r));
        for (int i = 0; i < kMapW * kMapH; ++i) et::set16(kBlockMap + 2 * i, 0);
    }
    static void block(int bx, int by, uint16_t entry) { et::set16(kBlockMap + 2 * (by * kMapW + bx), entry); }
    static void solid(int bx, int by) { block(bx, by, kSolid); }
    static void hooked(int bx, int by) {
        et::set32(g_TileHooks + 4, kTileHook);
        block(bx, by, 1u << 11);
    }

    // An enemy in object slot n with box B (top, left, bottom, right), on
    // the enemy body list.
    static uint8_t* enemy(uint32_t n, std::array<int16_t, 4> box, uint16_t hurt_timer = 0, uint8_t sprite = 0) {
        zt::GameObject{.cls = kEnemyClass, .cooldown = hurt_timer, .box_b = box}.place(zt::object_slot(n));
        et::set8(zt::object_slot(n) + kObjSpriteFlags, sprite);
        Coll_HitListAdd(zt::object_slot(n), g_HitListEnemyBody);
        return zt::object_slot(n);
    }
    // The hurt calls the enemies got: (enemy slot address, attacker, kind,
    // damage, x, y).
    std::vector<std::array<int32_t, 6>> enemy_hurts() const {
        std::vector<std::array<int32_t, 6>> out;
        for (const auto& c : fx.calls_to(kEnemyHurt))
            out.push_back({static_cast<int32_t>(c.args[0] & 0xFFFFFF), static_cast<int32_t>(c.args[1]),
                           static_cast<int32_t>(c.args[2]), static_cast<int32_t>(c.args[3]),
                           static_cast<int32_t>(c.args[4]), static_cast<int32_t>(c.args[5])});
        return out;
    }
    static int32_t slot_address(uint32_t n) { return static_cast<int32_t>(zn::addr(zt::object_slot(n)) & 0xFFFFFF); }

    // The entries written since the frame was opened, in list order: y,
    // size, attribute, x.
    struct Entry {
        int32_t y, size, attr, x;
        bool operator==(const Entry&) const = default;
    };
    static std::vector<Entry> written() {
        std::vector<Entry> out;
        if ((u32(g_SprWritePtr) & 0xFFFFFF) == et::kMainList + 8 * 81) return out;
        for (uint32_t i = 0; i <= u16(g_SprIndex); ++i) {
            const uint8_t* e = zn::host(et::kMainList + 8 * i);
            out.push_back({static_cast<int32_t>(u16(e)), static_cast<int32_t>(u8(e + 2)), static_cast<int32_t>(u16(e + 4)),
                           static_cast<int32_t>(u16(e + 6))});
        }
        return out;
    }

    static constexpr uint32_t kParentCreate = fixture(94);
};

}  // namespace tof
