#include "machine/audio/wav_capture.h"

#include <bit>
#include <cerrno>
#include <cstring>

#include "machine/audio/audio_device.h"

static_assert(uint64_t{kWavMaxDataBytes} + 36 <= 0xFFFFFFFFu && kWavMaxDataBytes % 4 == 0,
              "a full file's RIFF size must fit in 32 bits");

namespace {

struct WavCapture {
    std::FILE* file = nullptr;
    uint32_t data_bytes = 0;      // data bytes in the open file
    std::string first_path;       // the name the capture was started with
    std::string path;             // the open file's name
    unsigned part = 1;            // 1 for the first file, then 2, 3, ...
    uint32_t limit = kWavMaxDataBytes;
    bool failed = false;          // a file of this recording was cut or left unfinished
};

WavCapture wav;

void put_u16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Rewrites the header with the final size and closes the file, giving its
// data bytes; a file whose header or last bytes cannot be written is said
// to be unfinished, and the recording has failed.
uint32_t finish_file(bool* finished = nullptr) {
    uint32_t bytes = wav.data_bytes;
    bool ok = std::fflush(wav.file) == 0 && std::fseek(wav.file, 0, SEEK_SET) == 0;
    if (ok) audio_wav_header(wav.file, kAudioInternalRate, bytes);
    ok = ok && !std::ferror(wav.file);
    int error = errno;
    ok = (std::fclose(wav.file) == 0) && ok;
    if (!ok) {
        std::fprintf(stderr, "[audio] WAV capture: cannot finish %s: %s\n", wav.path.c_str(),
                     std::strerror(error ? error : errno));
        wav.failed = true;
    }
    wav.file = nullptr;
    wav.data_bytes = 0;
    if (finished) *finished = ok;
    return bytes;
}

std::FILE* open_with_header(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) audio_wav_header(f, kAudioInternalRate, 0);
    return f;
}

// Writes whole stereo frames; returns how many were written.
uint64_t write_frames(const int16_t* frames, uint64_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        return std::fwrite(frames, 4, count, wav.file);
    } else {
        for (uint64_t i = 0; i < count; i++) {
            uint8_t b[4];
            put_u16(b, static_cast<uint16_t>(frames[2 * i]));
            put_u16(b + 2, static_cast<uint16_t>(frames[2 * i + 1]));
            if (std::fwrite(b, 1, 4, wav.file) != 4) return i;
        }
        return count;
    }
}

}  // namespace

void audio_wav_header(std::FILE* file, int rate, uint32_t data_bytes) {
    uint8_t h[44];
    std::memcpy(h + 0, "RIFF", 4);
    put_u32(h + 4, data_bytes + 36);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put_u32(h + 16, 16);
    put_u16(h + 20, 1);                                 // PCM
    put_u16(h + 22, 2);                                 // channels
    put_u32(h + 24, static_cast<uint32_t>(rate));
    put_u32(h + 28, static_cast<uint32_t>(rate) * 4);   // bytes per second
    put_u16(h + 32, 4);                                 // bytes per frame
    put_u16(h + 34, 16);                                // bits per sample
    std::memcpy(h + 36, "data", 4);
    put_u32(h + 40, data_bytes);
    std::fwrite(h, 1, sizeof h, file);
}

std::string audio_wav_part_name(const std::string& path, unsigned index) {
    std::string number = "." + std::to_string(index);
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return path + number;
    return path.substr(0, dot) + number + path.substr(dot);
}

int audio_wav_start(const char* path) {
    if (wav.file) audio_wav_stop();
    std::FILE* f = open_with_header(path);
    if (!f) return -1;
    wav.file = f;
    wav.data_bytes = 0;
    wav.first_path = path;
    wav.path = path;
    wav.part = 1;
    wav.failed = false;
    std::fprintf(stderr, "[audio] WAV capture started: %s\n", path);
    return 0;
}

void audio_wav_stop() {
    if (!wav.file) return;
    bool finished = false;
    uint32_t bytes = finish_file(&finished);
    // An unfinished file has been reported as such.
    if (finished) std::fprintf(stderr, "[audio] WAV capture stopped: %u bytes\n", bytes);
}

bool audio_wav_finish() {
    audio_wav_stop();
    return !wav.failed;
}

bool audio_wav_active() { return wav.file != nullptr; }

void audio_wav_set_limit(uint32_t data_bytes) {
    wav.limit = data_bytes ? (data_bytes & ~3u) : kWavMaxDataBytes;
    if (wav.limit == 0) wav.limit = 4;
}

void audio_wav_append(const int16_t* frames, uint64_t count) {
    while (wav.file && count > 0) {
        uint64_t room = (wav.limit - wav.data_bytes) / 4;
        if (room == 0) {
            // This file is full: close it with a correct header and go on
            // in the next numbered file.
            std::string next = audio_wav_part_name(wav.first_path, wav.part + 1);
            std::string done = wav.path;
            uint32_t bytes = finish_file();
            std::FILE* f = open_with_header(next);
            if (!f) {
                std::fprintf(stderr, "[audio] WAV capture stopped: %s is full at %u bytes and %s cannot be written\n",
                             done.c_str(), bytes, next.c_str());
                wav.failed = true;
                return;
            }
            wav.file = f;
            wav.path = next;
            wav.part++;
            std::fprintf(stderr, "[audio] WAV capture: %s is full at %u bytes; continuing in %s\n",
                         done.c_str(), bytes, next.c_str());
            continue;
        }
        uint64_t n = count < room ? count : room;
        uint64_t written = write_frames(frames, n);
        wav.data_bytes += static_cast<uint32_t>(written * 4);
        if (written < n) {
            // A full disk or a failing device: the header keeps to the bytes
            // that are really in the file, and the capture ends.
            int error = errno;
            std::string path = wav.path;
            uint32_t bytes = finish_file();
            std::fprintf(stderr, "[audio] WAV capture stopped: cannot write %s (%s) after %u bytes\n", path.c_str(),
                         std::strerror(error), bytes);
            wav.failed = true;
            return;
        }
        frames += n * 2;
        count -= n;
    }
}
