// Ferrox plays with the real shared player code: his class record names
// his own routines and the shared ones, with fixture routines only for the
// ready state (which runs the dispatcher), the airborne-A slots (back to
// the ready state through his air control), the floor and the hooks.  One
// player on a fixture floor plays 400 frames from scripted pads: a walk, a
// jump into a hover, air shots in two directions, the hover ended, a ground
// aim and shot, a low shot and a bomb held out and burst among fixture
// enemies.  What each part does is checked from the frames' states, and two
// runs and a run restored from a snapshot taken at frame 200 end with the
// same game memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "extensions/players34.h"
#include "game/players/player_control_routines.h"
#include "game/players/player_routines.h"
#include "runtime/arena.h"
#include "tests/players/ferrox_fixture.h"
#include "tests/support/game_memory_copy.h"

namespace fxt {
namespace {

constexpr uint32_t kReady = fixture(50);
constexpr uint32_t kAirA = fixture(51);
constexpr uint32_t kFloorStep = fixture(52);
constexpr uint32_t kFloorSegment = 0xFF9400;  // type 5, layer 1
constexpr int32_t kFloorY = 300;
constexpr int kFrames = 400;

zt::PadScript pads() {
    zt::PadScript s;
    s.hold(1, 10, kPadRight).hold(1, 30, 0);                                 // walk
    s.hold(1, 40, kPadC).hold(1, 44, 0);                                     // jump
    s.hold(1, 50, kPadA).hold(1, 52, 0);                                     // hover
    s.hold(1, 60, kPadB).hold(1, 62, 0);                                     // air shot forward
    s.hold(1, 80, kPadB | kPadUp).hold(1, 82, 0);                            // air shot up
    s.hold(1, 100, kPadA).hold(1, 102, 0);                                   // hover ends
    s.hold(1, 150, kPadB | kPadUp | kPadRight).hold(1, 165, kPadUp | kPadRight).hold(1, 166, 0);  // ground aim
    s.hold(1, 200, kPadB | kPadDown).hold(1, 206, kPadDown).hold(1, 215, 0);  // low shot
    s.hold(1, 240, kPadA).hold(1, 262, 0);                                   // bomb held out
    return s;
}

class FerroxRun : public FerroxTest {
protected:
    void install_character() {
        fx.add(kReady, 1, [](const zt::RoutineCall& c) { return call_routine(Player_ChooseAction_addr, c.ptr(0)); });
        fx.add(kAirA, 1, [](const zt::RoutineCall& c) {
            et::set32(c.ptr(0) + kObjStateRoutine, kReady);
            return call_routine(class_routine(c.ptr(0), kSlotAirControl), c.ptr(0));
        });
        // The floor: speeds follow the accelerations within their limits;
        // an airborne player that reaches the floor lands on its segment.
        fx.add(kFloorStep, 2, [](const zt::RoutineCall& c) {
            uint8_t* p = c.ptr(0);
            const auto clamp = [](int32_t v, int32_t limit) { return v > limit ? limit : v < -limit ? -limit : v; };
            const int32_t vx = clamp(s16(p + kObjSpeedX) + s16(p + kObjAccelX), s16(p + kObjMaxSpeedX));
            et::set16(p + kObjSpeedX, static_cast<uint16_t>(vx));
            et::set32(p + kObjX, u32(p + kObjX) + static_cast<uint32_t>(vx));
            et::set16(p + kObjLastSpeedY, u16(p + kObjSpeedY));
            if (!(u16(p + kObjStateWord) & kStateAirborne)) return 0u;
            const int32_t vy = clamp(s16(p + kObjSpeedY) + s16(p + kObjAccelY), s16(p + kObjMaxSpeedY));
            et::set16(p + kObjSpeedY, static_cast<uint16_t>(vy));
            const int32_t y = static_cast<int32_t>(u32(p + kObjY)) + vy;
            if (y >= kFloorY << 8) {
                et::set32(p + kObjY, kFloorY << 8);
                et::set16(p + kObjSpeedY, 0);
                zn::and16(p + kObjStateWord, ~kStateAirborne & 0xFFFF);
                et::set32(p + kObjSegment, kFloorSegment);
            } else {
                et::set32(p + kObjY, static_cast<uint32_t>(y));
            }
            return 0u;
        });
        install();
        const std::pair<uint32_t, uint32_t> slots[] = {
            {6, Ferrox_Size_addr},          {34, 0x1F1FEE},                 {38, Ferrox_Hurt_addr},
            {86, Ferrox_SetPose_addr},      {110, 0x1F1D88},                {126, Ferrox_AirPose_addr},
            {130, 0x1F2306},                {134, 0x1F2376},                {138, Ferrox_AirControl_addr},
            {142, 0x1F0188},                {146, 0x1F293A},                {150, 0x1F01F4},
            {154, 0x1F30DC},                {170, 0x1F272E},                {174, 0x1F3342},
            {178, 0x1F37F2},                {182, 0x1F2AEA},                {186, Ferrox_AirFireUp_addr},
            {190, Ferrox_AirFireDown_addr}, {194, Ferrox_AirFire_addr},     {198, kAirA},
            {202, kAirA},                   {206, kAirA},                   {210, Ferrox_GroundFire1_addr},
            {214, Ferrox_GroundFire2_addr}, {218, Ferrox_CrouchFire_addr},  {222, Ferrox_BombFire_addr},
            {226, Ferrox_BombFireLow_addr}, {230, Ferrox_BombFireUp_addr},  {234, 0x1F3226},
            {238, 0x1F39C4},                {166, kReady},                  {78, kFloorStep},
            {162, ctl::kHooks},             {114, ctl::kHooks},             {118, ctl::kHooks},
            {106, kCreateHook}};
        zt::ClassRecord cls = zt::character_class();
        for (const auto& [slot, routine] : slots) cls.slot(slot, routine);
        cls.place(kRomFerroxClass);
        et::rom_put(kRomFerroxParams + kParHardLandSound, {255});
    }

