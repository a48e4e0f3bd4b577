// Small routines the engine and the stages share: clearing the VDP's
// memories, writing words to the VDP, loading a packed art entry, sine and
// cosine in whole degrees, and the level's line-scroll set-up and its
// per-frame upload.  They reach the VDP only through its ports.
#include "game/engine/engine_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

using zn::host;

constexpr uint32_t kColumnScroll = 50;   // descriptor kind: two-cell vertical scroll
constexpr uint32_t kGradientBand = 1;    // band type whose step is computed here
constexpr uint32_t kArtNemesis = 4;      // art entry kind: Nemesis-packed tiles
constexpr uint32_t kHScrollTable = 0xF400;
constexpr uint32_t kHScrollBytes = 896;  // 224 lines x (plane A, plane B)

}  // namespace

// A VRAM fill of 0 from address 0, waited for.
void Vdp_ClearVram_body() {
    const uint16_t reg1 = zn::load16(g_VdpReg1);
    vdp_control_write_word(0x8F01);
    vdp_control_write_word(static_cast<uint16_t>(reg1 | 0x10));
    vdp_control_write_word(0x93FF);
    vdp_control_write_word(0x94FF);
    vdp_control_write_word(0x9780);
    vdp_control_write_word(0x4000);
    vdp_control_write_word(0x0080);
    vdp_data_write_byte(0);
    wait_dma();
    vdp_control_write_word(reg1);
    vdp_control_write_word(0x8F02);
}

void Vdp_ClearVsram_body() {
    vdp_control_write_long(0x40000010);
    for (int i = 0; i < 40; ++i) vdp_data_write_word(0);
}

void Vdp_ClearCram_body() {
    vdp_control_write_long(0xC0000000);
    for (int i = 0; i < 64; ++i) vdp_data_write_word(0);
}

// Words from game memory to the data port, at its current address.
void Vdp_CopyWords_body(uint8_t* source, uint16_t count) {
    for (uint32_t i = 0; i < count; ++i) vdp_data_write_word(zn::load16(source + 2 * i));
}

// Power-on: the CRAM transfer's command words kept, and one short DMA (two
// words of g_VBlankCount to VRAM $ED00) with the display off.
void Vdp_DmaProbe_body() {
    zn::store16(g_VdpCmdHi, 0x6D00);
    zn::store16(g_VdpCmdLo, 0x0083);
    vdp_control_write_word(0x8114);
    vdp_control_write_word(0x9302);
    vdp_control_write_word(0x9400);
    const uint32_t source = (g_VBlankCount.address & 0xFFFFFF) >> 1;
    vdp_control_write_word(static_cast<uint16_t>(0x9500 | (source & 0xFF)));
    vdp_control_write_word(static_cast<uint16_t>(0x9600 | ((source >> 8) & 0xFF)));
    vdp_control_write_word(static_cast<uint16_t>(0x9700 | ((source >> 16) & 0x7F)));
    vdp_control_write_word(zn::load16(g_VdpCmdHi));
    vdp_control_write_word(zn::load16(g_VdpCmdLo));
    vdp_control_write_word(0x8104);
}

// An art entry of Nemesis-packed tiles (+0 kind 4, +2 row count, +4 the
// code list and stream) unpacked to VRAM at a tile; other kinds load
// nothing.
void Vdp_LoadArtEntry_body(uint8_t* entry, uint16_t tile) {
    if (zn::load16(entry) != kArtNemesis) return;
    uint8_t table[512];
    uint8_t* stream = Nem_BuildTable(entry + 4, table);
    Nem_Decode(stream, table, zn::load16(entry + 2), 1, 32u * tile, nullptr);
}

// The sine of a whole number of degrees in 16.16: the cartridge's table
// holds 1 to 89 degrees, the rest follows by symmetry.
int32_t Math_SinDeg_body(int16_t angle) {
    int32_t a = angle;
    while (a < 0) a += 360;
    a %= 360;
    const auto table = [](int32_t n) { return static_cast<int32_t>(zn::load16(host(kRomSineTable + 2 * n))); };
    if (a == 0 || a == 180) return 0;
    if (a == 90) return 0x10000;
    if (a == 270) return -0x10000;
    if (a < 90) return table(a);
    if (a < 180) return table(180 - a);
    if (a < 270) return -table(a - 180);
    return -table(360 - a);
}

int32_t Math_CosDeg_body(int16_t angle) { return Math_SinDeg(static_cast<int16_t>(m68k::sub16(90, angle))); }

// The level's scroll mode and band steps.  A gradient band's step is the
// per-line increase of its scroll factor (in 1/4096) from its start value
// to its end value; the other bands start from 0.
void Map_InitHScroll_body(uint8_t* desc) {
    const uint32_t vdp_reg11 = zn::load16(g_VdpReg11);
    if (zn::load8(desc) == kColumnScroll) {
        vdp_control_write_word(static_cast<uint16_t>(vdp_reg11 + 4));  // two-cell columns, whole-screen rows
    } else {
        zn::store16(g_HScrollFreeTile, 1982);
        zn::store16(g_HScrollFreeCount, 66);
        vdp_control_write_word(static_cast<uint16_t>(vdp_reg11 + 3));  // scroll by line
    }
    zn::store_addr32(g_ParallaxDesc, desc);

    const int32_t bands = m68k::sx8(zn::load8(desc + 1));
    for (int32_t j = 0; j < bands; ++j) {
        const uint8_t* band = desc + 2 + 8 * j;
        uint32_t step = 0;
        if (zn::load8(band) == kGradientBand) {
            const uint32_t from = Math_MulFrac8(4096, zn::load16(band + 4));
            const uint32_t to = Math_MulFrac8(4096, zn::load16(band + 6));
            // A band of one line has no step to take: DIVS leaves its
            // dividend then, and only the band's first value is used.
            step = m68k::ext_wl(m68k::divs(to - from, zn::load16(band + 2) - 1u).quotient());
        }
        zn::store32(g_ParallaxBands + 4 * j, step);
    }
    for (uint32_t i = 0; i < kHScrollBytes / 2; ++i) zn::store16(g_HScrollBuf + 2 * i, 0);
}

// Each level frame: the line scroll values computed and queued for VRAM
// (or, in the column mode, the column scroll requested for the next frame
// upload).
void Map_HScrollFrame_body() {
    uint8_t* desc = zn::load_ptr(g_ParallaxDesc);
    if (!desc) return;
    Parallax_WriteBands();
    if (zn::load8(desc) == kColumnScroll) {
        Map_ClearScrollDirtyCol();
    } else {
        Dma_Queue(zn::addr(g_HScrollBuf), kHScrollTable, kHScrollBytes);
        Map_ClearScrollDirty();
    }
}
