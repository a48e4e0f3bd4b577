// The run loop's switches that other subsystems read.
#pragma once

// 1 unless --no-pixels turned the VDP render off.
int machine_pixels_on();
