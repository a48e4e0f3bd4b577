// Sprite records and frame tables: setting a record up, choosing a frame,
// the per-frame upload of formats 24, 25 and 20 (queued or at once), resident
// art made in the game heap, and art loaded with three pens recoloured.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "machine/machine_block.h"
#include "tests/game_engine/sprite_fixture.h"
#include "tests/support/packers.h"

namespace {

using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kTable = 0x100000;
constexpr uint32_t kRecord = 0xFFFF8000;
constexpr uint32_t kHeap = 0xFFFF0400;

std::vector<uint8_t> vram(uint32_t tile, uint32_t tiles) {
    const uint8_t* at = machine.vdp.vram + 32 * tile;
    return {at, at + 32 * tiles};
}

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Frame 0: A (2 x 2 cells, flipped), a marker, B (one cell); frame 1: C with
// A's tile data, D (1 x 2 cells) and a word list.
zt::FrameTable two_frames(uint8_t format) {
    zt::FrameTable t(format);
    t.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5, .flips = 0x0800},
                        {.dx = 3, .dy = -2, .marker = true},
                        {.dx = 0, .dy = -8, .size = 0x0}}});
    t.frame({.tile_count = 9,
             .pieces = {{.dx = 4, .dy = 2, .size = 0x5, .same_tiles_as = 0}, {.dx = -4, .dy = 60, .size = 0x1}},
             .words = {7, 8}});
    return t;
}

class SpriteRecords : public et::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        et::vdp_mode5();
        et::set16(g_VdpReg1, 0x8124);  // display off
        et::set32(g_HeapTop, kHeap);
    }
    static uint8_t* rec() { return zn::host(kRecord); }
    static void display_on() { et::set16(g_VdpReg1, 0x8164); }
};

// A frame's tiles count as loaded only when it is the frame loaded last;
// the frame is compared as the whole word given.
TEST_F(SpriteRecords, SetFrameKeepsTheLoadedBitOnlyForTheLoadedFrame) {
    struct Case {
        uint8_t loaded;
        uint16_t frame;
        uint8_t flags_after;
    };
    const Case cases[] = {{3, 3, 0xA3}, {4, 3, 0x83}, {3, 0x0103, 0x83}, {255, 255, 0x83}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        zt::SpriteRecord{.flags = 0xA3, .frame = 9, .loaded = c.loaded}.place(rec());
        Spr_SetFrame(rec(), c.frame);
        EXPECT_EQ(u8(rec() + 1), c.frame & 0xFF);
        EXPECT_EQ(u8(rec()), c.flags_after);
    }
    Spr_InvalidateFrame(rec());
    EXPECT_EQ(u8(rec()), 0x83u);
    EXPECT_EQ(u8(rec() + 10), 255u);
}

// The area is the frame's tile count, or with frame -1 header +5 or else
// the largest frame; resident art keeps the record's area; a record without
// a table is marked with tile $FFFF.
TEST_F(SpriteRecords, InitRecordSizesTheArea) {
    struct Case {
        uint8_t format, reserve;
        int16_t frame;
        uint16_t area;  // tiles taken
    };
    const Case cases[] = {{24, 0, 0, 5}, {24, 0, 1, 9}, {24, 0, -1, 9}, {24, 12, -1, 12}, {24, 12, 0, 5}, {25, 0, -1, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int{c.format} << " frame " << c.frame);
        two_frames(c.format).reserve(c.reserve).place(kTable);
        et::set8(rec() + 11, 0x77);
        const uint16_t next = Spr_InitRecord(rec(), 1, zn::host(kTable), c.frame, 0x0E, 100, 0);
        EXPECT_EQ(next, 100 + c.area);
        EXPECT_EQ(u8(rec()), 0x82u);  // palette 2, an area of its own
        EXPECT_EQ(u8(rec() + 1), static_cast<uint8_t>(c.frame));
        EXPECT_EQ(u32(rec() + 2), kTable);
        EXPECT_EQ(u16(rec() + 6), 100u);
        EXPECT_EQ(u16(rec() + 8), c.area);
        EXPECT_EQ(u8(rec() + 10), 255u);
        EXPECT_EQ(u8(rec() + 11), 0u);
    }

    two_frames(32).place(kTable);
    et::set16(rec() + 6, 0x1234);
    et::set16(rec() + 8, 7);
    EXPECT_EQ(Spr_InitRecord(rec(), 1, zn::host(kTable), -1, 1, 100, 0), 100u);
    EXPECT_EQ(u8(rec()), 0x01u);
    EXPECT_EQ(u16(rec() + 6), 0x1234u);
    EXPECT_EQ(u16(rec() + 8), 7u);

    EXPECT_EQ(Spr_InitRecord(rec(), 1, nullptr, 0, 3, 100, 0), 100u);
    EXPECT_EQ(u32(rec() + 2), 0u);
    EXPECT_EQ(u16(rec() + 6), 0xFFFFu);
    EXPECT_EQ(u8(rec()), 0x03u);
}

