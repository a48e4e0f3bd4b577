// The parts of a sound CPU's world that every copy of the game's sound
// driver shares: the run loop that stamps each instruction with its
// master-clock time, and the model of the YM2612's two timers.  The main
// machine keeps its values in globals, each extra sound machine in its own
// image; both hand them in as a record with the field names used below
// (plain fields or references).
#pragma once

#include <cstdint>

#include "machine/z80/z80_bus.h"
#include "machine/z80/z80_exec.h"

// The T-states of the next instruction when it changes nothing but the
// time and the refresh register (a halted core's NOP, or a JR to itself
// fetched from RAM, whose reads are plain on every bus that says so); 0
// for any other instruction.
template <class Bus>
inline uint32_t z80_idle_tstates(const Z80Core* core) {
    if (core->ei_pending) return 0;
    if (core->cpu_bits & kZ80Halted) return z80_cycles_main[0x00];
    if constexpr (Bus::kPlainRam) {
        const uint16_t pc = core->pc;
        if (pc < 0x3FFF && Bus::read(const_cast<Z80Core*>(core), pc) == 0x18 &&
            Bus::read(const_cast<Z80Core*>(core), uint16_t(pc + 1)) == 0xFE)
            return z80_cycles_main[0x18];
    }
    return 0;
}

// Runs `core` from `now` until it reaches `target` and returns the time
// reached.  T holds the owner's write_time (the running instruction's
// start, which chip writes carry), access_time (its predicted end, at which
// the timers are read) and ei_flag (an EI just took effect: no interrupt
// before the next instruction).  F stays in register order for the run.
template <class Bus, class T>
inline uint32_t z80_run_span(Z80Core* core, uint32_t now, uint32_t target, T& t) {
    z80_exec::Cpu<Bus> cpu{core, z80_exec::kFlags.to_f[core->flags]};
    // Only the owner raises the interrupt line, between spans: without it
    // no instruction of the span can be interrupted.
    const bool int_line = (core->cpu_bits & kZ80IntPending) != 0;
    // The span's first instruction, and any after one that spun (a jump to
    // itself, a halted core), may begin an idle stretch.
    cpu.spun = true;
    // The time moves with the core's T-states: now is base + tstates x 15
    // throughout (in wrapping 32-bit arithmetic, as the differences were).
    const uint32_t base = now - core->tstates * kZ80ClocksPerTstate;
    while (now < target) {
        t.write_time = now;
        if (int_line && !t.ei_flag) {
            if (cpu.take_interrupt()) {
                cpu.spun = false;
                now = base + core->tstates * kZ80ClocksPerTstate;
                if (now >= target) break;
            }
        }
        // A core that idles (halted, or spinning on a jump to itself) while
        // no interrupt can reach it goes on idling up to the target: the
        // instructions it would run are counted in one step.
        uint32_t idle = 0;
        if (cpu.spun) {
            cpu.spun = false;
            idle = z80_idle_tstates<Bus>(core);
        }
        if (idle && (core->cpu_bits & (kZ80IntPending | kZ80Iff1)) != (kZ80IntPending | kZ80Iff1)) {
            const uint32_t clocks = idle * kZ80ClocksPerTstate;
            const uint32_t count = (target - now + clocks - 1) / clocks;
            core->tstates += count * idle;
            cpu.sync_r();
            core->r = uint8_t((core->r & 0x80) | ((core->r + count) & 0x7F));
            if (!(core->cpu_bits & kZ80Halted)) core->wz = core->pc;
            now += count * clocks;
            t.write_time = now - clocks;
            t.access_time = now;
            t.ei_flag = false;
            break;
        }
        // An opcode in plain RAM is read once, for its count and its step.
        const uint16_t pc = core->pc;
        if (Bus::kPlainRam && pc < 0x4000 && !(core->cpu_bits & kZ80Halted)) {
            const uint8_t op = Bus::read(core, pc);
            t.access_time = now + cpu.cycles_of(op, pc) * kZ80ClocksPerTstate;
            t.ei_flag = cpu.step_opcode(op);
            now = base + core->tstates * kZ80ClocksPerTstate;
            continue;
        }
        t.access_time = now + cpu.next_cycles() * kZ80ClocksPerTstate;
        t.ei_flag = cpu.step();
        now = base + core->tstates * kZ80ClocksPerTstate;
    }
    cpu.sync_r();
    core->flags = z80_exec::kFlags.from_f[cpu.f];
    return now;
}

