// The presenter's books: present log rows, picture hashes, the lag-frame
// count that shifts content times, and the reset of the in-between presenter.
#pragma once

#include <cstdint>

// FNV-1a-64 over width x 4 bytes of each row (rows stride pixels apart).
uint64_t present_hash_frame(const uint32_t* pixels, int stride, int width, int height);
// One present-log row for a picture of `frame` at content time `t_us`.
void present_log_row(uint64_t frame, double t_us, int whole, int gameplay, uint64_t hash);
// A present log is open.
bool present_log_active();
// The frame ticks counted so far; every later picture is due that many
// frame periods later.
uint64_t present_lag_frames();
void present_count_lag_frame();
// The in-between presenter forgets its previous picture and owner marks.
void present_reset();