// Format 24 at once: each piece's tiles in turn from the record's tile; a
// marker brings none and does not move the tile.  The frame becomes the
// loaded one and is not uploaded again.
TEST_F(SpriteRecords, AFrameIsUploadedPieceByPieceAndOnlyOnce) {
    const zt::FrameTable t = two_frames(24);
    t.place(kTable);
    Spr_InitRecord(rec(), 1, zn::host(kTable), 1, 0, 0x40, 1);
    EXPECT_EQ(vram(0x40, 6), joined({t.piece_tiles(1, 0), t.piece_tiles(1, 1)}));
    EXPECT_EQ(u8(rec()) & 0x20, 0x20u);
    EXPECT_EQ(u8(rec() + 10), 1u);

    Spr_SetFrame(rec(), 0);
    Spr_UploadFrame(rec(), 1);
    EXPECT_EQ(vram(0x40, 5), joined({t.piece_tiles(0, 0), t.piece_tiles(0, 2)}));
    std::memset(machine.vdp.vram, 0, sizeof machine.vdp.vram);
    Spr_UploadFrame(rec(), 1);  // loaded: nothing
    EXPECT_EQ(vram(0x40, 5), std::vector<uint8_t>(160, 0));
}

// Queued, the tiles reach VRAM with the next flush; frame 255, resident art
// and a frame past the end of the table upload nothing, but the frame
// still becomes the loaded one.
TEST_F(SpriteRecords, QueuedUploadsAndFramesThatUploadNothing) {
    et::start_sound_driver();
    display_on();
    const zt::FrameTable t = two_frames(24);
    t.place(kTable);
    zt::SpriteRecord{.frame = 0, .table = kTable, .tile = 0x40}.place(rec());
    Spr_UploadFrame(rec(), 0);
    EXPECT_GT(u16(g_DmaQueueCount), 0u);
    EXPECT_EQ(vram(0x40, 5), std::vector<uint8_t>(160, 0));
    Dma_Flush();
    EXPECT_EQ(vram(0x40, 5), joined({t.piece_tiles(0, 0), t.piece_tiles(0, 2)}));

    struct Case {
        uint8_t format, frame;
    };
    for (const Case c : {Case{24, 255}, Case{32, 0}, Case{24, 2}}) {
        SCOPED_TRACE(testing::Message() << "format " << int{c.format} << " frame " << int{c.frame});
        two_frames(c.format).place(kTable);
        zt::SpriteRecord{.frame = c.frame, .table = kTable, .tile = 0x40}.place(rec());
        Spr_UploadFrame(rec(), 0);
        EXPECT_EQ(u16(g_DmaQueueCount), 0u);
        EXPECT_EQ(u8(rec()) & 0x20, 0u);
        EXPECT_EQ(u8(rec() + 10), c.frame);
    }
}

// Format 20: an upload list of tile blocks, one of them a reference to the
// real block, one entry without a block; block sizes from the cartridge's
// tile-count table.
TEST_F(SpriteRecords, FormatTwentyUploadsItsTileBlocks) {
    zt::FrameTable t(20);
    t.frame({.pieces = {{.size = 0x5}, {.marker = true}, {.size = 0x1, .reference = true}, {.size = 0x2}}});
    t.place(kTable);
    zt::SpriteRecord{.frame = 0, .table = kTable, .tile = 0x80}.place(rec());
    Spr_UploadFrame(rec(), 1);
    EXPECT_EQ(vram(0x80, 9), joined({t.piece_tiles(0, 0), t.piece_tiles(0, 2), t.piece_tiles(0, 3)}));
}

// A packed table uploaded per frame gives the art's own tiles, read as the
// resident conversion reads it (pieces with packed data and the table's
// code list), queued or not.
TEST_F(SpriteRecords, FormatTwentyFiveUploadsItsUnpackedTiles) {
    const zt::FrameTable t = two_frames(25);
    t.place(kTable);
    for (uint8_t now : {0, 1}) {
        SCOPED_TRACE(int{now});
        std::memset(machine.vdp.vram, 0, sizeof machine.vdp.vram);
        zt::SpriteRecord{.frame = 1, .table = kTable, .tile = 0x10}.place(rec());
        Spr_UploadFrame(rec(), now);
        EXPECT_EQ(vram(0x10, 6), joined({t.piece_tiles(1, 0), t.piece_tiles(1, 1)}));
    }
}

