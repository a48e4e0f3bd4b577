// Capture and the input recording.
//
// The input recording (--record-inputs F): every frame's four pad words,
// written at exit as an input script ("PADS" and "WAIT" lines) so that the
// same play can be run again with --input-script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pads.h"

struct InputRecording {
    std::string path;             // empty: no recording
    std::vector<uint64_t> frames; // entry 0 a placeholder, entry n frame n's PadWords
};

extern InputRecording input_recording;

// Keeps the path, starts an empty recording and registers InputRec_Write
// to run at exit.
void capture_open_recording(const std::string& path);
// Makes `pads` the entry of frame n: later entries are dropped first, a gap
// before it repeats the last entry.  Nothing for frame 0 or without a recording.
void capture_record_pads(uint64_t frame, PadWords pads);
// Keeps entries 0 to n.
void capture_truncate_recording(uint64_t frame);
// Writes the recording (exit work).
void InputRec_Write();

// The video capture: writes the picture to the encoder when capture is on.
void capture_frame(const uint32_t* pixels, int pitch, int width, int height);
// Writes the capture's last picture again (a frame tick's repeated frame).
void capture_repeat_frame();
// The stem filter on a main-machine chip write; may change *value; false
// drops the write.
bool capture_filter_write(int port, uint8_t* value);
// Filters that watch the main sound driver's RAM:
// after each 68000 write into the main Z80's RAM (address within the 8 KB),
void capture_bed_filter(uint8_t* z80_ram, uint16_t address, uint8_t value);
// after each write of the main Z80 into its RAM (address within the 8 KB).
void capture_solo_channel(uint8_t* z80_ram, uint16_t address);

// The capture's stem is the sound effects alone: the extra sound machines
// (music and the players' parts) are left out of the mix.
bool capture_stem_is_sfx();
