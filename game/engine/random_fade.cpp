// The game's random numbers, and the palette-line effect of the interludes
// with its wait-one-frame routine.
#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/kit/fields.h"
#include "runtime/arg_record.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

using zn::host;

// One of the three random tables: the word at an offset (taken even), then
// the offset moves down one word and wraps from below 0 to the table's last
// word.
uint32_t next_table_word(uint32_t table, uint8_t* index, uint32_t last_offset) {
    const uint32_t offset = zn::load16(index);
    const uint32_t word = zn::load16(host(table + (offset & ~1u)));
    const int32_t next = m68k::sx16(offset - 2);
    zn::store16(index, next < 0 ? last_offset : static_cast<uint32_t>(next));
    return word;
}

}  // namespace

// Three tables XORed into the result of two calls before: each result
// depends on the one two calls earlier, not on the previous one.  0-4095.
uint16_t Rand_Next_body() {
    uint32_t r = zn::load16(g_RandPrev2);
    r ^= next_table_word(kRomRandTable1, g_RandIdx1, 464);
    r ^= next_table_word(kRomRandTable2, g_RandIdx2, 300);
    r ^= next_table_word(kRomRandTable3, g_RandIdx3, 252);
    zn::copy16(g_RandPrev2, g_RandPrev);
    zn::store16(g_RandPrev, r);
    return static_cast<uint16_t>(r & 0xFFF);
}

// The table offsets from the seed's bits; the seed is the previous result.
void Rand_Seed_body(uint16_t seed) {
    zn::store16(g_RandIdx3, (seed & 0x1Fu) * 4);
    zn::store16(g_RandIdx2, (seed >> 3) & 0x7Cu);
    zn::store16(g_RandIdx1, (seed >> 9) & 0x7Eu);
    zn::store16(g_RandPrev, seed);
    zn::store16(g_RandPrev2, 0);
}

// A frame wait, then the routine in the place (when it holds one).
void Intro_WaitFrame_body(zn::RoutineCell* place) {
    Sys_WaitFrame();
    const uint32_t routine = zn::load32(place->bytes);
    if (routine) call_native(routine, nullptr, 0);
}

namespace {

// The effect's view of one palette line of g_PalBase.
struct FadeLine {
    uint8_t* colours;  // 16 colour words
    uint8_t* place;    // the after-frame routine's place

    void set(uint32_t colour, uint32_t word) const { zn::store16(colours + 2 * colour, word); }
    void clear() const {
        for (uint32_t c = 0; c < 16; ++c) set(c, 0);
    }
    // The palette is uploaded at the next V-blank.
    void show() const { zn::store8(g_PalBaseDirty, 0xFF); }
    void wait(int frames) const {
        for (int i = 0; i < frames; ++i) Intro_WaitFrame(reinterpret_cast<zn::RoutineCell*>(place));
    }
};


// B, C, A or Start on either pad.
bool action_pressed() {
    return ((zn::load16(g_Pad1Raw) | zn::load16(g_Pad2Raw)) & 0x00F0) != 0;
}

// A sequence step of phases 1, 3 and 4: up to 9 words from q on, stopping
// before a negative word, into colours 2, 3, ...
void copy_step(const FadeLine& line, uint8_t* q) {
    for (uint32_t i = 0; i < 9 && s16(q + 2 * i) >= 0; ++i) line.set(2 + i, zn::load16(q + 2 * i));
    line.show();
}

// Phases 3 and 4: each step waits 5 frames, and B, C, A or Start ends the
// effect at any of them.  False when it was ended.
bool skippable_phase(const FadeLine& line, uint32_t table) {
    for (uint8_t* q = host(table); s16(q) >= 0; q += 2) {
        copy_step(line, q);
        for (int i = 0; i < 5; ++i) {
            line.wait(1);
            if (action_pressed()) return false;
        }
    }
    return true;
}

}  // namespace

// The interludes' palette effect on one palette line: colours stream in
// (phase 1), the line flashes through a sequence (phase 2), then two more
// streams that a button press cuts short; the line ends black.  The V-blank
// hook is the palette step for the whole effect.
void Intro_FadePaletteLine_body(uint8_t* place, uint16_t line_number) {
    const FadeLine line{g_PalBase + 32u * line_number, place};
    uint8_t* hook = g_VBlankHook;
    const uint32_t saved_hook = zn::load32(hook);
    zn::store_fn32(hook, Pal_Upload);
    zn::store8(g_PalBaseDirty, 0);
    line.clear();

    for (uint8_t* q = host(kRomFadePhase1); s16(q) >= 0; q += 2) {
        copy_step(line, q);
        line.wait(4);
    }
    line.wait(11);

    for (uint8_t* w = host(kRomFadePhase2); s16(w) >= 0; w += 2) {
        for (uint32_t c = 2; c <= 10; ++c) line.set(c, zn::load16(w));
        if (zn::load16(w + 2) == 0x0EEE) line.set(1, 0x0EEE);
        line.show();
        line.wait(2);
    }
    line.wait(7);

    if (skippable_phase(line, kRomFadePhase3)) skippable_phase(line, kRomFadePhase4);

    line.clear();
    line.show();
    line.wait(1);
    zn::store32(hook, saved_hook);
}
