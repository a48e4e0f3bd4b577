// The host's dialogs: the ROM file picker and the message box, and whether
// a display is there to show them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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
// A modal information box titled "Zarn 2: Vorthane", its text in lines
// that fit the screen (message_box_lines); when no box can be shown, the
// text goes to stderr as "[native] %s", as it is.
void host_message_box(const char* text);
// The same box for a caller that has printed the text already: false, with
// nothing printed, when no box could be shown.
bool host_show_message_box(const char* text);
// What shows the box, given its title and its text in lines: SDL's simple
// message box (host_message_box_sdl) unless a test gives another; true when
// the box was shown.
using HostMessageBoxFn = bool (*)(const char* title, const char* text);
extern HostMessageBoxFn g_HostMessageBox;
bool host_message_box_sdl(const char* title, const char* text);

// The longest line of a message box, in characters.  SDL's box does not
// wrap its text: it is as wide as its longest line.  SDL shows it through
// zenity first, where a character of the desktop's default font takes some
// 7 pixels (8 a digit, 13 the widest letters) and the box adds some 85: the
// refusal of another image, 251 characters, made a box 1,829 pixels wide on
// one line and 643 in lines of 80.  Without zenity SDL draws its own box in
// a 12-point core X font, up to some 10 pixels a digit at 100 dpi.  Lines
// of 80 characters (text, digests, a path) keep the box within a screen
// 1,024 pixels wide.
inline constexpr size_t kMessageBoxLineChars = 80;
// The text as the message box shows it: broken into lines of at most
// `width` characters at blanks, each line as long as it can be.  The blank
// where a line breaks becomes the line break, so the words and every other
// blank stay as they were; a word longer than a line (a long path) stands
// whole on a line of its own, and a line break of the text stays one.
// Characters are counted as UTF-8 sequences.
std::string message_box_lines(std::string_view text, size_t width = kMessageBoxLineChars);
