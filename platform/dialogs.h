// The host's dialogs: the ROM file picker and the message box.
#pragma once

#include <cstddef>

// The desktop's open-file dialog (zenity, else kdialog), run as a child
// process with an argument vector, never through a shell.  True with the
// chosen path in the buffer; false when the player cancelled, no chooser
// could be shown, or the path does not fit the buffer.
// ZARN2_PICK_ROM_TEST (set, even empty) answers instead of a dialog: its
// value, cut to the buffer, true when it is not empty.
bool rom_pick_file(char* buffer, size_t size);
// A modal information box titled "Zarn 2: Vorthane"; when no box can be
// shown, the text goes to stderr as "[native] %s".
void host_message_box(const char* text);
// The same box for a caller that has printed the text already: false, with
// nothing printed, when no box could be shown.
bool host_show_message_box(const char* text);
