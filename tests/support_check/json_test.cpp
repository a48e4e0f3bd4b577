// The tests' JSON reader accepts what RFC 8259 allows and nothing else, so a
// test that checks a line "parses as JSON" can fail.
#include "tests/support/json.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonReader, AcceptsValidAndRefusesInvalidTexts) {
    // Each valid text tests one rule: a signed exponent, escapes including a surrogate pair,
    // whitespace around the value, and nested members.
    const char* valid[] = {"{}", "[]", "0", "-0.5e+3", "\"a\\\"b\\u00e9\\ud83d\\ude00\"", " {\"a\": [1, true, null]} ",
                           "{\"a\": {\"b\": \"\\n\"}, \"c\": 1.25}"};
    const char* invalid[] = {"",        "{",          "{\"a\" 1}",  "{\"a\": 1,}", "[1,]",      "01",
                             "1.",      "\"a",        "\"\\x\"",    "\"a\tb\"",    "{a: 1}",    "{} {}",
                             "tru",     "{\"a\": 1", "[1 2]",      "\"\\u12\"",   "{\"a\":}", "nan"};
    // A null tree pointer only asks whether the text parses, and the streamed text names the case
    // that failed.
    for (const char* text : valid) EXPECT_TRUE(zt::json_parse(text, nullptr)) << text;
    for (const char* text : invalid) EXPECT_FALSE(zt::json_parse(text, nullptr)) << text;
}

TEST(JsonReader, GivesTheTreeWithMembersInOrder) {
    zt::JsonValue v;
    ASSERT_TRUE(zt::json_parse("{\"z\": 1, \"a\": [\"x\\\"y\", false], \"m\": {\"k\": -2}}", &v));
    // Keys come back in source order, not sorted.
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"z", "a", "m"}));
    // Numbers keep their source text.
    EXPECT_EQ(v.find("z")->text, "1");
    // String text is stored with its escapes undone.
    EXPECT_EQ(v.find("a")->items.at(0).text, "x\"y");
    EXPECT_EQ(v.find("a")->items.at(1).kind, zt::JsonValue::Kind::boolean);
    EXPECT_EQ(v.find("m")->find("k")->text, "-2");
    // A missing key gives a null pointer.
    EXPECT_EQ(v.find("q"), nullptr);
}

}  // namespace
