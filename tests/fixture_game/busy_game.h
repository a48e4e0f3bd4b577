// The fixture game made busy, as a real game frame is: the busy picture
// (both planes scrolled per line, the window, 80 sprites, shadow/highlight)
// and the busy sound driver on the Z80 (about 2,000 timed FM, DAC and PSG
// writes per frame), with the 68000's own PSG writes in each logic pass and
// a live session, so that every frame runs the Z80, the DAC retimer, the
// mixer with the FM chip and the PSG, the game fiber and the picture.
#pragma once

namespace fixture {

// A fresh machine and sound path (empty write queue, chips, retimer), the
// fixture game on a new fiber through its first frame, then the busy
// picture and driver.  The next machine_run_frame() is a busy frame.
void start_busy_game();

}  // namespace fixture
