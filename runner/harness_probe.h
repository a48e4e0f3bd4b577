// The after-frame step of the harness: state probes and flip scans.
#pragma once

#include <cstdint>

void harness_probe_step(uint64_t sync);

// The sync point at which the running probe started.
extern uint64_t run_probe_at;
// Bytes of section data of the last probe snapshot (or of the measuring one).
extern uint64_t run_snapshot_bytes;
