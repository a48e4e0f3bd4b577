// The 68000's arithmetic, as recompiled routine bodies need it.
//
// A body computes with host integers, but the results must be the ones the
// 68000 instructions gave.  The places where C++ and the 68000 part company
// are few and easy to get wrong, so each one is a small function here:
//
//   sign extension      EXT.W, EXT.L and the implicit widening of a byte or
//                       word operand (address arithmetic, ADDA.W, index
//                       registers): ext_bw, ext_wl, ext_bl, sx8, sx16
//   partial registers   MOVE.B / MOVE.W into Dn keep the upper bits: set8,
//                       set16; SWAP: swap16
//   16-bit wrap         ADD.W / SUB.W / NEG.W wrap at 16 bits: add16,
//                       sub16, neg16 (the 32-bit forms wrap in uint32_t
//                       already)
//   shifts              a register shift count is taken modulo 64, and
//                       counts of the width or more are legal (C++ leaves
//                       them undefined): lsl / lsr / asr / rol / ror at 8,
//                       16 and 32 bits
//   multiply            MULU.W / MULS.W: 16 x 16 -> 32
//   divide              DIVU.W / DIVS.W (32 / 16 -> 16-bit quotient and
//                       remainder, or the overflow case, which leaves the
//                       register as it was), and the 32-bit division rules
//                       of the game's long-division routines: quotient
//                       truncated toward zero, remainder with the sign of the
//                       dividend
//
// Division by zero: the 68000 takes its divide-by-zero trap, which the game
// never means to reach.  Here it is defined: the 16-bit divides report it as
// an overflow (register unchanged, overflow set, zero_divide set), the
// 32-bit rules give quotient 0 and the dividend as remainder, so that
// dividend = quotient x divisor + remainder still holds.
//
// Everything is constexpr and header-only; none of it touches game memory.
#pragma once

#include <cstdint>

namespace m68k {

// --- Sign extension ------------------------------------------------------------

// EXT.W: the low byte as a signed word.
constexpr uint16_t ext_bw(uint32_t v) { return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(v))); }
// EXT.L: the low word as a signed long.
constexpr uint32_t ext_wl(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v))); }
// EXTB.L (and EXT.W followed by EXT.L): the low byte as a signed long.
constexpr uint32_t ext_bl(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v))); }
// The low byte / low word as a signed host integer (for comparisons and
// arithmetic that the 68000 did on the sign-extended value).
constexpr int32_t sx8(uint32_t v) { return static_cast<int8_t>(v); }
constexpr int32_t sx16(uint32_t v) { return static_cast<int16_t>(v); }

// --- Partial registers ------------------------------------------------------------

// MOVE.B v, Dn / MOVE.W v, Dn: only the low byte / word of the register changes.
constexpr uint32_t set8(uint32_t reg, uint32_t v) { return (reg & 0xFFFFFF00u) | (v & 0xFFu); }
constexpr uint32_t set16(uint32_t reg, uint32_t v) { return (reg & 0xFFFF0000u) | (v & 0xFFFFu); }
// SWAP Dn: the two halves exchanged.
constexpr uint32_t swap16(uint32_t reg) { return reg << 16 | reg >> 16; }

// --- 16-bit wrap ------------------------------------------------------------------

constexpr uint16_t add16(uint32_t a, uint32_t b) { return static_cast<uint16_t>(a + b); }
constexpr uint16_t sub16(uint32_t a, uint32_t b) { return static_cast<uint16_t>(a - b); }
constexpr uint16_t neg16(uint32_t a) { return static_cast<uint16_t>(0u - a); }

// --- Shifts --------------------------------------------------------------------------
//
// The count is what the 68000 uses: an immediate count is 1-8, a register
// count is taken modulo 64.  Counts of the operand's width or more shift
// everything out (LSL, LSR: 0; ASR: all sign bits); rotates are modulo the
// width.

