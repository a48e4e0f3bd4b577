// WAV recording of the delivered sound: 16-bit stereo PCM at the internal
// rate.  A RIFF file counts its size in 32 bits, so one file holds at most
// 4,294,967,256 data bytes (about 80 minutes at 223,721 Hz).  A longer
// recording goes on in numbered files beside the first: "rec.wav",
// "rec.2.wav", "rec.3.wav", ... each with a correct header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The most data bytes one file can hold: RIFF size (data + 36) fits in
// 32 bits, whole 4-byte frames.
constexpr uint32_t kWavMaxDataBytes = (0xFFFFFFFFu - 36u) & ~3u;

// Starts a capture (finishing a running one first).  0 started, -1 the file
// cannot be opened (no message; the caller reports it).
int audio_wav_start(const char* path);
// Finishes the open file's header and closes it.
void audio_wav_stop();
// Finishes the capture as audio_wav_stop does and tells whether the whole
// recording is in its files: false when, since the capture started, a write
// failed, a numbered file could not be made or a file's header could not be
// finished (each reported once, where it happened).  True without a capture.
bool audio_wav_finish();
bool audio_wav_active();
// Appends whole stereo frames, moving on to the next numbered file when the
// current one is full.
void audio_wav_append(const int16_t* frames, uint64_t count);
// Writes the 44-byte header at the file's current position.
void audio_wav_header(std::FILE* file, int rate, uint32_t data_bytes);
// The name of part `index` (2, 3, ...) of a recording started as `path`.
std::string audio_wav_part_name(const std::string& path, unsigned index);
// Tests only: a smaller per-file limit (rounded down to whole frames; 0
// restores the real one).
void audio_wav_set_limit(uint32_t data_bytes);
