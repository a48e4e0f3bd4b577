// Varko and Porvine play a fixture stage with the shared player, control
// and Climber code in their records and the real collision move: a floor,
// a climbable wall at each end of an overhead segment, and a platform.
// Varko climbs the left wall, passes onto the overhead segment, moves hand
// over hand to the right wall and down it, kicks off, dives, lunges and
// leaps; Porvine climbs, hangs and turns, dives, dashes and teleports with
// a full charge.  The states each reaches are checked, and two runs and a
// run restored from a snapshot taken half-way end with the same memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "game/players/player_control_routines.h"
#include "runtime/arena.h"
#include "tests/players/climbers_fixture.h"

namespace vpt {
namespace {

constexpr uint32_t kDispatcher = fixture(61);
constexpr uint32_t kMoveStep = 0x1F4C56;  // Obj_MoveStep
constexpr uint32_t kParamsScript = 0x196410;
constexpr uint32_t kPorvineParamsScript = 0x1A6120;
constexpr int kFrames = 900;
constexpr uint32_t kWaitAnimEnd = 0x004E9A;  // the shared wait state, as the air dash stores it

// The shared routines in the action slots of both records.
constexpr std::pair<uint32_t, uint32_t> kShared[] = {
    {38, 0x1F1DEC},  {110, 0x1F1D88}, {138, 0x1F241C}, {142, 0x1F0188}, {146, 0x1F01F4}, {154, 0x1F30DC},
    {174, 0x1F3342}, {182, 0x1F2AEA}, {186, 0x1F285A}, {202, 0x1F285A}, {206, 0x1F28CA}, {210, 0x1F2F0C},
    {214, 0x1F2FAC}, {218, 0x1F3044}, {226, 0x1F3044}, {234, 0x1F3226}, {238, 0x1F39C4}, {78, kMoveStep},
    {166, kDispatcher}};

class VarkoPorvineRun : public ClimbersTest {
protected:
    // The stage: a floor at y 300 from x 0 to 600, walls from y 180 to 300
    // at x 100 (climbable from its right) and x 260 (from its left), an
    // overhead segment between their tops at y 180, and a platform that
    // may be dropped through at y 250 from x 450 to 550.
    void stage(uint32_t cls) {
        zt::SegmentList list;
        list.floor(0, 300, 600, 300).wall(zt::kWallRight, 100, 180, 300).wall(zt::kWallLeft, 260, 180, 300);
        list.ceiling(100, 180, 260, 180).floor(450, 250, 550, 250, 1);
        load(list);
        // Climbing and hand-over-hand steps of 8 frames.
        for (uint32_t a : {kRomVarkoAnimClimbUp0, kRomVarkoAnimClimbUp1, kRomVarkoAnimClimbDown0,
                           kRomVarkoAnimClimbDown1, kRomVarkoAnimHand0, kRomVarkoAnimHand1})
            put_script(a, 27, 2, 4);
        zt::put_player_class(zt::kKitRoot, {.speed_step = kMoveStep});
        const bool varko = cls == kRomVarkoClass;
        zt::ClassRecord climber = zt::climber_class();
        climber.parent(0x1131A0).slot(34, 0x1F1FEE).slot(130, 0x1F2306).slot(134, 0x1F2376).place(kRomClimberClass);
        zt::ClassRecord r = zt::climber_class();
        for (auto [slot, routine] : kShared) r.slot(slot, routine);
        r.slot(162, ctl::kHooks).slot(118, ctl::kHooks).slot(106, kCreateHook);
        if (varko) {
            r.slot(6, Varko_Size_addr).slot(18, Varko_Create_addr).slot(74, Varko_Update_addr);
            r.slot(86, Varko_SetPose_addr).slot(126, Varko_AirPose_addr).slot(170, Varko_Grab_addr);
            r.slot(34, 0x1F1FEE).slot(114, ctl::kHooks).slot(130, 0x1F2306).slot(134, 0x1F2376);
            r.slot(178, Varko_CrouchStart_addr).slot(190, Varko_DiveStart_addr).slot(194, 0x1F28CA);
            r.slot(198, 0x1F27EA).slot(222, Varko_LungeStart_addr).slot(230, Varko_LeapStart_addr);
        } else {
            r.slot(6, Porvine_Size_addr).slot(18, Porvine_Create_addr);
            r.slot(86, Porvine_SetPose_addr).slot(126, Porvine_AirPose_addr).slot(170, Porvine_Grab_addr);
            r.slot(34, Porvine_AttackHit_addr).slot(114, Porvine_TeleportCharge_addr);
            r.slot(130, Porvine_Jump_addr).slot(134, Porvine_DropThrough_addr).slot(178, 0x1F37F2);
            r.slot(190, Porvine_DiveStart_addr).slot(194, Porvine_AirDash_addr);
            r.slot(198, Porvine_TeleportEnterB_addr).slot(222, Porvine_TeleportEnterA_addr);
            r.slot(230, Porvine_TeleportEnterA_addr);
        }
        r.place(cls);
        // Every animation entry of the shared states names one short script.
        const uint32_t params = varko ? kRomVarkoParams : kRomPorvineParams;
        const uint32_t script = varko ? kParamsScript : kPorvineParamsScript;
        put_script(script, 0);
        zt::PlayerParams pr;
        for (uint32_t i = 0; i < 8; ++i) pr.byte(i, static_cast<uint8_t>(0x10 + i));
        pr.byte(kVarkoParSlash, kSlash).byte(kParSoftLandSound, 31).byte(kParComboWindow, 12);
        pr.byte(kParHoldTime, 6).byte(kParKnockTime, 4).byte(kParHurtFrame, 7).byte(kParAttackSound, kSlashSound);
        pr.byte(kParJumpSound, 33).byte(kParHardLandSound, 255);
        pr.word(kParHeavyGravity, 0x90).word(kParGravity, kGravity).word(kParJumpSpeed, kJumpSpeed);
        pr.word(kParAirLimit, kAirLimit).word(kParAirAccel, 0x20).word(kParDriftSpeed, 0x80);
        pr.word(kParFallLimit, kFallLimit).word(kParStopSpeed, 0x100).word(kParWalkLimit, 0x200);
        pr.word(kParWalkAccel, 0x30).word(kParSlowWalk, 0x80).word(kParIdleChance, 4000);
        for (uint32_t entry : {48, 50, 52, 54, 56, 58, 60, 62, 66, 68, 70, 74, 76, 90, 92})
            pr.word(entry, static_cast<int16_t>(script - params));
        if (varko) pr.word(kVarkoParCrouchAnim, static_cast<int16_t>(kVarkoCrouchScript - params));
        if (!varko) pr.word(kPorvineParDashAnim, static_cast<int16_t>(kPorvineDashScript - params));
        pr.place(params);
    }

