// Bit sets and word tables of the tile-map loader, and the writer that fills
// the per-line scroll buffer from a parallax descriptor.
#include <algorithm>

#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

using zn::host;

// Bit n of a bit set: bit n AND 7 of byte n >> 3.
void set_bit(uint8_t* set, uint32_t n) { zn::or8(set + (n >> 3), 1u << (n & 7)); }

}  // namespace

void Bits_Set_body(uint8_t* set, uint16_t n) { set_bit(set, n); }

// $FF when the bit is set, else 0.
uint8_t Bits_Test_body(uint8_t* set, uint16_t n) { return (zn::load8(set + (n >> 3)) >> (n & 7)) & 1 ? 0xFF : 0; }

// A bit set of the masked values of a word array: the set's words that hold
// bits 0 to mask are cleared first; a masked value of 0 sets nothing.
void Bits_FromWords_body(uint8_t* set, uint8_t* words, uint16_t count, uint16_t mask) {
    for (uint32_t i = 0; i < mask / 16u + 1; ++i) zn::store16(set + 2 * i, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t v = zn::load16(words + 2 * i) & mask;
        if (v) set_bit(set, v);
    }
}

// Each word's masked bits replaced through a table of words, the other bits
// kept: w = table[w AND mask] OR (w AND NOT mask).
void Words_Remap_body(uint8_t* words, uint8_t* table, uint16_t mask, uint16_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* w = words + 2 * i;
        const uint32_t v = zn::load16(w);
        zn::store16(w, zn::load16(table + 2 * (v & mask)) | (v & ~static_cast<uint32_t>(mask)));
    }
}

// ---------------------------------------------------------------------------
// Parallax bands.
//
// A descriptor (g_ParallaxDesc) lists bands from the top of the background:
//   +0 byte  kind: 50 = column mode (vertical scroll values), else line mode
//   +1 byte  n, the band count as the band loop counts it
//   +2       8 bytes per band: +0 type (0-4, another value ends the list),
//            +2 height (lines, or entries in column mode), +4 speed (8.8),
//            +6 parameter
// Each band has 4 bytes of state in g_ParallaxBands (+0 and +2, words).
// Line mode writes one g_HScrollBuf entry per screen line, plane A's value
// in the high word and plane B's in the low word; column mode writes the two
// planes' vertical scroll values, one entry per column entry of the bands.

namespace {

constexpr uint32_t kColumnMode = 50;
constexpr int32_t kScreenLines = 224;

struct Band {
    uint8_t* record;
    uint8_t* state;
    uint32_t type() const { return zn::load8(record); }
    uint32_t height() const { return zn::load16(record + 2); }
    uint32_t speed() const { return zn::load16(record + 4); }
    uint32_t parameter() const { return zn::load16(record + 6); }
    uint8_t* state0() const { return state; }
    uint8_t* state2() const { return state + 2; }
    void next() {
        record += 8;
        state += 4;
    }
};

struct Output {
    uint8_t* entry;
    void put(uint32_t plane_a, uint32_t plane_b) {
        zn::store32(entry, (plane_a & 0xFFFF) << 16 | (plane_b & 0xFFFF));
        entry += 4;
    }
};

// Plane B's line value for a scroll position: the negated position, 9 bits.
uint32_t line_value(uint32_t position) { return (0u - position) & 0x1FF; }

}  // namespace

