// Heap objects and word arrays, the signal board and its channel objects,
// and the synchronised groups with their gathering and state cycle.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/level_objects_data.h"
#include "tests/effects/effects_fixture.h"

namespace {

using et::u16;
using et::u32;
using et::u8;

using et::fixture;

constexpr uint32_t kSpawnRecs = 0xFF6000;
constexpr uint32_t kPlacements = 0xFF5000;
constexpr uint32_t kClassList = 0xFF4F00;
constexpr uint32_t kMemberClass = 0x270000;
constexpr uint32_t kOtherClass = 0x270200;
constexpr uint32_t kBoardParent = 0x260000;
// The group class's own slots, and the members' routines.
constexpr uint32_t kGroupStarted = fixture(10), kGroupFinishA = fixture(11), kGroupReset = fixture(12),
                   kGroupFinishB = fixture(13);
constexpr uint32_t kMemberSpawnFx = fixture(20), kMemberResetFx = fixture(21), kMemberStartFx = fixture(22),
                   kMemberReleaseFx = fixture(23), kMemberPrepareFx = fixture(24), kMemberRestartFx = fixture(25),
                   kMemberReadyFx = fixture(26), kMemberDoneFx = fixture(27);
constexpr uint32_t kParentCreate = fixture(28), kBoardTrigger = fixture(29);

class BoardAndGroups : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        fx.add(kGroupStarted, 1).add(kGroupFinishA, 1).add(kGroupReset, 1).add(kGroupFinishB, 1);
        fx.add(kMemberSpawnFx, 1, [this](const zt::RoutineCall& c) { return spawn_member(c.ptr(0)); })
            .add(kMemberResetFx, 2)
            .add(kMemberStartFx, 1)
            .add(kMemberReleaseFx, 1)
            .add(kMemberPrepareFx, 1)
            .add(kMemberReadyFx, 1, [this](const zt::RoutineCall&) { return ready; })
            .add(kMemberDoneFx, 2, [this](const zt::RoutineCall&) { return done; })
            .add(kMemberRestartFx, 1, [this](const zt::RoutineCall& c) { return c.ptr(0) == restart ? 1u : 0u; })
            .add(kParentCreate, 4)
            .add(kBoardTrigger, 1, [this](const zt::RoutineCall&) { return trigger; });
        fx.install();
        zt::ClassRecord()
            .slot(10, HeapObj_New_addr)
            .slot(kHeapClassInit, WordArray_Init_addr)
            .slot(kHeapClassSize, WordArray_Size_addr)
            .place(kRomWordArrayClass);
        zt::ClassRecord()
            .slot(kSyncClassSize, SyncGroup_Size_addr)
            .slot(10, SyncGroup_New_addr)
            .slot(kSyncClassInit, SyncGroup_Init_addr)
            .slot(kSyncClassTick, SyncGroup_Tick_addr)
            .slot(kSyncClassStarted, kGroupStarted)
            .slot(kSyncClassFinishA, kGroupFinishA)
            .slot(kSyncClassReset, kGroupReset)
            .slot(kSyncClassFinishB, kGroupFinishB)
            .place(kRomSyncGroupClass);
        zt::ClassRecord()
            .slot(kMemberSpawn, kMemberSpawnFx)
            .slot(kMemberReset, kMemberResetFx)
            .slot(kMemberStart, kMemberStartFx)
            .slot(kMemberRelease, kMemberReleaseFx)
            .slot(kMemberPrepare, kMemberPrepareFx)
            .slot(kMemberRestart, kMemberRestartFx)
            .slot(kMemberReady, kMemberReadyFx)
            .slot(kMemberDone, kMemberDoneFx)
            .place(kMemberClass);
        zt::ClassRecord().slot(kClassCreate, kParentCreate).place(kBoardParent);
        zt::ClassRecord()
            .parent(kBoardParent)
            .slot(kClassCreate, Board_Create_addr)
            .slot(kMemberRestart, kBoardTrigger)
            .slot(kClassBoardBusy, Board_ChannelBusy_addr)
            .place(kRomBoardClass);
        zt::object_table(14);
        et::set16(kClassList, 2);
        et::set32(kClassList + 2, kMemberClass);
        et::set32(kClassList + 6, kOtherClass);
        et::set32(g_ClassList, kClassList);
        et::set32(g_SpawnRecs, kSpawnRecs);
    }

    // Spawn record n for a placement of class index `cls` on `channel` at
    // (x, y), its object not alive.
    static void placed(uint32_t n, uint16_t cls, uint16_t channel, int16_t x = 0, int16_t y = 0) {
        const uint32_t placement = kPlacements + 16 * n;
        et::set16(placement + kPlaceClassIndex, cls);
        et::set16(placement + kPlaceX, static_cast<uint16_t>(x));
        et::set16(placement + kPlaceY, static_cast<uint16_t>(y));
        et::set16(placement + kPlaceChannel, channel);
        const uint32_t rec = kSpawnRecs + kSpawnRecordBytes * n;
        et::set32(rec + kSpawnClass, cls == 0 ? kMemberClass : kOtherClass);
        et::set8(rec + kSpawnFlags, 0);
        et::set8(rec + kSpawnObject, kNoIndex);
        et::set32(rec + kSpawnPlacement, placement);
        et::set16(g_SpawnRecCount, std::max<uint32_t>(u16(g_SpawnRecCount), n + 1));
    }
    // The member class's spawn: the next object slot, out of play.
    uint32_t spawn_member(uint8_t* rec) {
        const uint32_t index = next_slot++;
        zt::GameObject{.cls = kMemberClass, .state = 0x4000}.place(zt::object_slot(index));
        zn::or8(rec + kSpawnFlags, kSpawnHasObject);
        zn::store8(rec + kSpawnObject, index);
        return zn::addr(zt::object_slot(index));
    }
    static uint8_t* group_new(uint8_t channel) {
        return SyncGroup_New(zn::host(kRomSyncGroupClass), zn::host(kMemberClass), channel);
    }
    // A new group whose timer has started (it first fires on the next pass).
    static uint8_t* started_group(uint8_t channel) {
        uint8_t* g = group_new(channel);
        run_timers();
        return g;
    }
    static uint32_t state(const uint8_t* entry) { return u32(entry + kSyncState); }
    size_t calls(uint32_t routine) const { return fx.calls_to(routine).size(); }

    uint32_t next_slot = 2;
    uint32_t ready = 1, done = 0, trigger = 1;
    uint8_t* restart = nullptr;
};