    void install() {
        fx.add(kDispatcher, 1, [](const zt::RoutineCall& c) { return call_routine(Player_ChooseAction_addr, c.ptr(0)); });
        ClimbersTest::install();
    }

    // The player made by his create, standing on the floor.
    uint8_t* start(uint32_t cls, int32_t x) {
        uint8_t* p = zt::player_record(1);
        for (uint32_t i = 0; i < kVarkoBytes; ++i) et::set8(p + i, 0);
        et::set32(p + kObjClass, cls);
        call_routine(zn::load32(zn::host(cls + kClassCreate)), p, x << 8, 300 << 8, 0u);
        et::set16(p + kObjStateWord, kStateInPlay);
        et::set16(p + kObjHealth, 0x700);
        et::set16(p + kObjDrawNode, 0xFFFF);
        et::set8(p + kObjParent, kNoIndex);
        et::set8(p + kObjFirstChild, kNoIndex);
        et::set8(p + kObjCollisionMark, kNoIndex);
        et::set16(p + kObjKind, 0);
        Obj_UpdateBoxes(p);
        Seg_Attach(p, seg(0));
        zt::set_pads(1, {});
        zt::set_pads(2, {});
        return p;
    }

    struct Memory {
        std::vector<uint8_t> ram, cells;
    };
    static Memory save() {
        return {{zn::ram_base, zn::ram_base + zn::kRamSize}, {zn::cell_map, zn::cell_map + zn::kRamSize}};
    }
    static void restore(const Memory& m) {
        std::memcpy(zn::ram_base, m.ram.data(), m.ram.size());
        std::memcpy(zn::cell_map, m.cells.data(), m.cells.size());
    }
    static std::vector<uint8_t> ram() { return {zn::ram_base, zn::ram_base + zn::kRamSize}; }

