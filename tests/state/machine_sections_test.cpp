#include "machine/state/state_sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "extensions/widescreen_state.h"
#include "machine/bus.h"
#include "machine/state/digest.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/sound/audio_queue.h"
#include "machine/sound/dac_retimer.h"
#include "machine/sound/sound_chip_unit.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/vdp/vdp_render.h"
#include "machine/z80/z80_bus.h"
#include "oslayer/modules.h"
#include "runner/options/options.h"
#include "runner/state/state_registry.h"
#include "runtime/arena.h"
#include "tests/state/machine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<uint8_t> section_bytes(const Snapshot& s, const char* name) {
    int i = state_section_index(name);
    EXPECT_GE(i, 0) << name;
    if (i < 0) return {};
    const SnapshotEntry& e = s.sections[size_t(i)];
    return {s.data.begin() + long(e.offset), s.data.begin() + long(e.offset + e.size)};
}

std::vector<uint8_t> save_block() {
    std::vector<uint8_t> image(kMachineImageSize);
    EXPECT_EQ(machine_block_save(image.data(), image.size()), kMachineImageSize);
    return image;
}

TEST(MachineSections, RegisteredInSnapshotOrderWithTheirSizes) {
    zt::register_machine_sections(true);
    std::vector<std::string> names = state_section_names();
    EXPECT_EQ(names, (std::vector<std::string>{"fiber", "arena", "players34", "machine", "platform", "sound"}));

    Snapshot s;
    state_snapshot(s);
    EXPECT_EQ(section_bytes(s, "machine").size(), 91672u);
    // The forty platform values, widths as the section's format gives them,
    // then the 16:9 view's five.
    EXPECT_EQ(section_bytes(s, "platform").size(), 4u * 13 + 1 + 1 + 2 + 512 + 2 + 16 + 1 + 1 + 2 + 4 * 5 + 8 + 4 +
                                                     4 + 8 + 16 + 2 + 2 + 2 + 2 + 4 + 8 + 8 + 4 + 4 * 5);
    // The fiber's header and context, then its live stack.
    EXPECT_GT(section_bytes(s, "fiber").size(), 120u);
    EXPECT_EQ(s.extra.size(), 7u * 8 + 8);  // the view's counters, frame_tick_waits
}

// The 16:9 view's values end "platform", its counters lead the extra ranges
// and its flag is in the digest; a load puts them back, keeps the report
// texts and makes the view look at the screen again.
TEST(MachineSections, TheViewsShareOfASnapshot) {
    zt::register_machine_sections(true);
    ws_reset_state();
    const uint64_t digest = machine_digest();
    ws.select_screen = 1;
    opt_widescreen = 1;
    ws.pending_view = 0;
    ws.press_screen = 7;
    ws.press_select = 1;
    ws.counters = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_NE(machine_digest(), digest);
    Snapshot saved;
    state_snapshot(saved);
    const std::vector<uint8_t> platform = section_bytes(saved, "platform");
    const int32_t values[5] = {1, 1, 0, 7, 1};
    EXPECT_EQ(std::memcmp(platform.data() + platform.size() - sizeof values, values, sizeof values), 0);
    EXPECT_EQ(std::memcmp(saved.extra.data(), &ws.counters, sizeof ws.counters), 0);

    ws_set_select_screen(0);
    opt_widescreen = 0;
    ws.pending_view = -1;
    ws.press_screen = ws.press_select = 0;
    ws.counters = {};
    ws.screens = "\"Stage\": \"wide\"";
    ws.last_screen = 4;
    state_restore(saved, nullptr);
    EXPECT_EQ((std::vector<int>{ws.select_screen, opt_widescreen, ws.pending_view, ws.press_screen, ws.press_select}),
              (std::vector<int>{1, 1, 0, 7, 1}));
    EXPECT_EQ(ws.counters.bars_unneeded, 7u);
    EXPECT_EQ(ws.counters.gameplay_frames, 1u);
    EXPECT_EQ(ws.screens, "\"Stage\": \"wide\"");
    EXPECT_EQ(ws.last_screen, -1000);
    ws_reset_state();
    opt_widescreen = 0;
}

