// The host's dialogs: the ROM file picker and the message box, and whether
// a display is there to show them.
#pragma once

#include <cstddef>

// Whether SDL's video driver shows windows to a person.  Without an X or
// Wayland display it can reach, SDL falls back to its "offscreen" (or
// "dummy") driver, whose windows nobody sees: those count as no display,
// unless SDL_VIDEODRIVER asked for that very driver.  Starts SDL's video for
// the question when it is not running, and stops it again.  The launcher,
// the picture menu and the file picker all ask this.
bool host_display_shown();

// The desktop's open-file dialog (zenity, else kdialog), run as a child
// process with an argument vector, never through a shell.  True with the
// chosen path in the buffer; false when the player cancelled, no chooser
// could be shown (no DISPLAY or WAYLAND_DISPLAY, or host_display_shown
// false: "[native] no file chooser without a display: ..."), or the path
// does not fit the buffer.
// ZARN2_PICK_ROM_TEST (set, even empty) answers instead of a dialog: its
// value, cut to the buffer, true when it is not empty.
bool rom_pick_file(char* buffer, size_t size);
// A modal information box titled "Zarn 2: Vorthane"; when no box can be
// shown, the text goes to stderr as "[native] %s".
void host_message_box(const char* text);
// The same box for a caller that has printed the text already: false, with
// nothing printed, when no box could be shown.
bool host_show_message_box(const char* text);