void Parallax_WriteBands_body() {
    uint8_t* desc = host(zn::load32(g_ParallaxDesc));
    const bool column_mode = zn::load8(desc) == kColumnMode;
    uint32_t n = zn::load8(desc + 1);
    Band band{desc + 2, g_ParallaxBands};
    Output out{g_HScrollBuf};
    const uint32_t x = zn::load16(g_FgScrollX);
    const uint32_t plane_a = line_value(x);

    // Line mode: skip the bands wholly above the screen; s is the first
    // band's lines above the top.
    int32_t s = 0;
    if (!column_mode) {
        s = m68k::sx16(zn::load16(g_BgScrollY));
        for (;;) {
            const int32_t rest = m68k::sx16(static_cast<uint32_t>(s) - band.height());
            if (rest < 0) break;
            s = rest;
            band.next();
            const bool was_zero = n == 0;
            n = (n - 1) & 0xFF;
            if (was_zero && s == 0) return;
        }
    }

    int32_t written = 0;
    for (bool first = true;; first = false) {
        const uint32_t height = band.height();
        int32_t k;
        if (column_mode)
            k = static_cast<int32_t>(height);
        else if (first)
            k = std::min(static_cast<int32_t>(height) - s, kScreenLines);
        else
            k = std::min(static_cast<int32_t>(height), kScreenLines - written);
        const bool above_top = first && s > 0;
        const uint32_t speed = band.speed();
        const uint32_t parameter = band.parameter();

        switch (band.type()) {
        case 0:
            if (column_mode) {
                const uint32_t fg_y = zn::load16(g_FgScrollY);
                const uint32_t plane_a_v = (zn::load16(g_FgScrollAdjY) + fg_y) & 0xFF;
                const uint32_t plane_b_v =
                    zn::load16(g_BgScrollBaseY) + static_cast<uint16_t>(m68k::mulu(fg_y, speed) >> 8);
                for (int32_t i = 0; i < k; ++i) out.put(plane_a_v, plane_b_v);
            } else {
                const uint32_t plane_b = line_value(m68k::mulu(speed, x) >> 8);
                for (int32_t i = 0; i < k; ++i) out.put(plane_a, plane_b);
            }
            break;
        case 1: {
            // A gradient: the position grows by X x factor per line, in 1/4096.
            const uint32_t step = m68k::muls(x, zn::load16(band.state2()));
            uint32_t u = static_cast<uint32_t>(static_cast<uint16_t>(m68k::mulu(speed, x) >> 8)) << 12;
            if (above_top) u += static_cast<uint32_t>(s) * step;
            for (int32_t i = 0; i < k; ++i) {
                out.put(plane_a, line_value(m68k::asr32(u, 12)));
                u += step;
            }
            break;
        }
        case 2:
        case 4:
            if (column_mode) {
                zn::store16(band.state0(), zn::load16(band.state0()) + parameter);
                const uint32_t fg_y = zn::load16(g_FgScrollY);
                const uint32_t plane_a_v = (zn::load16(g_FgScrollAdjY) + fg_y) & 0xFF;
                const uint32_t plane_b_v = m68k::asr16(zn::load16(band.state0()), 6);
                for (int32_t i = 0; i < k; ++i) out.put(plane_a_v, plane_b_v);
            } else {
                // Drifting lines in 1/64 pixel: a per-frame speed, a per-frame
                // change of the line step, and (type 2) a camera factor.
                zn::sub16(band.state0(), speed);
                zn::sub16(band.state2(), m68k::ext_bw(parameter >> 8));
                const uint32_t m = band.type() == 2 ? x : 0;
                const uint32_t factor = m68k::ext_bw(parameter & 0xFF);
                const uint32_t camera = m68k::asr32(m68k::muls(factor, m), 8);
                uint32_t t = m68k::add16(zn::load16(band.state0()), camera * 64);
                const uint32_t line_step = zn::load16(band.state2());
                for (int32_t i = 0; i < k; ++i) {
                    out.put(plane_a, line_value(m68k::asr16(t, 6)));
                    t = m68k::add16(t, line_step);
                }
            }
            break;
        case 3: {
            // A wave: per-line offsets from the band's table, stepped every
            // `delay` frames.
            uint8_t* wave = desc + parameter;
            const uint32_t length = zn::load8(wave);
            const uint32_t i_offset = static_cast<uint16_t>(m68k::mulu(speed, x) / 256);
            const int32_t left = m68k::sx16(zn::load16(band.state0()));
            if (left - 1 > 0) {
                zn::store16(band.state0(), static_cast<uint32_t>(left - 1));
            } else {
                zn::store16(band.state0(), zn::load8(wave + 1));
                uint32_t position = zn::load16(band.state2()) + 1;
                if (position >= length) position = 0;
                zn::store16(band.state2(), position);
            }
            uint32_t o = zn::load16(band.state2());
            if (above_top) o = (o + static_cast<uint32_t>(s)) % length;
            for (int32_t i = 0; i < k; ++i) {
                const uint32_t offset = m68k::ext_bw(zn::load8(wave + 2 + o));
                out.put(plane_a, line_value(offset + i_offset));
                if (++o == length) o = 0;
            }
            break;
        }
        default:
            return;
        }

        if (column_mode) {
            n = (n - 1) & 0xFF;
            if (n == 0) return;
        } else {
            written += k;
            if (written >= kScreenLines) return;
        }
        band.next();
    }
}
