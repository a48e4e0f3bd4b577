// The parallax band sprites: the loaded art's first tile for the V-blank
// fill, the start that drops the engine timer, the row's line and default
// repeats, and the drawing: only for lines 1 to 224, x from the line
// above's background scroll (wrapping above 384), the repeats culled
// against the (16:9) picture and each variant's sprites.
#include <memory>

#include "extensions/widescreen.h"
#include "tests/mirrane/objects_fixture.h"

namespace {
namespace band_sprites_test {

using namespace mot;

inline constexpr uint16_t kArtTile = 0x300;

class ParallaxBandSprites : public MirraneObjectsTest {
protected:
    void SetUp() override {
        MirraneObjectsTest::SetUp();
        zt::FrameTable art(24);
        art.frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -16, 8, 0}, .pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
        art.place(kRomBandSpritesArt);
        // The background's band heights: the rows lie on lines 99, 149, 169.
        et::rom_put_words(kRomBandLines, {100, 0, 0, 0, 50, 0, 0, 0, 20, 0, 0, 0});
        set16(g_VramTileCursor, kArtTile);
        ParallaxBandSprites_LoadSprites();
    }
    uint8_t* row(int16_t variant, int16_t spacing = 0, int16_t count = 0) {
        return make(kRomBandSpritesClass, 6, placement(0, 0, 0, {variant, spacing, count, 0, 0}));
    }
    // The background word of screen line `line` (0-223).
    static void scroll(int line, int16_t value) { set16(g_HScrollBuf + 4 * line + 2, static_cast<uint16_t>(value)); }
    std::vector<Entry> draw(uint8_t* obj) {
        open_frame();
        ParallaxBandSprites_Draw(obj);
        return written();
    }
    static std::vector<int32_t> xs(const std::vector<Entry>& entries) {
        std::vector<int32_t> out;
        for (const Entry& e : entries) out.push_back(e.x - 128);
        return out;
    }
};

TEST_F(ParallaxBandSprites, LoadsItsArtAndStartDropsTheEngineTimer) {
    EXPECT_EQ(u16(g_SceneVar3B10), kArtTile);
    EXPECT_EQ(u16(g_SpriteDefs + u16(g_TextWinBottom) * kSpriteDefBytes + kSpriteDefTile), kArtTile);
    uint8_t* o = row(0);
    EXPECT_EQ(u16(o + kPbDef), u16(g_TextWinBottom));
    EXPECT_EQ(u16(o + kObjKind) & kBandSpritesKind, kBandSpritesKind);
    EXPECT_EQ(u8(o + kObjSpriteFlags) & kPaletteBits, 2u);
    for (uint32_t slot : {kObjStateRoutine, kObjHealthRoutine, kObjNormalRoutine})
        EXPECT_EQ(u32(o + slot), ParallaxBandSprites_StateIdle_addr);
    zn::RoutineCell nothing = cell(ObjBase_EmptyA_addr);
    uint8_t* timer = Timer_Add(&nothing, 1, o, 0);
    ASSERT_NE(timer, nullptr);
    zn::store_addr32(o + kObjTimer, timer);
    ParallaxBandSprites_Start(o);
    EXPECT_EQ(u32(o + kObjTimer), 0u);
    EXPECT_EQ(s16(timer), -1);  // to be removed
}

// Spacing and count 0 give 4 repeats 128 px apart; variants 1 and 2 sit on
// their lines 46 px right of the scroll, variant 0 59 px.
TEST_F(ParallaxBandSprites, DefaultRowIsFourRepeats128PxApart) {
    ek::WideView wide("64");
    const struct {
        int16_t variant;
        int32_t line, offset;
        size_t sprites;
    } cases[] = {{0, 99, 59, 3}, {1, 149, 46, 2}, {2, 169, 46, 1}};
    for (const auto& k : cases) {
        for (int line = 0; line < 224; ++line) scroll(line, static_cast<int16_t>(-8 - k.offset));
        uint8_t* o = row(k.variant);
        EXPECT_EQ(s16(o + kPbLine), k.line);
        const auto entries = draw(o);
        ASSERT_EQ(entries.size(), 4 * k.sprites) << k.variant;
        std::vector<int32_t> want;
        for (int i = 0; i < 4; ++i) want.insert(want.end(), k.sprites, -8 + 128 * i);
        EXPECT_EQ(xs(entries), want) << k.variant;
    }
}

// The shapes: variant 0 three 16 x 32 sprites stacked, 1 an 8 x 24 above
// an 8 x 32, 2 one 8 x 32, with their tiles after the art's first (palette
// line 2); any other variant draws nothing.
TEST_F(ParallaxBandSprites, EachVariantDrawsItsSprites) {
    const uint16_t a = kArtTile | 0x4000;
    const struct {
        int16_t variant;
        std::vector<Entry> sprites;  // x left at 0
    } cases[] = {{0, {{99 + 128, 7, a + 16, 0}, {99 + 160, 7, a + 8, 0}, {99 + 192, 7, a, 0}}},
                 {1, {{149 + 128, 2, a + 32, 0}, {149 + 152, 3, a + 28, 0}}},
                 {2, {{169 + 128, 3, a + 24, 0}}},
                 {3, {}}};
    for (const auto& k : cases) {
        for (int line = 0; line < 224; ++line) scroll(line, static_cast<int16_t>(100 - (k.variant == 0 ? 59 : 46)));
        const auto entries = draw(row(k.variant, 0, 1));
        ASSERT_EQ(entries.size(), k.sprites.size()) << k.variant;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].y, k.sprites[i].y) << k.variant << " " << i;
            EXPECT_EQ(entries[i].size, k.sprites[i].size) << k.variant << " " << i;
            EXPECT_EQ(entries[i].attr, k.sprites[i].attr) << k.variant << " " << i;
            EXPECT_EQ(entries[i].x, 100 + 128) << k.variant << " " << i;
        }
    }
}

