// The Skrith sprite group and column: the group's modes and its animation
// steps against the boss offsets, its drawing cut on the right only; the
// column's segment from its position before its first move, following in
// whole pixels, and its crumble in one update.
#include "game/enemies/debris_data.h"
#include "game/enemies/debris_routines.h"
#include "game/engine/object_routines.h"
#include "tests/effects/enemy_kit.h"
#include "tests/mirrane/skrith_fixture.h"

namespace skt {
namespace {

constexpr uint32_t kCandyBase = 0x24F000;  // the eye-candy base record the column's descriptor names
constexpr uint32_t kRemove = fixture(11);

class SkrithGroup : public SkrithTest {
protected:
    void SetUp() override {
        SkrithTest::SetUp();
        removed.clear();
        fx.add(kRemove, 1, [this](const zt::RoutineCall& c) {
            removed.push_back(c.args[0] & 0xFFFFFF);
            return 0u;
        });
        fx.install();
        auto put_long = [](uint32_t at, uint32_t v) {
            et::rom_put_words(at, {static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v)});
        };
        put_group_descriptor();
        put_long(kRomColumnDesc + 2, kCandyBase);
        put_long(kCandyBase + kCandyRemove, kRemove);
        // Three animation entries: 3 frames of 4 ticks (10, 11, 12), 2 frames
        // of 2 ticks with the stop flag (20, 21), 2 frames of 1 tick (30, 31).
        anim(0, 0, 3, 4, {10, 11, 12});
        anim(1, kAnimStops, 2, 2, {20, 21});
        anim(2, 0, 2, 1, {30, 31});
    }
    static void anim(int i, uint8_t flags, uint8_t frames, uint16_t ticks, const std::vector<uint8_t>& f) {
        std::vector<uint8_t> bytes(kGroupAnimBytes, 0);
        bytes[0] = flags, bytes[1] = frames, bytes[2] = static_cast<uint8_t>(ticks >> 8), bytes[3] = static_cast<uint8_t>(ticks);
        for (size_t k = 0; k < f.size(); ++k) bytes[kAnimFirstFrame + 2 * k] = f[k];
        et::rom_put(kRomGroupAnims + kGroupAnimBytes * i, bytes);
    }
    static uint8_t frame(const uint8_t* g, int i) { return u8(g + kGroupElements + kElementBytes * i + kElemSprite + 1); }
    std::vector<uint32_t> removed;
};

// Created in mode 1 on each entry's first frame; the current mode changes
// nothing; mode 0 freezes the frames while the group follows the offsets;
// a change from 1 to 2 restarts; the entry with the stop flag keeps its
// last frame.
TEST_F(SkrithGroup, ModesAndSteps) {
    uint8_t* g = SkrithSpriteGroup_Create(0, 500, 300);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(u8(g + kGroupMode), 1u);
    EXPECT_EQ(frame(g, 0), 10u); EXPECT_EQ(frame(g, 1), 20u); EXPECT_EQ(frame(g, 2), 30u);
    for (int i = 0; i < 4; ++i) SkrithSpriteGroup_Step(g);
    // Entry 0 is on its second frame; entry 1 (stop flag) has run both of
    // its frames, ended and keeps its last; entry 2 wrapped back to 30.
    EXPECT_EQ(frame(g, 0), 11u); EXPECT_EQ(frame(g, 1), 21u); EXPECT_EQ(frame(g, 2), 30u);
    EXPECT_EQ(u32(g + kGroupElements + kElementBytes + kElemAnim), 0u);
    for (int i = 0; i < 4; ++i) SkrithSpriteGroup_Step(g);
    EXPECT_EQ(frame(g, 1), 21u);
    SkrithSpriteGroup_SetMode(g, 1);  // the current mode: nothing restarts
    EXPECT_EQ(frame(g, 0), 12u); EXPECT_EQ(frame(g, 1), 21u);
    // Mode 0: frozen, still following the offsets.
    SkrithSpriteGroup_SetMode(g, 0);
    const uint8_t f0 = frame(g, 0), f2 = frame(g, 2);
    set32(g_SkrithBossOffsetX, 0x1480), set32(g_SkrithBossOffsetY, -0x0100);
    for (int i = 0; i < 8; ++i) SkrithSpriteGroup_Step(g);
    EXPECT_EQ(frame(g, 0), f0); EXPECT_EQ(frame(g, 2), f2);
    EXPECT_EQ(s16(g + kGroupX), 500 - 20);
    EXPECT_EQ(s16(g + kGroupY), 300 + 1);
    // 0 -> 2 and 2 -> 1 restart every entry.
    SkrithSpriteGroup_SetMode(g, 2);
    SkrithSpriteGroup_Step(g);
    SkrithSpriteGroup_SetMode(g, 1);
    EXPECT_EQ(frame(g, 0), 10u); EXPECT_EQ(frame(g, 1), 20u); EXPECT_EQ(frame(g, 2), 30u);
    EXPECT_EQ(u32(g + kGroupElements + kElementBytes + kElemAnim), kRomGroupAnims + kGroupAnimBytes);
    // Destroyed: no timer, no draw node.
    SkrithSpriteGroup_Destroy(g);
    EXPECT_EQ(u32(g + kGroupTimer), 0u);
    EXPECT_EQ(s16(g + kGroupNode), -1);
}

// The group draws its three elements at (dx, dy), (dx + 28, dy - 4) and
// (dx + 58, dy - 4) from the camera, nothing once dx is beyond 352, and
// cuts nothing on the left.  Each element's frame has a piece 64 px left
// of its point and one 127 px right, so that at either edge some piece
// stays inside the sprite clipper's window (-32 ... 320).
TEST_F(SkrithGroup, DrawsThreeElementsAndNothingBeyond352) {
    zt::FrameTable art(24);
    art.frame({.left = -64, .top = 0, .right = 127, .bottom = 8,
               .pieces = {{.dx = -64, .dy = 0, .size = 0x0}, {.dx = 127, .dy = 0, .size = 0x0}}});
    const uint32_t table = art.place(0x3D0000);
    uint8_t* g = SkrithSpriteGroup_Create(0, 500, 300);
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < 3; ++i)
        zt::SpriteRecord{.flags = kSpriteTilesLoaded, .frame = 0, .table = table, .tile = 100, .loaded = 0}.place(
            g + kGroupElements + kElementBytes * i + kElemSprite);
    struct Case {
        int16_t dx;
        std::vector<std::pair<int32_t, int32_t>> entries;  // (x, y) on screen
    };
    const Case cases[] = {
        {100, {{36, 100}, {227, 100}, {64, 96}, {255, 96}, {94, 96}, {285, 96}}},
        {352, {{288, 100}, {316, 96}}},
        {353, {}},
        {-200, {{-15, 96}}},  // the third element's right piece
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        set16(g_CameraX, static_cast<uint16_t>(500 - c.dx)), set16(g_CameraY, 200);  // dy = 100
        open_frame(1);  // the HUD's entry, which every level frame puts first
        SkrithSpriteGroup_Draw(g);
        std::vector<Entry> drawn = written();
        drawn.erase(drawn.begin());
        std::vector<std::pair<int32_t, int32_t>> entries;
        for (const Entry& e : drawn) entries.push_back({e.x - 128, e.y - 128});
        EXPECT_EQ(entries, c.entries);
    }
}

