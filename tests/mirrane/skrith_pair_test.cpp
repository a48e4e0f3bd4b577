// The claw pair after the boss: the music cue (or the mute), the entry into
// the view, the stage drag, the walk to the gate column with its stops, the
// wait for the players and the hand-over to the passive claw without a copy
// (the fixture's players are of no character: no copy is made).
#include "game/engine/frame_data.h"
#include "game/kit/camera_record.h"
#include "game/kit/scopes.h"
#include "machine/machine_block.h"
#include "tests/mirrane/skrith_fixture.h"

namespace skt {
namespace {

constexpr uint32_t kPan = fixture(10);  // the camera routine at the ROM long $1F4996

class SkrithPair : public SkrithTest {
protected:
    void SetUp() override {
        SkrithTest::SetUp();
        fx.add(kPan, 7, [](const zt::RoutineCall& c) {
            calls.push_back({kPan, c.args, 0});
            return 0u;
        });
        fx.install();
        et::rom_put_words(kRomCamPanRoutine, {static_cast<uint16_t>(kPan >> 16), static_cast<uint16_t>(kPan)});
        set32(g_Camera, zt::kKitCameraObject);
        machine.z80_ram[kZ80DriverStatus + 19] = 0;
        set8(g_SndMute, 0);
    }
    // A pair as the defeat spawns it, in play.
    static uint8_t* pair() {
        uint8_t* rec = zn::host(0xFF9400);
        for (int i = 0; i < 16; ++i) set8(rec + i, 0);
        set16(rec + kPlaceX, 1700), set16(rec + kPlaceY, 1632);
        uint8_t* d = SkrithClaw_Spawn(rec, 1);
        uint8_t* p = zn::load_ptr(d + kClawPartner);
        for (uint8_t* c : {p, d}) zn::and16(c + kObjStateWord, static_cast<uint16_t>(~kStateOutOfPlay));
        return d;
    }
    static uint32_t state(const uint8_t* c) { return u32(c + kObjStateRoutine); }
};

// The claws stand at camera x + 418 and + 98 until the driver's byte 19 is
// set, or at once with the sound muted.
TEST_F(SkrithPair, CueWaitsForTheMusicUnlessMuted) {
    uint8_t* d = pair();
    uint8_t* p = zn::load_ptr(d + kClawPartner);
    set16(g_CameraX, 1000);
    set32(d + kObjStateRoutine, SkrithClaw_StateCue_addr);
    EXPECT_EQ(SkrithClaw_StateCue(d), 0u);
    EXPECT_EQ(state(d), SkrithClaw_StateCue_addr);
    EXPECT_EQ(u32(d + kObjX), 1418u << 8);
    EXPECT_EQ(u32(p + kObjX), 1098u << 8);
    machine.z80_ram[kZ80DriverStatus + 19] = 1;
    SkrithClaw_StateCue(d);
    EXPECT_EQ(state(d), SkrithClaw_StateEnterView_addr);
    machine.z80_ram[kZ80DriverStatus + 19] = 0;
    set8(g_SndMute, 1);
    set32(d + kObjStateRoutine, SkrithClaw_StateCue_addr);
    SkrithClaw_StateCue(d);
    EXPECT_EQ(state(d), SkrithClaw_StateEnterView_addr);
}

// Entering: +-832 until inside camera x + 48 ... + 324, then hooks 23
// ($00163A) and 26 ($001632), and the drag in mode 1 for 80 frames and
// until the stride takes the end of the scroll; then hook 23 goes.
TEST_F(SkrithPair, EntersTheViewAndDragsTheStage) {
    uint8_t* d = pair();
    set16(g_CameraX, 1000);
    struct Case {
        int x;
        int16_t speed;
        bool inside;
    };
    for (const Case& c : {Case{1047, 832, false}, Case{1048, 0, true}, Case{1324, 0, true}, Case{1325, -832, false}}) {
        SCOPED_TRACE(c.x);
        set32(d + kObjX, c.x << 8);
        set16(d + kClawSpeed, 5);
        set32(d + kObjStateRoutine, SkrithClaw_StateEnterView_addr);
        SkrithClaw_StateEnterView(d);
        EXPECT_EQ(s16(d + kClawSpeed), c.inside ? 0 : c.speed);
        EXPECT_EQ(state(d), c.inside ? SkrithClaw_StateScrollStart_addr : SkrithClaw_StateEnterView_addr);
    }
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 23), 0x00163Au);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 26), 0x001632u);
    SkrithClaw_StateScrollStart(d);
    EXPECT_EQ(s16(d + kClawSpeed), -832);
    EXPECT_EQ(u8(d + kClawMode), 1u);
    EXPECT_EQ(u16(d + kObjCountdown), 80u);
    SkrithClaw_StateScroll(d);
    EXPECT_EQ(u8(d + kClawWatchEnd), 0u);  // not before the 80 frames
    set16(d + kObjCountdown, 0);
    SkrithClaw_StateScroll(d);
    EXPECT_EQ(u8(d + kClawWatchEnd), 1u);
    EXPECT_EQ(state(d), SkrithClaw_StateScroll_addr);
    set8(d + kClawMode, 0);  // the stride took the end of the scroll
    SkrithClaw_StateScroll(d);
    EXPECT_EQ(state(d), SkrithClaw_StateWalkTo_addr);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 23), 0u);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 26), 0x001632u);
}

