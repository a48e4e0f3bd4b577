// What the rollback driver's files share beyond rnet_rb.h: the hook tables it
// hands the episode core and the pacing layer, and the row helpers behind
// them.
#pragma once

#include <cstdint>

#include "netplay/rbe_core.h"
#include "netplay/rbe_pacing.h"
#include "netplay/rnet_rb.h"

RbCoreHooks rb_core_hooks(RbDriver* driver);
RbPacingHooks rb_pacing_hooks(RbDriver* driver);

// A row of `tick` from a wire row: tick and flags set before and after the
// host's decode_sample (predicted 0, present 1).
void rb_decode_row(const RbDriver* driver, int seat, uint32_t tick, const RnetRow* wire, RbRow* out);
// The episode core's row source: the row of (seat, tick) to seal.
bool rb_row_for_seal(RbDriver* driver, int seat, uint32_t tick, RbRow* out);
// The sealed rows of `tick` into the driver's rows; false (with the
// replay-failure seat and tick) when one is missing.
bool rb_gather_sealed_rows(RbDriver* driver, uint32_t tick);
// Replays one tick of the span on its sealed rows: 1 ran, 0 failed.
int rb_replay_tick(RbDriver* driver, uint32_t tick);
