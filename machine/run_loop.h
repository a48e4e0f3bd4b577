// The run loop's services to the game fiber.
#pragma once

// The game's frame wait, on the game fiber: yields until the next frame and,
// when resumed, runs the picture step (with the V-int) before it returns.
// Called while the V-int routine runs, it returns at once.  The frame-wait
// routine's wrapper and thunk call it before they touch the current-routine
// word.
void machine_wait_vblank();
