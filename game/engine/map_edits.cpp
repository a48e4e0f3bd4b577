// Changing the level map while it runs (doors, bridges, switches), the
// rectangle writer of the front-end scenes, and the scroll upload that the
// frame upload runs in V-blank: the planes' scroll values when they changed,
// and one easing step of each camera bound toward its target.
#include <algorithm>

#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/m68k_ops.h"

namespace {

using m68k::sx16;

// A new block keeps the old entry's bits under `keep_mask`; without keep
// the tile-hook class goes.
void set_block(bool bg, int16_t col, int16_t row, uint16_t block, uint8_t keep, uint16_t keep_mask,
               uint16_t flips) {
    const MapSet& set = bg ? kBgSet : kFgSet;
    uint8_t* place = map_entry_place(set, col, row);
    uint16_t e = static_cast<uint16_t>(block | (zn::load16(place) & keep_mask));
    if (!keep) e &= 0xC7FF;
    zn::store16(place, e | flips);
    Map_RedrawBlock(col, row, bg ? 1 : 0);
}

uint16_t plane_hscroll(const uint8_t* scroll, const uint8_t* adj) {
    return m68k::neg16((zn::load16(scroll) + zn::load16(adj)) & 0x1FF);
}
uint16_t plane_vscroll(const uint8_t* scroll, const uint8_t* adj) {
    return (zn::load16(scroll) + zn::load16(adj)) & 0xFF;
}

void write_word(uint32_t command, uint16_t value) {
    vdp_control_write_long(command);
    vdp_data_write_word(value);
}

void hscroll_a() { write_word(vram_write(kHScrollA), plane_hscroll(g_FgScrollX, g_FgScrollAdjX)); }
void hscroll_b() { write_word(vram_write(kHScrollB), plane_hscroll(g_BgScrollX, g_BgScrollAdjX)); }
void vscroll_a() { write_word(vsram_write(0), plane_vscroll(g_FgScrollY, g_FgScrollAdjY)); }
void vscroll_b() { write_word(vsram_write(2), plane_vscroll(g_BgScrollY, g_BgScrollAdjY)); }

// Takes a one-shot request flag.
bool take(uint8_t* flag) {
    if (zn::load8(flag) != 1) return false;
    zn::store8(flag, 0);
    return true;
}

// One frame's step of a camera bound toward its target.  While the camera
// rests on the bound, the bound moves one pixel; otherwise a bound that
// widens the camera's room jumps to its target, and one that narrows it
// goes no further than the camera.
void ease_min(uint8_t* bound, const uint8_t* target, const uint8_t* camera) {
    const int32_t b = sx16(zn::load16(bound)), t = sx16(zn::load16(target)), c = sx16(zn::load16(camera));
    if (b > t) zn::store16(bound, static_cast<uint32_t>(b == c ? b - 1 : t));
    else if (b < t) zn::store16(bound, static_cast<uint32_t>(b == c ? b + 1 : std::min(t, c)));
}

void ease_max(uint8_t* bound, const uint8_t* target, const uint8_t* camera) {
    const int32_t b = sx16(zn::load16(bound)), t = sx16(zn::load16(target)), c = sx16(zn::load16(camera));
    if (b < t) zn::store16(bound, static_cast<uint32_t>(b == c ? b + 1 : t));
    else if (b > t) zn::store16(bound, static_cast<uint32_t>(b == c ? b - 1 : std::max(t, c)));
}

}  // namespace

void Map_RedrawFgBlock_body(int16_t col, int16_t row) { Map_RedrawBlock(col, row, 0); }

// The new block keeps the old flips, test flag and priority (and the class
// with keep).
void Map_SetFgBlock_body(int16_t col, int16_t row, uint16_t block, uint8_t keep) {
    set_block(false, col, row, block, keep, 0xFE00, 0);
}

// The new block takes the given flips in place of the old ones.
void Map_SetFgBlockFlip_body(int16_t col, int16_t row, uint16_t block, uint8_t keep, uint8_t hflip,
                             uint8_t vflip) {
    const uint16_t flips = static_cast<uint16_t>((hflip ? kEntryHFlip : 0) | (vflip ? kEntryVFlip : 0));
    set_block(false, col, row, block, keep, 0xF800, flips);
}

void Map_SetBgBlock_body(int16_t col, int16_t row, uint16_t block, uint8_t keep) {
    set_block(true, col, row, block, keep, 0xFE00, 0);
}

// A packed width x height block of words into VRAM, row by row, each row
// `stride` words after the previous one (the plane's row length).
void Vdp_WriteRect_body(uint16_t address, uint8_t* source, uint16_t width, uint16_t height, uint16_t stride) {
    uint32_t a = address;
    for (uint32_t y = 0; y < height; ++y) {
        vdp_control_write_word(static_cast<uint16_t>(0x4000 | (a & 0x3FFF)));
        vdp_control_write_word(static_cast<uint16_t>((a >> 14) & 3));
        for (uint32_t x = 0; x < width; ++x) {
            vdp_data_write_word(zn::load16(source));
            source += 2;
        }
        a = (a + 2u * stride) & 0xFFFF;
    }
}

// In V-blank, once per game frame: the scroll values that the frame asked
// for, then one easing step of the camera bounds.
void Scroll_FrameUpload_body() {
    if (take(g_FgScrollDirty)) {
        hscroll_a();
        vscroll_a();
    }
    if (zn::load8(g_BgLockToObj) == 1 || zn::load8(g_BgScrollDirty) == 1) {
        zn::store8(g_BgScrollDirty, 0);
        hscroll_b();
        vscroll_b();
    }
    if (take(g_VsramReq)) {
        vscroll_a();
        vscroll_b();
    }
    if (take(g_ColumnVsReq)) {
        hscroll_a();
        hscroll_b();
        vdp_control_write_long(vsram_write(0));
        for (uint32_t i = 0; i < 40; ++i) vdp_data_write_word(zn::load16(g_HScrollBuf + 2 * i));
    }
    ease_min(g_CamMinX, g_CamMinXTarget, g_CameraX);
    ease_max(g_CamMaxX, g_CamMaxXTarget, g_CameraX);
    ease_min(g_CamMinY, g_CamMinYTarget, g_CameraY);
    ease_max(g_CamMaxY, g_CamMaxYTarget, g_CameraY);
}
