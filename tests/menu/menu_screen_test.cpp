// The main screen on a Dear ImGui context fed synthetic input: hero and
// stage changes with their slides and fades, swipes, lives and switches,
// the pictures it asks for, the compact block, and the language menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/menu/menu_fixture.h"

namespace {
namespace menu_screen_test {

constexpr int kW = 1066, kH = 600;  // a 16:9 window: the compact hero block, u = 6

class MainScreen : public ::testing::Test {
protected:
    explicit MainScreen(int W = kW, int H = kH) : ctx(W, H) {
        std::map<std::string, std::pair<int, int>> pictures;
        for (const MenuChoice& hero : menu_hero_choices) {
            pictures["char_" + std::string(hero.value) + ".png"] = {200, 300};
            pictures["portrait_" + std::string(hero.value) + ".png"] = {64, 80};
        }
        for (const MenuChoice& stage : menu_stage_choices) {
            pictures["stage_" + std::string(stage.value) + ".png"] = {160, 90};
            pictures["menu_blur_" + std::string(stage.value) + ".png"] = {160, 90};
        }
        pictures["icon_varko_attack.png"] = pictures["icon_varko_power.png"] = {32, 32};
        mt::Pictures::use(ctx.renderer, pictures);
    }

    void draw() {
        play = menu_main_screen(ctx.W, ctx.H, state, mt::Pictures::load, menu_hero_choices, 7, menu_stage_choices, 8,
                                menu_lives_choices, 4);
    }
    void frame(ImVec2 mouse = {-1, -1}, bool down = false, float dt = 1.0f / 60.0f) {
        ctx.frame(mouse, down, [this] { draw(); }, dt);
    }
    void click(ImVec2 at) {
        bool played = false;
        ctx.click(at, [&] {
            draw();
            played |= play;
        });
        play = played;
    }
    // Lets every slide and fade run out.
    void settle() {
        for (int i = 0; i < 30; ++i) frame();
    }
    MenuHeroLayout layout() const { return menu_hero_layout(ctx.W, ctx.H, 200, 300); }
    // The hero art as drawn in the last frame.
    mt::Rect art(const char* hero) {
        const std::vector<mt::Rect> q = ctx.quads(mt::Pictures::texture("char_" + std::string(hero) + ".png"));
        EXPECT_EQ(q.size(), 1u);
        return q.empty() ? mt::Rect{} : q[0];
    }
    float u() const { return ctx.u; }
    ImVec2 lives_cell(int i) const { return places.lives_cell(i); }
    ImVec2 switch_at(bool wide) const { return places.toggle(wide); }
    ImVec2 card(int j) const { return places.card(j); }
    ImVec2 play_button() const { return places.play(); }