    void start() {
        et::set8(kFloorSegment + kSegTypeByte, 5);
        et::set8(kFloorSegment + kSegLayerByte, 1);
        uint8_t* f = ferrox(1);
        et::set32(f + kObjX, 60 << 8);
        et::set32(f + kObjY, kFloorY << 8);
        et::set16(f + kObjKind, kKindNoMapCollision);  // the floor fixture is the level
        et::set16(f + kObjMaxSpeedY, 0x700);
        et::set32(f + kObjSegment, kFloorSegment);
        et::set32(f + kObjStateRoutine, kReady);
        zt::set_pads(1, {});
        zt::set_pads(2, {});
        // Fixture enemies ahead of him, above the low shot's line, some within
        // the bomb's reach.
        for (uint32_t i = 0; i < 6; ++i)
            victim(3 + i, static_cast<int16_t>(180 + 40 * i), static_cast<int16_t>(kFloorY - 80 - 20 * (i % 2)), 24, 24);
    }

    static void frame(const zt::PadScript& script, int f) {
        script.apply(f);
        if (active(g_Player1)) Player_Frame(g_Player1);
        weapons_frame();
    }

    using Memory = zt::GameMemoryCopy;
    static Memory save() { return zt::save_game_memory(); }
    static void restore(const Memory& m) { zt::restore_game_memory(m); }
    static uint64_t digest() { return zt::game_ram_digest(); }
};

TEST_F(FerroxRun, MovesShotsAndBombReplayTheSame) {
    install_character();
    const zt::PadScript script = pads();
    start();
    struct Seen {
        uint32_t state, script;
        bool airborne, glob;
        uint8_t bomb_phase;
        bool bomb;
        uint8_t aim;
    };
    std::vector<Seen> seen(kFrames);
    const Memory at_start = save();
    Memory at_200;
    for (int f = 0; f < kFrames; ++f) {
        if (f == 200) at_200 = save();
        frame(script, f);
        uint8_t* p = g_Player1;
        seen[f] = {u32(p + kObjStateRoutine), u32(p + kObjScript), (u16(p + kObjStateWord) & kStateAirborne) != 0,
                   active(glob()),           static_cast<uint8_t>(u8(bomb() + kBombPhase)), active(bomb()),
                   static_cast<uint8_t>(u16(p + kFerroxAim))};
    }
    const uint64_t first = digest();

    const auto any_of = [&](int from, int to, auto pred) {
        for (int f = from; f < to; ++f)
            if (pred(seen[f])) return true;
        return false;
    };
    // The hover from the A press on frame 50 until the A press on 100.
    EXPECT_TRUE(any_of(50, 60, [](const Seen& s) { return s.airborne && s.script == kRomFerroxHover; }));
    EXPECT_TRUE(any_of(95, 100, [](const Seen& s) { return s.script == kRomFerroxHover; }));
    EXPECT_FALSE(any_of(103, 110, [](const Seen& s) { return s.script == kRomFerroxHover; }));
    // Air shots: forward (7), then up (5), each a glob.
    EXPECT_TRUE(any_of(60, 70, [](const Seen& s) { return s.state == Ferrox_AirShot_addr && s.aim == 7; }));
    EXPECT_TRUE(any_of(60, 80, [](const Seen& s) { return s.glob; }));
    EXPECT_TRUE(any_of(80, 90, [](const Seen& s) { return s.state == Ferrox_AirShot_addr && s.aim == 5; }));
    // Landed by frame 140; the ground aim held, fired up-diagonally.
    EXPECT_FALSE(seen[140].airborne);
    EXPECT_TRUE(any_of(150, 165, [](const Seen& s) { return s.state == Ferrox_GroundAimHold_addr; }));
    EXPECT_TRUE(any_of(165, 180, [](const Seen& s) { return s.state == 0x004ECA && s.aim == 6 && s.glob; }));
    // The low shot.
    EXPECT_TRUE(any_of(200, 206, [](const Seen& s) { return s.state == Ferrox_CrouchAimHold_addr; }));
    EXPECT_TRUE(any_of(206, 220, [](const Seen& s) { return s.state == 0x004ED2 && s.glob; }));
    // The bomb held out while A is held, then gathering, bursting, gone.
    EXPECT_TRUE(any_of(245, 262, [](const Seen& s) { return s.state == Ferrox_BombHold_addr && s.bomb; }));
    EXPECT_TRUE(any_of(262, 300, [](const Seen& s) { return s.bomb && s.bomb_phase == kPhaseGathering; }));
    EXPECT_TRUE(any_of(262, 400, [](const Seen& s) { return s.bomb && s.bomb_phase == kPhaseBursting; }));
    EXPECT_FALSE(seen[kFrames - 1].bomb);
    EXPECT_FALSE(fx.calls_to(kBombHit).empty());

    // The second half again from the snapshot, over memory wiped first.
    restore(at_200);
    for (int f = 200; f < kFrames; ++f) frame(script, f);
    EXPECT_EQ(digest(), first);

    // A second run from the start.
    restore(at_start);
    for (int f = 0; f < kFrames; ++f) frame(script, f);
    EXPECT_EQ(digest(), first);
}

}  // namespace
}  // namespace fxt
