// The main sound CPU's world: its memory map (8 KB RAM, the YM2612's ports,
// the bank register, the PSG, the bank window onto the 68000 bus), the time
// base that stamps every sound-chip write with its master-clock time within
// the video frame, the frame's run with the interrupt line, the 68000's side
// of the Z80 (bus request, reset line, RAM access) and a model of the
// YM2612's two timers, which the driver polls through the chip's status.
//
// Times are master clocks from the start of the current frame: one frame is
// 896,040 clocks (262 lines of 3,420), one Z80 T-state 15 clocks, one
// YM2612 timer tick 1,008 clocks.
#pragma once

#include <cstdint>

struct Z80Core;

inline constexpr uint32_t kZ80FrameClocks = 896040;
inline constexpr uint32_t kZ80LineClocks = 3420;
inline constexpr uint32_t kZ80ClocksPerTstate = 15;
inline constexpr uint32_t kYmTickClocks = 1008;
// A bus release runs the Z80 at once for eight lines.
inline constexpr uint32_t kZ80ReleaseRunClocks = 27360;

// --- State (all of it saved in section "platform") -------------------------
extern uint32_t z80_access_time;  // predicted end of the running instruction
extern uint32_t z80_write_time;   // start of the running instruction: chip writes carry it
extern uint32_t z80_clock;        // the Z80's time; may stand past the frame end
extern uint32_t z80_state;        // bit 0 out of reset, bit 1 bus requested; runs in state 1
extern uint32_t z80_granted;      // 1 while the 68000 may access Z80 RAM
extern uint32_t z80_ei_flag;      // the last step's EI took effect: no interrupt before the next

extern uint32_t ym_timer_clock;   // time up to which the timers have run
extern uint32_t ym_tick_carry;    // where the next frame's tick grid starts
extern uint32_t ym_ta_value;      // timer A's N (10 bits)
extern uint32_t ym_ta_period;     // 1,024 - N ticks
extern int32_t ym_ta_counter;
extern uint32_t ym_tb_period;     // (256 - register $26) x 16 ticks
extern int32_t ym_tb_counter;
extern uint8_t ym_control;        // last register $27 value
extern uint8_t ym_status;         // bit 0 timer A overflow, bit 1 timer B overflow
extern uint16_t ym_addr_latch;    // last address written, bit 8 = second half
extern uint8_t ym_regs[2][256];   // last data written to each register of each half
extern uint8_t ym_half_addr[2];   // last address written to each half
extern uint16_t psg_regs[8];      // tone 0, volume 0, tone 1, volume 1, tone 2, volume 2, noise, volume 3
extern uint8_t psg_latch;         // the latched register index

// --- The Z80's side ------------------------------------------------------------
uint8_t z80_bus_read(uint16_t address);
void z80_bus_write(uint16_t address, uint8_t value);
// The core's callbacks; I/O goes to the bus address (B << 8) | port.
uint8_t z80_read_cb(void* bus_context, uint16_t address);
void z80_write_cb(void* bus_context, uint16_t address, uint8_t value);
uint8_t z80_port_in_cb(Z80Core* core, uint8_t port);
void z80_port_out_cb(Z80Core* core, uint8_t port, uint8_t value);
// Runs the main Z80 from *clock until it reaches target, advancing *clock.
void z80_run_until(uint32_t* clock, uint32_t target);

// --- The 68000's side ------------------------------------------------------------
void bus_z80_busreq_write(uint16_t word);  // bus request = bit 8
void bus_z80_busreq_set(int on);
int bus_z80_busreq_read();                 // 0: the 68000 has the bus
void bus_z80_reset_write(uint16_t word);   // bit 8 set releases the reset
uint8_t bus_z80_ram_read(uint32_t address);
void bus_z80_ram_write(uint32_t address, uint8_t value);
void psg_port_write(uint8_t value);

// --- Frame, timers, PSG mirror ----------------------------------------------------
void machine_run_z80_frame();
void ym_timers_advance(uint32_t time);
void ym_timer_control(uint8_t value);
void ym_timers_reset(uint32_t time);
void psg_latch_write(uint8_t value);
// Resets the main FM chip, PSG and FM shadow (the mixer's reset).
void machine_reset_sound();

// The Z80's share of the machine's reset: the main core initialised with
// its callbacks and power-on registers, the timing and timer values, the
// chip mirrors, the bank register and both lines.
void z80_bus_reset();
