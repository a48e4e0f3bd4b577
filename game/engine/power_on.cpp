// Power-on and the small system routines.
//
// The runner's fiber entry enters EntryPoint, which starts the console's
// hardware from the cartridge's start-up table and calls Game_Main: system
// variables, VDP, heap, interrupts and sprite table, the engine's game
// set-up, then the scene runner, which never returns.  The V-blank
// interrupt reaches the game through Irq_VBlankVector, which the console
// machine calls at a frame wait.  The rest are routines many others call:
// the interrupt mask, byte copies and fills, the stack pointer.
#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "machine/bus.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/z80/z80_bus.h"
#include "runtime/arg_record.h"
#include "runtime/cpu_context.h"
#include "runtime/m68k_ops.h"
#include "runtime/memory.h"

using namespace kit;

namespace {

using zn::host;

// The cartridge's hardware start-up table (offsets from kRomStartupTable).
constexpr uint32_t kFirstRegisterCommand = 0;  // word: its high byte stays, the low byte is each register value
constexpr uint32_t kRamClearLongs = 2;         // word n: longs 0 to n of work RAM are cleared
constexpr uint32_t kStep = 4;                  // word: register step, and the Z80 request / reset value
constexpr uint32_t kRegisterValues = 26;       // 24 bytes, registers 0 to 23
constexpr uint32_t kVramFillCommand = 50;      // long, followed by a data word 0
constexpr uint32_t kZ80Program = 54;           // 38 bytes for Z80 RAM $0000-$0025
constexpr uint32_t kRegisterPair = 92;         // long: two register words
constexpr uint32_t kCramCommand = 96;          // long: CRAM write command, 32 longs of 0 follow
constexpr uint32_t kVsramCommand = 100;        // long: VSRAM write command, 20 longs of 0 follow
constexpr uint32_t kPsgBytes = 104;            // 4 bytes: the PSG's channels silenced

constexpr uint32_t kZ80ProgramBytes = 38;

// The hardware start-up of a cold start.
void start_hardware() {
    uint8_t* table = host(kRomStartupTable);
    const uint32_t step = zn::load16(table + kStep);
    vdp_status_read();

    // The VDP's 24 registers, one command word each.
    uint32_t command = zn::load16(table + kFirstRegisterCommand);
    for (uint32_t r = 0; r < 24; ++r) {
        command = (command & 0xFF00) | zn::load8(table + kRegisterValues + r);
        vdp_control_write_word(static_cast<uint16_t>(command));
        command = m68k::add16(command, step);
    }
    vdp_control_write_long(zn::load32(table + kVramFillCommand));
    vdp_data_write_word(0);

    // The Z80's start program, written with the Z80 held and its bus taken;
    // the Z80 is then let go with it.
    bus_z80_busreq_write(static_cast<uint16_t>(step));
    bus_z80_reset_write(static_cast<uint16_t>(step));
    while (bus_z80_busreq_read() & 1) {
    }
    for (uint32_t i = 0; i < kZ80ProgramBytes; ++i) bus_z80_ram_write(i, zn::load8(table + kZ80Program + i));
    bus_z80_reset_write(0);
    bus_z80_busreq_write(0);
    bus_z80_reset_write(static_cast<uint16_t>(step));

    // Work RAM: longs n down to 0.
    const int32_t n = zn::load16(table + kRamClearLongs);
    for (int32_t k = n; k >= 0; --k) zn::store32(host(0x00FF0000u + 4u * static_cast<uint32_t>(k)), 0);

    // CRAM and VSRAM cleared.
    vdp_control_write_long(zn::load32(table + kRegisterPair));
    vdp_control_write_long(zn::load32(table + kCramCommand));
    for (int i = 0; i < 32; ++i) vdp_data_write_long(0);
    vdp_control_write_long(zn::load32(table + kVsramCommand));
    for (int i = 0; i < 20; ++i) vdp_data_write_long(0);

    for (uint32_t i = 0; i < 4; ++i) psg_port_write(zn::load8(table + kPsgBytes + i));

    // The Z80 stays held in reset until the sound driver is started.
    bus_z80_reset_write(0);
    // Supervisor mode, every interrupt masked.
    machine_set_sr(0x2700);
}

void write_vdp_reg1(uint32_t value) {
    zn::store16(g_VdpReg1, value);
    vdp_control_write_word(static_cast<uint16_t>(value));
}

}  // namespace

// The reset entry.  A warm start (a pad port already set up) skips the
// hardware start-up.
void EntryPoint_body() {
    const bool cold = bus_io_read_ctrl_long() == 0 && bus_io_read_ctrl3_word() == 0;
    if (cold) start_hardware();
    vdp_status_read();
    if (bus_io_read_ctrl1_word() == 0) Pad_SetLayout();
    Game_Main();
}

