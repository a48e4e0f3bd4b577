// The runner's hooks that the run loop, the sound CPU's bus, the renderer
// and netplay call at fixed points of each frame.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/sound/audio_queue.h"

void runner_frame_input(uint64_t frame);
// A sound-chip write at its master-clock time within the frame: ports 0 to 3
// are the YM2612's address and data ports of its two halves, port 4 the PSG.
void runner_sound_write(uint32_t clock, int port, uint8_t value);
void runner_frame_audio(uint64_t frame);
void runner_after_picture();
void runner_lag_frame();
void runner_sync_point(uint64_t sync, uint64_t frame);
void runner_frame_end(uint64_t frame);
void runner_after_frame(uint64_t sync);
int runner_has_window();
uint16_t runner_pad_input(uint64_t frame, int pad);
void runner_force_input(uint64_t pads);
void runner_set_replay(bool on);
void runner_shift_pacing(double microseconds);
void runner_flush_sync_rows(uint64_t last_sync);

// The main machine's held FM writes of the current frame: runner_sound_write
// appends the writes the main DAC retimer does not take, runner_frame_audio
// passes them through the retimer and empties the list; saved with the main
// DAC retimer.
extern std::vector<TimedWrite> m1_pending_writes;
