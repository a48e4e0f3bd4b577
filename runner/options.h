// The effective option values every subsystem reads (plain signed 32-bit
// variables written only by the option code).
#pragma once

#include <cstdint>

extern int32_t opt_widescreen;   // 1 while the 16:9 view is on
