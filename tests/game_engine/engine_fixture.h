// Running the engine's routines in a test: fresh game memory and console,
// the game's own routine tables, and small helpers to read and write game
// variables and to place data in the synthetic cartridge.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/memory.h"
#include "runtime/routine_table.h"
#include "runtime/zarn2_globals.h"
#include "tests/support/rom_builder.h"
#include "tests/support/sound_driver_image.h"

namespace et {

// Game memory cleared, the console at power-on (VDP, its ports, the I/O
// ports, the Z80 side), the game's routine tables installed.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// The game on the real run loop from power-on: a synthetic cartridge (by
// default boot_cartridge()), EntryPoint on a game fiber of its own, and
// scene 0 a fixture that notes it was reached, runs the test's `scene` (on
// the game fiber) and then waits for frames for ever.
class RunLoopTest : public ::testing::Test {
public:
    struct Reached {
        uint64_t frame;
        int32_t scene;
        uint16_t sr;  // the status register as scene 0 found it
    };
    static std::function<void()> scene;  // cleared before each test
    static std::vector<Reached> reached;

protected:
    void SetUp() override;
    virtual zt::RomBuilder cartridge();
    // Installs the game's tables with scene 0's fixture and the given extra
    // fixture modules (SetUp installs them without extras).
    static void use_routines(std::initializer_list<const zn::RoutineModule*> extra = {});
    static void run_frames(int n);
};

// A cartridge that boots into the scene runner: the game's vectors, its
// V-blank routine and frame-upload jump stubs, the hardware start-up table
// (with kBootZ80Program), button layouts 1 and 2, and the synthetic sound
// driver (tests/support/sound_driver_image.h).
zt::RomBuilder boot_cartridge();
extern const std::vector<uint8_t> kBootZ80Program;
extern const std::vector<uint8_t> kBootLayoutRow1;
extern const std::vector<uint8_t> kBootLayoutRow2;

// The synthetic sound driver (by default one that answers the DMA
// handshake) put into the cartridge, loaded and started, as power-on does:
// the routines that take the Z80's bus need a Z80 out of reset.
void start_sound_driver(const zt::SoundDriverImage& image);
void start_sound_driver();

// The console's power-on state without the run loop.
void reset_console();
// Mode 5 with auto-increment 2, as the game leaves the VDP after power-on.
void vdp_mode5();

// Copies bytes into the ROM image (the cartridge) at an address.
void rom_put(uint32_t address, const std::vector<uint8_t>& bytes);
void rom_put_words(uint32_t address, const std::vector<uint16_t>& words);

// Game memory through the checked accessors, by place (a named global, or a
// host pointer) or by 68000 address.
inline uint32_t u8(const uint8_t* p) { return zn::load8(p); }
inline uint32_t u16(const uint8_t* p) { return zn::load16(p); }
inline int32_t s16(const uint8_t* p) { return static_cast<int16_t>(zn::load16(p)); }
inline uint32_t u32(const uint8_t* p) { return zn::load32(p); }
inline void set8(uint8_t* p, uint32_t v) { zn::store8(p, v); }
inline void set16(uint8_t* p, uint32_t v) { zn::store16(p, v); }
inline void set32(uint8_t* p, uint32_t v) { zn::store32(p, v); }
inline uint32_t u8(uint32_t a) { return u8(zn::host(a)); }
inline uint32_t u16(uint32_t a) { return u16(zn::host(a)); }
inline int32_t s16(uint32_t a) { return s16(zn::host(a)); }
inline uint32_t u32(uint32_t a) { return u32(zn::host(a)); }
inline void set8(uint32_t a, uint32_t v) { set8(zn::host(a), v); }
inline void set16(uint32_t a, uint32_t v) { set16(zn::host(a), v); }
inline void set32(uint32_t a, uint32_t v) { set32(zn::host(a), v); }

std::string fatal(const std::string& message);

}  // namespace et
