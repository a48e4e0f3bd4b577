// The BioBalls chain owner: the shared list and its sine table, the first
// update and the state list, the path mover, layouts, box A, drawing, and
// two owners moving the same balls.
#include "game/engine/frame_routines.h"
#include "tests/bio/bio_fixture.h"

namespace {

using namespace bt;

class Balls : public BioTest {
protected:
    void SetUp() override {
        BioTest::SetUp();
        put_class(kRomBioBalls, kRoot, {{kClassCreate, BioBalls_Create_addr}, {kClassMotion, BioBalls_Move_addr}});
        lists.put(kRomBallsStateList, {BioBalls_Hold_addr});
        set32(g_BioBallsList, 0);
    }
    static uint8_t* list() { return zn::load_ptr(g_BioBallsList); }
    static uint8_t* ball(int i) { return list() + kBallsFirst + kBallBytes * i; }
    static std::pair<int32_t, int32_t> at(int i) { return {s16(ball(i) + kBallX), s16(ball(i) + kBallY)}; }
    static void put(int i, int32_t x, int32_t y, uint16_t flags = 0) {
        set16(ball(i) + kBallX, static_cast<uint16_t>(x));
        set16(ball(i) + kBallY, static_cast<uint16_t>(y));
        set16(ball(i) + kBallFlags, flags);
    }
    // A path or layout table of (x, y) entries and its end mark.
    static uint32_t table(std::vector<std::pair<int16_t, int16_t>> entries, uint32_t at = kTable) {
        std::vector<uint16_t> words;
        for (auto [x, y] : entries) words.insert(words.end(), {static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, 0});
        words.insert(words.end(), {1000, 0, 0, 0});
        et::rom_put_words(at, words);
        return at;
    }
    static uint8_t* owner(int32_t x, int32_t y) { return spawn(kRomBioBalls, x, y); }
};

// The list: n entries of $FF bytes after the count; the sine table holds
// Math_SinDeg(i x 180 >> 7) for i = 0 .. 127.
TEST_F(Balls, InitListFillsTheListAndTheSineTable) {
    uint8_t* made = BioBalls_InitList(5);
    EXPECT_EQ(made, list());
    EXPECT_EQ(s16(made + kBallsCount), 5);
    for (uint32_t i = 0; i < 5 * kBallBytes; ++i) EXPECT_EQ(u8(made + kBallsFirst + i), 0xFFu) << i;
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(static_cast<int32_t>(u32(g_BioBallsSine + 4 * i)), Math_SinDeg(static_cast<int16_t>(i * 180 >> 7))) << i;
    EXPECT_EQ(u32(g_BioBallsSine + 4 * 64), 0x10000u);
}

// A count whose list does not fit a 16-bit size meets the heap's limit
// instead of allocating a short block.
TEST_F(Balls, AnOversizedListMeetsTheHeapLimit) {
    EXPECT_EXIT(BioBalls_InitList(10923), testing::ExitedWithCode(5), "Heap_Alloc: 65540 bytes");
}

// The first update shrinks the chain to one ball at home and starts the
// state list; without a list the owner still runs but draws and moves
// nothing, and a layout leaves its state alone.
TEST_F(Balls, FirstUpdateAndNoList) {
    uint8_t* lonely = owner(50, 60);
    EXPECT_EQ(u32(lonely + kBallsChain), 0u);
    BioBalls_Update(lonely);
    EXPECT_EQ(state(lonely), entry(kRomBallsStateList, 0));
    BioBalls_Update(lonely);
    EXPECT_EQ(state(lonely), BioBalls_Hold_addr);
    set8(lonely + kObjFrame, 0);
    BioBalls_Draw(lonely);
    EXPECT_TRUE(written().empty());
    set32(lonely + kBallsPath, table({{1, 1}}));
    BioBalls_Move(lonely, 1);
    EXPECT_EQ(u32(lonely + kBallsPath), kTable);
    BioBalls_Layout(lonely, zn::host(kTable));
    EXPECT_EQ(state(lonely), BioBalls_Hold_addr);

    BioBalls_InitList(4);
    uint8_t* obj = owner(100, 50);
    EXPECT_EQ(u32(obj + kBallsChain), zn::addr(list()));
    EXPECT_EQ(u32(obj + kBallsStateList), kRomBallsStateList);
    EXPECT_EQ(u16(obj + kObjKind) & kBallsKind, kBallsKind);
    EXPECT_EQ(u32(obj + kObjFrameTable), kRomBallsFrames);
    BioBalls_Update(obj);
    EXPECT_EQ(at(0), (std::pair{100, 50}));
    EXPECT_EQ(at(1), (std::pair{-1, -1}));
    EXPECT_EQ(at(2), (std::pair{-1, -1}));
}

// The path mover: every ball toward base + its path entry (the path
// repeating for a longer chain, mirrored by the mode bits), at most 5 px
// per axis a frame (10 with the two-player step).  When nothing moves the
// move is finished and the wait passes on a frame later.
TEST_F(Balls, PathMover) {
    BioBalls_InitList(4);
    uint8_t* obj = owner(100, 50);
    lists.put(kList, {BioBalls_Next_addr, BioBalls_Hold_addr});
    Obj_StartScript(obj + kBallsStateIndex, zn::host(kList));
    for (int i = 0; i < 4; ++i) put(i, 100, 50);
    const uint32_t path = table({{12, 0}, {-20, 7}});
    BioBalls_StartPath(obj, zn::host(path), kBallsMirrorX | kBallsTwoPass, 3, 1);
    EXPECT_EQ(state(obj), BioBalls_WaitPath_addr);
    EXPECT_EQ(mode(obj), kBallsMirrorX);
    // Targets: base (103, 51) + (-12, 0), (20, 7), (-12, 0), (20, 7).
    BioBalls_Update(obj);
    EXPECT_EQ(at(0), (std::pair{95, 51}));
    EXPECT_EQ(at(1), (std::pair{105, 55}));
    EXPECT_EQ(at(3), (std::pair{105, 55}));
    set8(g_TwoPlayerStep, 1);
    BioBalls_Update(obj);
    EXPECT_EQ(at(0), (std::pair{91, 51}));
    EXPECT_EQ(at(1), (std::pair{115, 58}));
    BioBalls_Update(obj);
    EXPECT_EQ(at(1), (std::pair{123, 58}));
    EXPECT_EQ(u32(obj + kBallsPath), path);
    EXPECT_EQ(state(obj), BioBalls_WaitPath_addr);
    BioBalls_Update(obj);  // nothing moves: finished, and the wait (after the mover) passes on
    EXPECT_EQ(u32(obj + kBallsPath), 0u);
    EXPECT_EQ(state(obj), entry(kList, 1));  // the state after the one at index 0
    // A path whose balls are already in place ends on the first frame.
    set8(g_TwoPlayerStep, 0);
    BioBalls_StartPath(obj, zn::host(path), kBallsMirrorX, 3, 1);
    BioBalls_Update(obj);
    EXPECT_EQ(u32(obj + kBallsPath), 0u);
    EXPECT_EQ(state(obj), entry(kList, 0));  // wrapped after the last
    EXPECT_EQ(at(1), (std::pair{123, 58}));
}

// A layout places the chain at once (mirrored with the sprite); a table
// shorter than the chain ends it with an unset ball.  Box A covers the
// owner and every ball up to the first unset one.
TEST_F(Balls, LayoutAndBoxA) {
    BioBalls_InitList(5);
    uint8_t* obj = owner(100, 50);
    put(4, 500, 500);
    set8(obj + kObjSpriteFlags, u8(obj + kObjSpriteFlags) | kFacingLeft);
    set16(obj + kBallsMode, kBallsTwoPass);
    BioBalls_Layout(obj, zn::host(table({{10, -30}, {-40, 5}, {0, 60}})));
    EXPECT_EQ(at(0), (std::pair{90, 20}));
    EXPECT_EQ(at(1), (std::pair{140, 55}));
    EXPECT_EQ(at(2), (std::pair{100, 110}));
    EXPECT_EQ(at(3), (std::pair{-1, -1}));
    EXPECT_EQ(at(4), (std::pair{500, 500}));
    EXPECT_EQ(mode(obj), 0u);
    EXPECT_EQ(state(obj), BioBalls_NextSet_addr);
    const uint8_t* box = obj + kObjBoxA;
    EXPECT_EQ(s16(box + kBoxLeft), 90);
    EXPECT_EQ(s16(box + kBoxTop), 20);
    EXPECT_EQ(s16(box + kBoxRight), 156);
    EXPECT_EQ(s16(box + kBoxBottom), 126);
    BioBalls_NextSet(obj);
    EXPECT_EQ(u8(obj + kBallsDone), 1u);
    EXPECT_EQ(BioBalls_IsFlagSet(obj), 1u);
    EXPECT_EQ(BioBalls_IsFlagSet(nullptr), 1u);
}

// Two owners in one scene move the same balls; a path shorter than the
// chain repeats; reset spreads the chain from the owner.
TEST_F(Balls, OwnersShareTheBalls) {
    BioBalls_InitList(3);
    uint8_t* a = owner(100, 50);
    uint8_t* b = owner(300, 80);
    BioBalls_Layout(a, zn::host(table({{0, 0}, {16, 0}, {32, 0}})));
    BioBalls_ResetToOwner(b, zn::host(table({{5, 5}}, kTable + 0x100)));
    EXPECT_EQ(at(0), (std::pair{300, 80}));
    EXPECT_EQ(at(1), (std::pair{-1, -1}));
    EXPECT_EQ(at(2), (std::pair{132, 50}));
    BioBalls_CollapseUnset(b);
    EXPECT_EQ(at(1), (std::pair{300, 80}));
    EXPECT_EQ(at(2), (std::pair{300, 80}));
    BioBalls_Move(b, 1);  // the one-entry path repeats for every ball
    for (int i = 0; i < 3; ++i) EXPECT_EQ(at(i), (std::pair{305, 85}));
    BioBalls_SetHead(a);
    EXPECT_EQ(at(0), (std::pair{100, 50}));
    EXPECT_EQ(at(1), (std::pair{-1, -1}));
}

// Drawing: one 2 x 2-cell sprite a ball, in front, with the palette line,
// up to the first unset ball, the front group first with the two-pass
// bit; a frame above the limit byte is lowered by 112 and stays so; balls
// are drawn up to the 16:9 view's widened edges.
TEST_F(Balls, Drawing) {
    BioBalls_InitList(4);
    uint8_t* obj = owner(100, 50);
    et::rom_put(kRomBallsFrameLimit, {20});
    set16(obj + kObjTile, 0x300);
    set8(obj + kObjFrame, 130);
    set8(obj + kObjLoadedFrame, 18);
    put(0, 10, 20);
    put(1, 30, 40, kBallFront);
    put(2, 50, 60);
    put(3, -1, -1);
    set16(g_CameraX, 5);
    set16(g_CameraY, 10);
    BioBalls_Draw(obj);
    EXPECT_EQ(u8(obj + kObjFrame), 18u);
    auto xs = [] {
        std::vector<int32_t> out;
        for (const auto& e : written()) {
            EXPECT_EQ(e.size, 5);
            EXPECT_EQ(e.attr, 0xA300);
            out.push_back(e.x - 128);
        }
        return out;
    };
    EXPECT_EQ(xs(), (std::vector<int32_t>{5, 25, 45}));
    EXPECT_EQ(written()[0].y, 10 + 128);
    open_frame();
    set16(obj + kBallsMode, kBallsTwoPass);
    BioBalls_Draw(obj);
    EXPECT_EQ(xs(), (std::vector<int32_t>{25, 5, 45}));

    set16(obj + kBallsMode, 0);
    set16(g_CameraX, 0);
    set16(g_CameraY, 0);
    auto drawn = [&](int32_t x, int32_t y) {
        open_frame();
        put(0, x, y);
        put(1, -1, -1);
        BioBalls_Draw(obj);
        return written().size() == 1;
    };
    EXPECT_TRUE(drawn(-31, 0));
    EXPECT_FALSE(drawn(-32, 0));
    EXPECT_TRUE(drawn(319, 0));
    EXPECT_FALSE(drawn(320, 0));
    EXPECT_TRUE(drawn(0, -31));
    EXPECT_FALSE(drawn(0, -32));
    EXPECT_TRUE(drawn(0, 223));
    EXPECT_FALSE(drawn(0, 224));
    WideView wide("48");
    const int l = ws_left_extent(), r = ws_right_extent();
    ASSERT_GT(l + r, 0);
    EXPECT_TRUE(drawn(-31 - l, 0));
    EXPECT_FALSE(drawn(-32 - l, 0));
    EXPECT_TRUE(drawn(319 + r, 0));
    EXPECT_FALSE(drawn(320 + r, 0));
}

}  // namespace
