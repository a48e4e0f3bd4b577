// The message box's text, broken into lines at blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/dialogs.h"

namespace {

// Each case gives the text, a width in characters and the expected result, with lines joined by
// newlines. For width 9, "one two" (7) plus " three" would make 13, so the break comes there;
// "three four" would be 10, so "four" goes on its own line.
TEST(MessageBoxLines, BreakAtBlanksIntoTheLongestLinesThatFit) {
    const struct {
        const char* what;
        size_t width;
        std::string text, lines;
    } cases[] = {
        {"empty", 10, "", ""},
        {"a line that fits exactly", 10, "short text", "short text"},
        {"each line as long as it can be", 9, "one two three four", "one two\nthree\nfour"},
        {"a word longer than a line stands alone", 5, "a verylongword b", "a\nverylongword\nb"},
        {"a long word first and last", 5, "verylongword b evenlongerword", "verylongword\nb\nevenlongerword"},
        {"the other blank of two stays", 5, "run  it now", "run \nit\nnow"},
        {"a line break of the text stays one", 5, "ab cd\nef gh", "ab cd\nef gh"},
        {"characters, not bytes", 3, "\xC3\xA9 \xC3\xA9 \xC3\xA9 \xC3\xA9", "\xC3\xA9 \xC3\xA9\n\xC3\xA9 \xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole result is compared as one string, so a missing or extra line break fails the
        // case.
        EXPECT_EQ(message_box_lines(c.text, c.width), c.lines);
    }
}

}  // namespace
