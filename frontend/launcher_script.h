// The launcher's test script (ZARN2_LAUNCHER_TEST): one command per line,
// run one line per frame, driving the pages, the options and the presses
// without a person.
#pragma once

#include <string>
#include <vector>

struct LauncherState;

// Reads the script's lines (line ends removed; empty lines and "#" lines
// skipped).  False when the file cannot be opened.
bool launcher_test_read(const char* path, std::vector<std::string>& lines);
// Runs one line against the state and the options; a "shot" line names this
// frame's screenshot file in `shot`.
void launcher_test_step(LauncherState& state, const std::string& line, std::string& shot);
