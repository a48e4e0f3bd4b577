#include "tests/fixture_game/fixture_game.h"

#include <cstdlib>

#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_render.h"
#include "runtime/cpu_context.h"
#include "runtime/fiber.h"
#include "runtime/memory.h"

namespace fixture {

Behaviour behaviour;

namespace {

uint8_t* ram(uint32_t address) { return zn::host(address); }

// Wrappers keep the current-routine word: the routine's address while its
// body runs, the caller's again after it.
template <uint32_t Address, void (*Body)()>
void wrap() {
    uint32_t saved = zn::cpu.routine;
    zn::cpu.routine = Address;
    Body();
    zn::cpu.routine = saved;
}

void wait_frame_body() {}

void vblank_body() {
    uint32_t count = zn::load32(ram(kVintCount)) + 1;
    zn::store32(ram(kVintCount), count);
    zn::store32(ram(kVintA7), zn::a7_get());
    zn::store16(ram(kVintSr), machine_sr());
    // The backdrop walks through the 16 colours of palette line 0, whose
    // colours themselves shift every frame.
    machine.vdp.regs[7] = uint8_t(count & 15);
    for (int i = 0; i < 16; ++i) {
        uint16_t word = uint16_t(((count + i) * 0x0222u) & 0x0EEE);
        machine.vdp.cram[i] = word;
        machine_cram_changed(nullptr, i, word);
    }
    // A frame wait inside the V-int returns at once.
    Sys_WaitFrame();
    if (behaviour.on_vint) behaviour.on_vint();
}

void entry_body() {
    // Display on, V-int on, mode 5; 40 cells; interrupts unmasked.
    machine.vdp.regs[1] = 0x64;
    machine.vdp.regs[12] = 0x81;
    machine_set_sr(0x2000);
    for (;;) {
        zn::store32(ram(kLogicPasses), zn::load32(ram(kLogicPasses)) + 1);
        zn::store16(ram(kPad1), machine.pad_word[0]);
        if (behaviour.on_logic) behaviour.on_logic();
        for (int i = 0; i < behaviour.ticks_per_pass; ++i) machine_frame_tick_wait();
        if (behaviour.stray_yield_frame && machine_frame() == behaviour.stray_yield_frame)
            fiber_switch(main_fiber);
        Sys_WaitFrame();
    }
}

const zn::RoutineRow rows[] = {
    {kEntryPoint, 0, &EntryPoint, &entry_body, nullptr, nullptr},
    {kVBlankVector, 0, &Irq_VBlankVector, &vblank_body, nullptr, nullptr},
    {kWaitFrame, 0, &Sys_WaitFrame, &wait_frame_body, nullptr, nullptr},
};
const zn::RoutineModule fixture_module = {"fixture", rows, 3, nullptr, 0};

}  // namespace

void EntryPoint() { wrap<kEntryPoint, entry_body>(); }
void Irq_VBlankVector() { wrap<kVBlankVector, vblank_body>(); }
// The frame wait comes before the routine's word is set: the wait and the
// picture step run under the caller's word.
void Sys_WaitFrame() {
    machine_wait_vblank();
    wrap<kWaitFrame, wait_frame_body>();
}

const zn::RoutineModule* module() { return &fixture_module; }

void install() {
    const zn::RoutineModule* const list[] = {&fixture_module};
    zn::routines_use(list, 1);
}

void read_environment() {
    if (const char* t = std::getenv("ZARN2_FIXTURE_TICKS")) behaviour.ticks_per_pass = std::atoi(t);
    if (const char* s = std::getenv("ZARN2_FIXTURE_STRAY_YIELD")) behaviour.stray_yield_frame = std::strtoull(s, nullptr, 10);
}

}  // namespace fixture
