// Stand-in until the players-3/4 mode exists: it has nothing to register,
// check or report, no extra player's pattern memory is ever active, and the
// picture steps do nothing; the game's DMA always goes to the VDP.  The
// sprites that found the sprite list full are counted.
#include "extensions/players34.h"

void p34_register_state() {}
void p34_video_init() {}

void p34_set_video_player(int) {}
bool p34_vram_write(uint16_t, uint16_t) { return false; }
int P34_DmaToPatterns(uint32_t, uint16_t, uint16_t) { return 0; }
void p34_before_render() {}
void p34_after_render() {}
namespace {
uint64_t sprites_dropped = 0;
}
void P34_CountDroppedSprites(int n) {
    if (n > 0) sprites_dropped += static_cast<uint64_t>(n);
}
uint64_t p34_sprites_dropped() { return sprites_dropped; }

void p34_log_frame() {}
std::string p34_stats_json() { return "{}"; }
