#include "tests/fixture_game/fixture_game.h"

#include <cstdlib>

#include "extensions/players34.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/z80/z80_bus.h"
#include "runtime/cpu_context.h"
#include "runtime/fiber.h"
#include "runtime/memory.h"

namespace fixture {

Behaviour behaviour;

namespace {

uint8_t* ram(uint32_t address) { return zn::host(address); }

// The play command as the game posts it: each byte into the ring at the
// write index, then the index moved past it.
void post_song(uint8_t song) {
    bus_z80_busreq_write(0x100);
    bus_z80_reset_write(0x100);  // out of reset with the bus held: granted
    uint8_t index = bus_z80_ram_read(0x0036) & 63;
    for (uint8_t byte : {uint8_t(0xFF), uint8_t(0x10), song}) {
        bus_z80_ram_write(0x1B40u + index, byte);
        index = (index + 1) & 63;
        bus_z80_ram_write(0x0036, index);
    }
}

// All four pad words folded into a running hash, so that a seat whose pads
// differ (a wrong netplay prediction) keeps a different state until a
// rollback repairs it.
void fold_pads() {
    uint32_t h = zn::load32(ram(kPadHash));
    if (h == 0) h = 0x811C9DC5u;
    const uint16_t pads[4] = {machine.pad_word[0], machine.pad_word[1], g_ExtraPadWords[0],
                              g_ExtraPadWords[1]};
    for (uint16_t pad : pads)
        for (int shift : {0, 8}) {
            h ^= (pad >> shift) & 0xFF;
            h *= 16777619u;
        }
    zn::store32(ram(kPadHash), h);
}

}  // namespace

void Sys_WaitFrame_body() {}

uint32_t Irq_VBlankVector_body() {
    uint32_t count = zn::load32(ram(kVintCount)) + 1;
    zn::store32(ram(kVintCount), count);
    zn::store32(ram(kVintA7), zn::a7_get());
    zn::store16(ram(kVintSr), machine_sr());
    // The backdrop walks through the 16 colours of palette line 0, whose
    // colours themselves shift every frame.
    vdp_control_write_word(uint16_t(0x8700 | (zn::load8(ram(kPadCSeen)) ? 0x20 : 0) | (count & 15)));
    vdp_control_write_long(0xC0000000);  // CRAM write from colour 0
    for (uint32_t i = 0; i < 16; ++i) vdp_data_write_word(uint16_t(((count + i) * 0x0222u) & 0x0EEE));
    // A frame wait inside the V-int returns at once.
    Sys_WaitFrame();
    if (behaviour.on_vint) behaviour.on_vint();
    return count;
}

void EntryPoint_body() {
    // Display on, V-int on, mode 5; 40 cells; auto-increment 2; interrupts
    // unmasked.
    vdp_control_write_word(0x8164);
    vdp_control_write_word(0x8C81);
    vdp_control_write_word(0x8F02);
    machine_set_sr(0x2000);
    for (;;) {
        zn::store32(ram(kLogicPasses), zn::load32(ram(kLogicPasses)) + 1);
        zn::store16(ram(kPad1), machine.pad_word[0]);
        fold_pads();
        if (behaviour.scene_every)
            zn::store16(ram(kSceneIndex), uint16_t(zn::load32(ram(kLogicPasses)) / behaviour.scene_every));
        if (behaviour.gameplay_from) {
            if (zn::load32(ram(kLogicPasses)) >= behaviour.gameplay_from) zn::store8(ram(kInLevelLoop), 1);
            if (machine.pad_word[0] & 0x20) zn::store8(ram(kPadCSeen), 1);
        }
        if (behaviour.on_logic) behaviour.on_logic();
        if (behaviour.song >= 0 && zn::load32(ram(kLogicPasses)) == 2) post_song(uint8_t(behaviour.song));
        for (int i = 0; i < behaviour.ticks_per_pass; ++i) machine_frame_tick_wait();
        if (behaviour.stray_yield_frame && machine_frame() == behaviour.stray_yield_frame)
            fiber_switch(main_fiber);
        Sys_WaitFrame();
    }
}

ZN_DEFINE_ROUTINE_MODULE(fixture_game, FIXTURE_GAME_ROUTINES, ZN_NO_TAKES)

const zn::RoutineModule* module() { return &zn_module_fixture_game; }

void install() {
    const zn::RoutineModule* const list[] = {module()};
    zn::routines_use(list, 1);
}

void read_environment() {
    if (const char* t = std::getenv("ZARN2_FIXTURE_TICKS")) behaviour.ticks_per_pass = std::atoi(t);
    if (const char* s = std::getenv("ZARN2_FIXTURE_STRAY_YIELD"))
        behaviour.stray_yield_frame = std::strtoull(s, nullptr, 10);
    if (const char* s = std::getenv("ZARN2_FIXTURE_SCENE_EVERY"))
        behaviour.scene_every = uint32_t(std::strtoul(s, nullptr, 10));
    if (const char* s = std::getenv("ZARN2_FIXTURE_GAMEPLAY_FROM"))
        behaviour.gameplay_from = uint32_t(std::strtoul(s, nullptr, 10));
    if (const char* s = std::getenv("ZARN2_FIXTURE_SONG")) behaviour.song = int(std::strtoul(s, nullptr, 16) & 0xFF);
}

}  // namespace fixture
