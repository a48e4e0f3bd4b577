// The host's dialogs: the ROM file picker and the message box.
#pragma once

#include <cstddef>

// True with a chosen path in the buffer (cut to its size), false when the
// player cancelled.  ZARN2_PICK_ROM_TEST (set, even empty) answers instead of
// a dialog: its value, true when it is not empty.
bool rom_pick_file(char* buffer, size_t size);
// A modal information box titled "Zarn 2: Vorthane"; when no box can be
// shown, the text goes to stderr as "[native] %s".
void host_message_box(const char* text);
