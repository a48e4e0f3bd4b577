// Stand-in until capture classes the songs it hears: the table stays as the
// program starts (every class 0, nothing played), kept and given back whole.
#include <cstring>

#include "platform/capture.h"

namespace {
uint8_t song_classes[kSongClassBytes];
}

void capture_save_song_classes(std::vector<uint8_t>& bytes) {
    bytes.insert(bytes.end(), song_classes, song_classes + kSongClassBytes);
}

bool capture_load_song_classes(const uint8_t* bytes, size_t length) {
    if (length != kSongClassBytes) return false;
    std::memcpy(song_classes, bytes, kSongClassBytes);
    return true;
}
