// An object's art, frame and boxes: setting a frame, the boxes from the
// frame (mirrored with the sprite, carrying a platform), the level's
// sprite definitions and their reload, the root class's draw routines, the
// piece drawer and the timer routine that installs the V-blank hook.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "tests/game_engine/object_fixture.h"

namespace {

using et::kFrameTable;
using et::s16;
using et::u16;
using et::u32;
using et::u8;
using zt::sprite_entry;

class ObjectFrames : public et::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        zt::object_table(6);
    }
    static std::array<int32_t, 4> box(const uint8_t* obj, uint32_t which) {  // top, left, bottom, right
        return {s16(obj + which), s16(obj + which + 2), s16(obj + which + 4), s16(obj + which + 6)};
    }
};

// The frame whose tiles are loaded is marked loaded and the state word
// stays; any other frame (or none) needs new art and new boxes.
TEST_F(ObjectFrames, SetFrameMarksTheLoadedFrame) {
    struct Case {
        uint8_t loaded, frame;
        bool marked;
    };
    for (const Case c : {Case{3, 3, true}, {3, 4, false}, {255, 255, false}, {3, 255, false}}) {
        SCOPED_TRACE(testing::Message() << int{c.loaded} << " " << int{c.frame});
        for (const uint8_t flags : {0x01, 0x21}) {
            zt::GameObject{.state = 0x8000, .sprite_flags = flags}.place(slot(2));
            et::set8(slot(2) + kObjLoadedFrame, c.loaded);
            Obj_SetFrame(slot(2), c.frame);
            EXPECT_EQ(u8(slot(2) + kObjFrame), c.frame);
            EXPECT_EQ(u8(slot(2) + kObjSpriteFlags), c.marked ? 0x21u : 0x01u);
            EXPECT_EQ(u16(slot(2) + kObjStateWord), c.marked ? 0x8000u : 0x8008u);
        }
    }
}

// Boxes from the frame's offsets at the position, mirrored by the sprite's
// flips: offsets (0, +16) become (-16, 0) flipped, (-8, +8) stay.  Frame
// 255 reads frame 0's record; an object without a frame table reads the
// record at ROM address 36.  Box A alone leaves box B.
TEST_F(ObjectFrames, BoxesComeFromTheFrameMirroredWithTheSprite) {
    zt::FrameTable t(24);
    t.frame({.box_a = {0, -20, 16, 4}, .box_b = {-8, -10, 8, 2}}).frame({.box_a = {-3, -3, 3, 3}});
    t.place(kFrameTable);
    struct Case {
        uint8_t flags, frame;
        std::array<int32_t, 4> a, b;  // top, left, bottom, right
    };
    const Case cases[] = {
        {0x00, 0, {30, 100, 54, 116}, {40, 92, 52, 108}},
        {0x10, 0, {30, 84, 54, 100}, {40, 92, 52, 108}},
        {0x08, 0, {46, 100, 70, 116}, {48, 92, 60, 108}},
        {0x18, 255, {46, 84, 70, 100}, {48, 92, 60, 108}},
        {0x00, 1, {47, 97, 53, 103}, {50, 100, 50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.flags} << " frame " << int{c.frame});
        zt::GameObject{.x = 100, .y = 50, .sprite_flags = c.flags, .frame = c.frame, .frame_table = kFrameTable}
            .place(slot(2));
        Obj_UpdateBoxes(slot(2));
        EXPECT_EQ(box(slot(2), kObjBoxA), c.a);
        EXPECT_EQ(box(slot(2), kObjBoxB), c.b);
        zt::GameObject{.x = 100, .y = 50, .sprite_flags = c.flags, .frame = c.frame, .frame_table = kFrameTable,
                       .box_b = {1, 2, 3, 4}}
            .place(slot(3));
        Obj_UpdateBoxA(slot(3));
        EXPECT_EQ(box(slot(3), kObjBoxA), c.a);
        EXPECT_EQ(box(slot(3), kObjBoxB), (std::array<int32_t, 4>{1, 2, 3, 4}));
    }
    et::rom_put(36 + 4, {0xFE, 0xFD, 0x02, 0x03, 0, 0, 0, 0});
    zt::GameObject{.x = 10, .y = 20, .frame = 255}.place(slot(2));
    Obj_UpdateBoxes(slot(2));
    EXPECT_EQ(box(slot(2), kObjBoxA), (std::array<int32_t, 4>{17, 8, 23, 12}));
    EXPECT_EQ(box(slot(2), kObjBoxB), (std::array<int32_t, 4>{20, 10, 20, 10}));
}