// The resident copy: header and frame records copied (format 32), 6-byte
// pieces naming their VRAM tiles, markers as 0/0, word lists after the
// pieces.  Pieces that share tile data share tiles, uploaded once.
TEST_F(SpriteRecords, ResidentArtIsAFormatThirtyTwoCopyInTheHeap) {
    for (uint8_t format : {24, 25}) {
        SCOPED_TRACE(int{format});
        std::memset(machine.vdp.vram, 0, sizeof machine.vdp.vram);
        et::set32(g_HeapTop, kHeap);
        const zt::FrameTable t = two_frames(format);
        t.place(kTable);
        Spr_InitRecord(rec(), 1, zn::host(kTable), 0, 1, 0x200, 0);
        EXPECT_EQ(Spr_UploadDefTiles(rec(), 0x200), 0x207u);

        const uint32_t copy = kHeap + 8;
        EXPECT_EQ(u32(kHeap), u32(g_HeapTop));  // the block spans the copy
        EXPECT_EQ(u32(kHeap + 4), 0x1FAD42u);
        EXPECT_EQ(u32(g_HeapTop), copy + 112);
        EXPECT_EQ(u32(rec() + 2), copy);
        EXPECT_EQ(u16(rec() + 6), 0x200u);
        EXPECT_EQ(u16(rec() + 8), 7u);
        EXPECT_EQ(u8(copy), 32u);
        EXPECT_EQ(u8(copy + 1), 2u);
        EXPECT_EQ(u8(copy + 36 + 20 + 17), 9u);  // frame records copied
        EXPECT_EQ(u16(copy + 36 + 18), 76u);
        EXPECT_EQ(u16(copy + 56 + 18), 94u);
        EXPECT_EQ(u16(copy + 56 + 12), 106u);
        const uint16_t pieces[][3] = {
            {0xF8F0, 0x0805, 0x200}, {0x03FE, 0, 0}, {0x00F8, 0x0000, 0x204},  // frame 0
            {0x0402, 0x0005, 0x200}, {0xFC3C, 0x0001, 0x205},                  // frame 1
        };
        for (uint32_t k = 0; k < 5; ++k) {
            for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(u16(copy + 76 + 6 * k + 2 * w), pieces[k][w]) << k << "," << w;
        }
        EXPECT_EQ(u16(copy + 106), 7u);
        EXPECT_EQ(u16(copy + 108), 8u);
        EXPECT_EQ(u16(copy + 110), 0u);
        EXPECT_EQ(vram(0x200, 8), joined({t.piece_tiles(0, 0), t.piece_tiles(0, 2), t.piece_tiles(1, 1),
                                          std::vector<uint8_t>(32, 0)}));
    }
}

// A copy that ends on an odd address leaves the heap top on the next even
// one; one that would reach the game's variables ends the program.
TEST_F(SpriteRecords, TheHeapTopAfterAResidentCopy) {
    zt::FrameTable t(24);
    t.frame({.pieces = {{.size = 0x0}}});
    std::vector<uint8_t> bytes = t.bytes();
    bytes.insert(bytes.begin() + 56, 0);  // the piece list one byte later, at 57
    bytes[36 + 19] = 57;
    bytes[56 + 1 + 7] += 1;  // its tile data moved on too
    zt::put_bytes(kTable, bytes);
    zt::SpriteRecord{.table = kTable}.place(rec());
    EXPECT_EQ(Spr_MakeResident(rec(), 0x10), 0x11u);
    EXPECT_EQ(u32(g_HeapTop), kHeap + 64);

    two_frames(24).place(kTable);
    zt::SpriteRecord{.table = kTable}.place(rec());
    et::set32(g_HeapTop, 0xFFFFC4B0);
    EXPECT_EXIT(Spr_MakeResident(rec(), 0), testing::ExitedWithCode(5),
                et::fatal("Spr_MakeResident: a resident copy of 112 bytes at $FFC4B0 would reach the game's "
                          "variables at $FFC51A"));
}

// Font art in other colours: pens 0, 14 and 15 of a packed entry's codes
// take the given colours; raw art is copied as it is; other kinds load
// nothing.
TEST_F(SpriteRecords, ArtLoadedWithThreePensRecoloured) {
    std::vector<uint8_t> pixels(64);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::vector<uint8_t>{0, 14, 15, 3}[(i / 3) % 4];
    const std::vector<uint8_t> packed = pk::nemesis_pack(pixels);
    std::vector<uint8_t> entry = {0, 4, 0, 8};
    entry.insert(entry.end(), packed.begin(), packed.end());
    zt::put_bytes(kTable, entry);
    Vdp_LoadArtRecoloured(zn::host(kTable), 0x20, 5, 6, 7);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t byte = machine.vdp.vram[0x20 * 32 + i / 2];
        const uint32_t pen = i % 2 ? byte & 15 : byte >> 4;
        const uint32_t want = pixels[i] == 0 ? 5 : pixels[i] == 14 ? 6 : pixels[i] == 15 ? 7 : pixels[i];
        ASSERT_EQ(pen, want) << i;
    }

    std::vector<uint8_t> raw = {0, 1, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 32; ++i) raw.push_back(static_cast<uint8_t>(0xE0 + i));
    zt::put_bytes(kTable, raw);
    Vdp_LoadArtRecoloured(zn::host(kTable), 0x30, 5, 6, 7);
    EXPECT_EQ(vram(0x30, 1), std::vector<uint8_t>(raw.begin() + 8, raw.end()));

    zt::put_bytes(kTable, {0, 2});
    Vdp_LoadArtRecoloured(zn::host(kTable), 0x40, 5, 6, 7);
    EXPECT_EQ(vram(0x40, 1), std::vector<uint8_t>(32, 0));
}

}  // namespace
