// The four extra sound machines of music_voices.
#pragma once

#include <cstdint>
#include <string>

// Creates them and registers their sections "snd2", "snd_music", "snd_parts", "snd_parts34".
void snd_machines_init();
// The machines' frame, after the main Z80's frame run.
void snd_machines_run();
// Sees every 68000 write into the main Z80's RAM (address within the 8 KB).
void snd_mailbox_watch(uint8_t* z80_ram, uint16_t address, uint8_t value);
// Adds the active machines' frame of sound into the main machine's FM
// (stereo frames) and PSG buffers, each sum clamped; with `mute` they still
// run but add nothing.
void snd_machines_mix(int16_t* fm, uint64_t fm_frames, int16_t* psg, uint64_t psg_samples, int mute);
// The sound machines' statistics as one JSON object (the exit report's "sound").
std::string snd_stats_json();
