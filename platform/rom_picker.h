// The ROM file picker: the desktop's open-file dialog (zenity, else kdialog),
// run as a child process with an argument vector.
#pragma once

#include <cstddef>

// True when a file was chosen; its path is then in the buffer.  With
// ZARN2_PICK_ROM_TEST set (even empty) its value is taken instead, cut to
// the buffer, and true means it is not empty.
bool rom_pick_file(char* buffer, size_t size);
