#include "tests/game_engine/engine_fixture.h"

#include <cstring>

#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/arena.h"
#include "tests/support/game_memory.h"
#include "tests/support/routine_harness.h"

namespace et {

void reset_console() {
    machine_reset();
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
