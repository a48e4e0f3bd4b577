// The player tests' fixture: the collision fixture (object table, A7, a
// frame whose box A runs 8 px either side of an object and 16 px up from
// its feet) with the character kit's records over fixture routines: a root
// class whose create stores the position, a speed step that moves x by a
// chosen amount, a character class whose hooks, frame slot, ready state and
// climbing state are fixture routines, PlayerParams with gravity $40, and
// the fixture camera.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "game/engine/engine_routines.h"
#include "game/players/player_data.h"
#include "game/players/player_routines.h"
#include "tests/game_engine/collision_fixture.h"
#include "tests/support/player_kit.h"

namespace pt {

using et::fixture;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

inline constexpr uint32_t kRootCreate = fixture(0);
inline constexpr uint32_t kSpeedStep = fixture(1);
inline constexpr uint32_t kRootSetup = fixture(2);
inline constexpr uint32_t kSize = fixture(3);
inline constexpr uint32_t kState = fixture(4);
inline constexpr uint32_t kHookMove = fixture(5);   // +162
inline constexpr uint32_t kHookLook = fixture(6);   // +114
inline constexpr uint32_t kHookLast = fixture(7);   // +118
inline constexpr uint32_t kCamera = fixture(8);     // +38 .. +54 (5 routines, 16 bytes apart)
inline constexpr uint32_t kShowFrame = fixture(13); // +86
inline constexpr uint32_t kReady = fixture(14);     // +166
inline constexpr uint32_t kClimbing = fixture(15);  // +170
inline constexpr uint32_t kSegHook = fixture(16);   // the floor type's segment hook
inline constexpr uint32_t kGravity = 0x40;

class PlayerTest : public et::CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        level(zt::SegmentList());
        Pad_InitMasks();
        camera.emplace(fx, kCamera);
    }

    // The level's segments (one list), then the kit's records (the list is
    // placed where the kit's root class goes).
    void level(const zt::SegmentList& list) {
        load(list);
        classes();
    }
    void classes() {
        zt::put_player_class(zt::kKitRoot, {.create = kRootCreate, .setup = kRootSetup, .speed_step = kSpeedStep});
        character(zt::character_class()).place(zt::kKitCharacter);
        zt::PlayerParams().word(kParamsGravity, kGravity).word(kParamsLookUpAnim, 0x40).place(zt::kKitParams);
    }
    // A character record's fixture slots.
    zt::ClassRecord character(zt::ClassRecord record) const {
        return record.slot(kClassSize, kSize)
            .slot(kClassMove, kSpeedStep)
            .slot(kClassHookAfterMove, kHookMove)
            .slot(kClassHookAfterLook, kHookLook)
            .slot(kClassHookLast, kHookLast)
            .slot(kClassFrame, kShowFrame)
            .slot(kClassReady, kReady)
            .slot(kClassClimbing, kClimbing);
    }

    // The fixture routines; handlers the test adds itself go in before.
    void install() {
        // The root create stores the position and the created state, as the
        // base create does.
        fx.add(kRootCreate, 4, [](const zt::RoutineCall& c) {
            et::set32(c.ptr(0) + kObjX, c.args[1]);
            et::set32(c.ptr(0) + kObjY, c.args[2]);
            et::set16(c.ptr(0) + kObjStateWord, kStateCreated);
            return 0u;
        });
        fx.add(kSpeedStep, 2, [this](const zt::RoutineCall& c) {
            et::set32(c.ptr(0) + kObjX, et::u32(c.ptr(0) + kObjX) + speed_step_dx);
            if (on_speed_step) on_speed_step(c.ptr(0));
            return 0u;
        });
        fx.add(kRootSetup, 2).answer(kSize, 0, size);
        fx.add(kState, 1, [this](const zt::RoutineCall& c) {
            if (state_leaves_play) et::set16(c.ptr(0) + kObjStateWord, kStateOutOfPlay);
            if (on_state) on_state(c.ptr(0));
            return 0u;
        });
        fx.add(kHookMove, 1).add(kHookLook, 1).add(kHookLast, 1);
        fx.add(kShowFrame, 2).add(kReady, 1).add(kClimbing, 1);
        fx.add(kSegHook, 4);
        fx.install();
    }

    // Player n in play (airborne and fallen behind, so without collision,
    // unless told), at (100, 100) with the fixture's frame, the kit's
    // character and the fixture state.
    uint8_t* player(int n, uint16_t state = 0x9000, uint16_t kind = kKindNoMapCollision, int32_t x = 100,
                    int32_t y = 100, uint32_t cls = zt::kKitCharacter) {
        zt::GameObject o{.cls = cls, .state = state, .kind = kind, .x = x, .y = y};
        o.frame = 0;
        o.frame_table = et::kFrameTable;
        uint8_t* p = zt::place_player(n, {.object = o});
        et::set32(p + kObjStateRoutine, kState);
        et::set8(p + kObjCollisionMark, kNoIndex);
        Obj_UpdateBoxes(p);
        return p;
    }
    // Player n standing on segment `index` at x (its feet where the segment is).
    uint8_t* standing(int n, uint32_t index, int32_t x, uint32_t cls = zt::kKitCharacter) {
        uint8_t* p = player(n, kStateInPlay, 0, x, 0, cls);
        Seg_Attach(p, seg(index));
        return p;
    }

    uint32_t size = 188;
    int32_t speed_step_dx = 0;
    bool state_leaves_play = false;
    std::function<void(uint8_t*)> on_speed_step, on_state;
    std::optional<zt::FixtureCamera> camera;
};

}  // namespace pt
