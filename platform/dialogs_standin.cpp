// Stand-in until the host's dialogs exist: the picker answers only through
// its test hook, and a message box is shown the way the real one falls back
// when it cannot show a box: on stderr.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dialogs.h"

bool rom_pick_file(char* buffer, size_t size) {
    if (size == 0) return false;
    buffer[0] = 0;
    const char* scripted = std::getenv("ZARN2_PICK_ROM_TEST");
    if (!scripted) return false;   // no dialog yet: as if the player cancelled
    std::strncpy(buffer, scripted, size - 1);
    buffer[size - 1] = 0;
    return buffer[0] != 0;
}

void host_message_box(const char* text) { std::fprintf(stderr, "[native] %s\n", text); }
