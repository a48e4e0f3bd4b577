// The key scanner, the manifest's parts and the ".pack_state" file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/hdpack_parts.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kSha(64, 'a');

TEST(HdPackJson, ValueScan) {
    const struct {
        const char* text;
        const char* key;
        const char* value;
    } cases[] = {
        {R"({"tag_name": "v1.4", "html_url":"https://x/r"})", "tag_name", "v1.4"},
        {R"({"tag_name": "v1.4", "html_url":"https://x/r"})", "html_url", "https://x/r"},
        {R"({"a": {"b": 7}, "b": 8})", "b", "7"},                // first occurrence, nested too
        {"{\"bytes\":  123  ,\"x\":1}", "bytes", "123  "},       // trailing spaces stay
        {"{\"bytes\":\r\n\t 42}", "bytes", "42"},
        {"{\"n\": 5\r\n}", "n", "5"},
        {R"({"s": "say \"hi\""})", "s", "say \\"},               // escapes are not read
        {R"({"s": "runs to the end)", "s", "runs to the end"},
        {R"({"other": 1})", "s", ""},
        {R"({"s":)", "s", ""},                                   // the colon is the last character
        {"{\"s\":   \r\n", "s", ""},                             // only white space after it
        {R"({"s" 1})", "s", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(hdpack_json_value(c.text, c.key), c.value) << c.text;
}

TEST(HdPackManifest, TakesThisProgramsWellFormedParts) {
    const std::string sha63(63, 'b');
    const std::string text = R"({"version": 3, "parts": [
  {"platform": "pc", "name": "core", "file": "core.zip", "sha256": ")" + kSha + R"(", "bytes": 1000},
  {"platform": "android", "name": "mobile", "file": "m.zip", "sha256": ")" + kSha + R"(", "bytes": 1},
  {"name": "noplatform", "file": "n.zip", "sha256": ")" + kSha + R"(", "bytes": 1},
  {"platform": "all", "name": "stage1", "file": "stage1.zip", "sha256": ")" + kSha + R"(", "bytes": "2048"},
  {"platform": "pc", "name": "short", "file": "s.zip", "sha256": ")" + sha63 + R"(", "bytes": 1},
  {"platform": "pc", "name": "nofile", "file": "", "sha256": ")" + kSha + R"(", "bytes": 1},
  {"platform": "pc", "name": "slash", "file": "a/b.zip", "sha256": ")" + kSha + R"(", "bytes": 1},
  {"platform": "pc", "name": "back", "file": "a\\b.zip", "sha256": ")" + kSha + R"(", "bytes": 1},
  {"platform": "pc", "name": "dots", "file": "..zip", "sha256": ")" + kSha + R"(", "bytes": 1},
  {"platform": "pc", "name": "", "file": "noname.zip", "sha256": ")" + kSha + R"(", "bytes": 1},
  {"platform": "pc", "name": "stage1", "file": "stage1b.zip", "sha256": ")" + kSha + R"("}
 ]}
 {"platform": "pc", "name": "after", "file": "after.zip", "sha256": ")" + kSha + R"(", "bytes": 12x}
)";
    const std::vector<PackPart> parts = hdpack_parse_manifest(text);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].name, "core");
    EXPECT_EQ(parts[0].file, "core.zip");
    EXPECT_EQ(parts[0].sha256, kSha);
    EXPECT_EQ(parts[0].bytes, 1000);
    EXPECT_EQ(parts[1].name, "stage1");
    EXPECT_EQ(parts[1].bytes, 2048);  // a quoted string of digits
    EXPECT_EQ(parts[2].name, "stage1");  // the same name again, in manifest order
    EXPECT_EQ(parts[2].file, "stage1b.zip");
    EXPECT_EQ(parts[2].bytes, 0);  // no "bytes"
    EXPECT_EQ(parts[3].name, "after");  // an object after the array is read too
    EXPECT_EQ(parts[3].bytes, 12);
}

