// The warp mark and the stage warp: the mark's spawn record, the warp's
// search for its mark, the trigger (a climbing player anywhere blocks it, a
// carried one does not trigger it, the box is the warp's position +-10), a
// warp without a mark that never triggers, and the warp's steps around its
// two fades: the players moved beside the mark, the camera's pan, the
// pause handler parked, the hold, the arrival's region and restarts, the
// handler back.  The fades' frame waits are the stub's.
#include "game/kit/scopes.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/players/player_data.h"
#include "tests/mirrane/objects_fixture.h"

namespace {
namespace stage_warp_test {

using namespace mot;

inline constexpr uint32_t kSpawnAt = 0xFF7800;  // the level's spawn records
inline constexpr uint32_t kFgMap = 0x2B0000;
inline constexpr int16_t kWarpX = 400, kWarpY = kFloorY - 16;
inline constexpr int16_t kMarkX = 1000, kMarkY = 300;

class StageWarp : public MirraneObjectsTest {
protected:
    void SetUp() override {
        MirraneObjectsTest::SetUp();
        // Spawn records: a crawler's with id 5, a mark with id 4, two marks
        // with id 5 (the first is the destination).
        const std::vector<std::pair<uint32_t, uint32_t>> records = {
            {kRomCrawlerClass, placement(1, 0, 0, {5})},
            {kRomWarpMarkClass, placement(2, 0, 0, {4})},
            {kRomWarpMarkClass, placement(3, kMarkX, kMarkY, {5, -20, -8, 0, 1})},
            {kRomWarpMarkClass, placement(4, 0, 0, {5})}};
        for (size_t i = 0; i < records.size(); ++i) {
            set32(kSpawnAt + kSpawnRecordBytes * i + kSpawnClass, records[i].first);
            set32(kSpawnAt + kSpawnRecordBytes * i + kSpawnPlacement, records[i].second);
        }
        set32(g_SpawnRecs, kSpawnAt);
        set16(g_SpawnRecCount, static_cast<uint16_t>(records.size()));
        et::rom_put_words(kFgMap, {0, 100, 60});
        set32(g_LevelFgMap, kFgMap);
        zt::ClassRecord()
            .slot(kClassTakeDamage, kHurt)
            .slot(kPlayerClassArrive, kArrive)
            .slot(kPlayerClassReady, kReady)
            .place(kRomBrunokClass);
    }
    uint8_t* warp(int16_t id = 5) { return make(kRomStageWarpClass, 6, placement(0, kWarpX, kWarpY, {id})); }
    // Player n with box A's right edge `gap` px left of the warp's x - 10.
    static uint8_t* left_of_warp(int n, int gap, uint16_t state = kStateInPlay) {
        return player(n, kWarpX - 10 - 16 - gap, kWarpY, state);
    }
};

TEST_F(StageWarp, MarkRecordIsSetUpByItsParentAndItsFlagsCleared) {
    kit::StackRecord record(kSpawnRecordBytes);
    uint8_t* spawn = record.host();
    set8(spawn + kSpawnFlags, 0xFF);
    const uint32_t p = placement(5, 77, 88);
    WarpMark_SetupRecord(spawn, zn::host(p));
    EXPECT_EQ(u8(spawn + kSpawnFlags), 0u);
    EXPECT_EQ(u32(spawn + kSpawnPlacement), p);
    EXPECT_EQ(s16(spawn + kSpawnX), 77);
}

TEST_F(StageWarp, CreateFindsTheFirstMarkWithItsId) {
    const uint8_t* w = warp();
    EXPECT_EQ(u16(w + kWarpId), 5u);
    EXPECT_EQ(u32(w + kWarpMark), kPlacements + 16 * 3);
    EXPECT_EQ(u16(w + kObjKind) & kWarpKind, kWarpKind);
    EXPECT_EQ(state(w), StageWarp_StateStart_addr);
    EXPECT_EQ(u32(warp(9) + kWarpMark), 0u);
}

// The box is the warp's position +-10; a carried player does not trigger
// it; a climbing player in play blocks it even while another touches it
// (one out of play does not); a warp without a mark never triggers.
TEST_F(StageWarp, TriggerNeedsAPlayerInItsBoxAndNobodyClimbing) {
    player(2, 3000, kFloorY);
    const struct {
        const char* what;
        int gap;
        uint16_t state;
        bool triggers;
    } cases[] = {{"touching", 0, kStateInPlay, true},
                 {"one px off", 1, kStateInPlay, false},
                 {"carried", 0, kStateInPlay | kStateCarried, false}};
    for (const auto& k : cases) {
        uint8_t* w = warp();
        set32(w + kObjStateRoutine, StageWarp_StateWait_addr);
        left_of_warp(1, k.gap, k.state);
        enter(w, StageWarp_StateWait_addr);
        EXPECT_EQ(state(w), k.triggers ? StageWarp_StateWarp_addr : StageWarp_StateWait_addr) << k.what;
        EXPECT_EQ((u16(w + kObjKind) & kWarpBusy) != 0, k.triggers) << k.what;
    }
    // Player 1 carried, player 2 touching: the warp goes.
    uint8_t* w = warp();
    left_of_warp(1, 0, kStateInPlay | kStateCarried);
    left_of_warp(2, 0);
    enter(w, StageWarp_StateWait_addr);
    EXPECT_EQ(state(w), StageWarp_StateWarp_addr);
    // Player 2 climbing far away holds it; out of play it does not.
    for (const auto& [in_play, triggers] : std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}) {
        w = warp();
        left_of_warp(1, 0);
        uint8_t* p2 = player(2, 3000, kFloorY, in_play ? kStateInPlay : kStateOutOfPlay);
        set32(p2 + kObjClass, kRomBrunokClass);
        set16(p2 + kClimberWord, 1);
        enter(w, StageWarp_StateWait_addr);
        EXPECT_EQ(state(w), triggers ? StageWarp_StateWarp_addr : StageWarp_StateWait_addr) << in_play;
    }
    // No mark of its id: it waits on.
    player(2, 3000, kFloorY);
    w = warp(9);
    left_of_warp(1, 0);
    enter(w, StageWarp_StateWait_addr);
    EXPECT_EQ(state(w), StageWarp_StateWait_addr);
}

// The warp moves the players in play beside the mark (2, 3, 4 at 16, 32,
// 48 px to the side of dx's sign; player 2, carried, as well), stops them
// with hurt timers 60, pans the camera there, sets the scene flag and parks
// Start before the screen fades out; holds 30 frames; at the arrival the falling camera (mark word
// +14), the region of its id, hurt timers 10, class +134 and the default
// state for each player in play, before the fade in; once the fade has
// ended the flag and the level's pause handler come back.
TEST_F(StageWarp, WarpMovesThePlayersAroundTheFades) {
    opt_players = 4;
    left_of_warp(1, 0);
    uint8_t* p2 = player(2, 2000, kFloorY, kStateInPlay | kStateCarried);  // carried: moved all the same
    set16(p2 + kObjSpeedX, 300);
    uint8_t* p3 = player(3, 2100, kFloorY, kStateOutOfPlay);
    uint8_t* p4 = player(4, 2200, kFloorY);
    uint8_t* w = warp();
    enter(w, StageWarp_StateStart_addr);
    run(w);
    ASSERT_EQ(state(w), StageWarp_StateWarp_addr);

    struct AtWait {
        uint32_t scene_flag;
        uint32_t pause;
        size_t pans;
    };
    std::vector<AtWait> waits;
    zt::FrameWaitStub stub([&] {
        waits.push_back({u16(g_SceneVar3B04), u32(g_PauseHandler), fx.calls_to(camera_->routine(54)).size()});
        set8(g_PalFadeActive, 0);
    });
    run(w);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].scene_flag, 1u);
    EXPECT_EQ(waits[0].pause, MirraneCrawler_Nop4_addr);
    EXPECT_EQ(waits[0].pans, 1u);
    const auto pans = fx.calls_to(camera_->routine(54));
    EXPECT_EQ(pans[0].args, (std::vector<uint32_t>{zn::addr(camera_->object()), 1000, 300, 1000, 1000, 1, 0}));
    const int32_t x = kMarkX - 20, y = kMarkY - 8;
    EXPECT_EQ((std::vector<int32_t>{px(P34_PlayerRecord(1)), px(p2), px(p4)}), (std::vector<int32_t>{x, x - 16, x - 48}));
    for (const uint8_t* p : {P34_PlayerRecord(1), p2, p4}) {
        EXPECT_EQ(py(p), y);
        EXPECT_EQ(s16(p + kObjSpeedX), 0);
        EXPECT_EQ(u16(p + kObjHitCooldown), 60u);
    }
    EXPECT_EQ(px(p3), 2100);
    EXPECT_EQ(u16(p3 + kObjHitCooldown), 0u);
    EXPECT_EQ(u16(g_CamMinX), 0u);
    EXPECT_EQ(u16(g_CamMaxX), (100u - 40u) * 8u);
    EXPECT_EQ(state(w), StageWarp_StateHold_addr);
    EXPECT_EQ(u16(w + kObjCountdown), 30u);

    set16(p2 + kObjSpeedY, 99);
    run(w);
    EXPECT_EQ(s16(p2 + kObjSpeedY), 0);
    EXPECT_EQ(state(w), StageWarp_StateHold_addr);
    set16(w + kObjCountdown, 0);
    run(w);
    ASSERT_EQ(state(w), StageWarp_StateArrive_addr);

    calls.clear();
    et::rom_put_words(mirrane::kRomA2Regions + mirrane::kRegionBytes * 5, {0, 0, 0, 0, 0, 0});
    run(w);
    EXPECT_EQ(waits.size(), 2u);
    EXPECT_EQ(u16(g_FloatFallSpeed), 768u);  // the falling camera started
    const auto arrivals = calls_to(kArrive);
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_EQ(arrivals[0].args[0], zn::addr(P34_PlayerRecord(1)));
    EXPECT_EQ(arrivals[1].args[0], zn::addr(p2));
    EXPECT_EQ(arrivals[2].args[0], zn::addr(p4));
    EXPECT_EQ(arrivals[2].context, 4u);
    for (const uint8_t* p : {P34_PlayerRecord(1), p2, p4}) {
        EXPECT_EQ(u16(p + kObjHitCooldown), 10u);
        EXPECT_EQ(u32(p + kObjStateRoutine), kReady);
    }
    EXPECT_NE(u32(p3 + kObjStateRoutine), kReady);
    EXPECT_EQ(state(w), StageWarp_StateResume_addr);

    set8(g_PalFadeActive, 1);
    run(w);
    EXPECT_EQ(state(w), StageWarp_StateResume_addr);
    EXPECT_EQ(u16(g_SceneVar3B04), 1u);
    set8(g_PalFadeActive, 0);
    run(w);
    EXPECT_EQ(u16(g_SceneVar3B04), 0u);
    EXPECT_EQ(u32(g_PauseHandler), 0x0041B2u);
    EXPECT_EQ(u16(w + kObjKind) & kWarpBusy, 0u);
    EXPECT_EQ(state(w), StageWarp_StateWait_addr);
}

}  // namespace stage_warp_test
}  // namespace
