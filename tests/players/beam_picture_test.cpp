// Optrel's beam on screen: a frame with a sprite before the beam, the beam's
// two lists and a sprite after it goes through the real frame upload and
// the VDP renderer.  On an even V-blank count list 1 shows, on an odd one
// list 2 (golden pictures in tests/players/golden); a frame without the
// beam shows the uploaded table as it is.
#include "game/engine/frame_routines.h"
#include "machine/machine_block.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/players/optrel_beam_fixture.h"

namespace obt {
namespace {

constexpr uint16_t kArtTile = 0x100 + 43;  // the beam art's first tile
constexpr int kList1Art = 16, kList2Art = 24;  // tile offsets of the pieces, past the art the fire uploads
constexpr int kBefore = 400, kAfter = 410;

class BeamPicture : public BeamTest {
protected:
    void SetUp() override {
        BeamTest::SetUp();
        Optrel_ResetBeamFlicker();
        et::set16(kBeamFlickerP34, 0);
        vt::standard_mode(true);
        machine.vdp.regs[5] = 0x78;  // the sprite table at $F000, where the game keeps it
        et::set16(g_VdpReg1, 0x8144);  // display on, mode 5: register 1 as the game keeps it
        vt::distinct_palette();
        // Four tiles for each piece and sprite (16 x 16 or 32 x 8).
        for (int t = 0; t < 4; ++t) {
            vt::fill_tile(kArtTile + kList1Art + t, 3);
            vt::fill_tile(kArtTile + kList2Art + t, 9);
            vt::fill_tile(kBefore + t, 5);
            vt::fill_tile(kAfter + t, 7);
        }
    }
    // A frame: a sprite at (16, 16), the beam of a player at (100, 120)
    // facing right (list 1 two 16 x 16 pieces along the beam, list 2 one
    // 32 x 8 piece across it), a sprite at (280, 180).
    uint8_t* frame(bool beam) {
        BeamShape s{.dx = 10, .dy = -20};
        s.list1 = {{0, 0, 0, 0x5, kList1Art}, {16, 0, 0, 0x5, kList1Art}};
        s.list2 = {{0, 4, 0, 0xC, kList2Art}};
        s.place(shape(4));
        put_beam_set(kRomBeamLevel, shape(4), shape(4), shape(4));
        uint8_t* p = character(1, kRomOptrelClass, false, 100, 120);
        if (beam) Optrel_FireBeam(p, kRomBeamLevel, 0);
        open_frame();
        sprite_append(16 + 128, 0x5, kBefore, 16 + 128);
        Optrel_DrawBeam(p, p + kBeamSprite);
        sprite_append(180 + 128, 0x5, kAfter, 280 + 128);
        Spr_EndFrame();
        return p;
    }
    static void upload(uint32_t count) {
        et::set32(g_VBlankCount, count);
        et::set8(g_FrameUpdated, 0);
        et::set8(g_DmaFlushReq, 1);
        Sys_FrameUpload();
        et::set8(g_VBlankFrameDone, 0);
    }
    static void vblank(uint32_t count) {
        et::set32(g_VBlankCount, count);
        Sys_FrameUpload();
    }
    // The colour index shown at (x, y).
    static uint32_t at(const vt::Picture& picture, int x, int y) { return picture.at(x, y); }
    static uint32_t pen(int palette, int n) { return vt::colour(16 * palette + n); }
};

TEST_F(BeamPicture, ListsOnAlternateVBlanks) {
    frame(true);
    upload(100);
    const vt::Picture even = vt::render_picture();
    vblank(101);
    const vt::Picture odd = vt::render_picture();
    const uint32_t back = vt::colour(0);

    // The beam's origin is (110, 100): list 1 covers x 110-141, y 100-115;
    // list 2 x 110-141, y 104-111.
    EXPECT_EQ(at(even, 140, 114), pen(1, 3));
    EXPECT_EQ(at(even, 120, 106), pen(1, 3));
    EXPECT_EQ(at(odd, 140, 114), back);
    EXPECT_EQ(at(odd, 120, 106), pen(1, 9));
    for (const vt::Picture* p : {&even, &odd}) {
        EXPECT_EQ(at(*p, 20, 20), pen(0, 5));
        EXPECT_EQ(at(*p, 290, 190), pen(0, 7));
    }
    EXPECT_TRUE(vt::matches_golden(even, "optrel_beam_even"));
    EXPECT_TRUE(vt::matches_golden(odd, "optrel_beam_odd"));

    // Without the beam the next upload's table shows as it is, on any count.
    frame(false);
    upload(102);
    vblank(103);
    const vt::Picture none = vt::render_picture();
    EXPECT_EQ(at(none, 120, 106), back);
    EXPECT_EQ(at(none, 140, 114), back);
    EXPECT_EQ(at(none, 290, 190), pen(0, 7));
}

}  // namespace
}  // namespace obt