// An object that owns a platform (kind bit 9 and a segment of its own)
// moves the segment's corners with box A, the top one pixel lower.
TEST_F(ObjectFrames, APlatformsSegmentFollowsBoxA) {
    zt::FrameTable t(24);
    t.frame({.box_a = {-16, -4, 16, 4}});
    t.place(kFrameTable);
    for (const bool platform : {false, true}) {
        SCOPED_TRACE(platform);
        uint8_t* seg = g_Segs + 20 * 3;
        for (uint32_t i = 8; i < 16; i += 2) et::set16(seg + i, 0x7777);
        zt::GameObject{.kind = static_cast<uint16_t>(platform ? 0x200 : 0), .x = 200, .y = 80, .frame = 0,
                       .frame_table = kFrameTable}
            .place(slot(2));
        et::set8(slot(2) + kObjOwnSegment, 3);
        Obj_UpdateBoxes(slot(2));
        const std::vector<uint32_t> corners{u16(seg + 8), u16(seg + 10), u16(seg + 12), u16(seg + 14)};
        const std::vector<uint32_t> expected =
            platform ? std::vector<uint32_t>{184, 77, 216, 84} : std::vector<uint32_t>(4, 0x7777);
        EXPECT_EQ(corners, expected);
    }
}

// A definition goes to the next entry with its tiles at the cursor, which
// moves past them; objects and sprite records take an entry's table, tiles
// and palette.
TEST_F(ObjectFrames, SpriteDefinitionsAndTheirCopies) {
    zt::FrameTable t(24);
    t.frame({.pieces = {{.size = 0x5}}});  // 4 tiles
    t.place(kFrameTable);
    et::set16(g_VramTileCursor, 0x100);
    EXPECT_EQ(Spr_LoadDef(zn::host(kFrameTable), 2), 0u);
    EXPECT_EQ(Spr_LoadDef(zn::host(kFrameTable), 1), 1u);
    EXPECT_EQ(u16(g_SpriteDefCount), 2u);
    EXPECT_EQ(u16(g_VramTileCursor), 0x108u);
    uint8_t* second = g_SpriteDefs + 20;
    EXPECT_EQ(u16(second + kRecTile), 0x104u);
    EXPECT_EQ(u8(second + kRecFlags) & 3, 1u);
    EXPECT_NE(u32(second + kRecTable), 0u);

    zt::GameObject{.sprite_flags = 0x1E}.place(slot(2));
    Obj_SetSpriteDef(slot(2), 1);
    EXPECT_EQ(u32(slot(2) + kObjFrameTable), u32(second + kRecTable));
    EXPECT_EQ(u16(slot(2) + kObjTile), 0x104u);
    EXPECT_EQ(u16(slot(2) + kObjTiles), u16(second + kRecTiles));
    EXPECT_EQ(u8(slot(2) + kObjSpriteFlags), 0x1Du);
    uint8_t* rec = zn::host(0xFF9000);
    et::set8(rec + kRecFlags, 0x13);
    Spr_CopyDef(rec, 0);
    EXPECT_EQ(u16(rec + kRecTile), 0x100u);
    EXPECT_EQ(u8(rec + kRecFlags), 0x12u);
}

// g_SpriteDefs holds 35 entries; a 36th is refused before anything is
// written past them.
TEST_F(ObjectFrames, AThirtySixthDefinitionIsFatal) {
    et::set16(g_SpriteDefCount, 35);
    EXPECT_EXIT(Spr_LoadDef(zn::host(kFrameTable), 0), testing::ExitedWithCode(5),
                et::fatal("Spr_LoadDef: definition 36 ($210000) is beyond g_SpriteDefs' 35 entries"));
}