// --- YM2612 timers ----------------------------------------------------------------
// Y holds clock (the time up to which the timers have run), control (the
// last $27 value), status (bit 0 timer A overflow, bit 1 timer B),
// ta_value, ta_period, ta_counter, tb_period and tb_counter.

// Runs the timers on to time t in whole 1,008-clock ticks.
template <class Y>
inline void ym_timers_run(Y& y, uint32_t t) {
    if (t <= y.clock) return;
    uint32_t n = (t - y.clock + kYmTickClocks - 1) / kYmTickClocks;
    if (y.control & 0x01) {
        if (y.ta_counter > int32_t(n)) {
            y.ta_counter -= int32_t(n);  // no overflow among these ticks
        } else {
            for (uint32_t k = 0; k < n; ++k) {
                if (--y.ta_counter <= 0) {
                    if (y.control & 0x04) y.status |= 0x01;
                    y.ta_counter = int32_t(y.ta_period);
                }
            }
        }
    }
    if (y.control & 0x02) {
        y.tb_counter -= int32_t(n);
        if (y.tb_counter <= 0) {
            if (y.control & 0x08) y.status |= 0x02;
            y.tb_counter = y.tb_period == 0 ? 0 : y.tb_counter + int32_t(y.tb_period);
        }
    }
    y.clock += n * kYmTickClocks;
}

// Why saved timer values are none the timers can hold, or null.  The
// period and counter of timer A are used as loop bounds and counted down
// one by one; timer B's counter is lowered by whole advances and may stand
// below 0 by what a long advance ran past its overflow, but far below, the
// next advance would overflow it.
template <class Y>
inline const char* ym_timers_fault(const Y& y) {
    if (y.ta_value > 0x3FF) return "a YM timer A value past 10 bits";
    if (y.ta_period < 1 || y.ta_period > 1024) return "a YM timer A period outside 1-1,024 ticks";
    if (y.ta_counter < 0 || y.ta_counter > 1024) return "a YM timer A counter outside 0-1,024";
    if (y.tb_period < 16 || y.tb_period > 4096 || y.tb_period % 16 != 0)
        return "a YM timer B period other than 16-4,096 ticks in steps of 16";
    if (y.tb_counter < -(int32_t(1) << 30) || y.tb_counter > 4096) return "a YM timer B counter outside -2^30-4,096";
    return nullptr;
}

// Register $27: a timer that starts loads its period; bits 4 and 5 clear
// the overflow flags.
template <class Y>
inline void ym_timers_control(Y& y, uint8_t v) {
    uint8_t rising = uint8_t(v & ~y.control);
    if (rising & 0x01) y.ta_counter = int32_t(y.ta_period);
    if (rising & 0x02) y.tb_counter = int32_t(y.tb_period);
    y.control = v;
    y.status &= uint8_t(~unsigned(v) >> 4);  // bit 4 clears flag A, bit 5 flag B
}

// A data write to the first half's timer registers $24-$27 (any other
// address leaves the timers alone).
template <class Y>
inline void ym_timers_register(Y& y, uint16_t address, uint8_t v) {
    switch (address) {
        case 0x24:
            y.ta_value = (y.ta_value & 3) | (uint32_t(v) << 2);
            y.ta_period = 1024 - y.ta_value;
            break;
        case 0x25:
            y.ta_value = (y.ta_value & 0x3FC) | (v & 3u);
            y.ta_period = 1024 - y.ta_value;
            break;
        case 0x26: y.tb_period = (256u - v) * 16u; break;
        case 0x27: ym_timers_control(y, v); break;
        default: break;
    }
}

