// Reading the program's line-based text files (settings, input scripts,
// branch plans, state lists).
#pragma once

#include <string>
#include <vector>

// Appends every line of the file, each whole whatever its length (a long or
// odd line is never cut into pieces that would read as lines of their own),
// with its line end.  Returns false when the file cannot be opened.
bool read_lines(const std::string& path, std::vector<std::string>& lines);