// The row's line L = +152 - camera y must lie within 1 ... 224; x is the
// background word of line L - 1.
TEST_F(ParallaxBandSprites, DrawsOnlyForLines1To224FromTheLineAbove) {
    uint8_t* o = row(2, 0, 1);
    for (const auto& [camera, line] : std::vector<std::pair<int, int>>{{169, 0}, {168, 1}, {-55, 224}, {-56, 225}}) {
        for (int l = 0; l < 224; ++l) scroll(l, 0);
        if (line >= 1 && line <= 224) scroll(line - 1, 10);
        set16(g_CameraY, static_cast<uint16_t>(camera));
        const auto entries = draw(o);
        EXPECT_EQ(entries.size(), line >= 1 && line <= 224 ? 1u : 0u) << line;
        if (!entries.empty()) {
            EXPECT_EQ(entries[0].x - 128, 56) << line;
        }
    }
}

// A scroll above 384 stands for one 512 less (400 is drawn at -112); the
// repeats are kept from -left extent - 16 (8 for variants 1 and 2) to the
// right extent + 320.
TEST_F(ParallaxBandSprites, WrapsAbove384AndCullsAgainstTheWideView) {
    const struct {
        const char* margin;  // nullptr: the 4:3 picture
        int16_t variant;
        int16_t x;           // the first repeat's x before the wrap
        bool drawn;
    } cases[] = {{nullptr, 2, 504, true},  {nullptr, 2, 503, false}, {nullptr, 2, -8, true},  {nullptr, 2, -9, false},
                 {nullptr, 0, -16, true},  {nullptr, 0, -17, false}, {nullptr, 2, 320, true}, {nullptr, 2, 321, false},
                 {"96", 0, 400, true},     {"96", 2, 400, false},     {"96", 0, 399, false},   {"64", 2, 384, true}};
    for (const auto& k : cases) {
        std::unique_ptr<ek::WideView> view;
        if (k.margin) view = std::make_unique<ek::WideView>(k.margin);
        const int16_t offset = k.variant == 0 ? 59 : 46;
        for (int l = 0; l < 224; ++l) scroll(l, static_cast<int16_t>(k.x - offset));
        const auto entries = draw(row(k.variant, 0, 1));
        EXPECT_EQ(!entries.empty(), k.drawn) << (k.margin ? k.margin : "4:3") << " " << k.variant << " " << k.x;
        if (!entries.empty()) {
            const int32_t u = k.x > 384 ? k.x - 512 : k.x;
            EXPECT_EQ(entries[0].x - 128, u);
        }
    }
}

}  // namespace band_sprites_test
}  // namespace
