// The benchmarks' frames: the VDP's output of one frame is recorded once
// and then fed through the HD pipeline as often as needed, so that the
// figures are the HD renderer's own.
#pragma once

namespace hb {

inline constexpr int kLines = 224;

// Renders one frame of the machine as it stands and keeps the VDP's output
// (colours, tags and the second layer of every line).
void record_frame();
// Feeds the kept output through hd_frame_begin, hd_line and hd_frame_end.
void replay_frame();

}  // namespace hb
