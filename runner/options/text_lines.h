// Reading the program's line-based text files (settings, input scripts,
// branch plans, state lists, the HD art's geometry and in-between tables).
#pragma once

#include <functional>
#include <string>
#include <vector>

// Hands the file's lines to `take` one by one, in order, each whole whatever
// its length and with its line end, until `take` answers false or the file
// ends.  Returns false when the file cannot be opened.
bool read_lines_while(const std::string& path, const std::function<bool(const std::string& line)>& take);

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
