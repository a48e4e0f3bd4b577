// The HD renderer's picture slots, keyed by the picture they belong to.
#pragma once

struct Framebuffer;

// Keys HD slot 0 to the frame's picture and makes it the current slot.
void hd_bind_framebuffer(Framebuffer* picture);