// The walk to x 1726: 1721 and 1731 stop, 1720 strides right, 1732 left.
TEST_F(SkrithPair, WalksToTheGateColumn) {
    uint8_t* d = pair();
    struct Case {
        int x;
        int16_t speed;
        bool stops;
    };
    for (const Case& c : {Case{1720, 832, false}, Case{1721, 0, true}, Case{1731, 0, true}, Case{1732, -832, false}}) {
        SCOPED_TRACE(c.x);
        set32(d + kObjX, c.x << 8);
        set16(d + kClawSpeed, 5);
        set32(d + kObjStateRoutine, SkrithClaw_StateWalkTo_addr);
        SkrithClaw_StateWalkTo(d);
        EXPECT_EQ(s16(d + kClawSpeed), c.stops ? 0 : c.speed);
        EXPECT_EQ(state(d), c.stops ? SkrithClaw_StateBecomeCopy_addr : SkrithClaw_StateWalkTo_addr);
    }
}

// The driving claw waits while a player in play (3 and 4 included) has its
// box A centre beyond 1822; then it clears hooks 21 and 26, stops both
// claws and the shake, calls the camera routine once with (camera, 1514,
// 1440, 2, 2, 1, 1), counts the copy it cannot make as a wave kill, hands
// its state to the passive claw and expires.  The passive claw waits for a
// maker kill, then counts one more and expires too.
TEST_F(SkrithPair, BecomesCopiesOnceThePlayersAreBack) {
    uint8_t* d = pair();
    uint8_t* p = zn::load_ptr(d + kClawPartner);
    set32(d + kObjX, 1726 << 8);
    set16(d + kClawSpeed, 832), set16(p + kClawSpeed, 832);
    set32(d + kClawMotion, SkrithClaw_Stride_addr), set32(p + kClawMotion, SkrithClaw_Stride_addr);
    set32(g_SegTypeHooks + 4 * 21, 0x1234), set32(g_SegTypeHooks + 4 * 26, 0x1632);
    set32(g_CamShake, kRomShakeJolt);
    set16(g_MirraneWaveKills, 0), set16(g_MirraneMakerKills, 0);
    opt_players = 3;
    player(1, 1800, 200);
    player(2, 1800, 200, 0, 0);
    uint8_t* p3 = zt::place_player(3, {.object = {.cls = kPlayerClass, .state = 0x9000, .box_a = {0, 1815, 0, 1831}}});
    set32(d + kObjStateRoutine, SkrithClaw_StateBecomeCopy_addr);
    SkrithClaw_StateBecomeCopy(d);
    EXPECT_EQ(state(d), SkrithClaw_StateBecomeCopy_addr);  // player 3's centre 1823
    EXPECT_TRUE(calls.empty());
    set16(p3 + kObjBoxA + kBoxRight, 1829);  // centre 1822: back
    SkrithClaw_StateBecomeCopy(d);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{zt::kKitCameraObject & 0xFFFFFF, 1514, 1440, 2, 2, 1, 1}));
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 21), 0u);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 26), 0u);
    EXPECT_EQ(u32(g_CamShake), 0u);
    EXPECT_EQ(u16(p + kClawSpeed), 0u);
    EXPECT_EQ(u32(p + kClawMotion), 0u);
    EXPECT_EQ(u16(g_MirraneWaveKills), 1u);
    EXPECT_EQ(state(p), SkrithClaw_StateBecomeCopy_addr);
    EXPECT_EQ(u32(d + kClawPartner), 0u);
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(d) & 0xFFFFFF}));
    // The passive claw.
    SkrithClaw_StateBecomeCopy(p);
    EXPECT_EQ(umt::expired.size(), 1u);
    EXPECT_EQ(u16(g_MirraneWaveKills), 1u);
    set16(g_MirraneMakerKills, 1);
    SkrithClaw_StateBecomeCopy(p);
    EXPECT_EQ(u16(g_MirraneWaveKills), 2u);
    EXPECT_EQ(umt::expired.size(), 2u);
    EXPECT_EQ(calls.size(), 1u);  // the camera routine once
}