TEST(MachineSections, RestoreBringsBackEveryPartOfTheMachine) {
    zt::register_machine_sections(true);
    zt::fill_machine_state(1);
    Snapshot saved;
    state_snapshot(saved);
    uint64_t digest = machine_digest();

    zt::fill_machine_state(2);
    machine.vdp.cram[5] = 0x0E00;  // the palette follows the later CRAM
    machine_palette_rebuild();
    uint32_t later_colour = vdp_palette.entries[5];
    ASSERT_NE(machine_digest(), digest);

    state_restore(saved, nullptr);
    EXPECT_EQ(machine_digest(), digest);
    EXPECT_EQ(frame_counter, 101u);
    EXPECT_EQ(frame_tick_waits, 4u);  // the extra range
    EXPECT_EQ(z80_clock, 12346u);
    Snapshot again;
    state_snapshot(again);
    EXPECT_EQ(again.data, saved.data);
    EXPECT_EQ(again.extra, saved.extra);
    // The load hook rebuilt the palettes from the restored CRAM.
    EXPECT_NE(vdp_palette.entries[5], later_colour);
    uint32_t restored_colour = vdp_palette.entries[5];
    machine_palette_rebuild();
    EXPECT_EQ(vdp_palette.entries[5], restored_colour);
}

TEST(MachineSections, BlockImagesHoldNoHostWordsAndLoadsKeepTheLiveOnes) {
    zt::register_machine_sections(false);
    zt::fill_machine_state(3);
    std::vector<uint8_t> image = save_block();
    for (size_t at : {size_t(66888), size_t(91584)})
        for (size_t i = 0; i < 40; ++i) ASSERT_EQ(image[at + i], 0) << at + i;
    // Other live words give the same image: it depends on the state only.
    machine.vdp.dma_read_cb = nullptr;
    machine.z80.io_write = reinterpret_cast<Z80IoWrite>(0x4444);
    EXPECT_EQ(save_block(), image);

    // A load writes every other byte but keeps the live host words, whatever
    // the image holds in their place.
    std::vector<uint8_t> foreign = image;
    std::memset(foreign.data() + 66888, 0x5A, 40);
    std::memset(foreign.data() + 91584, 0x5A, 40);
    foreign[100] ^= 0xFF;
    ASSERT_EQ(machine_block_load(foreign.data(), foreign.size()), 1);
    EXPECT_EQ(machine.vdp.vram[100], image[100] ^ 0xFF);
    EXPECT_EQ(machine.vdp.dma_read_cb, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(machine.vdp.cram_changed_cb), zt::kSentinelCram);
    EXPECT_EQ(machine.vdp_self, &machine.vdp);
    EXPECT_EQ(reinterpret_cast<void*>(machine.z80.mem_read), zt::kSentinelZ80Read);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(machine.z80.io_write), 0x4444u);
    EXPECT_EQ(machine.z80.bus_context, &machine.vdp_self);

    // Any other size is refused without touching the block.
    for (size_t size : {size_t(0), size_t(91671), size_t(91673)}) {
        std::vector<uint8_t> wrong(size, 0xEE);
        EXPECT_EQ(machine_block_load(wrong.data(), wrong.size()), 0) << size;
    }
    EXPECT_EQ(machine.vdp.vram[100], image[100] ^ 0xFF);
    EXPECT_EQ(machine_block_save(nullptr, 0), 91672u);
    EXPECT_EQ(machine_block_save(image.data(), 91671), 0u);
}

TEST(MachineSections, SoundSectionFollowsTheSession) {
    // Not live: empty, and only an empty section loads.
    zt::register_machine_sections(false);
    EXPECT_EQ(machine_sound_save(nullptr, 0), 0u);
    EXPECT_EQ(machine_sound_load(nullptr, 0), 1);
    uint8_t byte = 0;
    EXPECT_EQ(machine_sound_load(&byte, 1), 0);

    // Live: four counted parts that load back byte for byte.
    zt::register_machine_sections(true);
    zt::fill_machine_state(4);
    uint64_t size = machine_sound_save(nullptr, 0);
    ASSERT_GT(size, 16u);
    std::vector<uint8_t> section(size);
    EXPECT_EQ(machine_sound_save(section.data(), size - 1), 0u);
    ASSERT_EQ(machine_sound_save(section.data(), size), size);
    // The FM part: the unit's blob, whose chip state is the FM core's own
    // saved form after its byte count.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(section.data()) + 8, 4), "OPN2");
    EXPECT_EQ(audio_queue_size(), 1u);

    fm_write(0, 0x30);
    fm_write(1, 0x05);
    audio_queue_push(5, 4, 0x9F);
    ASSERT_EQ(machine_sound_load(section.data(), size), 1);
    std::vector<uint8_t> resaved(size);
    ASSERT_EQ(machine_sound_save(resaved.data(), size), size);
    EXPECT_EQ(resaved, section);
    EXPECT_EQ(audio_queue_size(), 1u);

    // An empty section does not load into a live session.
    EXPECT_EQ(machine_sound_load(section.data(), 0), 0);
}

