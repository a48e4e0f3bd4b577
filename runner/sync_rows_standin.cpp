// Stand-in until the sync-point step writes its rows: the counters stay 0,
// the sync number is kept for the state files, and the picture hash is the
// plain FNV-1a of the visible picture.
#include "runner/sync_rows.h"

#include "machine/run_loop.h"
#include "runner/frame_hooks.h"
#include "runner/framebuffer.h"
#include "runner/run_state.h"

uint64_t two_player_frames = 0;
uint64_t two_player_step_frames = 0;
std::vector<std::string> sync_csv_rows;
std::vector<std::string> digest_rows;

void runner_sync_point(uint64_t sync, uint64_t) { run_sync_number = sync; }

uint64_t framebuffer_hash(int w, int h) {
    if (!machine_pixels_on()) return 0;
    uint64_t hash = 0xcbf29ce484222325ull;
    if (w > Framebuffer::kWidth) w = Framebuffer::kWidth;
    if (h > Framebuffer::kHeight) h = Framebuffer::kHeight;
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(frame_picture.row(y));
        for (int i = 0; i < w * 4; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
    }
    return hash;
}
