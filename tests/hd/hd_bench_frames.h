// The benchmarks' frames: the VDP's output of one frame is recorded once
// and then fed through the HD pipeline as often as needed, so that the
// figures are the HD renderer's own.
#pragma once

namespace zt {
class TempDir;
}

namespace hb {

inline constexpr int kLines = 224;

// The busy HD screen: two planes of 600 random tiles (plane A's with
// holes), 80 sprites of 2 x 2 cells of which the last ten are
// checkerboards, art files in `art` for four tiles in five, and 30 sprites
// and the player with whole-sprite art.  The VDP's output is recorded.
void build_busy_screen(const zt::TempDir& art);
// What the game reports while it draws the busy screen, every frame: the
// 30 sprites whose frames have art, and the player.
void note_busy_sprites();
// One HD frame of the busy screen: the notes, then the recorded frame.
void busy_frame();

// Renders one frame of the machine as it stands and keeps the VDP's output
// (colours, tags and the second layer of every line).
void record_frame();
// Feeds the kept output through hd_frame_begin, hd_line and hd_frame_end.
void replay_frame();

}  // namespace hb