// A control byte (a NUL or a line break among them) would cut or garble the
// name as a word of ".pack_state", and a sha256 that is not 64 hexadecimal
// digits is one no archive can have: either leaves that part out, said so.
TEST(HdPackManifest, NamesWithControlBytesAndDigestsNotInHexLeaveThePartOut) {
    const std::string upper(64, 'F');
    const std::string bad_digest = "\" left out: its sha256 is not 64 hexadecimal digits\n";
    const struct {
        std::string name, sha256;
        std::string said;  // the message when left out, else empty
    } cases[] = {
        {"Stage-2.b", upper, ""},                  // hexadecimal digits in either case
        {std::string("stage\xc3\xa4"), kSha, ""},  // bytes above 127 are no control bytes
        {"x " + kSha + "\ncore", kSha, "[hdpack] part \"x " + kSha + "?core\" left out: its name holds white space\n"},
        {std::string("nul\0core", 8), kSha, "[hdpack] part \"nul?core\" left out: its name holds a control byte\n"},
        {"bell\x07", kSha, "[hdpack] part \"bell?\" left out: its name holds a control byte\n"},
        {"del\x7f", kSha, "[hdpack] part \"del?\" left out: its name holds a control byte\n"},
        {"nothex", std::string(63, 'a') + "g", "[hdpack] part \"nothex" + bad_digest},
        {"spaced", std::string(62, 'a') + " a", "[hdpack] part \"spaced" + bad_digest},
        {"short", std::string(63, 'a'), "[hdpack] part \"short" + bad_digest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "{\"parts\": [{\"platform\": \"pc\", \"name\": \"" + c.name +
                                 "\", \"file\": \"p.zip\", \"sha256\": \"" + c.sha256 + "\"}]}";
        testing::internal::CaptureStderr();
        const std::vector<PackPart> parts = hdpack_parse_manifest(text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        ASSERT_EQ(parts.size(), c.said.empty() ? 1u : 0u);
        if (c.said.empty()) { EXPECT_EQ(parts[0].name, c.name); }
    }
}

// ".pack_state" keys its lines by the name as one word: a name holding
// white space would be recorded as something never found again, and its
// part downloaded at every start.  Such parts are left out, and said so.
TEST(HdPackManifest, ANameHoldingWhiteSpaceIsLeftOut) {
    const auto part = [](const std::string& name) {
        return R"({"platform": "pc", "name": ")" + name + R"(", "file": "f.zip", "sha256": ")" + kSha + R"("})";
    };
    const std::string text = "{\"parts\": [" + part("hd art") + "," + part("tab\tbed") + "," + part("line\r") + "," +
                             part("plain") + "]}";
    testing::internal::CaptureStderr();
    const std::vector<PackPart> parts = hdpack_parse_manifest(text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[hdpack] part \"hd art\" left out: its name holds white space\n"
              "[hdpack] part \"tab?bed\" left out: its name holds white space\n"
              "[hdpack] part \"line?\" left out: its name holds white space\n");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].name, "plain");
}

TEST(HdPackManifest, TextsWithoutParts) {
    const std::string object = R"({"platform":"pc","name":"a","file":"a.zip","sha256":")" + kSha + R"("})";
    EXPECT_TRUE(hdpack_parse_manifest("").empty());
    EXPECT_TRUE(hdpack_parse_manifest("\"parts").empty());
    EXPECT_TRUE(hdpack_parse_manifest("{\"items\": [" + object + "]}").empty());
    EXPECT_TRUE(hdpack_parse_manifest("{\"parts\": [{\"platform\":\"pc\"").empty());  // no closing brace
    EXPECT_EQ(hdpack_parse_manifest("{\"parts\": [" + object + "]}").size(), 1u);
}

TEST(HdPackState, ReadsPairsLaterLineWinsAndWritesSorted) {
    const std::string a(64, 'a'), b(64, 'b'), c(64, 'c'), z(64, 'E'), one(64, '1');
    zt::TempDir dir;
    const auto file = dir.write(".pack_state", "stage1 " + a + "\ncore " + c + "\nstage1 " + b + "\ndangling\n");
    PackState state = hdpack_read_state(file);
    EXPECT_EQ(state, (PackState{{"core", c}, {"stage1", b}}));

    state["Zeta"] = z;
    state["alpha"] = one;
    hdpack_write_state(file, state);
    // Byte order of the names.
    EXPECT_EQ(zt::read_file(file), "Zeta " + z + "\nalpha " + one + "\ncore " + c + "\nstage1 " + b + "\n");
    EXPECT_EQ(hdpack_read_state(file), state);
    EXPECT_TRUE(hdpack_read_state(dir / "missing").empty());
}

// The record is written whole: a write that fails (a full disk) leaves the
// older record as it was, where a write in place would have lost parts
// installed long ago; nothing is said.
TEST(HdPackState, AFailedWriteKeepsTheOlderRecordWhole) {
    zt::TempDir dir;
    PackState older, fresh;
    for (int i = 0; i < 10; ++i) older["stage" + std::to_string(i)] = kSha;
    for (int i = 0; i < 40; ++i) fresh["part" + std::to_string(i)] = std::string(64, 'b');
    const auto file = dir / ".pack_state";
    hdpack_write_state(file, older);
    const std::string before = zt::read_file(file);
    ASSERT_GT(before.size(), 512u);
    testing::internal::CaptureStderr();
    EXPECT_EQ(zt::run_with_file_size_limit(1024, [&] {
                  hdpack_write_state(file, fresh);
                  return 0;
              }),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(zt::read_file(file), before);
    EXPECT_EQ(hdpack_read_state(file), older);
    EXPECT_EQ(zt::names_in(dir.path()), std::vector<std::string>{".pack_state"});
}

// Pairs the manifest's rules refuse never come from this program: they are
// left out (the part looks not installed and is offered again).
TEST(HdPackState, PairsThatBreakTheRulesAreLeftOut) {
    zt::TempDir dir;
    const auto file = dir.write(".pack_state", "core " + kSha + "\nshort abc\nbad\x01name " + kSha +
                                                   "\nnothex " + std::string(64, 'x') + "\nstage1 " + kSha + "\n");
    EXPECT_EQ(hdpack_read_state(file), (PackState{{"core", kSha}, {"stage1", kSha}}));
}

TEST(HdPackState, DigestsCompareWithoutCase) {
    EXPECT_TRUE(hdpack_same_digest("00ab" + kSha.substr(4), "00AB" + kSha.substr(4)));
    EXPECT_FALSE(hdpack_same_digest("00ab", "00ac"));
    EXPECT_FALSE(hdpack_same_digest("00ab", "00ab0"));
}

}  // namespace
