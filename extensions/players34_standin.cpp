// Stand-in until the players-3/4 mode exists: it has nothing to register,
// check or report, no extra player's pattern memory is ever active, and the
// picture steps do nothing; the game's DMA always goes to the VDP and the
// extra pads read nothing pressed.
#include "extensions/players34.h"

void p34_register_state() {}
void p34_video_init() {}

uint16_t g_ExtraPadWords[2];
bool p34_vram_write(uint16_t, uint16_t) { return false; }
int P34_DmaToPatterns(uint32_t, uint16_t, uint16_t) { return 0; }
uint16_t P34_ReadPad(int) { return 0; }
void p34_before_render() {}
void p34_after_render() {}
void p34_log_frame() {}
std::string p34_stats_json() { return "{}"; }
