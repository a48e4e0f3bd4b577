// A busy synthetic sound driver for the main Z80, as the whole-frame
// benchmark and the mixer's tests use it: it sets up all six FM channels
// (LFO, tremolo and vibrato on, several algorithms), enables the DAC, keys
// the channels and starts three PSG tones and the noise; then, flat out, it
// streams DAC samples and changes a level on part I and a frequency on part
// II of the FM chip and a PSG tone, about 2,000 chip writes per video
// frame.  Its interrupt handler counts frames, writes two PSG volumes and
// flags the frame, on which the main loop re-keys one channel.
//
// With the sample retimer on, the frame's writes reach the timed write
// queue as several runs, each in time order: the Z80's PSG writes as it
// makes them, the FM and DAC writes merged at the frame's end, the 68000's
// PSG writes (busy_driver_68k_writes) stamped at the frame's start, and
// what the mixer kept back from the frame before.
#pragma once

#include <cstdint>
#include <vector>

namespace zt {

// Z80 RAM addresses of the driver.
inline constexpr uint16_t kBusyDriverFrames = 0x1F00;  // byte: interrupts taken

// The driver's 8 KB Z80 RAM image.
std::vector<uint8_t> busy_sound_driver();
// Loads the image into the main Z80's RAM and releases the Z80's reset, as
// the game's start-up does; the Z80 runs from the next frame on.
void start_busy_sound_driver();
// The 68000's own PSG writes of one frame (a tone and its volume), made
// through the PSG port from the game's logic.
void busy_driver_68k_writes(uint32_t frame);

}  // namespace zt
