/*
 * Tests the on-screen message overlay, where osd_show stores a message and osd_draw lays it over a
 * picture. Each test clears osd_message and runs on a fake clock starting at 0, so the message's
 * two-second life can be stepped exactly. osd_draw either hands back the caller's pixels untouched
 * or returns its own buffer with a 512-pixel stride, holding a darkened band with white glyph
 * pixels centred near the top.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/osd.h"
#include "tests/platform/fake_clock.h"

namespace {

// Every test picture starts in this colour, so any pixel still equal to it lies outside the band.
constexpr uint32_t kFill = 0xFF3090C0;
constexpr uint32_t kDark = 0xFF103040;  // each channel of kFill divided by 3
constexpr uint32_t kWhite = 0xFFFFFFFF;

struct Picture {
    int width, height;
    std::vector<uint32_t> px;
    Picture(int w, int h) : width(w), height(h), px(size_t(w) * h, kFill) {}
};

class Osd : public ::testing::Test {
protected:
    fake_clock::Use clock{0};
    void SetUp() override { osd_message = {}; }
    // The picture osd_draw gives for `p`.
    const uint32_t* draw(const Picture& p, int* stride) {
        *stride = p.width;
        // osd_draw reads the stride and overwrites it with the stride of the buffer it returns, so
        // a drawn picture shows as a new pointer with stride 512 and an untouched one as the same
        // pointer with stride equal to its width.
        return osd_draw(p.px.data(), stride, p.width, p.height);
    }
};

TEST_F(Osd, BandAndTextArePlacedAroundTheCentredText) {
    osd_show("HELLO OSD!");  // 10 characters: x0 = (320 - 80) / 2 = 120
    Picture p(320, 224);
    int stride = 0;
    const uint32_t* out = draw(p, &stride);
    ASSERT_NE(out, p.px.data());
    ASSERT_EQ(stride, 512);
    auto at = [&](int x, int y) { return out[y * stride + x]; };

    // The band: rows 5 to 18, columns 116 to 202, darkened to a third.
    struct Case {
        int x, y;
        uint32_t want;
    };
    // The cases sit on the band's corners and one step outside each. The band runs 4 columns left
    // of the text (116 against 120) and 3 right of it (202 against 199), and 3 rows above and
    // below the 8 text rows.
    for (const Case& c : {Case{116, 5, kDark}, Case{202, 18, kDark}, Case{115, 5, kFill},
                          Case{203, 18, kFill}, Case{116, 4, kFill}, Case{202, 19, kFill},
                          Case{0, 0, kFill}, Case{319, 223, kFill}})
        EXPECT_EQ(at(c.x, c.y), c.want) << c.x << "," << c.y;

    // The text: rows 8 to 15, columns 120 to 199, white where a glyph bit is set.
    int white = 0;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x)
            if (at(x, y) == kWhite) {
                ++white;
                EXPECT_TRUE(x >= 120 && x <= 199 && y >= 8 && y <= 15) << x << "," << y;
            }
    int bits = 0;
    // Adding up the set bits of every glyph row gives the exact count of white pixels. Together
    // with the bounds check above, this means no glyph bit is lost and nothing else turns white.
    for (char ch : std::string("HELLO OSD!"))
        for (uint8_t row : osd_font[ch - 32]) bits += __builtin_popcount(row);
    EXPECT_EQ(white, bits);
    // 'H' (row 0 = $33): columns 0, 1, 4, 5 of its cell.
    EXPECT_EQ(at(120, 8), kWhite);
    // Column 122 is bit 2 of $33, which is clear, so it shows the band's dark colour; bit 0 is the
    // leftmost column of the cell.
    EXPECT_EQ(at(122, 8), kDark);
    EXPECT_EQ(at(124, 8), kWhite);
}

TEST_F(Osd, TextWiderThanThePictureIsClipped) {
    osd_show(std::string(47, 'M').c_str());  // 376 pixels on a 256-wide picture
    Picture p(256, 224);
    int stride = 0;
    const uint32_t* out = draw(p, &stride);
    ASSERT_NE(out, p.px.data());
    // The band is clipped to the picture rather than dropped, so it still covers columns 0 and 255
    // across rows 5 to 18.
    EXPECT_EQ(out[5 * stride + 0], kDark);
    EXPECT_EQ(out[18 * stride + 255], kDark);
    EXPECT_EQ(out[4 * stride + 0], kFill);
}

TEST_F(Osd, LongTextsAreCutAndLargePicturesAreLeftAlone) {
    osd_show(std::string(50, 'x').c_str());
    EXPECT_EQ(std::strlen(osd_message.text), 47u);

    int stride = 0;
    Picture interlaced(320, 448), wide(513, 224);
    // A picture 448 rows tall or 513 columns wide comes back as it was, with the stride set to its
    // width.
    EXPECT_EQ(draw(interlaced, &stride), interlaced.px.data());
    EXPECT_EQ(stride, 320);
    EXPECT_EQ(draw(wide, &stride), wide.px.data());
}

TEST_F(Osd, TheMessageLastsTwoSeconds) {
    Picture p(320, 224);
    int stride = 0;
    EXPECT_EQ(draw(p, &stride), p.px.data()) << "no message yet";
    fake_clock::now = 5'000 * 10'000;  // 5,000 ms
    osd_show("FULLSCREEN");
    // At 10,000 ticks a millisecond, the message shown at 5,000 ms is still drawn at 6,999 ms and
    // gone at 7,000 ms.
    fake_clock::now = 6'999 * 10'000;
    EXPECT_NE(draw(p, &stride), p.px.data());
    fake_clock::now = 7'000 * 10'000;
    EXPECT_EQ(draw(p, &stride), p.px.data());
    // A new message replaces the old one at once.
    osd_show("WINDOWED");
    EXPECT_STREQ(osd_message.text, "WINDOWED");
    // WINDOWED is drawn at 7,000 ms, when the earlier message's time has already run out, so each
    // osd_show starts a fresh two seconds.
    EXPECT_NE(draw(p, &stride), p.px.data());
}

}  // namespace
