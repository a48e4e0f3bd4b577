// The HD renderer's picture slots, keyed by the picture they belong to.
#pragma once

#include <cstdint>

struct Framebuffer;

// Keys HD slot 0 to the frame's picture and makes it the current slot.
void hd_bind_framebuffer(Framebuffer* picture);
// Makes the slot keyed by `picture` current; else keys the first free slot
// of 1 to 3 to it; else there is no current slot.
void hd_select_target(Framebuffer* picture);
// The HD tools' captures of a frame (pose sweep, HD shots, snapshots, level
// dumps), each switched by its environment variable.
void hd_frame_captures(uint64_t frame);
