// Space A1's shadow/highlight on screen: a fixture frame of low and high
// plane cells and a highlight operator sprite, rendered by the VDP line
// renderer with the stage's own switch on and off.  On, the low cells are
// shadowed, the high ones stay normal and the operator highlights the high
// cell under it; off, every pixel shows its plain colour and the operator
// draws as pen 14 of palette 3.
#include <gtest/gtest.h>

#include "game/tarnids/space_a1_routines.h"
#include "machine/machine_block.h"
#include "tests/effects/effects_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {
namespace space_a1_picture_test {

using vt::name;

constexpr uint16_t kNamesB = 0xE000;  // plane B's name table in the fixture's mode

class SpaceA1Picture : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        vt::standard_mode(true);
        vt::distinct_palette();
        vt::fill_tile(1, 1);   // plane B pen 1, palette 0
        vt::fill_tile(5, 14);  // the highlight operator in palette 3
        vt::put_name(kNamesB, 64, 0, 0, name(1, 0));        // low
        vt::put_name(kNamesB, 64, 1, 0, name(1, 0, true));  // high
        vt::put_name(kNamesB, 64, 2, 0, name(1, 0, true));  // high, under the operator
        vt::put_sprite(0, 16, 0, 1, 1, 0, name(5, 3, true));
    }
};

TEST_F(SpaceA1Picture, LowCellsShadowedAndTheOperatorHighlightsWhileOn) {
    SpaceA1_ShadowHighlight(1);
    ASSERT_EQ(machine.vdp.regs[12], 0x89);
    const vt::Picture on = vt::render_picture();
    EXPECT_EQ(on.at(4, 4), vt::colour(1 + 64)) << "low cell: shadowed";
    EXPECT_EQ(on.at(12, 4), vt::colour(1)) << "high cell: normal";
    EXPECT_EQ(on.at(20, 4), vt::colour(1 + 128)) << "under the operator: highlighted";

    SpaceA1_ShadowHighlight(0);
    ASSERT_EQ(machine.vdp.regs[12], 0x81);
    const vt::Picture off = vt::render_picture();
    EXPECT_EQ(off.at(4, 4), vt::colour(1));
    EXPECT_EQ(off.at(12, 4), vt::colour(1));
    EXPECT_EQ(off.at(20, 4), vt::colour(48 + 14)) << "the operator is an ordinary sprite";
}

}  // namespace space_a1_picture_test
}  // namespace
