// Reading the program's line-based text files (settings, input scripts,
// branch plans, state lists).
#pragma once

#include <string>
#include <vector>

// Appends every line of the file, each whole whatever its length (a long or
// odd line is never cut into pieces that would read as lines of their own),
// with its line end.  Returns false when the file cannot be opened.
bool read_lines(const std::string& path, std::vector<std::string>& lines);

enum class LinesRead { read, cannot_open, given_up };
// As read_lines, for the files start-up reads once it notes quit signals: a
// file that holds the read (a FIFO whose writer has not come, or is slow) is
// given up when a quit signal is noted, and nothing of it is appended
// (runner/startup/outside_files.h).
LinesRead read_lines_until_quit(const std::string& path, std::vector<std::string>& lines);
