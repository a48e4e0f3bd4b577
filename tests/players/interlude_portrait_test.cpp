// The select portraits: buffers sized for the largest select frame, a
// character's frame made into the cursor's scaler image, and its tiles
// queued to VRAM once per scaling.
#include <gtest/gtest.h>

#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/players/interlude_text_routines.h"
#include "runtime/mem_helpers.h"
#include "tests/players/interlude_fixture.h"

namespace {

using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

// The select frames' tables and frame numbers, characters 0-6.
constexpr struct {
    uint32_t table;
    uint16_t frame;
} kSelect[7] = {{0x18434E, 8}, {0x1E3C74, 9}, {0x1D075E, 19}, {0x1A7CC6, 6},
                {0x1BA020, 3}, {0x197C44, 8}, {0x145862, 5}};

class Portraits : public ilf::InterludeTest {
protected:
    static void box(int character, int8_t left, int8_t top, int8_t right, int8_t bottom) {
        const auto& s = kSelect[character];
        zt::put_bytes(s.table + 36 + 20 * s.frame, {static_cast<uint8_t>(left), static_cast<uint8_t>(top),
                                                   static_cast<uint8_t>(right), static_cast<uint8_t>(bottom)});
    }
    // A cursor on the heap with a parameter record of its own.
    static uint8_t* cursor(uint8_t character) {
        uint8_t* c = Heap_Alloc(66, 0);
        for (int i = 0; i < 66; ++i) zn::store8(c + i, 0);
        uint8_t* params = Heap_Alloc(38, 0);
        for (int i = 0; i < 38; ++i) zn::store8(params + i, 0);
        zn::store_addr32(c + kCurParams, params);
        zn::store8(c + kCurChar, character);
        return c;
    }
    static uint32_t tag_of(uint32_t block) { return u32(block - 4); }
};

TEST_F(Portraits, CursorFrameGetters) {
    uint8_t* c = cursor(0);
    for (int ch = 0; ch < 7; ++ch) {
        set8(c + kCurChar, static_cast<uint32_t>(ch));
        EXPECT_EQ(SelectCursor_CharFrames(c), kSelect[ch].table) << ch;
        EXPECT_EQ(SelectCursor_CharFrameIndex(c), kSelect[ch].frame) << ch;
    }
    for (const uint8_t ch : {7, 128, 255}) {
        set8(c + kCurChar, ch);
        EXPECT_EQ(SelectCursor_CharFrames(c), 0u) << int{ch};
        EXPECT_EQ(SelectCursor_CharFrameIndex(c), 255u) << int{ch};
    }
}

// The tile buffer holds the most tiles of any select frame (widths rounded
// up to even), at least the players' own count; the image the largest
// area, the earlier character on a tie.
TEST_F(Portraits, BuffersForTheLargestFrame) {
    box(0, -8, -16, 8, 0);      // 16 x 16: 4 tiles
    box(1, -10, -40, 9, 0);     // 20 x 40: 15 tiles
    box(2, -20, -20, 20, 20);   // 40 x 40: 25 tiles
    box(3, -4, -60, 3, 4);      // 8 x 64: 8 tiles
    box(4, -64, -16, 63, 16);   // 128 x 32: 64 tiles, area 4096
    box(5, -32, -32, 32, 32);   // 64 x 64: 64 tiles, area 4096 (later: loses the tie)
    box(6, -33, -31, 33, 31);   // 66 x 62: 72 tiles, area 4092
    set16(g_PlayerTiles, 40);
    EXPECT_EQ(Portrait_AllocBuffers(), 72u);
    const uint32_t tiles = u32(g_ScaleTileBuf), image = u32(g_ScaleSrcBitmap);
    EXPECT_EQ(tag_of(tiles), 0x0647CEu);
    EXPECT_EQ(tag_of(image), 0x0647CCu);
    EXPECT_EQ(image - tiles, 72u * 32 + 8);
    EXPECT_EQ(u32(g_HeapTop) - image, 4096u + 38);
    EXPECT_EQ(u32(image), 0u);
    EXPECT_EQ(u8(image + 4), 128u);
    EXPECT_EQ(u8(image + 5), 32u);

    set32(g_HeapTop, kHeapBase);
    set16(g_PlayerTiles, 100);
    EXPECT_EQ(Portrait_AllocBuffers(), 100u);
}

// A cursor without a character gets no portrait; one with a character gets
// its select frame's image at its own size.
TEST_F(Portraits, CharacterImageIntoTheCursorsRecord) {
    zt::FrameTable art(24);
    for (int f = 0; f < 4; ++f)
        art.frame({.left = -12, .top = static_cast<int8_t>(-20 - f), .right = 11, .bottom = 4,
                   .pieces = {{.dx = -12, .dy = -20, .size = 0xF}}});
    art.place(kSelect[4].table);
    for (int c = 0; c < 7; ++c)
        if (c != 4) box(c, -8, -8, 8, 8);
    Portrait_AllocBuffers();

    uint8_t* none = cursor(255);
    Portrait_LoadCharacter(none);
    EXPECT_EQ(u32(none + kCurImage), 0u);
    EXPECT_EQ(u16(zn::load_ptr(none + kCurParams)), 0u);

    uint8_t* c = cursor(4);
    set8(c + kCurPriority, 1);
    Portrait_LoadCharacter(c);
    const uint8_t* p = zn::load_ptr(c + kCurParams);
    EXPECT_EQ(u32(c + kCurImage), u32(g_ScaleSrcBitmap));
    EXPECT_EQ(u8(c + kCurPriority), 0u);
    const uint16_t want[] = {24, 27, 0, 0, 24, 27, 3, 4, 24, 27};  // frame 3: 24 x 27
    for (int i = 0; i < 10; ++i) EXPECT_EQ(u16(p + 2 * i), want[i]) << "word +" << 2 * i;
    const uint8_t flags[] = {1, 1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(u8(p + 20 + i), flags[i]) << "byte +" << 20 + i;
}

// Scaling then drawing twice queues the tiles once; the next scaling queues
// them again.  The sprites stand at the cursor's position.
TEST_F(Portraits, TilesQueuedOncePerScaling) {
    for (int c = 0; c < 7; ++c) box(c, -8, -8, 8, 8);
    zt::FrameTable art(24);
    for (int f = 0; f < 9; ++f) art.frame({.left = -8, .top = -8, .right = 8, .bottom = 8,
                                           .pieces = {{.dx = -8, .dy = -8, .size = 0x5}}});
    art.place(kSelect[0].table);
    const uint16_t tiles = Portrait_AllocBuffers();
    uint8_t* c = cursor(0);
    set16(c + kCurTiles, tiles);
    set16(c + kCurVramTile, 500);
    set16(c + kCurPalette, 1);
    set32(c + kCurX, 100 << 16);
    set32(c + kCurY, 50 << 16);
    Portrait_LoadCharacter(c);
    et::set16(g_VdpReg1, u16(g_VdpReg1) | 0x40);  // display on: DMA is queued
    Spr_InitTable();
    Spr_BeginFrame();

    Portrait_StartScale(c);
    Portrait_Draw(c);
    Portrait_Draw(c);
    EXPECT_EQ(u16(g_DmaQueueCount), 1u);
    EXPECT_EQ(u32(g_DmaQueue + kDmaSource), u32(g_ScaleTileBuf));
    EXPECT_EQ(u16(g_DmaQueue + kDmaDest), 500u * 32);
    EXPECT_EQ(u16(g_DmaQueue + kDmaLength), tiles * 32u);
    const zt::SpriteEntryView first = zt::sprite_entry(0xFFE226, 0);
    EXPECT_EQ(first.x, 228u);
    EXPECT_EQ(first.y, 178u);
    EXPECT_EQ(first.attribute, 0x2000u | 500u);

    Portrait_StartScale(c);
    Portrait_Draw(c);
    EXPECT_EQ(u16(g_DmaQueueCount), 2u);
}

}  // namespace
