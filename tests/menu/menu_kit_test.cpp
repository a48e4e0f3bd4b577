// The drawing kit and the pack and update cards on a Dear ImGui context fed
// synthetic input: fitted text sizes, colours, the glow texture, the
// picture cache, the swipe threshold, and what the cards show and return.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/menu/menu_fixture.h"
#include "tests/support/child_memory.h"
#include "tests/support/png_maker.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kW = 1066, kH = 600;  // u = 6 pixels exactly

TEST(MenuKit, FittedTextKeepsAFourPercentMargin) {
    mt::MenuContext ctx(kW, kH);
    const float s = 30.0f;
    const float w = menu_text_size(s, "JOGAR").x;
    ASSERT_GT(w, 0.0f);
    EXPECT_FLOAT_EQ(menu_fit_size(s, "JOGAR", w), s / 1.04f);  // exactly as wide as the room
    EXPECT_FLOAT_EQ(menu_fit_size(s, "JOGAR", w * 1.04f), s);  // room for the margin too
    EXPECT_FLOAT_EQ(menu_fit_size(s, "JOGAR", w / 2.0f), s / 2.0f / 1.04f);
}

TEST(MenuKit, ColourLerpRoundsAndClampsEachByte) {
    struct Case {
        ImU32 a, b;
        float t;
        ImU32 out;
    } cases[] = {
        {IM_COL32(0, 0, 0, 0), IM_COL32(255, 255, 255, 255), 0.5f, IM_COL32(128, 128, 128, 128)},
        {IM_COL32(10, 20, 30, 40), IM_COL32(20, 40, 60, 80), 0.25f, IM_COL32(13, 25, 38, 50)},
        {IM_COL32(255, 196, 40, 255), IM_COL32(255, 255, 255, 255), 0.25f, IM_COL32(255, 211, 94, 255)},
        {IM_COL32(0, 100, 200, 255), IM_COL32(255, 200, 0, 0), 1.5f, IM_COL32(255, 250, 0, 0)},
        {IM_COL32(0, 100, 200, 255), IM_COL32(255, 200, 0, 0), -1.0f, IM_COL32(0, 0, 255, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(colour_lerp(c.a, c.b, c.t), c.out) << std::hex << c.out;
}

TEST(MenuKit, GlowFallsOffFromTheCentre) {
    struct Case {
        int i, j;
        uint8_t alpha;
    } cases[] = {{63, 63, 255}, {64, 64, 255}, {64, 80, 178}, {64, 96, 61}, {32, 64, 67}, {40, 40, 57},
                 {64, 110, 9},  {90, 100, 11}, {64, 0, 0},    {0, 0, 0},    {127, 127, 0}};
    for (const Case& c : cases) EXPECT_EQ(menu_glow_alpha(c.i, c.j), c.alpha) << c.i << "," << c.j;
    for (int k = 0; k < 128; ++k) {
        EXPECT_EQ(menu_glow_alpha(k, 20), menu_glow_alpha(20, k));        // round
        EXPECT_EQ(menu_glow_alpha(k, 20), menu_glow_alpha(127 - k, 20));  // and symmetric
        if (k >= 64 && k < 127) {
            EXPECT_GE(menu_glow_alpha(64, k), menu_glow_alpha(64, k + 1));
        }
    }
}

TEST(MenuKit, PrimaryGlowPulsesEvery2PiOver3Point2Seconds) {
    const float period = 2.0f * float(M_PI) / 3.2f;
    EXPECT_NEAR(period, 1.9635f, 1e-4f);
    for (float t : {0.0f, 0.3f, 1.1f, 5.0f}) EXPECT_NEAR(menu_pulse_alpha(t + period), menu_pulse_alpha(t), 1e-3f);
    EXPECT_FLOAT_EQ(menu_pulse_alpha(0.0f), 105.0f);
    EXPECT_NEAR(menu_pulse_alpha(period / 4.0f), 140.0f, 1e-3f);
    EXPECT_NEAR(menu_pulse_alpha(3.0f * period / 4.0f), 70.0f, 1e-3f);
}

TEST(MenuKit, PicturesAreDecodedOnceAndFailuresAreKept) {
    zt::TempDir dir;
    mt::MenuContext ctx(kW, kH);
    menu_ui_dir = dir.path().string();
    mt::write_png((dir / "stage_0.png").string(), 48, 27, 0x3060A0FF);
    dir.write("char_varko.png", "not a picture");

    int w = 0, h = 0;
    SDL_Texture* stage = menu_texture("stage_0.png", &w, &h);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 27);
    std::filesystem::remove(dir / "stage_0.png");
    EXPECT_EQ(menu_texture("stage_0.png"), stage);  // from the cache

    w = h = -1;
    EXPECT_EQ(menu_texture("char_varko.png", &w, &h), nullptr);
    EXPECT_EQ(w, -1);  // nothing to tell
    EXPECT_EQ(menu_texture("portrait_varko.png"), nullptr);
    // Mended files are not looked at again during this run of the menu.
    mt::write_png((dir / "char_varko.png").string(), 8, 8, 0xFFFFFFFF);
    mt::write_png((dir / "portrait_varko.png").string(), 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(menu_texture("char_varko.png"), nullptr);
    EXPECT_EQ(menu_texture("portrait_varko.png"), nullptr);

    menu_clear_textures();  // the next run reads them
    EXPECT_NE(menu_texture("char_varko.png"), nullptr);
    menu_clear_textures();
}

// An 8 x 8 picture whose data inflates to 600 MiB is refused as a damaged
// one is (no texture, nothing said), and memory grows by a small part of
// that while it is.
TEST(MenuKit, APictureInflatingFarPastItsSizeIsRefusedWithLittleMemory) {
    zt::TempDir dir;
    mt::MenuContext ctx(kW, kH);
    menu_ui_dir = dir.path().string();
    dir.write("stage_0.png", zt::png_file({8, 8, 8, 6, false}, zt::zeros_deflated(600)));
    const zt::ChildRun run = zt::run_in_child([] {
        testing::internal::CaptureStderr();
        const bool taken = menu_texture("stage_0.png") != nullptr;
        return std::string(taken ? "texture made\n" : "") + testing::internal::GetCapturedStderr();
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result, "");
    EXPECT_LT(run.peak_growth_kb, 64 * 1024);
    menu_clear_textures();
}

// A drag across a swipe area: `steps` frames held, then the release.
int swipe(mt::MenuContext& ctx, float from_x, float to_x, float y, float* dx_held, bool release = true) {
    int result = 0;
    auto area = [&](float* dx) {
        menu_begin_surface(ctx.W, ctx.H);
        result = menu_swipe_area("##swipe", ImVec2(100, 100), ImVec2(600, 400), dx);
        ImGui::End();
    };
    float dx = 0;
    ctx.frame(ImVec2(from_x, y), false, [&] { area(&dx); });
    ctx.frame(ImVec2(from_x, y), true, [&] { area(&dx); });
    for (int i = 1; i <= 4; ++i) ctx.frame(ImVec2(from_x + (to_x - from_x) * float(i) / 4.0f, y), true, [&] { area(&dx); });
    if (dx_held) *dx_held = dx;
    if (!release) return 0;
    ctx.frame(ImVec2(to_x, y), false, [&] { area(&dx); });
    EXPECT_EQ(dx, 0.0f);  // no offset once released
    return result;
}

TEST(MenuKit, SwipeCountsOnlyPastSixUnitsOnRelease) {
    mt::MenuContext ctx(kW, kH);
    const float u = ctx.u;  // 6 pixels
    float held = 0;
    EXPECT_EQ(swipe(ctx, 300, 300 - 6 * u, 200, &held), 0);  // exactly 6 u
    EXPECT_FLOAT_EQ(held, -6 * u);
    EXPECT_EQ(swipe(ctx, 300, 300 - 6 * u - 1, 200, nullptr), 1);  // to the left: the next one
    EXPECT_EQ(swipe(ctx, 300, 300 + 6 * u + 1, 200, nullptr), -1);
    EXPECT_EQ(swipe(ctx, 300, 300 + 4, 200, &held), 0);  // no dead zone while held
    EXPECT_FLOAT_EQ(held, 4.0f);
    // Released outside the area, it still counts.
    EXPECT_EQ(swipe(ctx, 150, 20, 200, nullptr), 1);
}

TEST(MenuCards, SizeAndProgressTexts) {
    EXPECT_EQ(menu_size_text(1073741823), "1024 MB");
    EXPECT_EQ(menu_size_text(1073741824), "1.0 GB");
    EXPECT_EQ(menu_size_text(0), "0 MB");
    EXPECT_EQ(menu_size_text(1610612736), "1.5 GB");
    struct Case {
        float p;
        int percent;
    } cases[] = {{0.004f, 0}, {0.125f, 13}, {0.994f, 99}, {0.996f, 100}, {1.0f, 100}, {1.7f, 100}, {-0.5f, 0}};
    for (const Case& c : cases) EXPECT_EQ(menu_progress_percent(c.p), c.percent) << c.p;
}

TEST(MenuCards, UpdateBadgeIsCutAt63Bytes) {
    menu_language = 1;
    EXPECT_EQ(menu_update_badge("v1.4"), "NEW VERSION  v1.4");
    const std::string badge = menu_update_badge(std::string(100, 'x'));
    EXPECT_EQ(badge.size(), 63u);
    EXPECT_EQ(badge, "NEW VERSION  " + std::string(50, 'x'));
}

TEST(MenuCards, CardStaysBelowTheTitle) {
    mt::MenuContext ctx(1000, 300);
    ctx.frame(ImVec2(-1, -1), false, [&] {
        menu_modal_card(1000, 300, 280.0f);
        ImGui::End();
    });
    EXPECT_FLOAT_EQ(menu_card.y0, 22.0f * 3.0f);
    EXPECT_FLOAT_EQ(menu_card.y1, 66.0f + 280.0f);
    ctx.frame(ImVec2(-1, -1), false, [&] {
        menu_modal_card(1000, 300, 40.0f);
        ImGui::End();
    });
    EXPECT_FLOAT_EQ(menu_card.y0, 130.0f + 18.0f);  // centred, 6 u lower
    EXPECT_FLOAT_EQ(menu_card.x1 - menu_card.x0, 300.0f);  // 100 u wide
}

// The pack card's buttons, found where the card put them.
struct PackCard {
    explicit PackCard(mt::MenuContext& c) : ctx(c) {}
    int show(int mode, float progress = 0.0f, bool art = false) {
        int result = 0;
        auto draw = [&] { result = menu_pack_prompt(ctx.W, ctx.H, mode, 300 << 20, art, progress); };
        ctx.frame(ImVec2(-1, -1), false, draw);
        return result;
    }
    int click(int mode, float x_share) {
        int result = 0;
        const float pad = 4.5f * ctx.u;
        const float x0 = menu_card.x0 + pad, x1 = menu_card.x1 - pad;
        const ImVec2 at(x0 + (x1 - x0) * x_share, menu_card.y1 - pad - 4.0f * ctx.u);
        ctx.click(at, [&] {
            const int r = menu_pack_prompt(ctx.W, ctx.H, mode, 300 << 20, false, 0.5f);
            if (r) result = r;
        });
        return result;
    }
    mt::MenuContext& ctx;
};

TEST(MenuCards, PackCardButtons) {
    mt::MenuContext ctx(kW, kH);
    PackCard card(ctx);
    card.show(0);
    EXPECT_EQ(card.click(0, 0.3f), 1);   // DOWNLOAD
    EXPECT_EQ(card.click(0, 0.8f), 2);   // skip
    EXPECT_EQ(card.click(2, 0.3f), 1);   // a new try after a failure
    EXPECT_EQ(card.click(1, 0.5f), 3);   // cancel while downloading
    EXPECT_EQ(card.click(1, 0.1f), 0);   // beside the cancel button
    EXPECT_EQ(card.click(0, 0.595f), 0); // in the gap between the two buttons
}

TEST(MenuCards, ProgressBarFillNeedsMoreThanItsRoundEnds) {
    mt::MenuContext ctx(kW, kH);
    PackCard card(ctx);
    const ImU32 left = IM_COL32(255, 150, 20, 255), right = IM_COL32(255, 222, 92, 255);
    auto in_card = [&](std::vector<ImVec2> v) {
        std::erase_if(v, [](ImVec2 p) { return p.y < menu_card.y0; });  // the title's gradient
        return v;
    };
    card.show(1, 0.004f);
    EXPECT_TRUE(in_card(ctx.vertices_in(left)).empty());
    EXPECT_TRUE(in_card(ctx.vertices_in(right)).empty());
    card.show(1, 1.7f);
    const std::vector<ImVec2> full = in_card(ctx.vertices_in(right));
    ASSERT_FALSE(full.empty());
    float most = 0;
    for (ImVec2 p : full) most = std::max(most, p.x);
    EXPECT_NEAR(most, menu_card.x1 - 4.5f * ctx.u, 1.0f);  // the bar's right end
    card.show(1, 0.5f);
    most = 0;
    for (ImVec2 p : in_card(ctx.vertices_in(right))) most = std::max(most, p.x);
    const float x0 = menu_card.x0 + 4.5f * ctx.u, x1 = menu_card.x1 - 4.5f * ctx.u;
    EXPECT_NEAR(most, x0 + (x1 - x0) * 0.5f, 1.0f);
}

TEST(MenuCards, OfferResultPrefersSkip) {
    // One pointer cannot press both buttons in one frame; the rule that
    // decides between them when both report a press is this one.
    struct Case {
        bool get, later;
        int result;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 2}};
    for (const Case& c : cases) EXPECT_EQ(menu_offer_result(c.get, c.later), c.result);
}

TEST(MenuCards, LanguageChangesOnACard) {
    mt::MenuContext ctx(kW, kH);
    menu_language = 1;
    auto draw = [&] { menu_update_prompt(ctx.W, ctx.H, "v2.0"); };
    ctx.frame(ImVec2(-1, -1), false, draw);
    const float f = menu_card.f;
    const mt::Places places(ctx.W, ctx.H);
    ctx.click(places.pill(f), draw);
    ASSERT_TRUE(menu_lang_open);
    ctx.click(places.lang_row(f, 4), draw);
    EXPECT_FALSE(menu_lang_open);
    EXPECT_EQ(menu_language, 4);
    EXPECT_EQ(menu_update_badge("v2.0"), "NEUE VERSION  v2.0");
    menu_language = 1;
}

}  // namespace
