// The attribute word of a sprite the Thornwild classes write themselves:
// its flip bits, shared by every Thornwild data header that needs them.
#pragma once

#include <cstdint>

namespace thornwild {

inline constexpr uint16_t kAttrFlipX = 0x0800;
inline constexpr uint16_t kAttrFlipY = 0x1000;

}  // namespace thornwild
