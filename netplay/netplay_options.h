// The netplay words of the command line and the netplay run loop.
#pragma once

#include <cstdint>

// Takes the netplay word at `index` (with its value, leaving the index on the
// last word it took); false for any other word.
bool netplay_parse_option(int argc, char** argv, int& index);
// True once a transport was given.
bool netplay_active();
// The netplay run loop with a frame limit (0 = none); never returns.
[[noreturn]] void netplay_run(uint64_t frame_limit);
