// The signal board's channel words (see board.cpp).
#pragma once

#include <cstdint>

// The word of a channel of g_BBoard; null without a board or for a channel
// outside 0-99, which is neither marked nor read as marked.
uint8_t* board_channel_word(uint32_t channel);