    // Runs the script from frame `from` on; the states seen, in order of
    // first appearance.
    std::vector<uint32_t> run(uint8_t* p, const zt::PadScript& script, int from, int to, Memory* half = nullptr) {
        std::vector<uint32_t> seen;
        std::set<uint32_t> known;
        for (int f = from; f < to; ++f) {
            if (half && f == kFrames / 2) *half = save();
            script.apply(f);
            frame(p);
            if (known.insert(state(p)).second) seen.push_back(state(p));
        }
        return seen;
    }

    // The whole script three times: twice from the start, once from the
    // snapshot half-way; the memory must end the same.
    std::vector<uint32_t> check_runs(uint32_t cls, int32_t x, const zt::PadScript& script) {
        uint8_t* p = start(cls, x);
        const Memory at_start = save();
        Memory half;
        const std::vector<uint32_t> seen = run(p, script, 0, kFrames, &half);
        const std::vector<uint8_t> first = ram();
        restore(half);
        run(p, script, kFrames / 2, kFrames);
        EXPECT_TRUE(ram() == first) << "the run restored half-way ends differently";
        restore(at_start);
        run(p, script, 0, kFrames);
        EXPECT_TRUE(ram() == first) << "a second run ends differently";
        return seen;
    }

    static bool reached(const std::vector<uint32_t>& seen, uint32_t routine) {
        return std::find(seen.begin(), seen.end(), routine) != seen.end();
    }
};

TEST_F(VarkoPorvineRun, Varko) {
    stage(kRomVarkoClass);
    install();
    zt::PadScript s;
    s.hold(1, 10, kPadLeft).hold(1, 40, kPadLeft | kPadC).hold(1, 46, kPadLeft | kPadB).hold(1, 48, 0);  // grab the wall
    s.hold(1, 60, kPadUp).hold(1, 200, kPadRight).hold(1, 400, kPadDown).hold(1, 440, 0);  // up, across, down
    s.hold(1, 450, kPadC).hold(1, 455, 0);                                              // kick off
    s.hold(1, 520, kPadC).hold(1, 530, kPadDown | kPadB).hold(1, 560, 0);               // jump, dive
    s.hold(1, 600, kPadA).hold(1, 602, 0).hold(1, 700, kPadA | kPadUp).hold(1, 702, 0);  // lunge, leap
    const std::vector<uint32_t> seen = check_runs(kRomVarkoClass, 160, s);
    for (uint32_t routine : {Varko_WallHang_addr, Varko_ClimbStep_addr, Varko_BarTurn_addr, Varko_BarMove_addr,
                             Varko_BarHang_addr, Varko_WallSettle_addr, Varko_Dive_addr, Varko_Lunge_addr,
                             Varko_Leap_addr})
        EXPECT_TRUE(reached(seen, routine)) << std::hex << routine;
}

TEST_F(VarkoPorvineRun, Porvine) {
    stage(kRomPorvineClass);
    install();
    zt::PadScript s;
    s.hold(1, 10, kPadLeft).hold(1, 40, kPadLeft | kPadC).hold(1, 46, kPadLeft | kPadB).hold(1, 48, 0);  // grab the wall
    s.hold(1, 60, kPadUp).hold(1, 200, kPadRight).hold(1, 260, kPadLeft).hold(1, 300, kPadRight);  // up, across, turn
    s.hold(1, 420, kPadDown).hold(1, 450, kPadUp).hold(1, 460, 0);  // down the right wall head-down, turn over
    s.hold(1, 480, kPadC).hold(1, 485, 0);                          // kick off
    s.hold(1, 560, kPadC).hold(1, 570, kPadDown | kPadB).hold(1, 600, 0);          // jump, dive
    s.hold(1, 640, kPadC).hold(1, 650, kPadB).hold(1, 652, 0);                     // jump, dash
    s.hold(1, 720, kPadA).hold(1, 760, kPadA | kPadLeft).hold(1, 762, kPadLeft).hold(1, 800, 0);  // charge, teleport
    const std::vector<uint32_t> seen = check_runs(kRomPorvineClass, 160, s);
    for (uint32_t routine : {Porvine_WallHang_addr, Porvine_WallFlip_addr, Porvine_WallToBar_addr,
                             Porvine_BarHang_addr, Porvine_BarTurn_addr, Porvine_BarToWall_addr, Porvine_Dive_addr,
                             kWaitAnimEnd,
                             Porvine_TeleportTravel_addr, Porvine_TeleportEnd_addr})
        EXPECT_TRUE(reached(seen, routine)) << std::hex << routine;
}

}  // namespace
}  // namespace vpt
