// What the three files of the pacing layer share: its record, the driver's
// hooks, the settings and small readers of D, P, the clock and the driver.
#pragma once

#include <cstdint>

#include "netplay/rbe_pacing.h"
#include "netplay/rnet_util.h"

struct RnetSession;

extern RbePacingState g_RbePacing;
extern RbPacingHooks g_RbeHooks;

namespace rbe {

// Settings, each read at its first use (with its first-read line).
bool zero_delay();
bool adapt_delay_on();
bool auto_delay_on();
int32_t invent_grace_floor();
bool gap1_invent_on();
// The flat gap-1 cap when one is set.
bool gap1_flat_cap(int32_t* cap);
bool timesync_setting_on();
bool cross_os_diag_on();

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether `since` is set and less than `span` ms before `now`.
inline bool within(uint32_t now, uint32_t since, uint32_t span) { return since != 0 && now - since < span; }

uint32_t now();
int32_t delay();
int32_t prediction();
uint32_t seat();
RnetSession* session();
bool episode_busy();
bool tip_hold();
bool lockstep();
uint32_t driver_rtt();

void set_stall(const char* text);
// The admit stats line, at most every 5 s.
void offer_admit_stats(uint32_t now);
// The cross-OS pacing line with the session's statistics, when switched on.
void offer_cross_os(uint32_t now, uint32_t sim, const RnetSessionStats* stats);

}  // namespace rbe