void Game_Main_body() {
    Sys_ClearRam();
    zn::store8(g_ExtIntMode, 0);
    zn::store8(g_SndMute, 0);
    wait_dma();
    for (uint16_t i = 0; i < 7; ++i) zn::store8(g_ActionButtonMasks + i, static_cast<uint8_t>(Pad_ActionMask(i)));
    Sys_Init();
    Spr_InitTable();
    zn::store8(g_InLevelLoop, 0);
    zn::store8(g_FrameTick, 0);
    zn::store8(g_FrameUpdated, 1);
    Game_Init();
    for (;;) {
        zn::store8(g_DemoActive, 0);
        Game_RunScene();
    }
}

// Clears work RAM from the initial stack pointer to its end: the system
// variables at the top of work RAM.  Nothing is cleared when the stack
// pointer's low word is 0.
void Sys_ClearRam_body() {
    uint32_t a = zn::load32(host(kRomInitialSp)) | 0xFFFF0000u;
    const uint32_t bytes = (0u - a) & 0xFFFF;
    if (bytes & 2) {
        zn::store16(host(a), 0);
        a += 2;
    }
    for (uint32_t i = 0; i < bytes >> 2; ++i, a += 4) zn::store32(host(a), 0);
}

void Sys_Init_body() {
    zn::store32(g_VBlankHook, 0);
    unk_Sys_1F4890();
    zn::store32(g_HeapTop, 0x00FF0000);
    Sys_IntsOn();
    const bool external = zn::load8(g_ExtIntMode) != 0;
    zn::store16(g_VdpReg11, external ? 0x8B08 : 0x8B00);
    Sys_InitVdpRegs();
    if (external) bus_io_write(6, 0x80);
    Dma_ClearQueue();
    zn::store32(g_VBlankCount, 0);
    Vdp_DmaProbe();
    wait_dma();
    Vdp_ClearCram();
    Vdp_ClearVram();
    Vdp_ClearVsram();
    write_vdp_reg1(zn::load16(g_VdpReg1) | 0x20);  // V-int on
    write_vdp_reg1(zn::load16(g_VdpReg1) | 0x40);  // display on
    Map_ResetState();
}

// The game's VDP register set.
void Sys_InitVdpRegs_body() {
    vdp_control_write_word(0x8004);  // 0: H-interrupt off
    write_vdp_reg1(0x8124);          // 1: display off, V-interrupt on, DMA off, mode 5
    vdp_control_write_word(0x8238);  // 2: plane A at VRAM $E000
    vdp_control_write_word(0x8334);  // 3: window at $D000
    vdp_control_write_word(0x8400);  // 4: plane B at $0000
    vdp_control_write_word(0x8578);  // 5: sprite table at $F000
    vdp_control_write_word(0x8700);  // 7: background colour 0
    vdp_control_write_word(0x8A00);  // 10: H-interrupt counter 0
    vdp_control_write_word(zn::load16(g_VdpReg11));  // 11: scroll modes, external interrupt
    vdp_control_write_word(0x8C81);  // 12: 320 pixels wide
    vdp_control_write_word(0x8D3D);  // 13: H-scroll table at $F400
    vdp_control_write_word(0x8F02);  // 15: auto-increment 2
    vdp_control_write_word(0x9011);  // 16: planes of 64 x 64 cells
    vdp_control_write_word(0x9100);  // 17, 18: window position 0
    vdp_control_write_word(0x9200);
    vdp_control_write_word(0x9302);  // 19, 20: DMA length 2
    vdp_control_write_word(0x9400);
    vdp_control_write_word(0x9500);  // 21-23: DMA source 0
    vdp_control_write_word(0x9600);
    vdp_control_write_word(0x9700);
}

// Clears the whole interrupt mask, whatever it was; returns the status
// register as it was before.
uint16_t Sys_IntsOn_body() {
    const uint16_t before = machine_sr();
    machine_set_sr(before & 0xF8FF);
    return before;
}

// Masks every interrupt; returns the status register as it is after.
uint16_t Sys_IntsOff_body() {
    machine_set_sr(machine_sr() | 0x0700);
    return machine_sr();
}

// The V-blank and H-blank interrupts: the routines whose addresses the
// cartridge keeps at ROM $000210 and $000214 (or jump stubs that lead to
// them).
uint32_t Irq_VBlankVector_body() { return call_native(zn::load32(host(kRomVBlankRoutine)), nullptr, 0); }
uint32_t Irq_HBlankVector_body() { return call_native(zn::load32(host(kRomHBlankRoutine)), nullptr, 0); }

uint32_t unk_Sys_1F4890_body() { return 0x1F4896; }

// Byte by byte, lowest address first, through the checked accesses (work
// RAM, players-3/4 RAM, and the ROM as a source).  A count of 0 or below
// does nothing.
void Sys_CopyBytes_body(uint8_t* dest, uint8_t* source, int32_t count) {
    for (int32_t i = 0; i < count; ++i) zn::store8(dest + i, zn::load8(source + i));
}

void Sys_FillBytes_body(uint8_t* dest, uint8_t value, int32_t count) {
    for (int32_t i = 0; i < count; ++i) zn::store8(dest + i, value);
}

// The 68000 stack pointer as a 24-bit address.
uint32_t Sys_StackPointer_body() { return zn::a7_get() & 0xFFFFFF; }
