// The runner's hooks that the run loop, the sound CPU's bus, the renderer
// and netplay call at fixed points of each frame.
//
// A quiet frame (the probe's discarded first pass, a netplay replay, a
// flip-scan run) delivers no sound, shows no in-between pictures, presents
// nothing and cannot end the run; its pads are still recorded.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/sound/audio_queue.h"
#include "machine/sound/dac_retimer.h"

// First step of each frame (the frame already counted): the frame's four pad
// words from netplay's forced rows, the live pads or the input script, the
// --flip inversion, the input recording; pads 1 and 2 to the I/O ports,
// pads 3 and 4 to the players-3/4 pad words.
void runner_frame_input(uint64_t frame);
// A sound-chip write at its master-clock time within the frame: ports 0 to 3
// are the YM2612's address and data ports of its two halves, port 4 the PSG.
// Acts only in a live session.
void runner_sound_write(uint32_t clock, int port, uint8_t value);
// After each Z80 frame: the held FM writes through the DAC retimer into the
// timed write queue, then the audio pump (muted on a quiet frame).
void runner_frame_audio(uint64_t frame);
// On the game fiber after the frame's picture: the in-between pictures.
void runner_after_picture();
// A frame tick ran the frame's sound without a new picture.
void runner_lag_frame();
void runner_sync_point(uint64_t sync, uint64_t frame);
// End of frame: crash-frame test, shots, HD captures, capture, frame times,
// FBHASH line, presentation, then the --quit-after and --benchmark ends and
// the end by a quit signal.
void runner_frame_end(uint64_t frame);
// Called as the --quit-after end begins, before it writes or checks anything
// (null: nothing): a layer above that must tell others it leaves sets it.
extern void (*runner_before_quit_after)();
// A single-player run from here on: SIGINT and SIGTERM are noted
// (quit_signals_catch; start-up catches them from its first output file
// on), and the end of the next frame that can end the run ends it as a
// closed window does (pad_quit), as does the wait for a stage's art; a
// signal noted before the first frame ends the run at the first frame's
// end that can end it.  Before the first frame.
void runner_end_on_quit_signals();
// Plain run loop only: state-list saves, branch runs, probes, flip scans.
void runner_after_frame(uint64_t sync);
int runner_has_window();
// Netplay's local input sampling: the script's word of that pad, else with a
// window the live pad 1 word (whatever pad was asked for), else 0.
uint16_t runner_pad_input(uint64_t frame, int pad);
// Netplay's published rows: every later frame takes these pad words.
void runner_force_input(uint64_t pads);
void runner_set_replay(bool on);
// With a window, moves the presentation clock later.
void runner_shift_pacing(double microseconds);
// Writes the held sync CSV and digest rows 1..last_sync and stops holding.
void runner_flush_sync_rows(uint64_t last_sync);
