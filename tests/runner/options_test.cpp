/*
 * Exercises the option table and the code that turns its texts into opt_ variables: value checks,
 * setting and applying, resolving "auto" from the display, the high fps and view hotkeys, the text
 * shared with netplay peers, and how the start scene is chosen. All of this state is global, and
 * options_start_scene reads ZARN2_DEBUG_SCENE. For that reason the fixture resets every option and
 * the display before each test and removes the variable after it. Tests that try several cases in
 * a loop call reset_options again, so that each case starts from the defaults.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "option_fixture.h"

namespace {

class Options : public ::testing::Test {
protected:
    void SetUp() override { reset_options(); }
    void TearDown() override { unsetenv("ZARN2_DEBUG_SCENE"); }
};

// The index comes from pointer subtraction into options_table, so it is only meaningful for names
// that exist; options_find gives nullptr for unknown names.
int index_of(const char* name) { return int(options_find(name) - options_table); }

TEST_F(Options, TableHoldsEighteenOptionsAtTheirDefaults) {
    ASSERT_EQ(options_count(), 18);
    EXPECT_STREQ(options_name(0), "full_rate_2p");
    EXPECT_STREQ(options_name(17), "sample_smooth");
    EXPECT_EQ(options_value(index_of("high_fps")), "auto");
    // The default is values[0], as reset_options sets it, so start_stage starts at "0".
    EXPECT_EQ(options_values(index_of("start_stage")).size(), 23u);
    EXPECT_EQ(options_values(index_of("start_stage")).front(), "0");
    // The six listed values are auto, 0, 120, 144, 165 and 240; other rates are accepted through
    // the range check instead.
    EXPECT_EQ(options_values(index_of("high_fps")).size(), 6u);  // the numeric range is not listed
    // The lookup is case-sensitive, and an empty name finds nothing.
    EXPECT_EQ(options_find("High_fps"), nullptr);
    EXPECT_EQ(options_find(""), nullptr);
}

TEST_F(Options, ValueCheckTakesListedValuesAndTheTwoNumericRanges) {
    struct Case {
        const char* option;
        const char* text;
        bool ok;
    };
    // high_fps takes its listed values plus whole numbers from 61 to 1000; 60 and 1001 are just
    // outside that range. lives takes 0 to 50 plus "inf". Listed words match case-sensitively
    // ("Auto" is refused). hd_textures refuses "1" even though it accepts "3".
    const Case cases[] = {
        {"high_fps", "61", true},    {"high_fps", "1000", true}, {"high_fps", "144", true},
        {"high_fps", "60", false},
        {"high_fps", "1001", false}, {"high_fps", "", false},    {"high_fps", "12a", false},
        {"high_fps", "auto ", false}, {"high_fps", "99999999999999999999", false},
        {"lives", "0", true},        {"lives", "50", true},      {"lives", "inf", true},
        {"lives", "100", false},     {"lives", "5x", false},     {"lives", "-1", false},
        {"players", "5", false},     {"players", "3", true},     {"pacing", "Auto", false},
        {"widescreen", "16:9", true}, {"hd_textures", "1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(options_value_ok(*options_find(c.option), c.text), c.ok) << c.option << "=" << c.text;
    // A number with a NUL inside is not a whole number.
    EXPECT_FALSE(options_value_ok(*options_find("lives"), std::string_view("5\0x", 3)));
}

// The value is kept as its text and the settings file gives values back
// trimmed: a number is digits only, so that what is stored is what comes
// back (" 5" from the launcher's script would have come back as "5").
TEST_F(Options, WholeNumbersAreDigitsOnly) {
    // Signs, whitespace anywhere, hex and bare signs are all refused: only ASCII digits make a
    // number.
    const char* const refused[] = {" 90", "+90", "90 ", "\t90", "\n90", "9 0", "0x5A", "-", "+", "- 5", "--5"};
    for (const char* text : refused) EXPECT_FALSE(options_value_ok(*options_find("high_fps"), text)) << text;
    for (const char* text : {" 5", "+5", "5\r"}) EXPECT_FALSE(options_value_ok(*options_find("lives"), text)) << text;
    // Leading zeros are digits; a long run of them still reads as the number.
    EXPECT_TRUE(options_value_ok(*options_find("lives"), "05"));
    // Twenty-eight characters that still read as 90 are accepted, so overflow is judged by the
    // value and not by the length of the text; twenty-six nines are refused.
    EXPECT_TRUE(options_value_ok(*options_find("high_fps"), "0000000000000000000000000090"));
    EXPECT_FALSE(options_value_ok(*options_find("high_fps"), "99999999999999999999999999"));
}

TEST_F(Options, RefusedSetLeavesTheOptionAsItWas) {
    int i = index_of("high_fps");
    ASSERT_TRUE(options_set(i, "144"));
    EXPECT_EQ(opt_high_fps, 144);
    // A refused value returns false and leaves both the stored text and opt_high_fps unchanged.
    EXPECT_FALSE(options_set(i, "60"));
    EXPECT_EQ(options_value(i), "144");
    EXPECT_EQ(opt_high_fps, 144);
}

TEST_F(Options, ApplyDerivesEveryEffectiveValue) {
    struct Case {
        const char* option;
        const char* text;
        const int32_t* variable;
        int32_t want;
    };
    // Each text maps to its variable. "auto" high_fps gives 0 while no display is known, pacing
    // auto gives 1 and timer gives 0, lives inf gives -1, and start_char names map to numbers
    // (ferrox 7, brunok 1).
    const Case cases[] = {
        {"full_rate_2p", "1", &opt_full_rate_2p, 1},
        {"high_fps", "240", &opt_high_fps, 240},
        {"high_fps", "auto", &opt_high_fps, 0},  // no display known
        {"pacing", "auto", &opt_pacing_display, 1},
        {"pacing", "timer", &opt_pacing_display, 0},
        {"widescreen", "16:9", &opt_widescreen, 1},
        {"widescreen", "auto", &opt_widescreen, 0},
        {"lives", "inf", &opt_lives, -1},
        {"lives", "50", &opt_lives, 50},
        {"lives", "0", &opt_lives, 0},
        {"start_char", "ferrox", &opt_start_char, 7},
        {"start_char", "brunok", &opt_start_char, 1},
        {"start_char", "0", &opt_start_char, 0},
        {"players", "4", &opt_players, 4},
        {"music_voices", "1", &opt_music_voices, 1},
        {"music_voices", "0", &opt_music_voices, 0},
        {"sample_retime", "0", &opt_sample_retime, 0},
        {"sample_smooth", "0", &opt_sample_smooth, 0},
        {"fm_chip", "ym3438", &opt_fm_chip, 1},
        {"hd_textures", "3", &opt_hd_textures, 3},
        {"hd_dump", "1", &opt_hd_dump, 1},
    };
    for (const Case& c : cases) {
        // Each case resets first so that no value set by an earlier case carries over.
        reset_options();
        ASSERT_TRUE(options_set(index_of(c.option), c.text)) << c.option;
        EXPECT_EQ(*c.variable, c.want) << c.option << "=" << c.text;
    }
}

TEST_F(Options, EffectiveValueResolvesAutoOnlyForHighFpsAndWidescreen) {
    // pacing keeps "auto" as its effective value; only high_fps and widescreen are resolved.
    options_set(index_of("pacing"), "auto");
    EXPECT_EQ(options_effective_value(*options_find("pacing")), "auto");
    EXPECT_EQ(options_effective_value(*options_find("high_fps")), "0");
    EXPECT_EQ(options_effective_value(*options_find("widescreen")), "0");
    opt_display_hz = 144;
    opt_display_wide = 1;
    // A known display changes the effective values only after options_apply runs again.
    options_apply();
    EXPECT_EQ(options_effective_value(*options_find("high_fps")), "144");
    EXPECT_EQ(options_effective_value(*options_find("widescreen")), "16:9");
}

// ---- the display and the hotkeys ----

TEST_F(Options, RatesOneBelowAStepSnapToIt) {
    // A rate one below 60, 144, 165 or 480 is snapped up to it. 61, 144 and the out-of-range
    // values, including INT_MAX and INT_MIN, come back unchanged.
    const int cases[][2] = {{59, 60},     {143, 144}, {164, 165}, {479, 480},         {61, 61},
                            {144, 144},   {0, 0},     {1001, 1001}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(options_snap_rate(c[0]), c[1]) << c[0];
}

TEST_F(Options, WideMeansWiderThanThreeToTwo) {
    struct Case {
        int w, h;
        bool wide;
    };
    // A display is wide only when w/h is above 3/2: 1500x1000 is exactly 3:2 and not wide,
    // 1680x1050 (1.6) is wide, and a zero side is never wide.
    const Case cases[] = {{1440, 1080, false}, {1500, 1000, false}, {1680, 1050, true},
                          {2560, 1080, true},   {1920, 0, false},     {0, 1080, false}};
    for (const Case& c : cases) EXPECT_EQ(options_display_is_wide(c.w, c.h), c.wide) << c.w << "x" << c.h;
}

TEST_F(Options, DisplayResolvesAutoAndLogsTheSnappedRate) {
    struct Case {
        int w, h, hz;
        int32_t display_hz, wide;
        const char* line;
    };
    // Traced cases: 59 Hz snaps to 60 and leaves high_fps at 0; 143 snaps to 144 and is used. 61
    // is logged but gives 0 while 62 is used, and 1000 is used while 1001 gives 0. 1920x1080 is
    // wide and 1280x1024 is not.
    const Case cases[] = {
        {1920, 1080, 59, 0, 1, "[native] display 1920x1080 at 60 Hz: high_fps 0, widescreen 16:9\n"},
        {1280, 1024, 143, 144, 0, "[native] display 1280x1024 at 144 Hz: high_fps 144, widescreen 0\n"},
        {800, 600, 61, 0, 0, "[native] display 800x600 at 61 Hz: high_fps 0, widescreen 0\n"},
        {800, 600, 62, 62, 0, "[native] display 800x600 at 62 Hz: high_fps 62, widescreen 0\n"},
        {800, 600, 1000, 1000, 0, "[native] display 800x600 at 1000 Hz: high_fps 1000, widescreen 0\n"},
        {800, 600, 1001, 0, 0, "[native] display 800x600 at 1001 Hz: high_fps 0, widescreen 0\n"},
    };
    for (const Case& c : cases) {
        reset_options();
        testing::internal::CaptureStderr();
        options_set_display(c.w, c.h, c.hz, true);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(opt_display_hz, c.display_hz);
        EXPECT_EQ(opt_high_fps, c.display_hz);
        EXPECT_EQ(opt_display_wide, c.wide);
        EXPECT_EQ(opt_widescreen, c.wide);
        // Only the opt_ variables follow the display; the stored texts stay "auto".
        EXPECT_EQ(options_find("high_fps")->value, "auto");  // the texts stay
    }
}

TEST_F(Options, ADisplayChangeWithoutSizeKeepsTheView) {
    testing::internal::CaptureStderr();
    options_set_display(2560, 1080, 60, true);
    // With false, the new size is not used, so the earlier wide result stays while the 120 Hz rate
    // is still taken.
    options_set_display(1024, 768, 120, false);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(opt_display_wide, 1);
    EXPECT_EQ(opt_widescreen, 1);
    EXPECT_EQ(opt_high_fps, 120);
}

TEST_F(Options, DisplayLeavesConcreteValuesAlone) {
    // Concrete values are set first, so the display has nothing left to resolve.
    options_set(index_of("high_fps"), "0");
    options_set(index_of("widescreen"), "0");
    testing::internal::CaptureStderr();
    options_set_display(2560, 1080, 144, true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(opt_high_fps, 0);
    EXPECT_EQ(opt_widescreen, 0);
}

TEST_F(Options, F9TurnsHighFpsOffAndBackOn) {
    // "auto" on a 144 Hz display: off (remembering 144), then on at 144.
    testing::internal::CaptureStderr();
    options_set_display(1920, 1080, 144, true);
    testing::internal::GetCapturedStderr();
    // Flipping turns off and writes "0" into the text, so auto is lost; the next flip restores the
    // remembered 144 and writes "144".
    EXPECT_EQ(options_flip_high_fps(), "HIGH FPS: OFF");
    EXPECT_EQ(opt_high_fps, 0);
    EXPECT_EQ(options_find("high_fps")->value, "0");
    EXPECT_EQ(options_flip_high_fps(), "HIGH FPS: 144");
    EXPECT_EQ(opt_high_fps, 144);
    EXPECT_EQ(options_find("high_fps")->value, "144");
    EXPECT_FALSE(options_high_fps_auto());

    // Off from the start on a 60 Hz display: the first press turns it on at 144.
    reset_options();
    // With nothing remembered and a 60 Hz display, the first flip turns high fps on at 144.
    options_set(index_of("high_fps"), "0");
    testing::internal::CaptureStderr();
    options_set_display(1920, 1080, 60, true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(options_flip_high_fps(), "HIGH FPS: 144");
    EXPECT_EQ(opt_high_fps, 144);

    // A set rate is remembered when turned off.
    reset_options();
    options_set(index_of("high_fps"), "240");
    EXPECT_EQ(options_flip_high_fps(), "HIGH FPS: OFF");
    EXPECT_EQ(options_flip_high_fps(), "HIGH FPS: 240");
}

TEST_F(Options, F10BelongsToTheHostOnlyInANetplayGameplayView) {
    // Only the combination (true, 1) returns false, the netplay gameplay view the test name points
    // to.
    EXPECT_TRUE(options_view_is_own(false, 0));
    EXPECT_TRUE(options_view_is_own(false, 1));
    EXPECT_TRUE(options_view_is_own(true, 0));
    EXPECT_FALSE(options_view_is_own(true, 1));
    EXPECT_STREQ(options_view_message(1), "16:9 FROM THE NEXT SCREEN");
    EXPECT_STREQ(options_view_message(0), "4:3 FROM THE NEXT SCREEN");
}

TEST_F(Options, ViewSetterWritesTextAndValueTogether) {
    // The setter writes the text and the variable together, so they cannot disagree.
    options_set_widescreen(1);
    EXPECT_EQ(options_find("widescreen")->value, "16:9");
    EXPECT_EQ(opt_widescreen, 1);
    options_set_widescreen(0);
    EXPECT_EQ(options_find("widescreen")->value, "0");
    EXPECT_EQ(opt_widescreen, 0);
}

// ---- options shared with netplay peers ----

TEST_F(Options, SharedStringHoldsOnlyTheGamesOptions) {
    // Comma-separated K=V pairs with no spaces, in a fixed order, and seat-local options such as
    // high_fps left out. widescreen appears only once widescreen_gameplay is 1, and then with its
    // effective value: "auto" is "0" with no display.
    EXPECT_EQ(options_shared_string(),
              "full_rate_2p=0,widescreen_gameplay=0,lives=0,ferrox=0,start_char=0,start_stage=0,ferrox_flight=0,"
              "select_idles=0,players=2");
    options_set(index_of("widescreen_gameplay"), "1");
    options_set(index_of("widescreen"), "auto");
    EXPECT_EQ(options_shared_string(),
              "full_rate_2p=0,widescreen=0,widescreen_gameplay=1,lives=0,ferrox=0,start_char=0,start_stage=0,"
              "ferrox_flight=0,select_idles=0,players=2");
}

TEST_F(Options, SharedTextIsTakenAllOrNothing) {
    struct Case {
        const char* text;
        bool ok;
    };
    // An empty text and one trailing comma are accepted, but a leading comma, a double comma or
    // spaces are refused. Seat-local options, unknown keys and bad values refuse the whole text.
    // widescreen is taken only together with widescreen_gameplay=1, in either order.
    const Case cases[] = {
        {"lives=inf,players=3", true},
        {"lives=inf,", true},
        {"", true},
        {"widescreen=16:9,widescreen_gameplay=1", true},
        {"widescreen_gameplay=1,widescreen=16:9", true},
        {"widescreen=16:9", false},
        {"widescreen=16:9,widescreen_gameplay=0", false},
        {",lives=inf", false},
        {"lives=inf,,players=3", false},
        {"lives = inf", false},
        {"players=3,high_fps=144", false},
        {"players=3,lives=100", false},
        {"players=3,nonsense=1", false},
        {"players", false},
    };
    for (const Case& c : cases) {
        reset_options();
        // high_fps is set before each case to show that a shared text never changes it, whether it
        // is accepted or refused.
        options_set(index_of("high_fps"), "120");   // a seat-local choice of this seat
        EXPECT_EQ(options_apply_shared(c.text), c.ok) << c.text;
        // On a refusal nothing is applied, not even the valid items before the bad one, such as
        // players=3 ahead of lives=100.
        if (!c.ok) {
            EXPECT_EQ(options_find("players")->value, "2") << c.text;
            EXPECT_EQ(options_find("lives")->value, "0") << c.text;
            EXPECT_EQ(opt_lives, 0) << c.text;
        }
        EXPECT_EQ(opt_high_fps, 120) << c.text;
    }
    reset_options();
    // A repeated key is accepted, and the later value wins.
    ASSERT_TRUE(options_apply_shared("lives=5,players=3,lives=inf"));
    EXPECT_EQ(opt_lives, -1);
    EXPECT_EQ(opt_players, 3);
}

TEST_F(Options, AHostsStringAppliesOnAGuest) {
    options_set(index_of("lives"), "inf");
    options_set(index_of("start_stage"), "space_a1");
    std::string host = options_shared_string();
    reset_options();
    // fm_chip is not in the shared text, so the guest's own choice survives.
    options_set(index_of("fm_chip"), "ym3438");
    ASSERT_TRUE(options_apply_shared(host));
    EXPECT_EQ(options_find("lives")->value, "inf");
    EXPECT_EQ(options_find("start_stage")->value, "space_a1");
    EXPECT_EQ(opt_fm_chip, 1);
}

TEST_F(Options, StartSceneComesFromSceneWordThenEnvironmentThenStage) {
    // The scene passed in is used only when no other source gives one: start_stage "0" returns it
    // unchanged. Priority runs from options_set_scene to ZARN2_DEBUG_SCENE to start_stage
    // (space_a1 is 36, tarnids_b2 is 7). Setting scene -1 clears the scene word, and an empty
    // variable is passed over.
    const int32_t siberia = 0;
    EXPECT_EQ(options_start_scene(siberia), siberia);
    options_set(index_of("start_stage"), "space_a1");
    EXPECT_EQ(options_start_scene(siberia), 36);
    options_set(index_of("start_stage"), "tarnids_b2");
    EXPECT_EQ(options_start_scene(siberia), 7);
    setenv("ZARN2_DEBUG_SCENE", "12", 1);
    EXPECT_EQ(options_start_scene(siberia), 12);
    ASSERT_TRUE(options_set_scene(9));
    EXPECT_EQ(options_start_scene(siberia), 9);
    ASSERT_TRUE(options_set_scene(-1));
    EXPECT_EQ(options_start_scene(siberia), 12);
    setenv("ZARN2_DEBUG_SCENE", "", 1);
    EXPECT_EQ(options_start_scene(siberia), 7);
}

TEST_F(Options, StartScenesOutsideTheSceneTableAreRefused) {
    // Scenes 0 to 48 are accepted; a refused set keeps the previous scene, 48.
    EXPECT_TRUE(options_set_scene(0));
    EXPECT_TRUE(options_set_scene(48));
    EXPECT_FALSE(options_set_scene(49));
    EXPECT_FALSE(options_set_scene(-2));
    EXPECT_EQ(options_get_scene(), 48);

    options_set_scene(-1);
    options_set(index_of("start_stage"), "halcyra");
    // An out-of-range variable is logged and not used, so the choice falls through to start_stage
    // halcyra, which is scene 8.
    setenv("ZARN2_DEBUG_SCENE", "300", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(options_start_scene(0), 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[native] ZARN2_DEBUG_SCENE 300 is not a scene of the game (0 to 48): not used\n");
    setenv("ZARN2_DEBUG_SCENE", "x", 1);   // no digits: scene 0, as the variable always read
    // The argument 5 is not used here.
    EXPECT_EQ(options_start_scene(5), 0);
}

TEST_F(Options, EveryStartStageHasAPlayableScene) {
    // Every row must name a value that start_stage accepts and a scene that options_scene_ok
    // allows.
    for (const StartStageScene& row : start_stage_scenes) {
        EXPECT_TRUE(options_value_ok(*options_find("start_stage"), row.stage)) << row.stage;
        EXPECT_TRUE(options_scene_ok(row.scene)) << row.stage;
    }
}

}  // namespace
