// Capture and the input recording.
#pragma once

#include <string>

// Starts an empty input recording, written to `path` in the input-script form at exit.
void capture_open_recording(const std::string& path);
