// The level frame's two object passes (native steps of the level loop,
// run in this order in every frame the level is not frozen).
#pragma once

#include <cstdint>

// The spawn pass: g_SpawnScanPerFrame steps over the spawn records, from the
// last to the first and round again; a pending record in the spawn window
// (or marked to spawn anywhere) spawns its object, and an existing object
// out of play and outside the despawn window is despawned.  With
// g_SpawnPassHook set that routine runs instead.
void obj_spawn_pass();
// The activation pass: every object out of play, from the last table entry
// down to entry 2, that passes its class's activation test is activated.
// With g_ActivateHook set that routine runs instead.
void obj_activation_pass();

// The horizontal camera limits narrowed by the 16:9 gameplay margin (both
// the midpoint when the widened view is wider than the level).
int32_t cam_wide_min_x();
int32_t cam_wide_max_x();