TEST(MachineSections, SoundSectionOfTheWrongShapeChangesNothing) {
    zt::register_machine_sections(true);
    zt::fill_machine_state(5);
    std::vector<uint8_t> section(machine_sound_save(nullptr, 0));
    ASSERT_EQ(machine_sound_save(section.data(), section.size()), section.size());
    audio_queue_push(9, 4, 0x80);  // two writes held now

    std::vector<uint8_t> longer = section;
    longer.push_back(0);
    std::vector<uint8_t> bad_count = section;
    bad_count[0] ^= 1;  // the FM part no longer ends where the PSG part begins
    for (const std::vector<uint8_t>* s : {&longer, &bad_count}) {
        EXPECT_EQ(machine_sound_load(s->data(), s->size()), 0);
        EXPECT_EQ(audio_queue_size(), 2u);  // the queue part was never reached
    }
    EXPECT_EQ(machine_sound_load(section.data(), section.size() - 1), 0);
    EXPECT_EQ(audio_queue_size(), 2u);
}

TEST(MachineSections, FiberSectionRestoresTheSuspendedGame) {
    zt::register_machine_sections(false);
    zt::ensure_game_fiber();
    ASSERT_NE(game_fiber, nullptr);
    uint64_t at = zt::step_game_fiber();
    Snapshot saved;
    state_snapshot(saved);
    EXPECT_GT(section_bytes(saved, "fiber").size(), 120u);
    uint64_t next_digest_step = zt::step_game_fiber();
    EXPECT_EQ(next_digest_step, at + 1);
    zt::step_game_fiber();

    state_restore(saved, nullptr);
    EXPECT_EQ(zt::step_game_fiber(), at + 1);  // the counter on the fiber's stack came back
    EXPECT_EQ(machine.z80.pc, 0x100 + at + 1);

    // A skipped "fiber" section leaves the fiber where it stands.
    state_restore(saved, "fiber");
    EXPECT_EQ(zt::step_game_fiber(), at + 2);
}

// --- Snapshots from outside ----------------------------------------------------------

// Where a platform value's bytes lie in the "platform" section: the bytes
// that change when the value's own bytes are flipped.
size_t platform_offset(void* value, size_t width) {
    Snapshot before, after;
    state_snapshot(before);
    auto* bytes = static_cast<uint8_t*>(value);
    for (size_t i = 0; i < width; ++i) bytes[i] ^= 0xFF;
    state_snapshot(after);
    for (size_t i = 0; i < width; ++i) bytes[i] ^= 0xFF;
    std::vector<uint8_t> a = section_bytes(before, "platform"), b = section_bytes(after, "platform");
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return i;
    ADD_FAILURE() << "not a platform value";
    return 0;
}

uint8_t* section_at(Snapshot& s, const char* name, size_t offset) {
    return s.data.data() + s.sections[size_t(state_section_index(name))].offset + offset;
}

template <typename T>
void put_platform(Snapshot& s, T& value, T v) {
    std::memcpy(section_at(s, "platform", platform_offset(&value, sizeof value)), &v, sizeof v);
}

// A value of the "machine" section at its offset in MachineBlock.
template <typename T>
void put_machine(Snapshot& s, size_t offset, T v) {
    std::memcpy(section_at(s, "machine", offset), &v, sizeof v);
}
constexpr size_t kVdpAt = offsetof(MachineBlock, vdp);
constexpr size_t kZ80At = offsetof(MachineBlock, z80);

// The DAC retimer's record inside the "sound" section: after the FM, PSG
// and queue parts, each behind its u32 byte count.
// The retimer's state lies unaligned in the blob: it is copied out, changed
// and copied back.
template <typename Edit>
void edit_retimer(Snapshot& s, Edit edit) {
    uint8_t* p = section_at(s, "sound", 0);
    for (int part = 0; part < 3; ++part) {
        uint32_t n;
        std::memcpy(&n, p, 4);
        p += 4 + n;
    }
    DacRetimer r;
    std::memcpy(&r, p + 4, sizeof r);
    edit(r);
    std::memcpy(p + 4, &r, sizeof r);
}