constexpr uint8_t lsl8(uint32_t v, uint32_t count) {
    count &= 63;
    return count >= 8 ? 0 : static_cast<uint8_t>(v << count);
}
constexpr uint16_t lsl16(uint32_t v, uint32_t count) {
    count &= 63;
    return count >= 16 ? 0 : static_cast<uint16_t>(v << count);
}
constexpr uint32_t lsl32(uint32_t v, uint32_t count) {
    count &= 63;
    return count >= 32 ? 0 : v << count;
}
constexpr uint8_t lsr8(uint32_t v, uint32_t count) {
    count &= 63;
    return count >= 8 ? 0 : static_cast<uint8_t>((v & 0xFFu) >> count);
}
constexpr uint16_t lsr16(uint32_t v, uint32_t count) {
    count &= 63;
    return count >= 16 ? 0 : static_cast<uint16_t>((v & 0xFFFFu) >> count);
}
constexpr uint32_t lsr32(uint32_t v, uint32_t count) {
    count &= 63;
    return count >= 32 ? 0 : v >> count;
}
// ASR: the sign bit is copied into the bits shifted in.  (C++20 defines >>
// of a negative value as arithmetic; the clamps keep the count in range.)
constexpr uint8_t asr8(uint32_t v, uint32_t count) {
    count &= 63;
    return static_cast<uint8_t>(static_cast<int8_t>(v) >> (count > 7 ? 7 : count));
}
constexpr uint16_t asr16(uint32_t v, uint32_t count) {
    count &= 63;
    return static_cast<uint16_t>(static_cast<int16_t>(v) >> (count > 15 ? 15 : count));
}
constexpr uint32_t asr32(uint32_t v, uint32_t count) {
    count &= 63;
    return static_cast<uint32_t>(static_cast<int32_t>(v) >> (count > 31 ? 31 : count));
}
constexpr uint8_t rol8(uint32_t v, uint32_t count) {
    count &= 7;
    v &= 0xFFu;
    return static_cast<uint8_t>(v << count | v >> ((8 - count) & 7));
}
constexpr uint16_t rol16(uint32_t v, uint32_t count) {
    count &= 15;
    v &= 0xFFFFu;
    return static_cast<uint16_t>(v << count | v >> ((16 - count) & 15));
}
constexpr uint32_t rol32(uint32_t v, uint32_t count) {
    count &= 31;
    return count == 0 ? v : (v << count | v >> (32 - count));
}
constexpr uint8_t ror8(uint32_t v, uint32_t count) { return rol8(v, 8 - (count & 7)); }
constexpr uint16_t ror16(uint32_t v, uint32_t count) { return rol16(v, 16 - (count & 15)); }
constexpr uint32_t ror32(uint32_t v, uint32_t count) { return rol32(v, 32 - (count & 31)); }

// --- Multiply ------------------------------------------------------------------------

// MULU.W: the low words, unsigned, to a 32-bit product.
constexpr uint32_t mulu(uint32_t a, uint32_t b) { return (a & 0xFFFFu) * (b & 0xFFFFu); }
// MULS.W: the low words, signed, to a 32-bit product.
constexpr uint32_t muls(uint32_t a, uint32_t b) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(a)) * static_cast<int16_t>(b));
}

// --- Divide --------------------------------------------------------------------------

// DIVU.W / DIVS.W: a 32-bit dividend by the low word of the divisor.  The
// destination register gets the remainder in its high word and the quotient
// in its low word; when the quotient does not fit in 16 bits (or the divisor
// is 0) the 68000 sets V and leaves the register as it was.
struct DivW {
    uint32_t reg;      // the destination register after the instruction
    bool overflow;     // V: the quotient did not fit (register unchanged)
    bool zero_divide;  // the divisor was 0 (the 68000 would trap)
    constexpr uint16_t quotient() const { return static_cast<uint16_t>(reg); }
    constexpr uint16_t remainder() const { return static_cast<uint16_t>(reg >> 16); }
};

constexpr DivW divu(uint32_t dividend, uint32_t divisor) {
    const uint32_t d = divisor & 0xFFFFu;
    if (d == 0) return {dividend, true, true};
    const uint32_t q = dividend / d;
    if (q > 0xFFFFu) return {dividend, true, false};
    return {(dividend % d) << 16 | q, false, false};
}

constexpr DivW divs(uint32_t dividend, uint32_t divisor) {
    const int32_t d = static_cast<int16_t>(divisor);
    if (d == 0) return {dividend, true, true};
    const int64_t n = static_cast<int32_t>(dividend);
    const int64_t q = n / d;  // truncates toward zero; 64 bits, so $80000000 / -1 is no trap
    if (q < -32768 || q > 32767) return {dividend, true, false};
    const int64_t r = n % d;  // sign of the dividend
    return {static_cast<uint32_t>(static_cast<uint16_t>(r)) << 16 | static_cast<uint16_t>(q), false, false};
}

// The 32-bit rules of the game's long-division routines.
struct DivL {
    uint32_t quotient;
    uint32_t remainder;
};

// Unsigned: plain division; a divisor of 0 gives quotient 0, remainder a.
constexpr DivL divu_l(uint32_t a, uint32_t b) {
    if (b == 0) return {0, a};
    return {a / b, a % b};
}

// Signed: the magnitudes are divided unsigned (the magnitude of $80000000
// is $80000000), the quotient is negated when exactly one operand is
// negative, the remainder when the dividend is: the quotient is truncated
// toward zero and the remainder has the dividend's sign.  All of it wraps at
// 32 bits ($80000000 / -1 = $80000000 remainder 0).  A divisor of 0 gives
// quotient 0, remainder a.
constexpr DivL divs_l(uint32_t a, uint32_t b) {
    const bool a_negative = (a >> 31) != 0;
    const bool b_negative = (b >> 31) != 0;
    const DivL m = divu_l(a_negative ? 0u - a : a, b_negative ? 0u - b : b);
    return {a_negative != b_negative ? 0u - m.quotient : m.quotient, a_negative ? 0u - m.remainder : m.remainder};
}

}  // namespace m68k
