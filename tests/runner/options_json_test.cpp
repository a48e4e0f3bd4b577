/*
 * Checks the text side of the option module: JSON quoting, trimming and the folder of a path, the
 * fixed form of the effective and schema JSON, and how --options words are taken out of argv and
 * parsed. The option table and the opt_ variables are globals shared by every test, so each test
 * that reads or changes them calls reset_options first. options_take_list exits with code 2 on a
 * bad list, so its refusals are checked as death tests.
 */
#include "runner/options/options_startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "option_fixture.h"
#include "runner/options/settings_file.h"

namespace {

// When s is shorter than the prefix, compare sees only the part of s that exists, which never
// equals the longer prefix, so no size check is needed.
bool starts(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool ends(const std::string& s, const std::string& suffix) {
    // The size check must come first: without it, s.size() - suffix.size() would wrap around as an
    // unsigned value when the suffix is longer.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(OptionsText, JsonQuoteEscapesQuotesBackslashesAndControlBytes) {
    struct Case {
        std::string in;
        const char* out;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"tab\there\nnl", "\"tab\\u0009here\\u000anl\""},
        {std::string("\x1f\x7f\xc3\xa9", 4), "\"\\u001f\x7f\xc3\xa9\""},
        {std::string("nul\0", 4), "\"nul\\u0000\""},
    };
    for (const Case& c : cases) EXPECT_EQ(json_quote(c.in), c.out);
}

TEST(OptionsText, TrimAndFolderOfAPath) {
    EXPECT_EQ(options_trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(options_trim(" \t\r\n"), "");
    // The last '/' or '\\' splits the path, whichever kind it is ("a/b\\c" gives "a/b"). No
    // separator, or an empty path, gives "."; a separator at index 0 gives an empty folder.
    const char* folders[][2] = {{"/opt/zarn2/zarn2", "/opt/zarn2"}, {"zarn2", "."},      {"", "."},
                                {"/zarn2", ""},                     {"C:\\g\\z.exe", "C:\\g"}, {"a/b\\c", "a/b"}};
    for (const auto& f : folders) EXPECT_EQ(options_dir_of(f[0]), f[1]) << f[0];
}

TEST(OptionsText, EffectiveJsonAndSchemaHaveTheirFixedForm) {
    reset_options();
    // The settings file is the program folder joined with '/', even after a backslash folder; the
    // tail below shows "C:\\games/zarn2.ini" with its backslash escaped for JSON.
    options_set_program_dir("C:\\games");
    std::string effective = options_effective_json();
    // With no display known, high_fps "auto" shows as its effective value "0". Keys come in table
    // order, separated by ", ".
    EXPECT_TRUE(starts(effective, "{\"full_rate_2p\": \"0\", \"high_fps\": \"0\", \"pacing\": \"timer\", ")) << effective;
    EXPECT_TRUE(ends(effective, ", \"hd_textures\": \"0\", \"hd_dump\": \"0\", \"sample_smooth\": \"1\"}")) << effective;

    std::string schema = options_schema_json();
    EXPECT_TRUE(starts(schema,
              "{\"options\": {\"full_rate_2p\": {\"default\": \"0\", \"values\": [\"0\", \"1\"], \"value\": \"0\", "
              "\"what\": \"two players at the full 60 Hz (R3)\"}, \"high_fps\": {\"default\": \"auto\", "
              "\"values\": [\"auto\", \"0\", \"120\", \"144\", \"165\", \"240\"], \"value\": \"auto\", "));
    // The schema ends with the effective object copied verbatim. settings_file_found is false
    // because no settings file was read.
    std::string tail = "}, \"effective\": " + effective +
                       ", \"settings_file\": \"C:\\\\games/zarn2.ini\", \"settings_file_found\": false}";
    EXPECT_TRUE(ends(schema, tail)) << schema;
    EXPECT_EQ(schema.find('\n'), std::string::npos);
}

// --options words leave the command line; everything else keeps its order.
TEST(OptionsText, OptionsWordsAreTakenOutOfTheCommandLine) {
    reset_options();
    // Only a separate "--options" followed by a word is taken, as a pair. "--options=lives=9" is
    // not that form and stays, as does a final "--options" with nothing after it.
    std::vector<std::string> words = {"zarn2",  "--benchmark", "5",       "--options", "high_fps=144,lives=inf",
                                      "rom.bin", "--options",  " lives = 5 , ,", "--options=lives=9", "--options"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = int(words.size());
    options_startup(argc, argv.data());
    // Ten words less two taken pairs leaves six.
    ASSERT_EQ(argc, 6);
    std::vector<std::string> left(argv.begin(), argv.begin() + argc);
    EXPECT_EQ(left, (std::vector<std::string>{"zarn2", "--benchmark", "5", "rom.bin", "--options=lives=9", "--options"}));
    // argv stays terminated at its new end, as it is when passed to main.
    EXPECT_EQ(argv[argc], nullptr);
    EXPECT_EQ(opt_high_fps, 144);
    // Spaces around keys and values, and empty items, are skipped in " lives = 5 , ,".
    EXPECT_EQ(opt_lives, 5);   // the later pair wins
}

TEST(OptionsText, OptionListRefusals) {
    reset_options();
    struct Case {
        const char* list;
        const char* message;
    };
    const Case cases[] = {
        {"lives", "[native] --options: lives is not K=V\n"},
        {"players=3, lives ,", "[native] --options: lives is not K=V\n"},
        {"=5", "[native] --options: unknown option \n"},
        {"lives=100", "[native] --options: lives=100 is not one of its values\n"},
        {"lives=", "[native] --options: lives= is not one of its values\n"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(options_take_list(c.list), testing::ExitedWithCode(2), testing::Eq(c.message)) << c.list;
    // Valid lists change the table, and a later list overrides an earlier one; trailing empty
    // items are ignored.
    options_take_list("widescreen=16:9");
    options_take_list("widescreen=0,,");
    EXPECT_EQ(options_find("widescreen")->value, "0");
}

}  // namespace