// A word array holds its count and that many cleared words: 6 bytes for
// n = 0 (in an 8-byte-headed heap block), 6 + 2n otherwise.
TEST_F(BoardAndGroups, AWordArrayIsItsCountAndClearedWords) {
    const uint32_t top = u32(g_HeapTop);
    for (uint32_t a = top; a < top + 64; ++a) et::set8(a, 0xAA);
    uint8_t* empty = HeapObj_New(zn::host(kRomWordArrayClass), 0);
    EXPECT_EQ(zn::addr(empty), top + 8);
    EXPECT_EQ(u32(g_HeapTop), top + 14);
    EXPECT_EQ(u32(empty), kRomWordArrayClass);
    EXPECT_EQ(u16(empty + kWordArrayCount), 0u);
    uint8_t* three = HeapObj_New(zn::host(kRomWordArrayClass), 3);
    EXPECT_EQ(u32(g_HeapTop), top + 14 + 8 + 12);
    EXPECT_EQ(u16(three + kWordArrayCount), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u16(three + kWordArrayWords + 2 * i), 0u);
}

// The board is made once a scene: a second call keeps it and its marks.
// Channels 0-99 have words; 100 and above are neither marked nor read as
// marked, and the block after the board stays as it was.
TEST_F(BoardAndGroups, TheBoardIsMadeOnceAndHoldsChannels0To99) {
    Board_InitChannels();
    uint8_t* board = zn::load_ptr(g_BBoard);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(u16(board + kWordArrayCount), 100u);
    const uint32_t after = zn::addr(board) + 206;
    for (uint32_t a = after; a < after + 512; ++a) et::set8(a, 0x5A);

    uint8_t* e = zn::host(0xFF9800);  // a group entry
    uint8_t* obj = zt::object_slot(2);
    for (uint32_t channel : {5u, 99u, 100u, 255u}) {
        SCOPED_TRACE(channel);
        et::set8(e + kSyncChannel, channel);
        et::set8(obj + kBoardChannel, channel);
        SyncGroup_SetChannelBit(e);
        EXPECT_EQ(Board_ChannelBusy(obj), channel < 100 ? 0x100u : 0u);
        SyncGroup_ClearChannelBit(e);
        EXPECT_EQ(Board_ChannelBusy(obj), 0u);
    }
    for (uint32_t a = after; a < after + 512; ++a) ASSERT_EQ(u8(a), 0x5Au) << a;
    et::set8(e + kSyncChannel, 5);
    SyncGroup_SetChannelBit(e);
    Board_InitChannels();
    EXPECT_EQ(zn::load_ptr(g_BBoard), board);
    EXPECT_EQ(u16(board + kWordArrayWords + 2 * 5), 0x100u);
}

