// The level tests' fixture: the object fixture with the sound driver
// running, a small synthetic level (an fg and a bg map with their palette
// lines and placements) and the level loader called on it, and fixture
// routines for the level loop's hooks, the camera and the pause handler.
#pragma once

#include <cstdint>
#include <vector>

#include "game/engine/levels_routines.h"
#include "machine/run_loop.h"
#include "runtime/cpu_context.h"
#include "tests/game_engine/object_fixture.h"
#include "tests/support/level_maps.h"

namespace et {

inline constexpr uint32_t kLevelFg = 0x250000;
inline constexpr uint32_t kLevelBg = 0x254000;
inline constexpr uint32_t kLevelCamClass = 0x259000;
inline constexpr uint32_t kLevelStack = 0xFFFFFE00;

// A map descriptor of a random map of `width` x 4 blocks with a palette line of
// `colour`, `colour` + 1, ... and placements (class index 0) at the given
// places in pixels.
inline std::vector<uint8_t> level_descriptor(uint16_t colour, const std::vector<std::pair<int, int>>& places,
                                             uint32_t seed, int width = 8) {
    std::vector<uint8_t> d = zt::map_descriptor(zt::random_level_map(width, 4, 6, 12, seed), zt::MapFormat::raw);
    const auto put16 = [&d](size_t at, uint32_t v) {
        d[at] = static_cast<uint8_t>(v >> 8);
        d[at + 1] = static_cast<uint8_t>(v);
    };
    const auto push16 = [&d](uint32_t v) {
        d.push_back(static_cast<uint8_t>(v >> 8));
        d.push_back(static_cast<uint8_t>(v));
    };
    if (d.size() & 1) d.push_back(0);
    put16(16, static_cast<uint32_t>(d.size()));
    for (uint32_t i = 0; i < 16; ++i) push16(colour + i);
    put16(18, static_cast<uint32_t>(d.size()));
    push16(static_cast<uint32_t>(places.size()));
    for (auto [x, y] : places) {
        push16(0);
        push16(static_cast<uint32_t>(x));
        push16(static_cast<uint32_t>(y));
        for (int i = 0; i < 5; ++i) push16(0);
    }
    return d;
}

// The cartridge's low-ROM jump stubs that the level loader stores as its
// default hooks (JMP to the routine): {stub, routine}.
inline constexpr std::pair<uint32_t, uint32_t> kLevelStubs[] = {
    {0x0051A2, 0x1F949E}, {0x00530A, 0x1FDC18}, {0x0050FA, 0x1F7628},
    {0x0051AA, 0x1F94A6}, {0x005182, 0x1F9422}, {0x0041B2, 0x15CAA4},
};
inline void put_level_stubs() {
    for (auto [stub, routine] : kLevelStubs)
        rom_put_words(stub, {0x4EF9, static_cast<uint16_t>(routine >> 16), static_cast<uint16_t>(routine)});
}

class LevelTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        start_sound_driver();
        machine_set_sr(0x2000);
        zn::a7_set(kLevelStack);
        put_level_stubs();
        rom_put(kLevelFg, level_descriptor(0x0100, {}, 1));
        rom_put(kLevelBg, level_descriptor(0x0200, {}, 2));
        zn::store32(g_ScenePreLoadHook, Level_NoHook_addr);
        zn::store32(g_ScenePostLoadHook, Level_NoHook_addr);
    }

    // Level_Load on the fixture's maps: 8 object slots, shifts of 7.
    static void load(bool bg = true, uint8_t bg_palette = 1, uint16_t music = 0xFFFF, uint32_t classes = 0) {
        uint8_t* fg = zn::host(kLevelFg);
        uint8_t* b = bg ? zn::host(kLevelBg) : nullptr;
        Level_Load(fg, fg, b, b, nullptr, nullptr, 0, 0, bg_palette, 0, 8, music, 7, 7, 0, classes);
    }
};

}  // namespace et