// The loader that Spr_ReloadDefs calls: its definitions end `tiles` after
// the players' art.
uint16_t reload_tiles = 0;
void fake_loader() {
    et::set16(g_VramTileCursor, u16(g_VramTileCursor) + reload_tiles);
    et::set16(g_SpriteDefCount, 5);
}

// The reload starts after the players' art.  Definitions that end no
// higher than before, not forced: every object keeps its tiles and the
// cursor goes back.  Otherwise each object in play (not a player) whose
// art lay at or above the old cursor gets new tiles after the definitions,
// to be uploaded again.
TEST_F(ObjectFrames, ReloadingDefinitionsReplacesObjectArtWhenNeeded) {
    struct Case {
        uint16_t tiles;
        uint8_t force;
        bool moved;
    };
    for (const Case c : {Case{0x30, 0, false}, {0x40, 0, false}, {0x30, 1, true}, {0x41, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.tiles << " force " << int{c.force});
        et::set16(g_P2VramTile, 0x80);
        et::set16(g_PlayerTiles, 0x40);
        et::set16(g_VramTileCursor, 0x100);
        reload_tiles = c.tiles;
        const auto art = [](uint8_t* obj, uint16_t state, uint16_t tile, uint16_t tiles) {
            zt::GameObject{.state = state, .sprite_flags = 0x21, .frame = 2}.place(obj);
            et::set16(obj + kObjTile, tile);
            et::set16(obj + kObjTiles, tiles);
            et::set8(obj + kObjLoadedFrame, 2);
        };
        art(slot(0), 0x8000, 0x110, 8);  // player 1
        art(slot(2), 0x8000, 0x100, 6);
        art(slot(3), 0x8000, 0x0F0, 6);  // below the old cursor
        art(slot(4), 0xC000, 0x108, 6);  // out of play
        art(slot(5), 0x9000, 0x120, 4);
        Spr_ReloadDefs(fake_loader, c.force);
        EXPECT_EQ(u16(g_SpriteDefCount), 5u);
        const uint32_t cursor = 0xC0u + c.tiles;
        EXPECT_EQ(u16(g_VramTileCursor), c.moved ? cursor + 10 : 0x100u);
        EXPECT_EQ(u16(slot(2) + kObjTile), c.moved ? cursor : 0x100u);
        EXPECT_EQ(u16(slot(5) + kObjTile), c.moved ? cursor + 6 : 0x120u);
        EXPECT_EQ(u8(slot(2) + kObjSpriteFlags), c.moved ? 0x01u : 0x21u);
        EXPECT_EQ(u8(slot(2) + kObjLoadedFrame), c.moved ? 255u : 2u);
        for (uint32_t i : {0u, 3u, 4u}) EXPECT_EQ(u8(slot(i) + kObjSpriteFlags), 0x21u) << i;
        EXPECT_EQ(u16(slot(0) + kObjTile), 0x110u);
        EXPECT_EQ(u16(slot(3) + kObjTile), 0x0F0u);
        EXPECT_EQ(u16(slot(4) + kObjTile), 0x108u);
    }
}

// The root class's draw routine: an object in play at its position less
// the camera, less the script's offset in modes $20 and $30; blinking
// objects only in odd level frames; nothing for one out of play without
// children, which the plain draw routine draws all the same.
TEST_F(ObjectFrames, TheDrawRoutinesPlaceTheSprite) {
    zt::FrameTable t(32);
    t.frame({.left = 0, .top = 0, .right = 8, .bottom = 8, .pieces = {{.size = 0, .attribute = 0x123}}});
    t.place(kFrameTable);
    et::set16(g_CameraX, 10);
    et::set16(g_CameraY, 20);
    struct Case {
        uint16_t state, kind;
        uint8_t script_mode;
        uint16_t level_frame;
        bool plain;
        bool drawn;
        uint16_t x, y;  // the entry's
    };
    const Case cases[] = {
        {0x8000, 0x00, 0x00, 0, false, true, 228, 178},
        {0x8000, 0x00, 0x20, 0, false, true, 225, 178},
        {0x8000, 0x00, 0x30, 0, false, true, 228, 175},
        {0x8000, 0x00, 0x10, 0, false, true, 228, 178},
        {0x8000, 0x40, 0x00, 2, false, false, 0, 0},
        {0x8000, 0x40, 0x00, 3, false, true, 228, 178},
        {0xC000, 0x00, 0x00, 0, false, false, 0, 0},
        {0xC000, 0x00, 0x00, 0, true, true, 228, 178},
        {0xC000, 0x40, 0x00, 2, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.state << " kind " << c.kind << " mode " << int{c.script_mode}
                                        << " frame " << c.level_frame << (c.plain ? " plain" : ""));
        open_frame(1);
        zt::GameObject{.state = c.state, .kind = c.kind, .x = 110, .y = 70, .sprite_flags = 0x20, .frame = 0,
                       .frame_table = kFrameTable, .script = et::kScript}
            .place(slot(2));
        et::set8(slot(2) + kObjLoadedFrame, 0);
        et::set16(slot(2) + kObjScriptOffset, 0x0300);
        et::rom_put(et::kScript, {c.script_mode});
        et::set16(g_LevelFrame, c.level_frame);
        (c.plain ? Obj_DrawPlain : Obj_DrawDefault)(slot(2));
        EXPECT_EQ(u16(g_SprIndex), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_EQ(sprite_entry(et::kMainList, 1).x, c.x);
        EXPECT_EQ(sprite_entry(et::kMainList, 1).y, c.y);
    }
}

// The piece drawer: every piece from the attribute record's +6 word with
// priority, the size table's tile offset and the palette; flips from the
// V-blank count against the masks; positions mirrored with the sizes'
// widths and heights.
TEST_F(ObjectFrames, ThePieceDrawerBuildsEntries) {
    zt::FrameTable t(24);
    t.frame({.pieces = {{.dx = 3, .dy = -5, .size = 0x5}, {.dx = -2, .dy = 7, .size = 0xE}}});
    t.place(kFrameTable);
    std::vector<uint8_t> size_table;
    for (uint8_t s = 0; s < 16; ++s) size_table.push_back(0x10 + s);
    et::rom_put(0x230000, size_table);
    uint8_t* sizes = zn::host(0x230000);
    uint8_t* attributes = zn::host(0xFF9000);
    et::set16(attributes + kPieceAttributeBase, 0x0200);
    et::set16(g_CameraX, 0);
    et::set16(g_CameraY, 0);
    struct Case {
        uint8_t flags;
        uint32_t vblanks;
        uint8_t fx_mask, fy_mask;
        uint16_t x0, y0, x1, y1, flip_bits;
    };
    const Case cases[] = {
        {0x00, 0, 0, 0, 103 + 128, 45 + 128, 98 + 128, 57 + 128, 0},
        {0x10, 0, 0, 0, 100 - 16 - 3 + 128, 45 + 128, 100 - 32 + 2 + 128, 57 + 128, 0},
        {0x08, 0, 0, 0, 103 + 128, 50 - 16 + 5 + 128, 98 + 128, 50 - 24 - 7 + 128, 0},
        {0x00, 6, 4, 2, 103 + 128, 45 + 128, 98 + 128, 57 + 128, 0x1800},
        {0x00, 5, 2, 4, 103 + 128, 45 + 128, 98 + 128, 57 + 128, 0x1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.flags} << " vblanks " << c.vblanks);
        open_frame(1);
        et::set32(g_VBlankCount, c.vblanks);
        zt::GameObject{.x = 100, .y = 50, .sprite_flags = c.flags, .frame = 0, .frame_table = kFrameTable}.place(
            slot(2));
        Spr_DrawObjectPieces(slot(2), sizes, attributes, 0, 0, 2, c.fx_mask, c.fy_mask);
        ASSERT_EQ(u16(g_SprIndex), 2u);
        const zt::SpriteEntryView e0 = sprite_entry(et::kMainList, 1), e1 = sprite_entry(et::kMainList, 2);
        EXPECT_EQ(e0.x, c.x0);
        EXPECT_EQ(e0.y, c.y0);
        EXPECT_EQ(e1.x, c.x1);
        EXPECT_EQ(e1.y, c.y1);
        EXPECT_EQ(e0.size, 0x5u);
        EXPECT_EQ(e1.size, 0xEu);
        EXPECT_EQ(e0.attribute, 0x8000u | 0x4000u | c.flip_bits | (0x0200u + 0x15u));
        EXPECT_EQ(e1.attribute, 0x8000u | 0x4000u | c.flip_bits | (0x0200u + 0x1Eu));
        EXPECT_EQ(e0.link, 2u);  // the list's own chain
    }
    // No frame, or no frame table: nothing.
    open_frame(1);
    et::set8(slot(2) + kObjFrame, 255);
    Spr_DrawObjectPieces(slot(2), sizes, attributes, 0, 0, 0, 0, 0);
    et::set8(slot(2) + kObjFrame, 0);
    et::set32(slot(2) + kObjFrameTable, 0);
    Spr_DrawObjectPieces(slot(2), sizes, attributes, 0, 0, 0, 0, 0);
    EXPECT_EQ(u16(g_SprIndex), 0u);
}

// Blinking with mask 1: piece n (counting down from the first) shows when
// the V-blank count plus n is even, so the pieces alternate frame by
// frame.  Room: with 3 entries left, 3 of 5 pieces are drawn and 2
// counted as dropped; with none left all 5 are counted.
TEST_F(ObjectFrames, ThePieceDrawerBlinksAndCountsWhatDoesNotFit) {
    zt::FrameTable t(24);
    zt::SpriteFrame five;
    for (int16_t k = 0; k < 5; ++k) five.pieces.push_back({.dx = static_cast<int16_t>(10 * k)});
    t.frame(five);
    t.place(kFrameTable);
    uint8_t* sizes = zn::host(0x230000);
    uint8_t* attributes = zn::host(0xFF9000);
    zt::GameObject{.x = 100, .y = 50, .frame = 0, .frame_table = kFrameTable}.place(slot(2));
    const auto drawn_xs = [](uint32_t from) {
        std::vector<uint32_t> xs;
        for (uint32_t i = from; i <= u16(g_SprIndex); ++i) xs.push_back(sprite_entry(et::kMainList, i).x - 228);
        return xs;
    };
    for (uint32_t vblanks : {8u, 9u}) {
        SCOPED_TRACE(vblanks);
        open_frame(1);
        et::set32(g_VBlankCount, vblanks);
        Spr_DrawObjectPieces(slot(2), sizes, attributes, 1, 1, 0, 0, 0);
        // Piece k has number 5 - k.
        EXPECT_EQ(drawn_xs(1), vblanks == 8 ? (std::vector<uint32_t>{10, 30}) : (std::vector<uint32_t>{0, 20, 40}));
    }
    struct Case {
        uint32_t appends;
        uint32_t drawn;
        uint64_t dropped;
    };
    const std::vector<uint32_t> all{0, 10, 20, 30, 40};
    uint64_t dropped = 0;
    for (const Case c : {Case{78, 3, 2}, {81, 0, 5}, {70, 5, 0}}) {
        SCOPED_TRACE(c.appends);
        open_frame(c.appends);
        Spr_DrawObjectPieces(slot(2), sizes, attributes, 0, 0, 0, 0, 0);
        dropped += c.dropped;
        EXPECT_EQ(this->dropped(), dropped);
        EXPECT_EQ(u16(g_SprIndex), c.appends - 1 + c.drawn);
        if (c.drawn) { EXPECT_EQ(drawn_xs(c.appends), std::vector<uint32_t>(all.begin(), all.begin() + c.drawn)); }
    }
}

// As a timer's routine, with a routine as its argument: the routine becomes
// the V-blank game hook when the timer first fires, and the timer goes.
TEST_F(ObjectFrames, TheHookInstallingTimerRunsOnce) {
    zn::RoutineCell install = cell(Timer_InstallVBlankHook_addr);
    uint8_t* timer = Timer_Add(&install, 1, zn::host(0x1FB346), 0);
    Timer_Start(timer);
    Timer_RunAll();
    EXPECT_EQ(u32(g_VBlankGameHook), 0u);
    Timer_RunAll();
    EXPECT_EQ(u32(g_VBlankGameHook), 0x1FB346u);
    EXPECT_EQ(s16(timer + kTimerState), kTimerFree);
    EXPECT_EQ(u32(g_TimerList), 0u);
}

}  // namespace
