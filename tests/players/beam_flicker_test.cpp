// The beam flicker: after the upload of a frame that drew the beam, list
// 1's last entry links past list 2 and the entry before the beam links to
// list 1 on even V-blank counts and to list 2 on odd ones, in every
// V-blank; a frame without the beam turns it off; a beam in an extra
// player's list, or one whose entries lie outside the 80-entry table,
// never touches VRAM.  VRAM is read from the console's VDP.
#include <algorithm>

#include "game/engine/frame_routines.h"
#include "machine/machine_block.h"
#include "tests/players/optrel_beam_fixture.h"

namespace obt {
namespace {

constexpr uint32_t kTableBytes = 8 * kVramSpriteEntries;

class Flicker : public BeamTest {
protected:
    void SetUp() override {
        BeamTest::SetUp();
        Optrel_ResetBeamFlicker();
        et::set16(kBeamFlickerP34, 0);
        et::vdp_mode5();
        et::set16(g_VdpReg1, 0x8164);  // display on: register 1 as the game keeps it
        std::fill(std::begin(machine.vdp.vram) + 0xE000, std::end(machine.vdp.vram), 0xA5);
    }
    static uint16_t link_word(uint32_t entry) {
        const uint32_t a = kVramSpriteTable + 8 * entry + 2;
        return static_cast<uint16_t>(machine.vdp.vram[a] << 8 | machine.vdp.vram[a + 1]);
    }
    // The V-blank's frame upload as the level loop asks for it: the sprite
    // table goes to VRAM, then the flicker runs.
    static void upload(uint32_t count) {
        et::set32(g_VBlankCount, count);
        et::set8(g_FrameUpdated, 0);
        et::set8(g_DmaFlushReq, 1);
        Sys_FrameUpload();
        et::set8(g_VBlankFrameDone, 0);
    }
    // A V-blank without a new frame.
    static void vblank(uint32_t count) {
        et::set32(g_VBlankCount, count);
        Sys_FrameUpload();
    }
    static std::vector<uint8_t> vram(uint32_t from, uint32_t bytes) {
        return {machine.vdp.vram + from, machine.vdp.vram + from + bytes};
    }
    // The main list's 80 entries as the game sees them (in 68000 byte order).
    static std::vector<uint8_t> uploaded_table() {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < kTableBytes; ++i) out.push_back(u8(et::kMainList + i));
        return out;
    }
    // A frame of two sprites, the beam (two pieces in each list, sizes 5
    // and 6 in list 1), and one more sprite.
    uint8_t* frame_with_beam(bool list2 = true) {
        BeamShape s{.dx = 10, .dy = -20};
        s.list1 = {{0, 0, 0, 0x5, 1}, {16, 0, 0, 0x6, 2}};
        if (list2) s.list2 = {{0, 8, 0, 0x1, 3}, {8, 8, 0, 0x1, 4}};
        s.place(shape(4));
        put_beam_set(kRomBeamLevel, shape(4), shape(4), shape(4));
        uint8_t* p = optrel();
        Optrel_FireBeam(p, kRomBeamLevel, 0);
        open_frame(2);
        Optrel_DrawBeam(p, p + kBeamSprite);
        append(300);
        Spr_EndFrame();
        return p;
    }
};

TEST_F(Flicker, ListsAlternateByVBlankCount) {
    frame_with_beam();
    // Entries 0-1, list 1 at 2-3, list 2 at 4-5, the blank at 6, then 7.
    EXPECT_EQ(u32(g_BeamFlickerNew), 0x010204FFu);
    EXPECT_EQ(u8(g_BeamFlickerSpr + 3), 6u);
    upload(10);
    EXPECT_EQ(u8(g_BeamFlickerOn), 255u);
    EXPECT_EQ(u32(g_BeamFlickerCur), 0x010204FFu);
    EXPECT_EQ(link_word(3), 0x0606);  // list 1's last entry links past list 2
    EXPECT_EQ(link_word(1), 0x0002);  // even: list 1
    EXPECT_EQ(link_word(5), 0x0106);  // list 2's last keeps its link
    vblank(11);
    EXPECT_EQ(link_word(1), 0x0004);  // odd: list 2
    vblank(12);
    EXPECT_EQ(link_word(1), 0x0002);
    // Apart from the two rewritten words the table is the one uploaded.
    std::vector<uint8_t> table = vram(kVramSpriteTable, kTableBytes), want = uploaded_table();
    for (uint32_t entry : {1u, 3u}) {
        table[8 * entry + 2] = table[8 * entry + 3] = 0;
        want[8 * entry + 2] = want[8 * entry + 3] = 0;
    }
    EXPECT_EQ(table, want);
}

// A frame without the beam turns the flicker off at its upload: the table
// in VRAM is the uploaded one from then on.
TEST_F(Flicker, FrameWithoutTheBeamTurnsItOff) {
    uint8_t* p = frame_with_beam();
    upload(10);
    vblank(11);
    Optrel_ClearBeam(p);
    open_frame(4);
    Optrel_DrawBeam(p, p + kBeamSprite);
    Spr_EndFrame();
    EXPECT_EQ(u8(g_BeamFlickerNew + 3), 0u);
    EXPECT_EQ(u8(g_BeamFlickerPending), 255u);
    vblank(13);  // no upload yet: still flickering
    EXPECT_EQ(link_word(1), 0x0004);
    upload(14);
    EXPECT_EQ(u8(g_BeamFlickerOn), 0u);
    EXPECT_EQ(vram(kVramSpriteTable, kTableBytes), uploaded_table());
    vblank(15);
    EXPECT_EQ(vram(kVramSpriteTable, kTableBytes), uploaded_table());
}

// An empty list 2: the odd V-blanks link straight to the entry after the
// beam, so no beam shows.
TEST_F(Flicker, EmptyListTwoShowsNoBeam) {
    frame_with_beam(false);
    EXPECT_EQ(u8(g_BeamFlickerNew + 2), u8(g_BeamFlickerSpr + 3));
    upload(20);
    EXPECT_EQ(link_word(1), 0x0002);
    vblank(21);
    EXPECT_EQ(link_word(1) & 0xFF, u8(g_BeamFlickerSpr + 3));
}

// A beam drawn inside an extra player's context stays in that player's
// list; the table in VRAM is left alone.
TEST_F(Flicker, ExtraPlayersBeamNeverTouchesVram) {
    BeamShape s{.dx = 10, .dy = -20};
    s.list1 = {{0, 0, 0, 0x5, 1}};
    s.list2 = {{0, 8, 0, 0x1, 3}};
    s.place(shape(4));
    put_beam_set(kRomBeamLevel, shape(4), shape(4), shape(4));
    uint8_t* p = optrel();
    Optrel_FireBeam(p, kRomBeamLevel, 0);
    open_frame(2);
    et::set16(et::kSelector, 3);
    open_frame(0);
    Optrel_DrawBeam(p, p + kBeamSprite);
    et::set16(et::kSelector, 0);
    EXPECT_EQ(u16(kBeamFlickerP34), 3u);
    EXPECT_EQ(u16(g_SprIndex), 2u);  // that list's entries 0-2
    open_frame(2);
    Spr_EndFrame();
    upload(30);
    EXPECT_EQ(u8(g_BeamFlickerOn), 0u);
    EXPECT_EQ(vram(kVramSpriteTable, kTableBytes), uploaded_table());
    vblank(31);
    EXPECT_EQ(vram(kVramSpriteTable, kTableBytes), uploaded_table());
}

// Recorded entries outside the 80-entry table keep the flicker off and
// VRAM untouched: list 2 starting at 80 or beyond, a beam that starts the
// frame's list (the entry before it is 255), and a list 1 whose last entry
// would be 255.
TEST_F(Flicker, EntriesOutsideTheTableKeepItOff) {
    const std::array<uint8_t, 4> cases[] = {{70, 71, 80, 255}, {78, 79, 200, 255}, {255, 0, 2, 255}, {3, 4, 0, 255}};
    for (const auto& c : cases) {
        Optrel_ResetBeamFlicker();
        open_frame(8);
        Spr_EndFrame();
        for (uint32_t i = 0; i < 4; ++i) et::set8(g_BeamFlickerNew + i, c[i]);
        et::set8(g_BeamFlickerSpr + 3, 9);
        et::set8(g_BeamFlickerPending, 255);
        std::fill(std::begin(machine.vdp.vram) + 0xE000, std::end(machine.vdp.vram), 0xA5);
        upload(40);
        vblank(41);
        SCOPED_TRACE(testing::Message() << int{c[0]} << " " << int{c[2]});
        EXPECT_EQ(u8(g_BeamFlickerOn), 0u);
        EXPECT_EQ(vram(kVramSpriteTable, kTableBytes), uploaded_table());
        EXPECT_EQ(vram(kVramSpriteTable + kTableBytes, 0x10000 - kVramSpriteTable - kTableBytes),
                  std::vector<uint8_t>(0x10000 - kVramSpriteTable - kTableBytes, 0xA5));
    }
}

// The beam as the first sprite of the frame, drawn and uploaded.
TEST_F(Flicker, BeamFirstInTheFrameStaysUnflickered) {
    BeamShape s{.dx = 10, .dy = -20};
    s.list1 = {{0, 0, 0, 0x5, 1}};
    s.list2 = {{0, 8, 0, 0x1, 3}};
    s.place(shape(4));
    put_beam_set(kRomBeamLevel, shape(4), shape(4), shape(4));
    uint8_t* p = optrel();
    Optrel_FireBeam(p, kRomBeamLevel, 0);
    open_frame(0);
    Optrel_DrawBeam(p, p + kBeamSprite);
    Spr_EndFrame();
    upload(50);
    vblank(51);
    EXPECT_EQ(u8(g_BeamFlickerOn), 0u);
    EXPECT_EQ(vram(kVramSpriteTable, kTableBytes), uploaded_table());
    EXPECT_EQ(machine.vdp.vram[0xF7FA], 0xA5);
}

TEST_F(Flicker, ResetClearsItsState) {
    frame_with_beam();
    upload(60);
    Optrel_ResetBeamFlicker();
    EXPECT_EQ(u8(g_BeamFlickerPending), 0u);
    EXPECT_EQ(u8(g_BeamFlickerOn), 0u);
    EXPECT_EQ(u32(g_BeamFlickerNew), 0u);
    EXPECT_EQ(u32(g_BeamFlickerCur), 0u);
    const std::vector<uint8_t> before = vram(kVramSpriteTable, kTableBytes);
    vblank(61);
    EXPECT_EQ(vram(kVramSpriteTable, kTableBytes), before);
}

}  // namespace
}  // namespace obt
