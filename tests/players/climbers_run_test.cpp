// Brunok and Mindra play together on a fixture stage (a floor and a wall
// on the left) with the shared player code in their records' other slots:
// 400 frames of scripted pads take Brunok through a jump onto the wall, a
// jump off it, a dive and its bounce, a second jump with a kick off the
// wall and a strong slam with its fronts, and Mindra through her slash
// combo, a slide with its kick and a strike.  Each of those moves is seen,
// and two runs and a run restored from a snapshot taken at frame 200 end
// with the same game memory.
#include <cstring>
#include <set>
#include <vector>

#include "extensions/players34.h"
#include "game/engine/sprite_routines.h"
#include "game/players/player_control_routines.h"
#include "game/players/player_routines.h"
#include "runtime/arena.h"
#include "tests/players/brunok_fixture.h"
#include "tests/support/level_maps.h"
#include "tests/support/pad_script.h"
#include "tests/support/game_memory_copy.h"

namespace bkf {
namespace {

constexpr uint32_t kRunReady = fixture(80);
constexpr uint32_t kFloorStep = fixture(81);
constexpr uint32_t kFloorSegment = 0xFF9600;  // type 5, layer 1
constexpr int32_t kFloorY = 200;
constexpr int32_t kWallX = 40;  // g_Segs record 0: a wall on the left from y 0 to 300
constexpr int kFrames = 400;

// The shared routines in the records' action slots (the Climber's for the
// slots the characters do not fill themselves).
const std::pair<uint32_t, uint32_t> kShared[] = {
    {38, 0x1F1DEC},  {110, 0x1F1D88}, {134, 0x1F2376}, {138, 0x1F241C}, {142, 0x1F0188}, {146, 0x1F01F4},
    {154, 0x1F30DC}, {174, 0x1F3342}, {182, 0x1F2AEA}, {186, 0x1F285A}, {190, 0x1F27EA}, {194, 0x1F28CA},
    {198, 0x1F27EA}, {202, 0x1F285A}, {206, 0x1F28CA}, {210, 0x1F2F0C}, {214, 0x1F2FAC}, {218, 0x1F3044},
    {222, 0x1F2FAC}, {226, 0x1F3044}, {230, 0x1F2FAC}, {234, 0x1F3226}, {238, 0x1F39C4},
};

zt::PadScript pads() {
    zt::PadScript s;
    // Brunok: a jump to the left and B to take the wall; off it with C;
    // Down + B for a dive; another jump with C again for a kick off the
    // wall; A on the ground for the slam; a run to the right.
    s.hold(1, 5, kPadLeft | kPadC).hold(1, 9, kPadLeft).hold(1, 20, kPadLeft | kPadB).hold(1, 22, kPadLeft);
    s.hold(1, 60, 0).hold(1, 70, kPadRight | kPadC).hold(1, 72, kPadRight).hold(1, 95, kPadDown | kPadB).hold(1, 130, 0);
    s.hold(1, 170, kPadLeft | kPadC).hold(1, 174, kPadLeft).hold(1, 186, kPadLeft | kPadC).hold(1, 188, kPadLeft);
    s.hold(1, 230, 0).hold(1, 270, kPadA).hold(1, 272, 0).hold(1, 320, kPadRight).hold(1, 350, 0);
    // Mindra: B twice (the combo), a slide to the right with B for the kick,
    // then A (a strike).
    s.hold(2, 10, kPadB).hold(2, 11, 0).hold(2, 12, kPadB).hold(2, 13, 0);
    s.hold(2, 80, kPadDown).hold(2, 85, kPadDown | kPadRight | kPadC).hold(2, 90, kPadDown | kPadRight | kPadB);
    s.hold(2, 92, kPadDown | kPadRight).hold(2, 130, 0).hold(2, 160, kPadA).hold(2, 162, 0);
    return s;
}

class ClimbersRun : public CharacterTest {
protected:
    void install_run() {
        fx.add(kRunReady, 1, [](const zt::RoutineCall& c) { return call_routine(Player_ChooseAction_addr, c.ptr(0)); });
        fx.add(kFloorStep, 2, [](const zt::RoutineCall& c) {
            floor_step(c.ptr(0));
            return 0u;
        });
        install();
        zt::climber_class().parent(0x1131A0).slot(kClassHit, 0x1F1FEE).slot(kClassHookAfterLook, ctl::kHooks)
            .slot(kSlotJump, 0x1F2306).place(0x11329A);
        const std::vector<std::pair<uint32_t, uint32_t>> brunok = {
            {6, Brunok_Size_addr},         {18, Brunok_Create_addr},        {34, Brunok_AttackHit_addr},
            {86, Brunok_SetPose_addr},     {114, Brunok_FrameExtras_addr},  {126, Brunok_AirPose_addr},
            {130, Brunok_Jump_addr},       {170, Brunok_WallGrab_addr},     {178, Brunok_CrouchStart_addr},
            {186, Brunok_AirSpin_addr},    {190, Brunok_DiveStart_addr},    {214, Brunok_TossStart_addr},
            {222, Brunok_SlamStart_addr}};
        const std::vector<std::pair<uint32_t, uint32_t>> mindra = {
            {6, Mindra_Size_addr},         {18, Mindra_Create_addr},        {34, Mindra_AttackHit_addr},
            {86, Mindra_SetPose_addr},     {114, Mindra_FrameExtras_addr},  {126, Mindra_AirPose_addr},
            {130, 0x1F2306},               {170, Mindra_WallGrab_addr},     {178, Mindra_CrouchStart_addr},
            {198, Mindra_AirDashStart_addr}, {210, Mindra_SlashStart_addr}, {222, Mindra_StrikeOne_addr},
            {226, Mindra_StrikeTwo_addr},  {230, Mindra_EnterSlot222_addr}};
        for (const auto& [cls, own] : {std::pair{kBrunokClass, brunok}, std::pair{kMindraClass, mindra}}) {
            zt::ClassRecord record = zt::climber_class();
            for (const auto& [slot, routine] : kShared) record.slot(slot, routine);
            record.slot(kClassReady, kRunReady).slot(kClassMove, kFloorStep).slot(kClassHookAfterMove, ctl::kHooks);
            record.slot(kClassHookLast, ctl::kHooks);
            for (const auto& [slot, routine] : own) record.slot(slot, routine);
            record.parent(0x11329A).place(cls);
        }
        // The wall, a 1,024 x 256 px map for the fronts' probe (solid at its
        // right end), the floor segment.
        zt::SegmentLevel{.first = zt::SegmentList().wall(zt::kWallRight, kWallX, 0, 300).place(0x237000)}.load();
        zt::PlaneMap fg{32, 8, std::vector<uint16_t>(32 * 8, 0), {}, 0};
        for (int by = 0; by < 8; ++by) fg.entries[by * 32 + 31] = 0x4000;
        zt::install_plane_map(false, fg, 0xFF6000);
        script(kRomMindraSlideAnim, 30);
        script(kRomMindraSlashAnim, 30);
        et::set8(kFloorSegment + kSegTypeByte, 5);
        et::set8(kFloorSegment + kSegLayerByte, 1);
    }