// A Board object: the parent's create, the channel from the placement's
// word +6 (low byte), its engine timer removed.
TEST_F(BoardAndGroups, ABoardObjectTakesItsChannelAndDropsItsTimer) {
    uint8_t* obj = zt::object_slot(2);
    zn::RoutineCell nothing = cell(ObjBase_EmptyA_addr);
    uint8_t* timer = Timer_Add(&nothing, 1, obj, 1);
    zt::GameObject{.cls = kRomBoardClass, .timer = zn::addr(timer)}.place(obj);
    et::set16(kPlacements + kPlaceChannel, 0x0217);
    Board_Create(obj, 100 * 256, 50 * 256, zn::host(kPlacements));
    EXPECT_EQ(fx.calls_to(kParentCreate).at(0).args,
              (std::vector<uint32_t>{zn::addr(obj), 100 * 256, 50 * 256, kPlacements}));
    EXPECT_EQ(u8(obj + kBoardChannel), 0x17u);
    EXPECT_EQ(u32(obj + kObjTimer), 0u);
    EXPECT_EQ(et::s16(timer + kTimerState), kTimerRemoved);
}

// Triggered with its channel free, a Board starts a group of its own class
// on its channel; with the channel marked, or untriggered, none.
TEST_F(BoardAndGroups, ATriggeredBoardStartsAGroupUnlessItsChannelIsMarked) {
    Board_InitChannels();
    uint8_t* obj = zt::object_slot(2);
    zt::GameObject{.cls = kRomBoardClass}.place(obj);
    et::set8(obj + kBoardChannel, 7);
    et::set16(zn::load_ptr(g_BBoard) + kWordArrayWords + 2 * 7, 0x100);
    EXPECT_EQ(Board_Trigger(obj), 0u);
    trigger = 0;
    et::set16(zn::load_ptr(g_BBoard) + kWordArrayWords + 2 * 7, 0);
    EXPECT_EQ(Board_Trigger(obj), 0u);
    EXPECT_EQ(u32(g_SyncPool), 0u);
    trigger = 1;
    EXPECT_EQ(Board_Trigger(obj), 0u);
    uint8_t* group = zn::load_ptr(g_SyncPool);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(u8(group + kSyncInUse), 1u);
    EXPECT_EQ(u32(group + kSyncMemberClass), kRomBoardClass);
    EXPECT_EQ(u8(group + kSyncChannel), 7u);
    EXPECT_EQ(calls(kGroupStarted), 1u);
}

// Four groups at most; a fifth is 0.  A group whose init finds no free
// timer is not handed out either, and its entry stays free.
TEST_F(BoardAndGroups, AFifthGroupOrOneWithoutATimerIsNotMade) {
    std::vector<uint8_t*> groups;
    for (int i = 0; i < 4; ++i) groups.push_back(group_new(1));
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(zn::addr(groups[i]), u32(g_SyncPool) + kSyncEntryBytes * i);
    EXPECT_EQ(group_new(1), nullptr);
    SyncGroup_Free(groups[2]);
    use_up_timers();
    EXPECT_EQ(group_new(1), nullptr);
    EXPECT_EQ(u8(groups[2] + kSyncInUse), 0u);
    EXPECT_EQ(calls(kGroupStarted), 4u);
}

// With no matching placement (other class, other channel) the group
// starts, awaits and polls nobody and its reset tells the class at once.
TEST_F(BoardAndGroups, AGroupWithoutMembersRunsStraightToItsReset) {
    placed(0, 1, 3);
    placed(1, 0, 4);
    placed(2, 0, 0x103);
    uint8_t* g = started_group(3);
    std::vector<uint32_t> states;
    for (int frame = 0; frame < 5; ++frame) {
        run_timers();
        states.push_back(state(g));
    }
    // The gathering of three records ends in its first frame.
    EXPECT_EQ(states, (std::vector<uint32_t>{SyncGroup_StateStartAll_addr, SyncGroup_StateAwaitReady_addr,
                                             SyncGroup_StateReleaseAll_addr, SyncGroup_StatePoll_addr,
                                             SyncGroup_StateResetAll_addr}));
    EXPECT_EQ(calls(kGroupReset), 0u);
    run_timers();
    EXPECT_EQ(calls(kGroupReset), 1u);
    EXPECT_EQ(u8(g + kSyncCount), 0u);
    EXPECT_EQ(calls(kMemberSpawnFx) + calls(kMemberStartFx) + calls(kMemberDoneFx), 0u);
}

