/*
 * Prepares the console machine's state sections for tests. register_machine_sections clears the
 * registry, game memory, the machine block and run counters, plants sentinel host words, drains
 * the audio queue after a sound reset when the session is live, then makes sure the game fiber
 * exists and registers the sections. Each switch into the game fiber runs one pass of
 * stepping_entry, which writes work RAM, VRAM and the Z80 PC and then yields back to main_fiber.
 * fill_machine_state gives every saved part seed-derived values; it writes sound only when the
 * session is live, so register_machine_sections must run first.
 */
#include "tests/state/machine_fixture.h"

#include <cstring>

#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/sound/audio_queue.h"
#include "machine/sound/sound_chip_unit.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/z80/z80_bus.h"
#include "runner/state/state_registry.h"
#include "runtime/arena.h"
#include "runtime/fiber.h"
#include "tests/support/game_memory.h"

namespace zt {

// Distinct non-null words that tests compare against to see whether a block load kept the live
// host words.
void* const kSentinelDmaRead = reinterpret_cast<void*>(0x1111);
void* const kSentinelCram = reinterpret_cast<void*>(0x2222);
void* const kSentinelZ80Read = reinterpret_cast<void*>(0x3333);

namespace {

// Set by the fiber on each step and read by step_game_fiber after the fiber yields; the counter
// itself lives on the fiber's stack.
uint64_t steps_seen = 0;

// The fiber's step counter lives on its own stack, so a restored fiber goes
// on counting from the saved step.
void stepping_entry(uintptr_t) {
    uint64_t step = 0;
    for (;;) {
        ++step;
        steps_seen = step;
        // Masks keep the writes inside 0x100–0x1FF of work RAM and 0x2000–0x23FF of VRAM; step 3
        // writes 21 at 0x103 and 39 at 0x2003.
        zn::ram_base[0x0100 + (step & 0xFF)] = uint8_t(step * 7);
        machine.vdp.vram[0x2000 + (step & 0x3FF)] = uint8_t(step * 13);
        machine.z80.pc = uint16_t(0x100 + step);
        fiber_switch(main_fiber);
    }
}

}  // namespace

void register_machine_sections(bool live_session) {
    state_registry_reset();
    reset_game_memory();
    std::memset(&machine, 0, sizeof machine);
    vdp_port = VdpPortState{};
    io_port = IoPortState{};
    frame_counter = sync_counter = frame_tick_waits = hw_reads = 0;
    wake_counter = 0;
    vint_depth = status_toggle = 0;
    sr = 0x2700;
    machine.vdp.dma_read_cb = reinterpret_cast<VdpDmaReadFn>(kSentinelDmaRead);
    machine.vdp.cram_changed_cb = reinterpret_cast<VdpCramChangedFn>(kSentinelCram);
    machine.vdp_self = &machine.vdp;
    machine.z80.mem_read = reinterpret_cast<Z80MemRead>(kSentinelZ80Read);
    machine.z80.bus_context = &machine.vdp_self;
    session_live = live_session ? 1 : 0;
    if (live_session) {
        machine_reset_sound();
        // Empties the queue so that, in a live session, fill_machine_state's single push is the
        // only held write.
        while (audio_queue_size()) {
            TimedWrite w;
            audio_queue_pop(&w);
        }
    }
    ensure_game_fiber();
    machine_register_state();
}

void ensure_game_fiber() {
    // The fiber is created only once per process, so its step count carries across later
    // registrations.
    if (game_fiber) return;
    main_fiber = fiber_convert_thread();
    // The fixed stack place is set only around fiber_create and cleared right after.
    fiber_set_stack_place(fiber_game_stack_place());
    game_fiber = fiber_create(1 << 20, 0, stepping_entry, 0);
    fiber_set_stack_place(nullptr);
}

uint64_t step_game_fiber() {
    fiber_switch(game_fiber);
    return steps_seen;
}

void fill_machine_state(uint8_t seed) {
    for (uint32_t i = 0; i < zn::kRamSize; ++i) zn::ram_base[i] = uint8_t(i * 31 + seed);
    zn::cell_map[0x1000] = 0x20;
    zn::cell_map[0x1001] = 0x21;
    for (uint32_t i = 0; i < zn::kPlayers34SavedSize; ++i) zn::players34_ram[i] = uint8_t(i + seed);
    for (uint32_t i = 0; i < sizeof machine.vdp.vram; ++i) machine.vdp.vram[i] = uint8_t(i * 3 + seed);
    // The mask keeps each colour within 0x0EEE; with seed 1, entry 2 is (0x222 + 1) & 0x0EEE =
    // 0x222.
    for (int i = 0; i < 64; ++i) machine.vdp.cram[i] = uint16_t((i * 0x111 + seed) & 0x0EEE);
    for (int i = 0; i < 24; ++i) machine.vdp.regs[i] = uint8_t(i + seed);
    for (uint32_t i = 0; i < sizeof machine.z80_ram; ++i) machine.z80_ram[i] = uint8_t(i ^ seed);
    // The bank keeps nine bits; seed 3 gives 15.
    machine.z80_bank = 0x1FF & (seed * 5u);
    machine.pad_word[0] = uint16_t(0x80 | seed);
    machine.z80.a = seed;
    machine.z80.tstates = 1000u + seed;
    vdp_port.dma_length = 0x100u + seed;
    vdp_port.held_ctrl = -1;
    io_port.io_bytes[1] = uint8_t(0x40 | (seed & 0x3F));
    z80_clock = 12345u + seed;
    ym_regs[0][0x28] = seed;
    psg_regs[3] = uint16_t(seed & 15);
    frame_counter = 100u + seed;
    sync_counter = 99u + seed;
    wake_counter = 7u + seed;
    sr = uint16_t(0x2000 | ((seed & 7) << 8));
    frame_tick_waits = 3u + seed;
    if (session_live) {
        fm_write(0, 0x30);
        fm_write(1, uint8_t(0x70 + (seed & 15)));
        psg_write(uint8_t(0x90 | (seed & 15)));
        audio_queue_push(1000u + seed, 4, seed);
    }
}

}  // namespace zt
