// What the bubbles' files share beyond the module kit.
#pragma once

#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace thornwild {

// The bubbles of C1 and B1 use palette line 0, those of the other water
// stages line 2.
inline bool in_c1_or_b1() {
    const uint16_t scene = zn::load16(g_SceneIndex);
    return scene == zn::load8(g_ScnThornwildC1) || scene == zn::load8(g_ScnThornwildB1);
}

}  // namespace thornwild
