// The busy screen of the HD benchmark (tile art, whole-sprite art, the
// player's overlay, checkerboard sprites, bright sprites), composed at each
// scale with and without the light, on one worker and on four: its HD
// pictures keep their digests.  The renderer's output is fixed to the bit,
// and the work spread over the pool gives the same bits as one worker.
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "hd/hd_hooks.h"
#include "hd/hd_light.h"
#include "hd/hd_pool.h"
#include "hd/hd_renderer.h"
#include "hd/hd_state.h"
#include "hd/hd_targets.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "tests/hd/hd_bench_frames.h"
#include "tests/hd/hd_fixture.h"

namespace {

// FNV-1a over the HD picture's 32-bit pixels, one step per pixel.
uint64_t picture_digest() {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t v : hd_targets[hd_current_slot].pixels) {
        h ^= v;
        h *= 1099511628211ull;
    }
    return h;
}

class HdFrameDigest : public ht::HdTest {
protected:
    void TearDown() override {
        hd_set_thread_count(hd_thread_count_for(std::getenv("ZARN2_HD_THREADS"), std::thread::hardware_concurrency()));
        ht::HdTest::TearDown();
    }
};

TEST_F(HdFrameDigest, BusyScreenKeepsItsPictureAtEveryScaleOnAnyWorkerCount) {
    hb::build_busy_screen(art);
    struct Case {
        int scale;
        int light;
        uint64_t digest;
    };
    const Case cases[] = {
        {2, 1, 0xb30f486e10469309ull}, {2, 0, 0x4a10801b316917b8ull}, {3, 1, 0xb50c8f9c4bf063feull},
        {3, 0, 0x388a6fdfd883abe3ull}, {4, 1, 0x97a515dd9e26c57full}, {4, 0, 0xcdfe91c60d8734dfull},
    };
    for (const Case& c : cases) {
        for (int workers : {1, 4}) {
            hd_set_thread_count(workers);
            hd_light_glow = c.light;
            hd_reset_for_tests();
            opt_hd_textures = c.scale;
            hd_bind_framebuffer(&frame_picture);
            hb::busy_frame();  // indexes the folder and loads the art
            hb::busy_frame();
            EXPECT_EQ(picture_digest(), c.digest) << "scale " << c.scale << " light " << c.light << " workers " << workers;
        }
    }
}

}  // namespace