    // The stage: speeds follow the accelerations within their limits; the
    // wall stops a box at x 40 (a contact with g_Segs record 0) unless it
    // moves away from it; an
    // airborne player that reaches y 200 lands on the floor segment.
    static void floor_step(uint8_t* p) {
        const auto clamp = [](int32_t v, int32_t limit) { return v > limit ? limit : v < -limit ? -limit : v; };
        zn::and16(p + kObjStateWord, static_cast<uint16_t>(~0x0080));
        et::set8(p + kObjCollisionMark, kNoIndex);
        const int32_t vx = clamp(s16(p + kObjSpeedX) + s16(p + kObjAccelX), s16(p + kObjMaxSpeedX));
        et::set16(p + kObjSpeedX, static_cast<uint16_t>(vx));
        et::set32(p + kObjX, u32(p + kObjX) + static_cast<uint32_t>(vx));
        const int32_t left = (static_cast<int32_t>(u32(p + kObjX)) >> 8) - 8;
        if (left < kWallX || (left == kWallX && vx <= 0)) {
            et::set32(p + kObjX, (kWallX + 8) << 8);
            et::set16(p + kObjSpeedX, 0);
            zn::or16(p + kObjStateWord, 0x0080);
            et::set8(p + kObjCollisionMark, 0);
        }
        et::set16(p + kObjLastSpeedY, u16(p + kObjSpeedY));
        if (!(u16(p + kObjStateWord) & kStateAirborne)) return;
        const int32_t vy = std::min<int32_t>(s16(p + kObjSpeedY) + s16(p + kObjAccelY), s16(p + kObjMaxSpeedY));
        et::set16(p + kObjSpeedY, static_cast<uint16_t>(vy));
        const int32_t y = static_cast<int32_t>(u32(p + kObjY)) + vy;
        if (y >= kFloorY << 8) {
            et::set32(p + kObjY, kFloorY << 8);
            et::set16(p + kObjSpeedY, 0);
            zn::and16(p + kObjStateWord, static_cast<uint16_t>(~kStateAirborne));
            et::set32(p + kObjSegment, kFloorSegment);
        } else {
            et::set32(p + kObjY, static_cast<uint32_t>(y));
        }
    }

