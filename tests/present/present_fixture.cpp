/*
 * Lets presenter tests build sprite lists and marks and step the presenter. Sprites can be written
 * through the VDP or as raw host entries and read back as screen coordinates. g_SprIndex is set
 * just before each mark, owners are derived from work-RAM addresses, and each step renders into
 * tween_picture. PresentTest's SetUp and TearDown reset the machine, the options and every
 * presenter global, so each case starts from the same console; console_bytes snapshots that
 * console for before-and-after checks.
 */
#include "tests/present/present_fixture.h"

#include <cstring>

#include "extensions/widescreen_state.h"
#include "machine/machine_block.h"
#include "platform/present.h"
#include "runner/frames/framebuffer.h"
#include "runner/harness/output_files.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "runtime/memory.h"
#include "runtime/zarn2_globals.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace pt {

// An entry is four big-endian words: y+128, size in the high byte with link in the low byte,
// attribute, and x+128. For example x=100 gives 228 (bytes 0x00, 0xE4), and size 0x05 with link 1
// gives 0x0501.
void put_entry(uint8_t* entry, int x, int y, int size, int link, uint16_t attribute) {
    const uint16_t words[4] = {static_cast<uint16_t>(y + 128), static_cast<uint16_t>(size << 8 | link), attribute,
                               static_cast<uint16_t>(x + 128)};
    for (int i = 0; i < 4; ++i) {
        entry[2 * i] = static_cast<uint8_t>(words[i] >> 8);
        entry[2 * i + 1] = static_cast<uint8_t>(words[i]);
    }
}

void put_sprite(int slot, int x, int y, int size, int link, uint16_t attribute) {
    VdpState* s = &machine.vdp;
    // The slot's address starts from the table base held in the VDP registers, so a moved table
    // moves the writes with it; the sum is cut to 16 bits.
    const auto a = static_cast<uint16_t>(vdp_reg::sprite_table(*s) + slot * 8);
    vdp_vram_write_word(s, a, static_cast<uint16_t>(y + 128));
    vdp_vram_write_word(s, a + 2, static_cast<uint16_t>(size << 8 | link));
    vdp_vram_write_word(s, a + 4, attribute);
    vdp_vram_write_word(s, a + 6, static_cast<uint16_t>(x + 128));
}

uint16_t vram_word(uint32_t address) {
    // Both byte addresses wrap at 64 KiB, so a word read at 0xFFFF takes bytes 0xFFFF and 0x0000.
    return static_cast<uint16_t>(machine.vdp.vram[address & 0xFFFF] << 8 | machine.vdp.vram[(address + 1) & 0xFFFF]);
}
// Subtracting 128 undoes the offset that put_sprite and put_entry add, so a sprite put at x=100
// reads back as 100.
int sprite_x(int slot) { return vram_word(vdp_reg::sprite_table(machine.vdp) + 8u * slot + 6) - 128; }
int sprite_y(int slot) { return vram_word(vdp_reg::sprite_table(machine.vdp) + 8u * slot) - 128; }
int entry_x(const uint8_t* entry) { return (entry[6] << 8 | entry[7]) - 128; }

void set_sprite_index(int index) { zn::store16(g_SprIndex, static_cast<uint32_t>(index)); }

void mark_object(const void* who, int index) {
    // g_SprIndex is set before the mark so that the mark is recorded with this index.
    set_sprite_index(index);
    present_mark_object(who);
}

void mark_sprite(uint32_t frame, int x, int y, int index) {
    set_sprite_index(index);
    present_mark_sprite(zn::rom_image + frame, x, y);
}

// Owners lie 0x40 bytes apart from 0xFFFF9000 and are turned into host pointers, e.g. n=2 gives
// 0xFFFF9080.
const void* owner(int n) { return zn::host(0xFFFF9000u + 0x40u * static_cast<uint32_t>(n)); }

void step(uint64_t frame, bool window) { present_tween_frame(frame, window, &tween_picture, Framebuffer::kWidth); }

std::vector<uint8_t> console_bytes() {
    // Only the VdpState members laid out before dma_read_cb are taken; the load-state test copies
    // that same prefix back into machine.vdp.
    constexpr size_t kVdp = offsetof(VdpState, dma_read_cb);
    std::vector<uint8_t> bytes(kVdp + zn::kPlayers34Size);
    std::memcpy(bytes.data(), &machine.vdp, kVdp);
    std::memcpy(bytes.data() + kVdp, zn::players34_ram, zn::kPlayers34Size);
    return bytes;
}

namespace {
// SetUp and TearDown both call this, so the live and saved states, books, matches, active player
// and last main owner never carry from one test to the next.
void clear_presenter() {
    present_live = PresentState{};
    present_saved = PresentState{};
    present_books_clear();
    std::memset(present_matches, 0, sizeof present_matches);
    present_active_player = 0;
    present_last_main_owner = 0;
}
}  // namespace

void PresentTest::SetUp() {
    vt::reset_machine();
    vt::standard_mode(true);
    vt::distinct_palette();
    ws_reset_state();
    opt_widescreen = 0;
    opt_players = 2;
    // With high_fps at 144 the presenter draws one in-between picture for each game frame after
    // the first.
    opt_high_fps = 144;
    clear_presenter();
}

void PresentTest::TearDown() {
    // present_swap_log(nullptr) hands back the log a test left open, so it is closed here before
    // the presenter is cleared.
    harness_close(present_swap_log(nullptr));
    clear_presenter();
    opt_high_fps = 0;
    opt_players = 2;
    vt::reset_machine();
}

}  // namespace pt