// The gate wait reads players 3 and 4 (up to opt_players) each inside its
// own context: with no extra player's context in, nothing stays entered
// and player 2's variables come back as they were; with player 4's context
// in, player 3 is read without a switch (entering it there would end the
// program) and 4's context is left as it was.
TEST_F(SkrithPair, GateWaitReadsPlayers3And4InTheirContexts) {
    player(1, 1800, 200);
    player(2, 1800, 200);
    uint8_t* p3 = zt::place_player(3, {.object = {.cls = kPlayerClass, .state = 0x9000, .box_a = {0, 1790, 0, 1810}}});
    uint8_t* p4 = zt::place_player(4, {.object = {.cls = kPlayerClass, .state = 0x9000, .box_a = {0, 1790, 0, 1810}}});
    set16(g_P2Health, 0x1234);
    struct Case {
        int players;
        uint8_t* beyond;  // moved past 1822
        uint16_t context_in;  // an extra player's context the claw runs in
        bool waits;
    };
    const Case cases[] = {
        {4, p3, 0, true}, {4, p4, 0, true}, {3, p4, 0, false}, {4, p3, 4, true}, {4, p4, 4, true}, {4, nullptr, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " " << (c.beyond == p3 ? 3 : c.beyond == p4 ? 4 : 0) << " in "
                                        << c.context_in);
        opt_players = c.players;
        for (uint8_t* p : {p3, p4}) set16(p + kObjBoxA + kBoxRight, p == c.beyond ? 1860 : 1810);
        uint8_t* d = pair();  // a claw that stops waiting hands over and expires
        set32(d + kObjX, 1726 << 8);
        set32(d + kObjStateRoutine, SkrithClaw_StateBecomeCopy_addr);
        if (c.context_in) P34_Enter(c.context_in);
        SkrithClaw_StateBecomeCopy(d);
        EXPECT_EQ(kit::p34_active_player(), c.context_in);
        if (c.context_in) P34_Leave(c.context_in);
        EXPECT_EQ(kit::p34_active_player(), 0u);
        EXPECT_EQ(u16(g_P2Health), 0x1234u);
        EXPECT_EQ(calls_to(kPan).size(), c.waits ? 0u : 1u);
        calls.clear();
    }
}

}  // namespace
}  // namespace skt
