// A character made of the shared routines plays: its class record names
// them in its slots, with fixture routines only for what a character
// always brings itself (the ready state that runs the dispatcher, the
// frame setter +86 and the air pose +126).  Two players stand on a fixture
// floor and play 600 frames from scripted pads (walking, a jump and a
// second jump, a slow fall, attacks, a hit and a death); their states at
// key frames match a table made by hand, and two runs and a run restored
// from a snapshot taken at frame 300 end with the same digest.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "extensions/players34.h"
#include "game/players/player_routines.h"
#include "runtime/arena.h"
#include "tests/players/control_fixture.h"
#include "tests/support/game_memory_copy.h"

namespace ctl {
namespace {

constexpr uint32_t kReady = fixture(60);
constexpr uint32_t kShowFrame = fixture(61);
constexpr uint32_t kAirPose = fixture(62);
constexpr uint32_t kFloorStep = fixture(63);
constexpr uint32_t kFloorSegment = 0xFF9400;  // type 5, layer 1
constexpr int32_t kFloorY = 200;
constexpr int kFrames = 600;

// The class record: the shared routines in the action slots.
const std::pair<uint32_t, uint32_t> kSlots[] = {
    {34, 0x1F1FEE},  {38, 0x1F1DEC},  {110, 0x1F1D88}, {130, 0x1F2306}, {134, 0x1F2376}, {138, 0x1F241C},
    {142, 0x1F0188}, {146, 0x1F293A}, {150, 0x1F01F4}, {154, 0x1F30DC}, {170, 0x1F272E}, {174, 0x1F3342},
    {178, 0x1F37F2}, {182, 0x1F2AEA}, {186, 0x1F285A}, {190, 0x1F27EA}, {194, 0x1F28CA}, {198, 0x1F27EA},
    {202, 0x1F285A}, {206, 0x1F28CA}, {210, 0x1F2F0C}, {214, 0x1F2FAC}, {218, 0x1F3044}, {222, 0x1F2FAC},
    {226, 0x1F3044}, {230, 0x1F2FAC}, {234, 0x1F3226}, {238, 0x1F39C4}, {86, kShowFrame},
    {126, kAirPose}, {166, kReady},   {78, kFloorStep}, {162, kHooks}, {114, kHooks},   {118, kHooks},
};

// What the test does to the players besides their pads: a level's slow-fall
// zone, an enemy's hit and a drain that kills player 2.
void level_events(int frame) {
    if (frame == 240) zn::store16(g_FloatFallSpeed, 0x100);
    if (frame == 150) Player_Hurt(g_Player2, g_Player1, 3, 2);
    if (frame == 320) Player_Hurt(g_Player2, nullptr, 3, 8);
}

zt::PadScript pads() {
    zt::PadScript s;
    s.hold(1, 10, kPadRight).hold(1, 50, 0);                               // walk, stop
    s.hold(1, 60, kPadC).hold(1, 66, 0).hold(1, 70, kPadC).hold(1, 74, 0);  // jump, second jump
    s.hold(1, 130, kPadB).hold(1, 132, 0).hold(1, 136, kPadB).hold(1, 138, 0);  // combo and finisher
    s.hold(1, 170, kPadA).hold(1, 172, 0);                                  // a ground attack
    s.hold(1, 200, kPadDown).hold(1, 215, 0);                               // crouch
    s.hold(1, 230, kPadC).hold(1, 250, 0);                                  // a jump into the slow fall
    s.hold(2, 100, kPadB).hold(2, 102, 0);                                  // player 2's combo
    return s;
}

class ScriptedRun : public ControlTest {
protected:
    void install_character() {
        // The ready state runs the dispatcher; the frame setter shows the
        // frame; the air pose shows frame 20 rising, 21 falling.
        fx.add(kReady, 1, [](const zt::RoutineCall& c) { return call_routine(Player_ChooseAction_addr, c.ptr(0)); });
        fx.add(kShowFrame, 2, [](const zt::RoutineCall& c) {
            et::set8(c.ptr(0) + kObjFrame, c.args[1]);
            return 0u;
        });
        fx.add(kAirPose, 1, [](const zt::RoutineCall& c) {
            call_routine(class_routine(c.ptr(0), kClassFrame), c.ptr(0), s16(c.ptr(0) + kObjSpeedY) < 0 ? 20 : 21);
            return 0u;
        });
        // The floor: speeds follow the accelerations within their limits;
        // an airborne player that reaches y = 200 lands on the floor segment.
        fx.add(kFloorStep, 2, [](const zt::RoutineCall& c) {
            uint8_t* p = c.ptr(0);
            const auto clamp = [](int32_t v, int32_t limit) { return v > limit ? limit : v < -limit ? -limit : v; };
            int32_t vx = clamp(s16(p + kObjSpeedX) + s16(p + kObjAccelX), s16(p + kObjMaxSpeedX));
            et::set16(p + kObjSpeedX, static_cast<uint16_t>(vx));
            et::set32(p + kObjX, u32(p + kObjX) + static_cast<uint32_t>(vx));
            et::set16(p + kObjLastSpeedY, u16(p + kObjSpeedY));
            if (!(u16(p + kObjStateWord) & kStateAirborne)) return 0u;
            const int32_t vy = std::min<int32_t>(s16(p + kObjSpeedY) + s16(p + kObjAccelY), s16(p + kObjMaxSpeedY));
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
        zt::ClassRecord cls = zt::character_class();
        for (const auto& [slot, routine] : kSlots) cls.slot(slot, routine);
        cls.place(zt::kKitCharacter);
        et::rom_put(zt::kKitParams + kParHardLandSound, {255});
        // Attacks long enough for a combo's second press.
        for (const auto& [entry, n] : {std::pair{kParAnimCombo, 20}, {kParAnimFinisher, 10}, {kParAnimGround, 10}}) {
            zt::AnimScript script{.flags = 0x02, .step = 1};
            for (int i = 0; i < n; ++i) script.entries.push_back(zt::AnimEntry::frame(static_cast<uint8_t>(entry)));
            script.place(anim_at(entry));
        }
    }

    void start() {
        et::set8(kFloorSegment + kSegTypeByte, 5);
        et::set8(kFloorSegment + kSegLayerByte, 1);
        for (int n : {1, 2}) {
            uint8_t* p = player(n);
            et::set32(p + kObjX, static_cast<uint32_t>((n == 1 ? 100 : 200) << 8));
            et::set32(p + kObjY, kFloorY << 8);
            et::set16(p + kObjKind, kKindNoMapCollision);  // the floor fixture is the level
            et::set16(p + kObjMaxSpeedY, 0x700);
            et::set32(p + kObjSegment, kFloorSegment);
            et::set32(p + kObjStateRoutine, kReady);
        }
        zt::set_pads(1, {});
        zt::set_pads(2, {});
    }

    // One frame: the pads, the level's events, then each player in play.
    void frame(const zt::PadScript& script, int f) {
        script.apply(f);
        level_events(f);
        for (uint8_t* p : {g_Player1, g_Player2})
            if ((u16(p + kObjStateWord) & kStateUse) == kStateInPlay) Player_Frame(p);
    }

    // Game memory: work RAM, the players-3/4 RAM and the routine-cell map.
    using Memory = zt::GameMemoryCopy;
    static Memory save() { return zt::save_game_memory(); }
    static void restore(const Memory& m) { zt::restore_game_memory(m); }
    static uint64_t digest() { return zt::game_ram_digest(); }
};

std::string name_of(uint32_t routine) {
    struct Named {
        uint32_t address;
        const char* name;
    };
    static const Named names[] = {
        {kReady, "ready"},
        {Player_StateStand_addr, "stand"},
        {Player_StateWalk_addr, "walk"},
        {Player_StateDoubleJump_addr, "second jump"},
        {Player_StateCombo_addr, "combo"},
        {Player_ComboFinish_addr, "finisher"},
        {Player_AttackDone_addr, "attack done"},
        {Player_StateCrouch_addr, "crouch"},
        {Player_StateFloatFall_addr, "slow fall"},
        {Player_StateKnockBack_addr, "knock-back"},
        {Player_StateDying_addr, "dying"},
        {Player_DeathDone_addr, "out"},
        {Player_StateHoldPose_addr, "hold pose"},
        {Player_Stop_addr, "stop"},
        {Player_WalkStart_addr, "walk start"},
        {Player_Crouch_addr, "crouch start"},
    };
    for (const Named& n : names)
        if (n.address == routine) return n.name;
    return std::to_string(routine);
}

TEST_F(ScriptedRun, KeyFramesAndDigest) {
    install_character();
    const zt::PadScript script = pads();
    struct Key {
        int frame;
        const char* p1;
        const char* p2;
    };
    // The states after each key frame, made by hand from the script.
    const Key keys[] = {
        {5, "stand", "stand"},            // the ready states chose Player_Stop on frame 0
        {30, "walk", "stand"},            // Right from frame 10
        {55, "stand", "stand"},
        {65, "ready", "stand"},           // jumped on frame 60: the ready state's air control
        {72, "second jump", "stand"},     // C again on frame 70, rising within the bounds
        {110, "ready", "combo"},          // player 2's B on frame 100
        {118, "hold pose", "combo"},      // player 1 landed hard (slot +234)
        {125, "stand", "stand"},
        {133, "combo", "stand"},          // B on frame 130
        {140, "finisher", "stand"},       // B again on 136: waits out the window (6 frames)
        {150, "attack done", "knock-back"},  // the finisher runs from 143; player 2 hit
        {155, "stand", "knock-back"},
        {175, "attack done", "stand"},    // A on frame 170: a single attack
        {210, "crouch", "stand"},         // Down from 200 to 215
        {245, "slow fall", "stand"},      // jumped on 230, the slow fall from 240
        {300, "slow fall", "stand"},
        {322, "slow fall", "dying"},      // player 2 killed on frame 320
        {330, "stand", "dying"},          // player 1 landed on 325
        {536, "stand", "dying"},
        {537, "stand", "out"},            // 217 frames after the death began
        {599, "stand", "out"},
    };
    std::vector<std::array<std::string, 2>> seen(kFrames);
    start();
    const Memory at_start = save();
    Memory at_300;
    for (int f = 0; f < kFrames; ++f) {
        if (f == 300) at_300 = save();
        frame(script, f);
        seen[f] = {name_of(state(g_Player1)), name_of(state(g_Player2))};
    }
    for (const Key& k : keys) {
        EXPECT_EQ(seen[k.frame][0], k.p1) << "player 1, frame " << k.frame;
        EXPECT_EQ(seen[k.frame][1], k.p2) << "player 2, frame " << k.frame;
    }
    const uint64_t first = digest();

    // The second half again from the snapshot, over memory wiped first.
    restore(at_300);
    for (int f = 300; f < kFrames; ++f) frame(script, f);
    EXPECT_EQ(digest(), first);

    // A second run from the start.
    restore(at_start);
    for (int f = 0; f < kFrames; ++f) frame(script, f);
    EXPECT_EQ(digest(), first);
}

}  // namespace
}  // namespace ctl