    mt::MenuContext ctx;
    mt::Places places{ctx.W, ctx.H};
    MenuState state;
    bool play = false;
};

TEST_F(MainScreen, HeroArrowsTakeTheShortWayRound) {
    struct Case {
        int from;
        bool right;
        int to, dir;
    } cases[] = {{6, true, 0, 1}, {0, false, 6, -1}, {2, true, 3, 1}, {3, false, 2, -1}};
    const MenuHeroLayout L = layout();
    for (const Case& c : cases) {
        state = MenuState{};
        state.hero = c.from;
        frame();
        click(c.right ? L.right_arrow : L.left_arrow);
        EXPECT_EQ(state.hero, c.to);
        EXPECT_EQ(state.hero_dir, c.dir);
        EXPECT_EQ(state.prev_hero, c.from);
        EXPECT_EQ(state.hero_anim, 0.0f);
    }
}

TEST_F(MainScreen, NewHeroSlidesInFromItsSide) {
    state.hero = 6;
    const MenuHeroLayout L = layout();
    frame();
    click(L.right_arrow);
    ASSERT_EQ(state.hero, 0);
    frame();  // one frame into the slide: still on the right
    const float early = art("varko").cx();
    EXPECT_GT(early, L.cx + 10.0f * u());
    settle();
    EXPECT_NEAR(art("varko").cx(), L.cx, 0.01f);
    EXPECT_NEAR(art("varko").h(), L.art_h, 0.01f);
}

TEST_F(MainScreen, ArtFollowsTheSwipeByHalfAndShortSwipesChangeNothing) {
    const MenuHeroLayout L = layout();
    const float y = 60.0f * u(), x = L.cx;
    auto drag = [&](float to, bool release) {
        frame({x, y});
        frame({x, y}, true);
        for (int i = 1; i <= 3; ++i) frame({x + (to - x) * float(i) / 3.0f, y}, true);
        if (release) frame({to, y});
    };
    drag(x - 30.0f, false);  // held
    EXPECT_NEAR(art("varko").cx(), L.cx - 15.0f, 0.01f);
    frame({x - 30.0f, y});  // released short of 6 u (36 pixels)
    EXPECT_EQ(state.hero, 0);
    drag(x - 36.0f, true);  // exactly 6 u
    EXPECT_EQ(state.hero, 0);
    drag(x - 37.0f, true);
    EXPECT_EQ(state.hero, 1);
    EXPECT_EQ(state.hero_dir, 1);
    settle();
    drag(x + 37.0f, true);
    EXPECT_EQ(state.hero, 0);
    EXPECT_EQ(state.hero_dir, -1);
}

TEST_F(MainScreen, LivesAndSwitchesChangeInThePassOfTheClick) {
    frame();
    ctx.frame(lives_cell(3), false, [this] { draw(); });
    ctx.frame(lives_cell(3), true, [this] { draw(); });
    EXPECT_EQ(state.lives, 0);
    ctx.frame(lives_cell(3), false, [this] { draw(); });
    EXPECT_EQ(state.lives, 3);

    click(switch_at(false));
    EXPECT_FALSE(state.hd);
    EXPECT_FLOAT_EQ(state.hd_anim, 1.0f);  // the knob starts gliding on the next frame
    frame({-1, -1}, false, 0.02f);
    EXPECT_NEAR(state.hd_anim, 1.0f - 0.28f, 1e-5f);
    frame({-1, -1}, false, 0.05f);
    EXPECT_NEAR(state.hd_anim, 0.72f * 0.3f, 1e-5f);
    frame({-1, -1}, false, 0.5f);  // a long frame counts as 0.1 s: the rest of the way
    EXPECT_FLOAT_EQ(state.hd_anim, 0.0f);

    click(switch_at(true));
    EXPECT_TRUE(state.widescreen);
    frame({-1, -1}, false, 0.05f);
    EXPECT_NEAR(state.wide_anim, 0.7f, 1e-5f);
    EXPECT_EQ(menu_option_string(state),
              "start_char=varko,start_stage=0,lives=inf,hd_textures=0,widescreen=16:9,high_fps=0,ferrox=0");
}

TEST_F(MainScreen, CardsAndPlay) {
    frame();
    click(card(6));
    EXPECT_EQ(state.hero, 6);
    EXPECT_FALSE(play);
    click(card(2));
    EXPECT_EQ(state.hero, 2);
    EXPECT_EQ(state.hero_dir, 1);  // 6 to 2 the short way: over 0 and 1
    click(play_button());
    EXPECT_TRUE(play);
    EXPECT_EQ(menu_option_string(state).substr(0, 18), "start_char=brunok,");
}

TEST_F(MainScreen, PicturesOfTheChoicesAndTheStageFade) {
    frame();
    const auto asked = [](const std::string& name) {
        const auto& r = mt::Pictures::requested;
        return std::find(r.begin(), r.end(), name) != r.end();
    };
    EXPECT_TRUE(asked("menu_blur_0.png"));
    EXPECT_TRUE(asked("stage_0.png"));
    EXPECT_TRUE(asked("char_varko.png"));
    for (const MenuChoice& hero : menu_hero_choices) EXPECT_TRUE(asked("portrait_" + std::string(hero.value) + ".png"));
    EXPECT_FALSE(asked("icon_varko_attack.png"));  // the compact block has no icons
    EXPECT_EQ(menu_stage_name(menu_stage_choices[0]), "Siberia");
    EXPECT_EQ(menu_stage_name(menu_stage_choices[6]), "Space");
    EXPECT_EQ(menu_stage_name(menu_stage_choices[2]), "Tarnids B1");
    menu_language = 0;
    EXPECT_EQ(menu_stage_name(menu_stage_choices[0]), "Sibéria");
    menu_language = 1;

    // The stage's right arrow: the old backdrop under the new one while it fades in.
    click(places.stage_arrow(true));
    EXPECT_EQ(state.stage, 1);
    EXPECT_EQ(state.prev_stage, 0);
    frame();
    EXPECT_TRUE(ctx.drew(mt::Pictures::texture("menu_blur_0.png")));
    EXPECT_TRUE(ctx.drew(mt::Pictures::texture("menu_blur_tarnids.png")));
    EXPECT_TRUE(ctx.drew(mt::Pictures::texture("stage_0.png")));
    settle();
    EXPECT_FALSE(ctx.drew(mt::Pictures::texture("menu_blur_0.png")));
    EXPECT_FALSE(ctx.drew(mt::Pictures::texture("stage_0.png")));
}

TEST_F(MainScreen, MissingHeroPictureLeavesASquareLayout) {
    frame();
    const std::vector<mt::Rect> with_art = ctx.quads(menu_glow_texture);
    mt::Pictures::use(ctx.renderer, {{"char_varko.png", {64, 64}}});
    frame();
    const std::vector<mt::Rect> square = ctx.quads(menu_glow_texture);
    mt::Pictures::use(ctx.renderer, {});
    frame();
    const std::vector<mt::Rect> missing = ctx.quads(menu_glow_texture);
    ASSERT_GE(missing.size(), 3u);
    ASSERT_EQ(missing.size(), square.size());
    for (size_t i = 0; i < missing.size(); ++i) {
        EXPECT_FLOAT_EQ(missing[i].w(), square[i].w()) << i;
        EXPECT_FLOAT_EQ(missing[i].h(), square[i].h()) << i;
    }
    // The shadow under the feet is as wide as the art box: 0.55 w each side.
    const MenuHeroLayout L = menu_hero_layout(ctx.W, ctx.H, 1, 1);
    EXPECT_NEAR(missing[2].w(), 1.1f * L.art_w, 0.01f);
    EXPECT_NEAR(L.art_w, L.art_h, 0.01f);
    EXPECT_NE(with_art[2].w(), missing[2].w());  // a 2:3 picture is narrower
}

TEST(MenuLayout, CompactBlockBelow46UnitsOfRoom) {
    // u = 10: the wide block needs a window about 2,070 pixels wide.
    const MenuHeroLayout narrow = menu_hero_layout(2060, 1000, 1, 1);
    const MenuHeroLayout wide = menu_hero_layout(2080, 1000, 1, 1);
    EXPECT_LT(narrow.room, 460.0f);
    EXPECT_TRUE(narrow.compact);
    EXPECT_GE(wide.room, 460.0f);
    EXPECT_FALSE(wide.compact);
    EXPECT_FLOAT_EQ(menu_hero_layout(2080, 1000, 100, 200).art_h, 660.0f);
    EXPECT_FLOAT_EQ(wide.left_arrow.y, 492.5f);
    EXPECT_FLOAT_EQ(narrow.art_h, 500.0f);
    EXPECT_FLOAT_EQ(narrow.left_arrow.y, 193.0f);
    EXPECT_FLOAT_EQ(narrow.right_arrow.x - narrow.left_arrow.x, 116.0f);
    // A picture too wide for the room (a square one already) is shrunk to
    // it, keeping its shape.
    EXPECT_FLOAT_EQ(wide.art_w, wide.room);
    const MenuHeroLayout flat = menu_hero_layout(2080, 1000, 400, 100);
    EXPECT_FLOAT_EQ(flat.art_w, flat.room);
    EXPECT_FLOAT_EQ(flat.art_h, flat.room / 4.0f);
}

class WideScreen : public MainScreen {
protected:
    WideScreen() : MainScreen(2400, 1000) {}
};

TEST_F(WideScreen, AbilityIconsBesideTheWideBlock) {
    frame();
    const auto& r = mt::Pictures::requested;
    EXPECT_NE(std::find(r.begin(), r.end(), "icon_varko_attack.png"), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), "icon_varko_power.png"), r.end());
    EXPECT_TRUE(ctx.drew(mt::Pictures::texture("icon_varko_power.png")));
}

