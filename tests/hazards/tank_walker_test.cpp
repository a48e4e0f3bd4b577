// The tank and the walker: the create's defaults and limits, the move with
// its clamp, the throw and the pause in the behaviour list, the destroy
// (with and without a free slot for its debris), the deactivation, and the
// walker's range, walk and last list.
#include "game/enemies/debris_data.h"
#include "game/engine/collision_data.h"
#include "tests/hazards/hazards_fixture.h"

namespace hzt {
namespace {

class Tank : public HazardTest {
protected:
    void SetUp() override {
        HazardTest::SetUp();
        lists = wk::JumpLists();
        lists.put(kRomTankList, {Tank_Throw_addr, Tank_Pause_addr});
        lists.put(kRomWalkerNearList, {Walker_WalkRest_addr, Walker_WaitNear_addr});
        lists.put(kRomWalkerLastList, {Walker_WalkStep_addr});
        ek::put_debris_script(kRomTankDebris, {{0, 0, 4}});
        wk::put_jump_stub(0x0042CA, Seg_RemoveHook_addr);
        Seg_ClearAll();
    }
    // A tank placed at (x, y): range, speed, rest words.
    uint8_t* tank(int16_t x = 200, int16_t y = 100, uint16_t range = 0, uint16_t speed = 0, uint16_t rest = 0,
                  uint32_t cls = kRomTank) {
        uint8_t* obj = spawn(cls, placement(x, y, {range, speed, 0, rest, 0}));
        set8(obj + kObjFrame, 0);
        Obj_UpdateBoxes(obj);  // box A 32 x 32 round its place
        return obj;
    }
};

// Zero words give range 96, speed 256 and rest 120 (a speed word whose
// shifted 16 bits are 0, as $0100, gives 0); the limits are the
// placement's x less the range and its word +4 plus the range (the tank's
// placements hold its right end there); 8 hit points; the list's first
// entry runs from the next frame.
TEST_F(Tank, CreateDefaultsAndLimits) {
    struct Case {
        uint16_t range, speed, rest;
        int16_t left, right, travel;
        uint16_t wait;
    };
    for (const Case& c : {Case{0, 0, 0, 200 - 96, 100 + 96, 256, 120}, Case{40, 3, 60, 160, 140, 768, 60},
                          Case{0xFFF0, 0x180, 1, 184, 116, -32768, 1}, Case{0, 0x100, 0, 104, 196, 0, 120}}) {
        SCOPED_TRACE(c.speed);
        uint8_t* t = tank(200, 100, c.range, c.speed, c.rest);
        EXPECT_EQ(s16(t + kTankLeft), c.left);
        EXPECT_EQ(s16(t + kTankRight), c.right);
        EXPECT_EQ(s16(t + kTankSpeed), c.travel);
        EXPECT_EQ(u16(t + kTankRest), c.wait);
        EXPECT_EQ(s16(t + kObjHealth), 8);
        EXPECT_EQ(u16(t + kObjKind) & 0x280, 0x280u);
        EXPECT_EQ(u32(t + kTankRecord), kRomTankRecord);
        EXPECT_EQ(u32(t + kTankHeld), 0u);
        EXPECT_EQ(state(t), entry(kRomTankList, 0));
        EXPECT_EQ(u32(t + kTankList), kRomTankList);
        EXPECT_EQ(s16(t + kObjStateDelay), 0);
        EXPECT_EQ(u32(t + kObjScript), kRomTankAnim);
        Obj_Delete(t);
    }
}

// The move applies the speeds and accelerations twice with a step of 2 and
// clamps once after: at a limit x is put on it and the x speed and
// acceleration stop.
TEST_F(Tank, MoveTwiceThenClamp) {
    uint8_t* t = tank(200, 100);
    set16(t + kTankLeft, 150);
    set16(t + kTankRight, 250);
    struct Case {
        int16_t step;
        int16_t vx, ax;
        int32_t x0;
        int32_t x;
        int16_t vx_after, ax_after;
    };
    for (const Case& c : {Case{1, 512, 16, 200, 202, 528, 16}, Case{2, 512, 16, 200, 204, 544, 16},
                          Case{2, 0x7000, 0, 200, 250, 0, 0}, Case{2, -0x3000, -8, 200, 150, 0, 0},
                          Case{2, 0x2000, 0, 200, 250, 0, 0}}) {
        SCOPED_TRACE(c.vx);
        set32(t + kObjX, c.x0 * 256);
        set32(t + kObjY, 100 * 256);
        set16(t + kObjSpeedX, static_cast<uint16_t>(c.vx));
        set16(t + kObjAccelX, static_cast<uint16_t>(c.ax));
        set16(t + kObjSpeedY, 256);
        set16(t + kObjAccelY, 0);
        Tank_Move(t, c.step);
        EXPECT_EQ(px(t), c.x);
        EXPECT_EQ(py(t), 100 + c.step);
        EXPECT_EQ(s16(t + kObjSpeedX), c.vx_after);
        EXPECT_EQ(s16(t + kObjAccelX), c.ax_after);
    }
}

// A bomb 64 px ahead and 53 px up, mirrored by the flips, through the
// bomb class's spawn slot, then its angle (0, or 180 flipped in x) and the
// thrower's priority; the list goes on 15 frames later with or without a
// bomb; the pause waits 30.  (The tank at (200, 150): its right limit is
// the placement's word +4 plus the range, 246.)
TEST_F(Tank, ThrowAndPause) {
    struct Case {
        uint8_t flips;
        int32_t dx, dy;
        int16_t angle;
    };
    for (const Case& c : {Case{0, 64, -53, 0}, Case{0x10, -64, -53, 180}, Case{0x08, 64, 53, 0},
                          Case{0x18, -64, 53, 180}}) {
        SCOPED_TRACE(c.flips);
        uint8_t* t = tank(200, 150);
        zn::or8(t + kObjSpriteFlags, c.flips | kSpriteDrawKey);
        zt::GameObject{.cls = kRomThrownBombClass, .x = 0, .y = 0}.place(zn::host(kBombObject));
        bomb_answer = kBombObject;
        fx.clear();
        frame(t);
        const auto spawns = fx.calls_to(kBombSpawn);
        ASSERT_EQ(spawns.size(), 1u);
        EXPECT_EQ(spawns[0].args, (std::vector<uint32_t>{0, kRomThrownBombClass, static_cast<uint32_t>((200 + c.dx) * 256),
                                                          static_cast<uint32_t>((150 + c.dy) * 256), 0}));
        EXPECT_EQ(s16(kBombObject + 140), c.angle);
        EXPECT_NE(u8(kBombObject + kObjSpriteFlags) & kSpriteDrawKey, 0u);
        EXPECT_EQ(state(t), entry(kRomTankList, 1));
        EXPECT_EQ(s16(t + kObjStateDelay), 15);
        Obj_Delete(t);
    }
    bomb_answer = 0;
    uint8_t* t = tank();
    frame(t);
    EXPECT_EQ(state(t), entry(kRomTankList, 1));
    EXPECT_EQ(s16(t + kObjStateDelay), 15);
    set16(t + kObjSpeedX, 300);
    Tank_Pause(t);
    EXPECT_EQ(state(t), entry(kRomTankList, 0));
    EXPECT_EQ(s16(t + kObjStateDelay), 30);
    EXPECT_EQ(s16(t + kObjSpeedX), 0);
}

// Destroyed: a harmless kind-D cluster at box A's centre in a free slot,
// health 0, hurt timer 10000, stopped, the wreck's state 33 frames later;
// its segments go and whatever in play rode the first is dropped; kind bit
// 9 clears.  With no free slot there is no cluster and the rest happens.
TEST_F(Tank, DestroyBurstsDropsRidersAndWrecks) {
    for (bool room : {true, false}) {
        SCOPED_TRACE(room);
        uint8_t* t = tank(200, 100);
        set16(t + kObjSpeedX, 400);
        set16(t + kObjAccelX, 4);
        zn::or16(t + kObjStateWord, 0x0004);
        // Its platform and a second owned segment, a rider in play on the
        // first and one out of play.
        uint8_t* first = Seg_Add(33, 0, 184, 84, 216, 84);
        uint8_t* second = Seg_Add(33, 0, 184, 116, 216, 116);
        const uint8_t i1 = static_cast<uint8_t>((zn::addr(first) - g_Segs.address) / kSegBytes);
        const uint8_t i2 = static_cast<uint8_t>((zn::addr(second) - g_Segs.address) / kSegBytes);
        set8(t + kObjOwnSegment, i1);
        set8(first + kSegNextOwned, i2);
        set8(second + kSegNextOwned, 255);
        uint8_t* rider = zt::object_slot(6);
        uint8_t* away = zt::object_slot(7);
        zt::GameObject{.cls = kChildClass, .state = 0x8000, .x = 200, .y = 84}.place(rider);
        zt::GameObject{.cls = kChildClass, .state = 0xC000, .x = 200, .y = 84}.place(away);
        set32(rider + kObjSegment, zn::addr(first));
        set32(away + kObjSegment, zn::addr(first));
        std::vector<uint8_t*> taken;
        if (!room)
            while (uint8_t* slot = Obj_FindFree()) {
                set16(slot + kObjStateWord, 0x8000);
                taken.push_back(slot);
            }
        uint8_t* free_slot = room ? Obj_FindFree() : nullptr;
        Tank_Destroy(t);
        if (room) {
            EXPECT_EQ(ek::debris_kind(free_slot), 'D');
            const ek::DebrisRun run = ek::debris_run(free_slot);
            EXPECT_EQ(run.script, kRomTankDebris);
            EXPECT_EQ(run.x, 200);
            EXPECT_EQ(run.y, 100);
            EXPECT_EQ(run.flags & debris::kRunHurts, 0u);
        }
        EXPECT_EQ(s16(t + kObjHealth), 0);
        EXPECT_EQ(s16(t + kObjHitCooldown), 10000);
        EXPECT_EQ(s16(t + kObjSpeedX), 0);
        EXPECT_EQ(s16(t + kObjAccelX), 0);
        EXPECT_EQ(u16(t + kObjStateWord) & 4, 0u);
        EXPECT_EQ(state(t), Tank_Wreck_addr);
        EXPECT_EQ(s16(t + kObjStateDelay), 33);
        EXPECT_EQ(u8(first + kSegFlags), 0u);
        EXPECT_EQ(u8(second + kSegFlags), 0u);
        EXPECT_EQ(u32(rider + kObjSegment), 0u);
        EXPECT_EQ(u32(away + kObjSegment), zn::addr(first));
        EXPECT_EQ(u16(t + kObjKind) & kKindPlatform, 0u);
        for (uint8_t* slot : taken) set16(slot + kObjStateWord, 0);
        if (free_slot) set16(free_slot + kObjStateWord, 0);  // the cluster's slot given back
        for (uint8_t* o : {t, rider, away}) set16(o + kObjStateWord, 0);
    }
}

// The wreck shows its script and holds until the script clears the delay;
// a deactivation first expires the object the tank holds.
TEST_F(Tank, WreckAndDeactivation) {
    uint8_t* t = tank();
    Tank_Wreck(t);
    EXPECT_EQ(u32(t + kObjScript), kRomTankWreckAnim);
    EXPECT_EQ(s16(t + kObjStateDelay), 255);
    EXPECT_EQ(state(t), Tank_Wreck_addr);
    uint8_t* held = zt::object_slot(9);
    zt::GameObject{.cls = kRoot, .x = 10, .y = 10}.place(held);
    set32(t + kTankHeld, zn::addr(held));
    fx.clear();
    Tank_Deactivate(t);
    ASSERT_EQ(fx.calls_to(kExpire).size(), 1u);
    EXPECT_EQ(fx.calls_to(kExpire)[0].args[0], zn::addr(held));
    EXPECT_EQ(fx.order(), (std::vector<uint32_t>{kExpire, kLeave}));
    EXPECT_EQ(u32(t + kTankHeld), 0u);
}

// The walker faces left with 4 hit points and walks at -speed (+speed
// when turned right) with no limits.
TEST_F(Tank, WalkerCreateAndWalk) {
    uint8_t* w = tank(200, 100, 5, 2, 0, kRomWalker);
    EXPECT_TRUE(u8(w + kObjSpriteFlags) & kSpriteFacingLeft);
    EXPECT_EQ(s16(w + kObjHealth), 4);
    EXPECT_EQ(state(w), entry(kRomTankList, 0));
    Walker_WalkRest(w);
    EXPECT_EQ(s16(w + kObjSpeedX), -512);
    EXPECT_EQ(u32(w + kObjScript), kRomWalkerAnim);
    EXPECT_EQ(u16(w + kObjCountdown), 120u);
    EXPECT_EQ(state(w), Walker_WaitNear_addr);
    zn::and8(w + kObjSpriteFlags, ~kSpriteFacingLeft);
    Walker_WalkStep(w);
    EXPECT_EQ(s16(w + kObjSpeedX), 512);
    EXPECT_EQ(s16(w + kObjStateDelay), 120);
    set32(w + kObjX, 0);
    Walker_Move(w, 2);
    EXPECT_EQ(px(w), 4);
}

// In range: box A's left at camera + 384 or its right at camera - 64
// (edges included) starts list $14222A walking; one pixel further it takes
// the next entry of its list.  Waiting while +110 runs.
TEST_F(Tank, WalkerWaitsForTheCamera) {
    struct Case {
        int16_t camera;
        bool in_range;
    };
    // Box A of the walker at x 600: 584 .. 616.
    for (const Case& c : {Case{200, true}, Case{199, false}, Case{680, true}, Case{681, false}}) {
        SCOPED_TRACE(c.camera);
        uint8_t* w = tank(600, 100, 0, 0, 0, kRomWalker);
        set16(g_CameraX, static_cast<uint16_t>(c.camera));
        set16(w + kObjCountdown, 3);
        Walker_WaitInView(w);
        EXPECT_EQ(state(w), Walker_WaitInView_addr);
        set16(w + kObjCountdown, 0);
        Walker_WaitInView(w);
        if (c.in_range) {
            EXPECT_EQ(u32(w + kTankList), kRomWalkerNearList);
            EXPECT_EQ(state(w), entry(kRomWalkerNearList, 0));
            EXPECT_EQ(s16(w + kObjSpeedX), -256);
        } else {
            EXPECT_EQ(u32(w + kTankList), kRomTankList);
            EXPECT_EQ(state(w), entry(kRomTankList, 1));
            EXPECT_EQ(s16(w + kObjSpeedX), 0);
        }
        Obj_Delete(w);
    }
}

// Below camera + 160 it starts its last list, under which a deactivation
// deletes it for good; under the other lists it leaves play through the
// parent.
TEST_F(Tank, WalkerLastListDeletesOnDeactivation) {
    uint8_t* w = tank(300, 100, 0, 0, 0, kRomWalker);
    set16(g_CameraX, 140);
    Walker_WaitNear(w);
    EXPECT_EQ(u32(w + kTankList), kRomTankList);
    fx.clear();
    Walker_Deactivate(w);
    EXPECT_EQ(fx.order(), std::vector<uint32_t>{kLeave});
    EXPECT_NE(u16(w + kObjStateWord), 0u);
    set16(g_CameraX, 141);
    Walker_WaitNear(w);
    EXPECT_EQ(u32(w + kTankList), kRomWalkerLastList);
    EXPECT_EQ(state(w), entry(kRomWalkerLastList, 0));
    fx.clear();
    Walker_Deactivate(w);
    EXPECT_TRUE(fx.calls_to(kLeave).empty());
    EXPECT_EQ(u16(w + kObjStateWord), 0u);
}

}  // namespace
}  // namespace hzt
