// The flickering hologram on screen: a frame with a sprite before the
// hologram, its six pieces and dummy, and a sprite after it goes through
// the real frame upload and V-blank handler (with the flicker hook as the
// game hook) into the VDP line renderer and, with ZARN2_HD_TEST, the HD
// renderer.  On odd V-blank counts the pieces show, on even ones the VDP
// jumps from the entry before them to the dummy; the sprites before and
// after show on both.
#include <gtest/gtest.h>

#include "game/engine/frame_routines.h"
#include "game/engine/sprite_routines.h"
#include "machine/machine_block.h"
#include "tests/hd/hd_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/tarnids/core_fixture.h"

namespace {
namespace hologram_picture_test {

using namespace cft;

constexpr uint16_t kHoloTile = 0x200;  // the pieces' art: pen 4
constexpr uint16_t kBefore = 0x100, kAfter = 0x110;
constexpr int kHoloX = 160, kHoloY = 160;  // screen: pieces x 136-183, y 64-159

class HologramPicture : public CoreUnit {
protected:
    void SetUp() override {
        CoreUnit::SetUp();
        vt::standard_mode(true);
        machine.vdp.regs[5] = 0x78;  // the sprite table at $F000, where the game keeps it
        et::set16(g_VdpReg1, 0x8144);
        vt::distinct_palette();
        for (int t = 0; t < 180; ++t) vt::fill_tile(kHoloTile + t, 4);
        for (int t = 0; t < 4; ++t) {
            vt::fill_tile(kBefore + t, 5);
            vt::fill_tile(kAfter + t, 7);
        }
        holo = spawn(kRomHologramClass, kHoloX, kHoloY);
        et::set16(holo + kObjTile, kHoloTile);
        et::set16(g_CameraX, 0);
        et::set16(g_CameraY, 0);
        Hologram_SetMode(0);
        et::set32(g_VBlankHook, Sys_FrameUpload_addr);
        et::set32(g_VBlankGameHook, Hologram_FlickerHook_addr);
    }
    // A game frame: a sprite at (16, 16), the hologram, a sprite at
    // (280, 180), the table queued for the next V-blank's upload.
    void frame() {
        open_frame();
        sprite_append(16 + 128, 0x5, kBefore, 16 + 128);
        Hologram_Draw(holo);
        sprite_append(180 + 128, 0x5, kAfter, 280 + 128);
        Spr_EndFrame();
        et::set8(g_FrameUpdated, 0);
        et::set8(g_DmaFlushReq, 1);
    }
    // The V-blank that makes the count `count`.
    static void vblank(uint32_t count) {
        et::set32(g_VBlankCount, count - 1);
        Irq_VBlankHandler();
    }
    static uint32_t pen(int line, int n) { return vt::colour(16 * line + n); }

    uint8_t* holo = nullptr;
};

TEST_F(HologramPicture, PiecesOnOddVBlanksOnly) {
    frame();
    vblank(100);  // the upload of a completed frame: latched, even
    const vt::Picture even = vt::render_picture();
    vblank(101);  // no new frame: the link rewritten all the same
    const vt::Picture odd = vt::render_picture();
    const uint32_t back = vt::colour(0);
    for (auto [x, y] : {std::pair{140, 70}, {180, 150}}) {
        EXPECT_EQ(even.at(x, y), back) << x << ", " << y;
        EXPECT_EQ(odd.at(x, y), pen(0, 4)) << x << ", " << y;
    }
    for (const vt::Picture* p : {&even, &odd}) {
        EXPECT_EQ(p->at(20, 20), pen(0, 5));
        EXPECT_EQ(p->at(290, 190), pen(0, 7));
    }
    // Hidden (mode 27): the next completed frame switches the flicker off
    // and the table shows as uploaded, on any count.
    Hologram_SetMode(27);
    frame();
    vblank(102);
    vblank(103);
    const vt::Picture hidden = vt::render_picture();
    EXPECT_EQ(hidden.at(140, 70), back);
    EXPECT_EQ(hidden.at(290, 190), pen(0, 7));
}

// The HD renderer draws from the same sprite table: the same pieces on odd
// counts only, the sprites around them on both.
class HologramHdPicture : public HologramPicture {
protected:
    void SetUp() override {
        HologramPicture::SetUp();
        ht::switch_hd_on(art);
    }
    void TearDown() override {
        ht::switch_hd_off();
        HologramPicture::TearDown();
    }
    static uint32_t hd(int x, int y) { return ht::hd_pixel(2 * x, 2 * y); }
    zt::TempDir art;
};

TEST_F(HologramHdPicture, PiecesOnOddVBlanksOnly) {
    frame();
    vblank(100);
    machine_render_frame();
    const uint32_t even_piece = hd(140, 70), even_after = hd(290, 190), even_empty = hd(60, 200);
    vblank(101);
    machine_render_frame();
    const uint32_t odd_piece = hd(140, 70), odd_after = hd(290, 190), odd_empty = hd(60, 200);
    EXPECT_EQ(even_piece, even_empty);
    EXPECT_NE(odd_piece, odd_empty);
    EXPECT_NE(even_after, even_empty);
    EXPECT_EQ(odd_after, even_after);
}

}  // namespace hologram_picture_test
}  // namespace