// The column's segment is (x - 8, y - 192)-(x + 16, y) from its position
// before its first move; it moves by its speed and the segment's x ends
// follow in whole pixels.  A crumble request, in one update, removes the
// segment, emits six bursts of 3 particles from its base up to 160 px above
// it in steps of 32, plays 53 and removes the column.
TEST_F(SkrithGroup, ColumnSegmentAndCrumble) {
    empty_level();
    uint8_t* pool = Particles_CreatePool(36, nullptr, 0);
    set32(g_SceneVar3B1C, zn::addr(pool));
    uint8_t* c = zn::host(0xFF9800);
    for (uint32_t i = 0; i < kColumnBytes; ++i) set8(c + i, 0);
    set32(c + kColX, 100 * 256 + 0x80), set32(c + kColY, 400 * 256);
    set16(c + kColSpeed, 0x0180);
    SkrithColumn_Update(c);
    uint8_t* seg = zn::load_ptr(c + kColSeg);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(u8(seg + kSegType), kColumnSegType);
    EXPECT_EQ(s16(seg + kSegX1), 92 + 1); EXPECT_EQ(s16(seg + kSegY1), 208);
    EXPECT_EQ(s16(seg + kSegX2), 116 + 1); EXPECT_EQ(s16(seg + kSegY2), 400);
    EXPECT_EQ(u32(c + kColX), 100u * 256 + 0x80 + 0x180);
    SkrithColumn_Update(c);
    EXPECT_EQ(s16(seg + kSegX1), 94);
    EXPECT_EQ(u32(c + kColX), 100u * 256 + 0x80 + 0x300);
    set8(c + kColCrumble, 1);
    SkrithColumn_Update(c);
    EXPECT_EQ(u32(c + kColSeg), 0u);
    EXPECT_EQ(u8(seg + kSegFlags) & kSegInUse, 0u);
    // Six bursts of 3 from the base (103, 400) up in steps of 32 px.
    const std::vector<ek::ParticlePlace> places = ek::particle_places(pool);
    ASSERT_EQ(places.size(), 18u);
    for (size_t k = 0; k < places.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_LT(std::abs(places[k].x - 103 * 256), 1024);
        EXPECT_LT(std::abs(places[k].y - (400 - 32 * static_cast<int32_t>(k / 3)) * 256), 1024);
    }
    EXPECT_EQ(removed, (std::vector<uint32_t>{0xFF9800u}));
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(kSndCrumble), ft::play(kSndCrumble)}));
}

}  // namespace
}  // namespace skt
