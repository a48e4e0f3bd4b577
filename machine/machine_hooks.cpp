/*
 * Holds the hook table; installing one also passes null to vdp_set_frame_hooks.
 */
#include "machine/machine_hooks.h"

#include "machine/vdp/vdp_render.h"

MachineHooks machine_hooks = {};

void machine_set_hooks(const MachineHooks& hooks) {
    machine_hooks = hooks;
    vdp_set_frame_hooks(nullptr);
}