    void start() {
        const std::pair<uint8_t*, int32_t> players[] = {{brunok(1), 110}, {mindra(2), 200}};
        for (const auto& [p, x] : players) {
            et::set32(p + kObjX, static_cast<uint32_t>(x << 8));
            et::set32(p + kObjY, kFloorY << 8);
            et::set16(p + kObjMaxSpeedY, 0x700);
            et::set32(p + kObjSegment, kFloorSegment);
            et::set32(p + kObjStateRoutine, kRunReady);
            et::set16(p + kClimberWord, 0x100);
        }
        et::set16(g_Player1 + kObjHealth, 0x701);  // charged: the slam's fronts run
        zt::set_pads(1, {});
        zt::set_pads(2, {});
    }

    static void frame(const zt::PadScript& script, int f) {
        script.apply(f);
        Spr_BeginFrame();
        for (uint8_t* p : {g_Player1, g_Player2})
            if (obj_in_play(p)) Player_Frame(p);
    }

    using Memory = zt::GameMemoryCopy;
    static Memory save() { return zt::save_game_memory(); }
    static void restore(const Memory& m) { zt::restore_game_memory(m); }
};

TEST_F(ClimbersRun, MovesAndSameMemoryAfterRestore) {
    install_run();
    const zt::PadScript script = pads();
    start();
    const Memory at_start = save();
    Memory at_200;
    std::set<uint32_t> brunok_states, mindra_states, brunok_scripts, mindra_scripts;
    bool fronts = false;
    for (int f = 0; f < kFrames; ++f) {
        if (f == 200) at_200 = save();
        frame(script, f);
        brunok_states.insert(u32(g_Player1 + kObjStateRoutine));
        brunok_scripts.insert(u32(g_Player1 + kObjScript));
        mindra_states.insert(u32(g_Player2 + kObjStateRoutine));
        mindra_scripts.insert(u32(g_Player2 + kObjScript));
        fronts |= (u32(g_Player1 + kPlayerFlags) & (kBFlagWaveLeft | kBFlagWaveRight)) != 0;
    }
    for (uint32_t state : {Brunok_WallHang_addr, Brunok_WallKick_addr, Brunok_Dive_addr, Brunok_SlamRise_addr})
        EXPECT_TRUE(brunok_states.count(state)) << std::hex << state;
    EXPECT_TRUE(brunok_scripts.count(kRomBrunokBounceAnim));
    EXPECT_TRUE(fronts);
    for (uint32_t state : {Mindra_SlashWindow_addr, Mindra_Slide_addr, kEndAction})
        EXPECT_TRUE(mindra_states.count(state)) << std::hex << state;
    EXPECT_TRUE(mindra_scripts.count(kRomMindraSlashTwoAnim));
    EXPECT_TRUE(mindra_scripts.count(kMindraEntryScripts + 16 * kParAnimLow));  // the slide kick
    const std::vector<uint8_t> first(zn::ram_base, zn::ram_base + zn::kRamSize);

    restore(at_200);
    for (int f = 200; f < kFrames; ++f) frame(script, f);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), zn::ram_base));

    restore(at_start);
    for (int f = 0; f < kFrames; ++f) frame(script, f);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), zn::ram_base));
}

}  // namespace
}  // namespace bkf
