// Stand-in until the input recording exists: nothing is recorded.
#include "platform/capture.h"

void capture_open_recording(const std::string&) {}
