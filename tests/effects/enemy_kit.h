// Helpers the enemy modules' fixtures share: the gauss bullets fired so far,
// read back from a pool, and the real 16:9 view for a test's length.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "extensions/widescreen_state.h"
#include "game/enemies/effects_data.h"
#include "runner/options.h"
#include "tests/game_engine/engine_fixture.h"

namespace ek {

// One live gauss bullet: x, y (pixels), dx, dy and its flags.
struct GaussShot {
    int32_t x, y, dx, dy;
    uint32_t flags;
    bool operator==(const GaussShot&) const = default;
};

// The live bullets of the pool at `pool`, flags with `ignored` bits cleared.
inline std::vector<GaussShot> gauss_shots(uint32_t pool, uint32_t ignored = 0) {
    std::vector<GaussShot> out;
    for (uint32_t n = 0; n < et::u16(pool + kGaussLive); ++n) {
        const uint32_t b = pool + kGaussBullets + kGaussBulletBytes * n;
        out.push_back({static_cast<int32_t>(et::u32(b + kBulletX)) >> 8,
                       static_cast<int32_t>(et::u32(b + kBulletY)) >> 8, et::s16(b + kBulletOffsetX),
                       et::s16(b + kBulletOffsetY), et::u16(b + kBulletFlags) & ~ignored});
    }
    return out;
}

// The real 16:9 view widening gameplay with the margin given, a wide stage
// current; put back when the test ends.
class WideView {
public:
    explicit WideView(const char* margin) : view_(opt_widescreen), gameplay_(opt_widescreen_gameplay) {
        setenv("ZARN2_WS_MARGIN", margin, 1);
        ws_reread_environment();
        ws_reset_state();
        opt_widescreen = 1;
        opt_widescreen_gameplay = 1;
        et::rom_put(kStageName, {'S', 't', 'a', 'g', 'e', ' ', '1', 0});
        et::set32(g_SceneTable + 8, kStageName);
        et::set16(g_SceneIndex, 1);
    }
    ~WideView() {
        unsetenv("ZARN2_WS_MARGIN");
        ws_reread_environment();
        ws_reset_state();
        opt_widescreen = view_;
        opt_widescreen_gameplay = gameplay_;
    }
    WideView(const WideView&) = delete;
    WideView& operator=(const WideView&) = delete;

private:
    static constexpr uint32_t kStageName = 0x243000;
    int32_t view_, gameplay_;
};

}  // namespace ek