TEST(MenuLabels, NamesAndHdTags) {
    EXPECT_EQ(menu_upper("Sibéria ação"), "SIBÉRIA AÇÃO");
    EXPECT_EQ(menu_upper("çà÷ÿ"), "ÇÀ÷ÿ");  // the division sign has no capital, nor ÿ in this row
    EXPECT_EQ(menu_upper("Tarnids B1"), "TARNIDS B1");
    bool hd = false;
    EXPECT_EQ(menu_split_hd("Varko (HD)", &hd), "Varko");
    EXPECT_TRUE(hd);
    for (int i = 0; i < 7; ++i) {
        menu_split_hd(menu_hero_choices[i].label, &hd);
        EXPECT_EQ(hd, i == 0) << i;
    }
    for (int i = 0; i < 8; ++i) {
        menu_split_hd(menu_stage_choices[i].label, &hd);
        EXPECT_EQ(hd, i == 0) << i;
    }
    EXPECT_EQ(menu_hero_entry("ferrox").blurb, 26u);
    EXPECT_EQ(menu_hero_entry("nobody").name, std::string("varko"));
}

TEST_F(MainScreen, LanguageMenuOpensChoosesAndCloses) {
    const float m = layout().m;
    const ImVec2 pill = places.pill(m);
    auto row = [&](int i) { return places.lang_row(m, i); };
    frame();
    click(pill);
    ASSERT_TRUE(menu_lang_open);
    click(pill);  // the pill's place is on the language window now: outside its rows
    EXPECT_FALSE(menu_lang_open);
    EXPECT_EQ(menu_language, 1);

    click(pill);
    click(row(1));  // the language in force
    EXPECT_FALSE(menu_lang_open);
    EXPECT_EQ(menu_language, 1);

    click(pill);
    click(card(3));  // outside the rows: closes, the card behind is not chosen
    EXPECT_FALSE(menu_lang_open);
    EXPECT_EQ(state.hero, 0);

    click(pill);
    click(row(3));
    EXPECT_FALSE(menu_lang_open);
    EXPECT_EQ(menu_language, 3);
    menu_language = 1;
}

}  // namespace menu_screen_test
}  // namespace
