// The pictures the renderer and the presenter draw into (the console model's
// own), and the choice of the one the renderer draws into.
#pragma once

#include "machine/vdp/framebuffer.h"

// Makes `picture` (or frame_picture when null) the render target, and lets
// the HD renderer select its slot for it.
void runner_select_target(Framebuffer* picture);
