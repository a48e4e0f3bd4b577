// The Tarnids D1 link door on the running stage: doors made from placement
// records at chosen frames, run by the engine's own update, their link
// words set and cleared around them.
#include <gtest/gtest.h>

#include <string>

#include "game/engine/collision_data.h"
#include "game/kit/scopes.h"
#include "tests/tarnids/d1_fixture.h"

namespace {
namespace tarnids_d1_doors_test {

using namespace d1t;

inline constexpr int16_t kDoorX = 260, kDoorY = 200;

uint8_t* door_record(uint16_t link) {
    return TarnidsD1Stage::record({0, static_cast<uint16_t>(kDoorX), static_cast<uint16_t>(kDoorY), link, 0, 0, 0, 0});
}

uint8_t* make_door(uint16_t link) {
    uint8_t* door = TarnidsD1Stage::spawn(kRomLinkDoorClass, door_record(link));
    EXPECT_NE(door, nullptr);
    return door;
}

const uint8_t* segment_of(const uint8_t* door) { return zn::load_ptr(door + kDoorSegment); }
bool marked_open(const uint8_t* door) { return u8(segment_of(door) + kSegFlags) & kDoorSegOpen; }

// One character per update: the frame shown, upper case while the
// segment is marked open.
char picture(const uint8_t* door) {
    const char frame = static_cast<char>('0' + u8(door + kObjFrame));
    return marked_open(door) ? static_cast<char>(frame - '0' + 'A') : frame;
}

// Opening: frames 1-5 two updates each, then 6 with the mark; the mark
// stays clear through the opening steps.  Closing: 5-1 two updates each
// with the mark still set, then 0 with it cleared.  Only the opening has
// the sound.
TEST_F(TarnidsD1Stage, DoorOpensAndClosesInTwoUpdateSteps) {
    start(stage());
    uint8_t* door = nullptr;
    std::string seen;
    int sound_at = -1;
    play(160, 80, [&](int level) {
        if (level == 5) door = make_door(6);
        if (level == 10) set_word(6, kLinkDoorsOpen);
        if (level == 30) set_word(6, 0);
        if (door && level >= 10 && level < 50) seen += picture(door);
        if (sound_at < 0 && heard.find("play 214") != std::string::npos) sound_at = level;
    });
    // Level 10 is read after the bit was set; the door sees it on the next
    // update (Closed) and shows frame 1 on the one after.  Clearing the bit
    // at level 30 is seen by Open at 31.
    EXPECT_EQ(seen, "001122334455GGGGGGGGGGFFEEDDCCBB00000000");
    EXPECT_EQ(heard_count("play 214"), 1u);
    EXPECT_EQ(heard_count("stop 214"), 1u);
    EXPECT_EQ(sound_at, 12);
}

// A door made while bit 1 stands starts closed and opens at once with the
// sound; a link index past the table reads link 0; the other bits of the
// word never move a door; bit 1 dropped and set again during the opening
// still ends open.
TEST_F(TarnidsD1Stage, DoorFollowsOnlyBitOneOfItsLink) {
    start(stage());
    uint8_t *early = nullptr, *far_link = nullptr, *other_bits = nullptr, *flicker = nullptr;
    std::string early_seen;
    play(160, 80, [&](int level) {
        if (level == 5) {
            set_word(2, kLinkDoorsOpen);
            set_word(4, static_cast<uint16_t>(~kLinkDoorsOpen));
            early = make_door(2);
            far_link = make_door(20);
            other_bits = make_door(4);
            flicker = make_door(7);
        }
        if (early && level < 10) early_seen += picture(early);
        if (level == 10) set_word(0, kLinkDoorsOpen);
        if (level == 11) set_word(7, kLinkDoorsOpen);
        if (level == 14) set_word(7, 0);
        if (level == 16) set_word(7, kLinkDoorsOpen);
    });
    // Made after level 5's update: its first update runs the start, the
    // next the closed state, which sees the bit at once.
    EXPECT_EQ(early_seen, "00001");
    EXPECT_EQ(heard_count("play 214"), 3u);  // the early door, link 0's and the flickering one
    EXPECT_EQ(u16(far_link + kDoorLinkIndex), 0u);
    EXPECT_EQ(u32(far_link + kDoorLinkWord), u32(g_TarnidsD1Flags));
    for (const uint8_t* door : {early, far_link, flicker}) {
        EXPECT_EQ(u32(door + kObjStateRoutine), LinkDoor_Open_addr);
        EXPECT_EQ(u8(door + kObjFrame), kDoorOpenFrame);
        EXPECT_TRUE(marked_open(door));
        EXPECT_EQ(u16(door + kDoorMotion), kDoorAtRest);
    }
    EXPECT_EQ(u32(other_bits + kObjStateRoutine), LinkDoor_Closed_addr);
    EXPECT_EQ(u8(other_bits + kObjFrame), kDoorClosedFrame);
    EXPECT_FALSE(marked_open(other_bits));
}

// The segment: type 19 from (x - 16, y - 112) to (x + 16, y).  Leaving
// play frees it; the door made again has a segment of its own and starts
// closed even where the old one stood open.
TEST_F(TarnidsD1Stage, DoorSegmentAndLeavingPlay) {
    start(stage());
    uint8_t* door = nullptr;
    uint8_t* first_segment = nullptr;
    uint8_t* second_segment = nullptr;
    std::string again;
    play(160, 80, [&](int level) {
        if (level == 5) {
            door = make_door(9);
            first_segment = zn::load_ptr(door + kDoorSegment);
            EXPECT_EQ(u8(first_segment + kSegType), kDoorSegType);
            EXPECT_EQ(s16(first_segment + kSegX1), kDoorX - 16);
            EXPECT_EQ(s16(first_segment + kSegY1), kDoorY - 112);
            EXPECT_EQ(s16(first_segment + kSegX2), kDoorX + 16);
            EXPECT_EQ(s16(first_segment + kSegY2), kDoorY);
            set_word(9, kLinkDoorsOpen);
        }
        if (level == 30) {
            ASSERT_EQ(u32(door + kObjStateRoutine), LinkDoor_Open_addr);
            // The engine's leave call: the parent's leave first, then the
            // segment is given back.
            kit::StackRecord spawn(16);
            uint8_t* spawn_record = spawn.host();
            for (uint32_t i = 0; i < 16; ++i) zn::store8(spawn_record + i, 0);
            call_routine(class_routine(door, kClassDespawn), door, spawn_record);
            EXPECT_EQ(u8(spawn_record + kSpawnFlags), kSpawnPending | kSpawnDespawned);
            EXPECT_EQ(u8(first_segment + kSegFlags), 0u);
            EXPECT_EQ(u32(door + kDoorSegment), 0u);
            set_word(9, 0);
            door = make_door(9);
            second_segment = zn::load_ptr(door + kDoorSegment);
            EXPECT_NE(u8(second_segment + kSegFlags) & kSegInUse, 0u);
        }
        if (level > 30 && level < 36) again += picture(door);
    });
    EXPECT_EQ(again, "00000");
}

}  // namespace tarnids_d1_doors_test
}  // namespace
