// The after-frame step of the harness: state probes and flip scans.
#pragma once

#include <cstdint>

void harness_probe_step(uint64_t sync);