// Peers and files may hand the machine any bytes.  Every value that a port
// or a timer later uses as an index, a shift, a loop count or a signed
// count is checked when its section is checked: a snapshot with one such
// value out of range is refused whole with its reason, the machine stays
// exactly as it was and runs on; values a run can hold restore as before.
TEST(MachineSections, OutOfRangeValuesRefuseTheWholeSnapshot) {
    zt::register_machine_sections(true);
    zt::fill_machine_state(1);
    dac_retimer_m1 = snd_dac_retimer_default();
    dac_retimer_m1.queue_count = 2;
    dac_retimer_m1.queue_time[0] = 5000.0;
    dac_retimer_m1.queue_time[1] = 6000.0;
    dac_retimer_m1.last_out = 6000.0;
    Snapshot saved;
    state_snapshot(saved);
    zt::fill_machine_state(2);

    struct Case {
        const char* name;
        std::function<void(Snapshot&)> edit;
        const char* reason;  // null: accepted
    };
    const Case cases[] = {
        {"PSG latch 8", [](Snapshot& s) { put_platform<uint8_t>(s, psg_latch, 8); },
         "section platform: a PSG latch past the eight registers"},
        {"PSG latch 7", [](Snapshot& s) { put_platform<uint8_t>(s, psg_latch, 7); }, nullptr},
        {"data ring index 4", [](Snapshot& s) { put_platform<int32_t>(s, vdp_port.data_ring_index, 4); },
         "section platform: a VDP data ring index past its four words"},
        {"data ring index -1", [](Snapshot& s) { put_platform<int32_t>(s, vdp_port.data_ring_index, -1); },
         "section platform: a VDP data ring index past its four words"},
        {"data ring index 3", [](Snapshot& s) { put_platform<int32_t>(s, vdp_port.data_ring_index, 3); }, nullptr},
        {"pad step 8", [](Snapshot& s) { put_platform<uint8_t>(s, io_port.pad_step[1], 8); },
         "section platform: a pad 2 step other than 0, 2, 4 or 6"},
        {"pad step 3", [](Snapshot& s) { put_platform<uint8_t>(s, io_port.pad_step[0], 3); },
         "section platform: a pad 1 step other than 0, 2, 4 or 6"},
        {"pad step 6", [](Snapshot& s) { put_platform<uint8_t>(s, io_port.pad_step[0], 6); }, nullptr},
        {"DMA source", [](Snapshot& s) { put_platform<uint32_t>(s, vdp_port.dma_source, 0x10000); },
         "section platform: a DMA source past its 16 bits"},
        {"DMA length", [](Snapshot& s) { put_platform<uint32_t>(s, vdp_port.dma_length, 0xFFFFFFFF); },
         "section platform: a DMA length past 65,536 words"},
        {"DMA source $FFFF", [](Snapshot& s) { put_platform<uint32_t>(s, vdp_port.dma_source, 0xFFFF); }, nullptr},
        {"timer A period", [](Snapshot& s) { put_platform<uint32_t>(s, ym_ta_period, 0x80000000u); },
         "section platform: a YM timer A period outside 1-1,024 ticks"},
        {"timer A counter", [](Snapshot& s) { put_platform<int32_t>(s, ym_ta_counter, INT32_MIN); },
         "section platform: a YM timer A counter outside 0-1,024"},
        {"timer B period", [](Snapshot& s) { put_platform<uint32_t>(s, ym_tb_period, 4095); },
         "section platform: a YM timer B period other than 16-4,096 ticks in steps of 16"},
        {"timer B counter", [](Snapshot& s) { put_platform<int32_t>(s, ym_tb_counter, INT32_MIN + 5); },
         "section platform: a YM timer B counter outside -2^30-4,096"},
        {"timer B counter after a long advance", [](Snapshot& s) { put_platform<int32_t>(s, ym_tb_counter, -873); },
         nullptr},
        // The next hardware read would end the run as stuck polling.
        {"hardware reads past the limit", [](Snapshot& s) { put_platform<uint64_t>(s, hw_reads, kHardwareReadLimit + 1); },
         "section platform: more hardware reads since the last sync point than a run allows"},
        {"hardware reads below the limit", [](Snapshot& s) { put_platform<uint64_t>(s, hw_reads, kHardwareReadLimit / 2); },
         nullptr},
        {"cell of width 3", [](Snapshot& s) { section_at(s, "arena", 0x10000 + 0x200)[0] = 0x30; },
         "section arena: a cell map entry that starts no cell of 2 or 4 bytes"},
        {"position before its offset", [](Snapshot& s) { section_at(s, "arena", 0x10000)[0] = 0x43; },
         "section arena: a cell map entry that starts no cell of 2 or 4 bytes"},
        {"cell past the top", [](Snapshot& s) { section_at(s, "arena", 0x10000 + 0xFFFE)[0] = 0x40; },
         "section arena: a cell map entry that runs past the end of work RAM"},
        {"broken cell", [](Snapshot& s) { section_at(s, "arena", 0x10000 + 0x1001)[0] = 0x00; },
         "section arena: a cell map entry that breaks off inside its cell"},
        {"cell at the top", [](Snapshot& s) {
             uint8_t* map = section_at(s, "arena", 0x10000 + 0xFFFC);
             for (uint8_t k = 0; k < 4; ++k) map[k] = uint8_t(0x40 | k);
         }, nullptr},
        {"retimer time not a number", [](Snapshot& s) { edit_retimer(s, [](DacRetimer& r) { r.ramp_start_time = std::nan(""); }); },
         "section sound: a DAC retimer state it cannot take"},
        {"retimer played past its queue", [](Snapshot& s) { edit_retimer(s, [](DacRetimer& r) { r.ramp_start_time = 1e15; }); },
         "section sound: a DAC retimer state it cannot take"},
        {"retimer queue out of order", [](Snapshot& s) { edit_retimer(s, [](DacRetimer& r) { r.queue_time[1] = -1e15; }); },
         "section sound: a DAC retimer state it cannot take"},
        {"retimer queue past the last output", [](Snapshot& s) { edit_retimer(s, [](DacRetimer& r) { r.last_out = 5500.0; }); },
         "section sound: a DAC retimer state it cannot take"},
        {"machine all 0xFF", [](Snapshot& s) { std::memset(section_at(s, "machine", 0), 0xFF, kMachineImageSize); },
         "section machine: a CRAM colour with bits outside $0EEE"},
        {"CRAM $0EEE", [](Snapshot& s) { put_machine<uint16_t>(s, kVdpAt + offsetof(VdpState, cram) + 126, 0x0EEE); },
         nullptr},
        {"CRAM $0EEF", [](Snapshot& s) { put_machine<uint16_t>(s, kVdpAt + offsetof(VdpState, cram) + 126, 0x0EEF); },
         "section machine: a CRAM colour with bits outside $0EEE"},
        {"VSRAM $0800", [](Snapshot& s) { put_machine<uint16_t>(s, kVdpAt + offsetof(VdpState, vsram) + 78, 0x0800); },
         "section machine: a VSRAM word with bits outside $07FF"},
        {"sprite carry 2", [](Snapshot& s) { put_machine<uint8_t>(s, kVdpAt + offsetof(VdpState, sprite_carry) + 63, 2); },
         "section machine: a sprite line carry other than 0 or 1"},
        {"sprite collision 2", [](Snapshot& s) { put_machine<uint8_t>(s, kVdpAt + offsetof(VdpState, sprite_collision), 2); },
         "section machine: a VDP sprite flag other than 0 or 1"},
        {"command code $40", [](Snapshot& s) { put_machine<uint8_t>(s, kVdpAt + offsetof(VdpState, code), 0x40); },
         "section machine: a VDP command code past its six bits"},
        {"Z80 bank $1FF", [](Snapshot& s) { put_machine<uint32_t>(s, offsetof(MachineBlock, z80_bank), 0x1FF); }, nullptr},
        {"Z80 bank $200", [](Snapshot& s) { put_machine<uint32_t>(s, offsetof(MachineBlock, z80_bank), 0x200); },
         "section machine: a Z80 bank past its nine bits"},
        {"Z80 reset line 2", [](Snapshot& s) { put_machine<uint8_t>(s, offsetof(MachineBlock, z80_reset_line), 2); },
         "section machine: a Z80 bus request or reset line other than 0 or 1"},
        {"Z80 mode 3", [](Snapshot& s) { put_machine<uint8_t>(s, kZ80At + offsetof(Z80Core, im), 3); },
         "section machine: a Z80 interrupt mode other than 0, 1 or 2"},
        {"Z80 state bits", [](Snapshot& s) { put_machine<uint8_t>(s, kZ80At + offsetof(Z80Core, cpu_bits), 0x20); },
         "section machine: Z80 state bits past the five it has"},
        {"Z80 EI delay", [](Snapshot& s) { put_machine<uint8_t>(s, kZ80At + offsetof(Z80Core, ei_pending), 2); },
         "section machine: a Z80 EI delay other than 0 or 1"},
        {"reserved bytes", [](Snapshot& s) { put_machine<uint8_t>(s, offsetof(MachineBlock, reserved3) + 9, 0x77); },
         nullptr},
        {"sound parts", [](Snapshot& s) { section_at(s, "sound", 0)[0] ^= 1; },
         "section sound: its four parts do not fill it"},
        {"fiber", [](Snapshot& s) { section_at(s, "fiber", 0)[0] ^= 1; },
         "section fiber: not a fiber snapshot of this format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Snapshot before;
        state_snapshot(before);
        Snapshot crafted = saved;
        c.edit(crafted);
        std::string why = state_restore_checked(crafted, nullptr);
        Snapshot after;
        state_snapshot(after);
        if (c.reason) {
            EXPECT_EQ(why, c.reason);
            EXPECT_TRUE(after.data == before.data && after.extra == before.extra) << "the machine changed";
        } else {
            EXPECT_EQ(why, "");
            EXPECT_TRUE(after.data == crafted.data) << "not restored as saved";
        }
        // The machine runs on: the ports, the pads, the timers and the game.
        vdp_data_write(0x1234);
        psg_latch_write(0x9F);
        psg_latch_write(0x05);
        bus_io_read(1);
        bus_io_read(2);
        machine_run_z80_frame();
        zt::step_game_fiber();
        zt::fill_machine_state(2);
    }
    EXPECT_EQ(state_restore_checked(saved, nullptr), "");
    Snapshot again;
    state_snapshot(again);
    EXPECT_TRUE(again.data == saved.data);
}

// --- Another process -------------------------------------------------------------

// The first process steps the game, saves the whole registry at a step and
// notes the digests of that moment and of the next step; a second process of
// the same executable loads the blob into its own fiber and must see both.
TEST(MachineSectionsCrossProcess, ARestoredStateDigestsAndRunsOnAlike) {
    zt::register_machine_sections(true);
    zt::ensure_game_fiber();
    zt::fill_machine_state(6);
    for (int i = 0; i < 3; ++i) zt::step_game_fiber();
    Snapshot s;
    state_snapshot(s);
    uint64_t at_save = machine_digest();
    zt::step_game_fiber();
    uint64_t after_step = machine_digest();
    std::vector<uint8_t> blob;
    state_serialize(s, blob);

    zt::TempDir dir;
    std::filesystem::path file = dir.write("machine.blob", std::string(blob.begin(), blob.end()));
    zt::RunOptions o;
    o.program = os_self_path();
    o.env["STATE_BLOB_FILE"] = file.string();
    o.env["STATE_DIGESTS"] = std::to_string(at_save) + " " + std::to_string(after_step);
    o.timeout_seconds = 30;
    zt::RunResult r = zt::run_program({"--gtest_filter=MachineSectionsCrossProcessChild.*"}, o);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

TEST(MachineSectionsCrossProcessChild, LoadsTheBlobAndContinues) {
    const char* path = std::getenv("STATE_BLOB_FILE");
    const char* digests = std::getenv("STATE_DIGESTS");
    if (!path || !digests) GTEST_SKIP() << "run by MachineSectionsCrossProcess";
    char* end = nullptr;
    uint64_t at_save = std::strtoull(digests, &end, 10);
    uint64_t after_step = std::strtoull(end, nullptr, 10);

    std::string bytes = zt::read_file(path);
    zt::register_machine_sections(true);
    zt::ensure_game_fiber();
    Snapshot s;
    ASSERT_TRUE(state_parse(bytes.data(), bytes.size(), s));
    state_restore(s, nullptr);
    EXPECT_EQ(machine_digest(), at_save);
    zt::step_game_fiber();
    EXPECT_EQ(machine_digest(), after_step);
}

}  // namespace
