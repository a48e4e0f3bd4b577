#include "tests/game_engine/engine_fixture.h"

#include <cstring>

#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/z80/z80_bus.h"
#include "runtime/arena.h"
#include "tests/support/game_memory.h"
#include "tests/support/routine_harness.h"

namespace et {

void reset_console() {
    std::memset(&machine, 0, sizeof machine);
    vdp_reset(&machine.vdp);
    vdp_port_reset();
    bus_io_reset();
    z80_bus_reset();
    std::memset(machine.vdp.regs, 0, sizeof machine.vdp.regs);
    sr = 0x2704;
    hw_reads = 0;
    status_toggle = 0;
}

void vdp_mode5() {
    vdp_control_write_word(0x8104);
    vdp_control_write_word(0x8F02);
}

void EngineTest::SetUp() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zt::reset_game_memory();
    reset_console();
    zt::use_game_routines({});
}

void rom_put(uint32_t address, const std::vector<uint8_t>& bytes) {
    std::memcpy(zn::rom_image + address, bytes.data(), bytes.size());
}

void rom_put_words(uint32_t address, const std::vector<uint16_t>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
        zn::rom_image[address + 2 * i] = static_cast<uint8_t>(words[i] >> 8);
        zn::rom_image[address + 2 * i + 1] = static_cast<uint8_t>(words[i]);
    }
}

std::string fatal(const std::string& message) { return zt::literal("[native] " + message + "\n"); }

}  // namespace et