// Ten records a frame: 305 records take 31 frames.
TEST_F(BoardAndGroups, TheGatheringScansTenRecordsAFrame) {
    for (uint32_t n = 0; n < 305; ++n) {
        const uint32_t rec = kSpawnRecs + kSpawnRecordBytes * n;
        et::set32(rec + kSpawnPlacement, kPlacements);
        et::set8(rec + kSpawnFlags, 0);
    }
    et::set16(kPlacements + kPlaceClassIndex, 1);
    et::set16(g_SpawnRecCount, 305);
    uint8_t* g = started_group(0);
    run_timers(30);
    EXPECT_EQ(state(g), SyncGroup_StateGather_addr);
    run_timers();
    EXPECT_EQ(state(g), SyncGroup_StateStartAll_addr);
}

// Twelve matching placements: all spawned and started, the first ten held.
// A member already alive and in play is neither spawned nor started.
TEST_F(BoardAndGroups, MoreThanTenMembersAreAllStartedAndTenHeld) {
    for (uint32_t n = 0; n < 12; ++n) placed(n, 0, 2);
    uint8_t* g = started_group(2);
    run_timers(2);
    EXPECT_EQ(calls(kMemberSpawnFx), 12u);
    EXPECT_EQ(calls(kMemberStartFx), 12u);
    EXPECT_EQ(u8(g + kSyncCount), 10u);
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(u32(g + kSyncMembers + 4 * i), zn::addr(zt::object_slot(2 + i)));
    EXPECT_EQ(u8(zt::object_slot(13) + kObjSpawnRecord), 11u);

    fx.clear();
    SyncGroup_Free(g);
    Timer_InitAll();  // freeing leaves the timer to the group's class
    et::set16(zt::object_slot(2) + kObjStateWord, kStateInPlay);
    uint8_t* again = started_group(2);
    run_timers(2);
    EXPECT_EQ(calls(kMemberSpawnFx), 0u);
    EXPECT_EQ(calls(kMemberStartFx), 11u);
    EXPECT_EQ(u8(again + kSyncCount), 10u);
}

// The cycle with two members: start all, await until both are ready,
// release, poll; a member's +110 sends the group back to start all; when
// both are done each spawn record goes back to its placement's x and y
// and the class's +30 is told.
TEST_F(BoardAndGroups, TheGroupCyclesUntilEveryMemberIsDone) {
    placed(0, 0, 6, 40, 50);
    placed(1, 0, 6, 60, 70);
    uint8_t* g = started_group(6);
    ready = 0;
    run_timers(3);  // gathered, started, awaiting
    EXPECT_EQ(state(g), SyncGroup_StateAwaitReady_addr);
    EXPECT_EQ(calls(kMemberPrepareFx), 2u);
    ready = 1;
    run_timers(3);  // ready, released, polled
    EXPECT_EQ(calls(kMemberReleaseFx), 2u);
    EXPECT_EQ(state(g), SyncGroup_StatePoll_addr);
    fx.clear();
    restart = zt::object_slot(3);
    done = 1;
    run_timers();
    EXPECT_EQ(state(g), SyncGroup_StateStartAll_addr);
    EXPECT_EQ(calls(kMemberDoneFx), 1u);  // the member that restarted is not asked
    restart = nullptr;
    for (uint32_t n : {0u, 1u}) et::set32(kSpawnRecs + kSpawnRecordBytes * n + kSpawnX, 0x01230456);
    run_timers(4);  // start all, await, release, poll
    EXPECT_EQ(state(g), SyncGroup_StateResetAll_addr);
    run_timers();
    EXPECT_EQ(calls(kMemberResetFx), 2u);
    EXPECT_EQ(fx.calls_to(kMemberResetFx).at(1).args,
              (std::vector<uint32_t>{zn::addr(zt::object_slot(3)), kSpawnRecs + kSpawnRecordBytes}));
    EXPECT_EQ(u16(kSpawnRecs + kSpawnX), 40u);
    EXPECT_EQ(u16(kSpawnRecs + kSpawnY), 50u);
    EXPECT_EQ(u16(kSpawnRecs + kSpawnRecordBytes + kSpawnY), 70u);
    EXPECT_EQ(fx.calls_to(kGroupReset).at(0).args.at(0), zn::addr(g));
}

// Finishing from inside the group's timer routine: the class's +26 and +34,
// then the running timer is removed.
TEST_F(BoardAndGroups, FinishingRemovesTheRunningTimer) {
    uint8_t* g = started_group(1);
    fx.clear();
    et::set32(g + kSyncState, SyncGroup_Finish_addr);
    run_timers();
    EXPECT_EQ(fx.order(), (std::vector<uint32_t>{kGroupFinishA, kGroupFinishB}));
    run_timers(3);
    EXPECT_EQ(fx.order().size(), 2u);
}

}  // namespace
