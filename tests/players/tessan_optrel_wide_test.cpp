// The cards and the beam with the real 16:9 view widening gameplay: the
// cards live in a far window widened by the margin and are drawn up to the
// view's widened edges, as are their trail images and the beam's pieces.
#include <cstdlib>

#include "extensions/widescreen.h"
#include "extensions/widescreen_state.h"
#include "runner/options/options.h"
#include "tests/players/optrel_beam_fixture.h"

namespace obt {
namespace {

class Wide : public BeamTest {
protected:
    static constexpr uint32_t kStageName = 0x243000;

    void SetUp() override {
        BeamTest::SetUp();
        et::rom_put(kRomCardSizes, {0, 0, 5});  // card kind 2: 16 x 16
        saved_view = opt_widescreen;
        saved_gameplay = opt_widescreen_gameplay;
    }
    void TearDown() override {
        unsetenv("ZARN2_WS_MARGIN");
        ws_reread_environment();
        ws_reset_state();
        opt_widescreen = saved_view;
        opt_widescreen_gameplay = saved_gameplay;
        BeamTest::TearDown();
    }
    // The view on, widening gameplay, a margin of 48 px on a wide stage.
    static void view(bool on) {
        setenv("ZARN2_WS_MARGIN", "48", 1);
        ws_reread_environment();
        ws_reset_state();
        opt_widescreen = on ? 1 : 0;
        opt_widescreen_gameplay = 1;
        et::rom_put(kStageName, {'S', 't', 'a', 'g', 'e', ' ', '1', 0});
        et::set32(g_SceneTable + 8, kStageName);
        et::set16(g_SceneIndex, 1);
    }
    static uint8_t* card(int32_t x, int32_t y, int16_t vx) {
        uint8_t* c = g_TessanCards;
        et::set32(c + kCardX, static_cast<uint32_t>(x << 8));
        et::set32(c + kCardY, static_cast<uint32_t>(y << 8));
        et::set16(c + kCardSpeedX, static_cast<uint16_t>(vx));
        et::set16(c + kCardSpeedY, 0);
        et::set8(c + kCardKind, 2);
        return c;
    }

    int32_t saved_view = 0, saved_gameplay = 0;
};

// The far window: 50 px beyond the margin on the left, 370 + margin from
// the camera on the right; the view's edges (camera - 48 and camera + 368)
// still draw the card, and a trail image 48 px left of the picture.
TEST_F(Wide, CardsToTheWidenedEdges) {
    uint8_t* p = character(1, kRomTessanClass, false, 40, 40);
    et::set16(g_CameraX, 300);
    for (bool on : {true, false}) {
        view(on);
        ASSERT_EQ(ws_gameplay_margin(), on ? 48 : 0);
        ASSERT_EQ(ws_left_extent(), on ? 48 : 0);
        ASSERT_EQ(ws_right_extent(), on ? 48 : 0);
        const struct {
            int32_t x;
            bool kept, drawn;
        } cases[] = {{201, false, false}, {202, on, false}, {252, true, on}, {668, true, on},
                     {718, on, false},   {719, false, false}};
        for (const auto& c : cases) {
            open_frame();
            uint8_t* k = card(c.x, 100, 0);
            Tessan_UpdateCard(p, k);
            SCOPED_TRACE(testing::Message() << (on ? "wide " : "4:3 ") << c.x);
            EXPECT_EQ(u8(k + kCardKind) != kCardFree, c.kept);
            const auto sprites = written();
            EXPECT_EQ(!sprites.empty() && sprites[0].size == 5, c.drawn);
            if (c.drawn) {
                EXPECT_EQ(sprites[0].x, c.x - 8 - 300 + 128);
            }
        }
    }
    // The trail image of a card at the left edge moving right: 48 px left
    // of the 4:3 picture is still drawn.
    view(true);
    open_frame();
    Tessan_UpdateCard(p, card(260, 100, 0x800));
    const auto sprites = written();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[1].x, 260 - 8 - 300 + 124);
}

// Beam pieces are drawn while -32 - 48 < x < 320 + 48 on screen.
TEST_F(Wide, BeamPiecesToTheWidenedEdges) {
    view(true);
    BeamShape s{.dx = 0, .dy = 0};
    // From the origin at screen x 200: pieces at 367 and 368, at -79 and -80.
    s.list1 = {{167, 0, 0, 0, 1}, {168, 0, 0, 0, 2}, {-279, 0, 0, 0, 3}, {-280, 0, 0, 0, 4}};
    s.place(shape(4));
    put_beam_set(kRomBeamLevel, shape(4), shape(4), shape(4));
    uint8_t* p = optrel();
    Optrel_FireBeam(p, kRomBeamLevel, 0);
    et::set16(p + kBeamReachX, 0xFFFF);
    et::set16(p + kBeamReachY, 0xFFFF);
    open_frame(0);
    Optrel_DrawBeam(p, p + kBeamSprite);
    const auto sprites = written();
    ASSERT_EQ(sprites.size(), 3u);  // two pieces and the blank
    EXPECT_EQ(sprites[0].x, 367 + 128);
    EXPECT_EQ(sprites[1].x, -79 + 128);
    EXPECT_EQ(u8(p + kBeamCount1), 4u);
}

}  // namespace
}  // namespace obt
