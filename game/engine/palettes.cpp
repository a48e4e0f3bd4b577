// Palettes, fades and colour cycles.
//
// The game keeps two copies of its 64 colours: g_PalBase, the palette as
// the level wants it, and g_PalWork, derived from it at a fade level.  The
// frame upload calls Pal_Upload once per game frame: with no fade running
// it sends whichever copy is marked dirty to CRAM; during a fade it sends
// the current level every few uploads and prepares the next.  A fade table
// has 8 rows of 8 levels: byte [8 c + level] is what a colour component of
// value c becomes at that level.
//
// Colours animate in two ways: a level's palette-cycle script, played each
// level frame by Pal_RunCycleScript, and the table-driven colour cycles that
// stage code steps with counters of its own (Pal_CycleStep).  Scenes fade
// the whole picture out and back in with the blocking fades, which save
// and restore the base palette and the cycle script around them.
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/kit/calls.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

using zn::host;

constexpr uint32_t kColours = 64;
constexpr uint32_t kLineColours = 16;
constexpr uint32_t kTopLevel = 7;
constexpr uint16_t kFadeDelay = 4;
constexpr int16_t kAllLines = -1;

// A colour at a fade level: each component (red bits 1-3, green 5-7, blue
// 9-11) looked up in the table.
uint16_t faded(uint32_t colour, const uint8_t* table, int32_t level) {
    const auto component = [&](uint32_t shift) {
        const uint32_t value = (colour >> shift) & 7;
        return static_cast<uint32_t>(zn::load8(table + 8 * value + level)) << shift;
    };
    return static_cast<uint16_t>(component(9) | component(5) | component(1));
}

void copy_colours(uint8_t* to, const uint8_t* from) {
    for (uint32_t i = 0; i < kColours; ++i) zn::store16(to + 2 * i, zn::load16(from + 2 * i));
}

}  // namespace

void Pal_StartFade_body(uint16_t level, uint16_t line, uint8_t* table) {
    Pal_SetupFade(level, kFadeDelay, line, table);
}

// g_PalWork from g_PalBase at a level: one line (the others unchanged) or
// all four.
void Pal_ApplyFade_body(uint16_t level, uint8_t* table) {
    const int32_t line = m68k::sx16(zn::load16(g_PalFadeLine));
    uint32_t first = 0;
    uint32_t count = kColours;
    if (line != kAllLines) {
        copy_colours(g_PalWork, g_PalBase);
        first = kLineColours * static_cast<uint32_t>(line);
        count = kLineColours;
    }
    for (uint32_t i = first; i < first + count; ++i)
        zn::store16(g_PalWork + 2 * i, faded(zn::load16(g_PalBase + 2 * i), table, m68k::sx16(level)));
}

// Once per game frame.  A fade uploads one level every g_PalFadeDelay
// uploads, the first at once, and stops after the level past the end.
void Pal_Upload_body() {
    if (!zn::load8(g_PalFadeActive)) {
        if (zn::load8(g_PalWorkDirty)) {
            zn::store8(g_PalWorkDirty, 0);
            Pal_DmaToCram(g_PalWork);
        } else if (zn::load8(g_PalBaseDirty)) {
            zn::store8(g_PalBaseDirty, 0);
            Pal_DmaToCram(g_PalBase);
        }
        return;
    }
    zn::sub16(g_PalFadeTimer, 1);
    if (m68k::sx16(zn::load16(g_PalFadeTimer)) >= 1) return;
    zn::store16(g_PalFadeTimer, zn::load16(g_PalFadeDelay));
    Pal_DmaToCram(g_PalWork);

    const bool up = zn::load8(g_PalFadeUp) != 0;
    const int32_t level = m68k::sx16(zn::load16(g_PalFadeLevel)) + (up ? 1 : -1);
    zn::store16(g_PalFadeLevel, static_cast<uint32_t>(level));
    if ((up && level > static_cast<int32_t>(kTopLevel)) || (!up && level < 0))
        zn::store8(g_PalFadeActive, 0);
    else
        Pal_ApplyFade(static_cast<uint16_t>(level), zn::load_ptr(g_PalFadeTable));
}

// 64 colours to CRAM 0 by DMA; then the first colour is written again by
// the data port, as the cartridge does after every CRAM transfer.
void Pal_DmaToCram_body(uint8_t* source) {
    const uint32_t a = zn::addr(source);
    zn::store16(g_VdpCmdHi, 0xC000);
    zn::store16(g_VdpCmdLo, 0x0080);
    vdp_control_write_word(static_cast<uint16_t>(zn::load16(g_VdpReg1) | 0x10));
    vdp_control_write_word(0x9340);
    vdp_control_write_word(0x9400);
    vdp_control_write_word(static_cast<uint16_t>(0x9500 | ((a >> 1) & 0xFF)));
    vdp_control_write_word(static_cast<uint16_t>(0x9600 | ((a >> 9) & 0xFF)));
    vdp_control_write_word(static_cast<uint16_t>(0x9700 | ((a >> 17) & 0x7F)));
    vdp_control_write_word(zn::load16(g_VdpCmdHi));
    vdp_control_write_word(zn::load16(g_VdpCmdLo));
    kit::wait_dma();
    zn::and16(g_VdpCmdLo, 0xFF7F);
    vdp_control_write_word(zn::load16(g_VdpCmdHi));
    vdp_control_write_word(zn::load16(g_VdpCmdLo));
    vdp_data_write_word(zn::load16(source));
    vdp_control_write_word(zn::load16(g_VdpReg1));
}

