// The four-player HUD's sprites: player 2's panel in the main list, and
// the panels that players 3 and 4 put into their own lists.
#include <gtest/gtest.h>

#include "extensions/players34_video.h"
#include "game/engine/sprite_data.h"
#include "runtime/mem_helpers.h"
#include "tests/players34_video/pv_fixture.h"

namespace {

struct Sprite {
    uint32_t y, size, attribute, x;
    bool operator==(const Sprite&) const = default;
};

Sprite sprite_at(const uint8_t* e) {
    return {zn::load16(e), zn::load8(e + 2), zn::load16(e + 4), zn::load16(e + 6)};
}

// A list of `cap` entries in its frame-start form: the fixed chain, the
// sink linking to itself, the head to entry 0, the cursor on the head.
void open_list(uint8_t* first, uint32_t cap) {
    for (uint32_t i = 0; i < cap; ++i) zn::store8(first + 8 * i + 3, i + 1);
    zn::store8(first + 8 * cap + 3, cap);
    zn::store8(first + 8 * (cap + 1) + 3, 0);
    zn::store16(g_SprIndex, cap + 1);
    zn::store_addr32(g_SprWritePtr, first + 8 * (cap + 1));
}

using Hud = pv::VideoTest;

TEST_F(Hud, PlayerTwosPanelGoesToTheMainListWithOrWithoutItsMeter) {
    struct Case {
        uint8_t has_meter;
        Sprite bar;
    };
    const Case cases[] = {{1, {307, 7, 0xAFE0, 207}}, {0, {307, 3, 0xAFE0, 215}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.has_meter});
        open_list(pv::wide_entry(0), 160);
        zn::store8(g_P2HasMeter, c.has_meter);
        P34_DrawP2HudPanel();
        EXPECT_EQ(sprite_at(pv::wide_entry(0)), (Sprite{306, 15, 0xA7D0, 229}));
        EXPECT_EQ(sprite_at(pv::wide_entry(1)), c.bar);
        EXPECT_EQ(zn::load16(g_SprIndex), 1u);
        EXPECT_EQ(zn::load8(pv::wide_entry(1) + 3), 2u);  // links stay
    }
}

}  // namespace
