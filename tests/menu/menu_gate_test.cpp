// The picture menu's gate and its results without a window: which command
// lines show the menu, the words after PLAY, the option string, the window
// size, the pack folder, and the language the menu starts in.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/menu_ui.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

struct Words {
    explicit Words(std::vector<std::string> w) : text(std::move(w)) {
        for (std::string& s : text) pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
    int argc() const { return int(text.size()); }
    char** argv() { return pointers.data(); }
    std::vector<std::string> text;
    std::vector<char*> pointers;
};

TEST(MenuGate, SkipWordsAndTheForcingWord) {
    struct Case {
        std::vector<std::string> words;
        bool dryrun;
        bool shown;
    } cases[] = {
        {{"zarn2"}, false, true},
        {{"zarn2", "game.bin"}, false, true},
        {{"zarn2", "--benchmark", "10"}, false, false},
        {{"zarn2", "--benchmark", "10", "--mobile-menu"}, false, true},
        {{"zarn2", "--input-script", "s.txt"}, false, false},
        {{"zarn2", "--no-launcher"}, false, false},
        {{"zarn2", "--launcher"}, false, false},
        {{"zarn2", "--options", "lives=5"}, false, false},
        {{"zarn2", "--session", "7"}, false, false},
        // Words that only begin like a skip word are no skip words ...
        {{"zarn2", "--optionsx"}, false, true},
        {{"zarn2", "--session-seed"}, false, true},
        {{"zarn2", "--benchmarks"}, false, true},
        // ... but every word that begins with "--netplay" is.
        {{"zarn2", "--netplay"}, false, false},
        {{"zarn2", "--netplay-json", "x"}, false, false},
        {{"zarn2", "--netplayer"}, false, false},
        // The program's own name never counts.
        {{"--benchmark"}, false, true},
        // ZARN2_LAUNCHER_DRYRUN (even empty) wins over everything.
        {{"zarn2"}, true, false},
        {{"zarn2", "--mobile-menu"}, true, false},
    };
    for (Case& c : cases) {
        Words w(c.words);
        EXPECT_EQ(menu_wanted(w.argc(), w.argv(), c.dryrun), c.shown) << ::testing::PrintToString(c.words);
    }
}

TEST(MenuGate, PlayRewritesTheWordsEveryTime) {
    Words w({"/opt/zarn2/zarn2", "--mobile-menu", "--benchmark", "5", "--mobile-menu", "rom.bin"});
    int argc = w.argc();
    char** argv = w.argv();
    const std::string options = "start_char=varko,lives=0";
    menu_rewrite_words(argc, argv, &options);
    const std::vector<std::string> expected = {"/opt/zarn2/zarn2", "--benchmark", "5",  "rom.bin",
                                               "--no-launcher",    "--options",   "start_char=varko,lives=0"};
    ASSERT_EQ(argc, int(expected.size()));
    for (int i = 0; i < argc; ++i) EXPECT_EQ(argv[i], expected[size_t(i)]);
    EXPECT_EQ(argv[argc], nullptr);

    // A second rewrite starts again from the words it is given.
    const std::string other = "x=1";
    menu_rewrite_words(argc, argv, &other);
    EXPECT_EQ(argc, int(expected.size()) + 3);
    EXPECT_STREQ(argv[argc - 1], "x=1");
    EXPECT_STREQ(argv[0], "/opt/zarn2/zarn2");
    EXPECT_EQ(argv[argc], nullptr);
}

TEST(MenuGate, OptionStringFollowsTheChoices) {
    MenuState s;
    EXPECT_EQ(menu_option_string(s),
              "start_char=varko,start_stage=0,lives=0,hd_textures=4,widescreen=0,high_fps=0,ferrox=0");
    s.hero = 6;
    s.stage = 6;
    s.lives = 3;
    s.hd = false;
    s.widescreen = true;
    EXPECT_EQ(menu_option_string(s),
              "start_char=ferrox,start_stage=space,lives=inf,hd_textures=0,widescreen=16:9,high_fps=0,ferrox=1");
    for (int hero = 0; hero < 6; ++hero) {
        s.hero = hero;
        const std::string text = menu_option_string(s);
        EXPECT_EQ(text.substr(text.size() - 8), "ferrox=0") << text;
        EXPECT_NE(text.find(",high_fps=0,"), std::string::npos);
    }
}

TEST(MenuGate, WindowKeepsSixteenByNineInsideTheUsableArea) {
    struct Case {
        bool known;
        int uw, uh, w, h;
    } cases[] = {
        {false, 0, 0, 1600, 900},
        {true, 1366, 728, 1205, 678},
        {true, 1920, 1080, 1600, 900},
        {true, 1280, 720, 1191, 670},
        {true, 1000, 1000, 980, 551},  // too narrow: the height follows the width
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        menu_window_size(c.known, c.uw, c.uh, &w, &h);
        EXPECT_EQ(w, c.w) << c.uw << "x" << c.uh;
        EXPECT_EQ(h, c.h) << c.uw << "x" << c.uh;
    }
}

TEST(MenuGate, PackFolderNeedsAKnownProgramFolder) {
    EXPECT_EQ(menu_pack_folder("/data/hd", "/opt/zarn2/"), "/data/hd");
    EXPECT_EQ(menu_pack_folder("", "/opt/zarn2/"), "/opt/zarn2/hdtex");
    EXPECT_EQ(menu_pack_folder(nullptr, "/opt/zarn2//\\"), "/opt/zarn2/hdtex");
    // Unknown: no folder at all, where "/hdtex" at the root would follow.
    EXPECT_EQ(menu_pack_folder(nullptr, nullptr), std::nullopt);
    EXPECT_EQ(menu_pack_folder("", "/"), std::nullopt);
}

TEST(MenuLanguage, CodesAndTexts) {
    struct Case {
        const char* text;
        int index;
    } cases[] = {{"pt", 0}, {"EN", 1}, {"en-US", 1}, {"pt_BR", 0}, {"Es", 2}, {"fr", 3}, {"de_AT", 4},
                 {"it", 5}, {"english", -1}, {"e", -1}, {"", -1}, {nullptr, -1}, {"xx", -1}, {"en.UTF-8", -1}};
    for (const Case& c : cases) EXPECT_EQ(menu_lang_index(c.text), c.index) << (c.text ? c.text : "(none)");
    EXPECT_STREQ(menu_lang_code(4), "de");
    EXPECT_STREQ(menu_lang_code(9), "pt");

    // Every language has every text the screens show.
    for (int l = 0; l < kMenuLanguages; ++l) {
        for (int e = 0; e < kUiStringCount; ++e) {
            ASSERT_NE(UiStrings[l][e], nullptr) << l << "/" << e;
            if (e <= 26 || e >= 74) {
                EXPECT_STRNE(UiStrings[l][e], "") << l << "/" << e;
            }
        }
        // The pill's code is the language file's code in capitals.
        std::string code = UiStrings[l][1];
        for (char& ch : code) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(code, menu_lang_code(l));
    }
    menu_language = 1;
    EXPECT_STREQ(menu_str(74), "HD REMASTER");
    EXPECT_STREQ(menu_str(88), "DOWNLOAD");
    menu_language = 7;  // out of range: the first row
    EXPECT_STREQ(menu_str(17), "JOGAR");
    menu_language = 0;
}

TEST(MenuLanguage, FileNamesALanguageOrNothing) {
    zt::TempDir dir;
    struct Case {
        const char* content;
        int index;
    } cases[] = {{"EN", 1}, {"en\r\n", 1}, {"en-GB", 1}, {"de\nfr", 4}, {"xx", -1}, {"e", -1}, {"", -1},
                 {"english", -1}};
    for (const Case& c : cases) {
        const std::string path = dir.write("lang.txt", c.content).string();
        EXPECT_EQ(menu_read_lang_file(path), c.index) << c.content;
    }
    EXPECT_EQ(menu_read_lang_file((dir / "missing.txt").string()), -1);
    EXPECT_EQ(menu_read_lang_file(dir.path().string()), -1);  // a folder cannot be read as a file
}

// The file holds the language's code alone and is written whole: a write
// that fails (a full disk) leaves the older file as it was, where a write in
// place would have cut it to a code no language has; nothing is said.
TEST(MenuLanguage, FileIsWrittenWholeOrNotAtAll) {
    zt::TempDir dir;
    const std::string path = (dir / "lang.txt").string();
    menu_write_lang_file(path, 3);
    EXPECT_EQ(zt::read_file(path), "fr");
    testing::internal::CaptureStderr();
    EXPECT_EQ(zt::run_with_file_size_limit(1, [&] {
                  menu_write_lang_file(path, 4);
                  return 0;
              }),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(zt::read_file(path), "fr");
    EXPECT_EQ(menu_read_lang_file(path), 3);
    menu_write_lang_file(path, 4);
    EXPECT_EQ(zt::read_file(path), "de");
    EXPECT_EQ(zt::names_in(dir.path()), std::vector<std::string>{"lang.txt"});
}

TEST(MenuLanguage, SystemLanguageFromTheLocales) {
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* n : names) {
        if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
        unsetenv(n);
    }
    struct Case {
        const char* language;
        const char* lang;
        int index;
    } cases[] = {
        {nullptr, nullptr, 0},          // no preferred locale
        {nullptr, "C", 0},              // none of the six
        {"xx_YY:yy", nullptr, 0},       // only unlisted languages
        {"xx:fr_FR:en", nullptr, 3},    // the first listed one
        {nullptr, "de_DE.UTF-8", 4},
        {nullptr, "pt_PT.UTF-8", 0},    // only the language counts
        {"it", "en_US.UTF-8", 1},       // SDL lists LANG before LANGUAGE
        {"it:fr", "C.UTF-8", 5},
    };
    for (const Case& c : cases) {
        for (auto [name, value] : {std::pair{"LANGUAGE", c.language}, std::pair{"LANG", c.lang}}) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        EXPECT_EQ(menu_system_lang(), c.index) << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
    }
    for (const char* n : names) unsetenv(n);
    for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
}

}  // namespace