// The level's palette-cycle script, once per level frame: each step is the
// colours from the script's first to its last index, optionally followed
// by a delay word ($1000-$7FFF: frames in its low 10 bits); $FFFF restarts
// the steps, $FFFE ends the script.
void Pal_RunCycleScript_body() {
    uint8_t* script = zn::load_ptr(g_PalCycleScript);
    if (!script) return;
    const int32_t delay = m68k::sx16(zn::load16(g_PalCycleDelay));
    zn::store16(g_PalCycleDelay, static_cast<uint32_t>(delay - 1));
    if (delay > 0) return;

    uint8_t* cursor = zn::load_ptr(g_PalCycleCursor);
    if (!cursor || zn::load16(cursor) == 0xFFFF) cursor = script + 4;
    if (zn::load16(cursor) == 0xFFFE) {
        zn::store32(g_PalCycleScript, 0);
        return;
    }
    zn::store8(g_PalBaseDirty, zn::load8(g_PalFadeActive) ? 0 : 1);
    const int32_t first = m68k::sx8(zn::load8(script + 2));
    const int32_t last = m68k::sx8(zn::load8(script + 3));
    for (int32_t i = first; i <= last; ++i, cursor += 2) zn::store16(g_PalBase + 2 * i, zn::load16(cursor));
    const uint32_t next = zn::load16(cursor);
    if (m68k::sx16(next) > 0x0FFF) {
        zn::store16(g_PalCycleDelay, next & 0x03FF);
        cursor += 2;
    } else {
        zn::store16(g_PalCycleDelay, m68k::ext_bw(zn::load8(script + 1)));
    }
    zn::store_addr32(g_PalCycleCursor, cursor);
}

// One call of a stage's colour cycle.  The table's entries (6 bytes: the
// offset of a colour list ended by $FFFF, a delay byte, a palette index)
// end where the next entry's offset would be -1.  The caller keeps three
// word counters: delay, colour in the entry, entry.  Without `advance` the
// current colour is still written but the counters keep their values.
void Pal_CycleStep_body(uint8_t* delay, uint8_t* colour, uint8_t* entry, uint8_t* table, uint8_t advance) {
    const uint32_t kept[3] = {zn::load16(delay), zn::load16(colour), zn::load16(entry)};
    zn::sub16(delay, 1);
    if (zn::load8(g_TwoPlayerStep)) zn::sub16(delay, 1);
    if (m68k::sx16(zn::load16(delay)) < 1) {
        const uint8_t* e = table + static_cast<int32_t>(kCycleEntrySize) * m68k::sx16(zn::load16(entry));
        const uint8_t* c = table + static_cast<int32_t>(zn::load32(e)) + 2 * m68k::sx16(zn::load16(colour));
        zn::store16(g_PalBase + 2 * zn::load8(e + 5), zn::load16(c));
        zn::store8(g_PalBaseDirty, 1);
        zn::store16(delay, m68k::ext_bw(zn::load8(e + 4)));
        zn::store16(colour, zn::load16(colour) + 1);
        if (zn::load16(c + 2) == 0xFFFF) {
            zn::store16(colour, 0);
            zn::store16(entry, zn::load16(entry) + 1);
            if (zn::load32(e + kCycleEntrySize) == 0xFFFFFFFF) zn::store16(entry, 0);
        }
    }
    if (!advance) {
        zn::store16(delay, m68k::ext_bw(kept[0]));
        zn::store16(colour, m68k::ext_bw(kept[1]));
        zn::store16(entry, m68k::ext_bw(kept[2]));
    }
}

// A fade from `level` (up from 0, else down), stepped every `frames`
// uploads.
void Pal_SetupFade_body(uint16_t level, uint16_t frames, uint16_t line, uint8_t* table) {
    zn::store16(g_PalFadeTimer, 0);
    zn::store16(g_PalFadeDelay, frames);
    zn::store16(g_PalFadeLevel, level);
    zn::store8(g_PalFadeUp, level == 0 ? 1 : 0);
    zn::store16(g_PalFadeLine, line);
    zn::store_addr32(g_PalFadeTable, table);
    Pal_ApplyFade(level, table);
    zn::store8(g_PalFadeActive, 1);
}

// The picture faded out to the fade table's last level, frame by frame;
// the base palette and the cycle script are kept for the fade in, and the
// base palette is left black.
void Pal_FadeOutWait_body(uint16_t frames) {
    zn::store8(g_PalBaseDirty, 0);
    Pal_SaveBase();
    Pal_SaveCycle();
    Pal_SetupFade(kTopLevel, frames, static_cast<uint16_t>(kAllLines), host(kRomFadeTable));
    while (zn::load8(g_PalFadeActive)) Sys_WaitFrame();
    Pal_ClearBase();
}

// The saved palette faded back in, frame by frame, and the saved cycle
// script running again.
void Pal_FadeInWait_body(uint16_t frames) {
    zn::store8(g_PalBaseDirty, 0);
    Pal_RestoreBase();
    Pal_SetupFade(0, frames, static_cast<uint16_t>(kAllLines), host(kRomFadeTable));
    while (zn::load8(g_PalFadeActive)) Sys_WaitFrame();
    Pal_RestoreCycle();
}

void Pal_SaveBase_body() { copy_colours(g_PalSave, g_PalBase); }
void Pal_RestoreBase_body() { copy_colours(g_PalBase, g_PalSave); }
void Pal_ClearBase_body() {
    for (uint32_t i = 0; i < kColours; ++i) zn::store16(g_PalBase + 2 * i, 0);
}
void Pal_SaveCycle_body() { zn::store32(g_PalCycleSave, zn::load32(g_PalCycleScript)); }
void Pal_RestoreCycle_body() { zn::store32(g_PalCycleScript, zn::load32(g_PalCycleSave)); }
