// The bio frame selector: the four tables by frame number, frame 255, and
// the loaded frame.
#include <gtest/gtest.h>

#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bigbio_part_routines.h"
#include "game/engine/object_calls.h"
#include "tests/game_engine/object_fixture.h"

namespace {

using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

// Guest address of the test object: zn::host turns it into the pointer the routine takes, while
// the set and read helpers work on the address itself.
constexpr uint32_t kObj = 0xFF8000;
constexpr uint8_t kOtherFlags = 0x13;        // palette line 3 and facing left: kept
constexpr uint16_t kOtherState = 0x8004;     // in play, another bit: kept
// A table that is none of the four bio tables, so every case in the next test is a change of
// table.
constexpr uint32_t kOtherTable = 0x210000;

class BioSpriteTest : public et::ObjectTest {};

TEST_F(BioSpriteTest, SizeOfTheClass) { EXPECT_EQ(BioSprite_Size(), 150u); }

// Each number picks a table by its range, and the frame is the number's offset into that table: 95
// is in 64..95, so table 64 and frame 31; 254 gives table 128 and frame 126.
TEST_F(BioSpriteTest, NumbersChooseTheTableAndTheFrameWithinIt) {
    struct Case {
        int16_t n;
        uint32_t table;
        uint8_t frame;
    };
    const Case cases[] = {
        {0, kRomBioFrames0, 0},       {63, kRomBioFrames0, 63},      {64, kRomBioFrames64, 0},
        {95, kRomBioFrames64, 31},    {96, kRomBioFrames96, 0},      {127, kRomBioFrames96, 31},
        {128, kRomBioFrames128, 0},   {254, kRomBioFrames128, 126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        uint8_t* obj = zn::host(kObj);
        // Coming from another table with tiles loaded: they are forgotten.
        set32(kObj + kObjFrameTable, kOtherTable);
        set8(kObj + kObjSpriteFlags, kOtherFlags | kFlagLoaded);
        // The loaded frame already equals the new frame, so anything forgotten here is forgotten
        // because the table changed, not because the frame differs.
        set8(kObj + kObjLoadedFrame, c.frame);
        set16(kObj + kObjStateWord, kOtherState);
        BioSprite_SetFrame(obj, c.n);
        EXPECT_EQ(u32(kObj + kObjFrameTable), c.table);
        EXPECT_EQ(u8(kObj + kObjFrame), c.frame);
        // On a table change the loaded frame resets to 255, the loaded bit is cleared while the
        // other flags stay, and the redo-boxes bit is added to the state.
        EXPECT_EQ(u8(kObj + kObjLoadedFrame), 255);
        EXPECT_EQ(u8(kObj + kObjSpriteFlags), kOtherFlags);
        EXPECT_EQ(u16(kObj + kObjStateWord), kOtherState | kStateRedoBoxes);
    }
}

// In table 64, number 70 is frame 6: if frame 6 is the loaded one, the loaded bit is set and the
// state is left alone; any other frame, or 255, clears the bit and raises redo-boxes.
TEST_F(BioSpriteTest, SameTableLoadedFrameAndNoFrame) {
    struct Case {
        const char* what;
        int16_t n;
        uint8_t loaded;
        uint8_t frame;          // expected +47
        bool marked_loaded;     // bit 5 of +46 after the call
    };
    const Case cases[] = {
        {"the frame already loaded", 70, 6, 6, true},
        {"another frame of the same table", 71, 6, 7, false},
        {"frame 255, whatever is loaded", 255, 255, 255, false},
        {"frame 255 with a frame loaded", 255, 6, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* obj = zn::host(kObj);
        set32(kObj + kObjFrameTable, kRomBioFrames64);
        set8(kObj + kObjFrame, 6);
        // The loaded bit starts opposite to the expected result, so each case proves the routine
        // writes the bit rather than leaving it as it was.
        set8(kObj + kObjSpriteFlags, kOtherFlags | (c.marked_loaded ? 0 : kFlagLoaded));
        set8(kObj + kObjLoadedFrame, c.loaded);
        set16(kObj + kObjStateWord, kOtherState);
        BioSprite_SetFrame(obj, c.n);
        // The table and the loaded frame stay in every case.
        EXPECT_EQ(u32(kObj + kObjFrameTable), kRomBioFrames64);
        EXPECT_EQ(u8(kObj + kObjLoadedFrame), c.loaded);
        EXPECT_EQ(u8(kObj + kObjFrame), c.frame);
        EXPECT_EQ(u8(kObj + kObjSpriteFlags), kOtherFlags | (c.marked_loaded ? kFlagLoaded : 0));
        EXPECT_EQ(u16(kObj + kObjStateWord), kOtherState | (c.marked_loaded ? 0 : kStateRedoBoxes));
    }
}

// The boss and the part reach it through their class slot +86.
TEST_F(BioSpriteTest, CalledThroughAStoredAddress) {
    set32(kObj + kObjFrameTable, kRomBioFrames0);
    // The number goes in as a 32-bit argument through the routine's address; 130 lands in table
    // 128 as frame 2.
    call_routine(BioSprite_SetFrame_addr, zn::host(kObj), uint32_t{130});
    EXPECT_EQ(u32(kObj + kObjFrameTable), kRomBioFrames128);
    EXPECT_EQ(u8(kObj + kObjFrame), 2);
}

}  // namespace
