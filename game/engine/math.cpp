// The cartridge's 32-bit multiply, divide and modulo library.  The 68000 has
// only 16-bit multiply and divide instructions; these routines build the
// 32-bit forms from them.  The game calls them through stored routine
// addresses only, and they take their arguments in registers in the
// cartridge, so their dispatch thunks refuse a stack call; native code calls
// their wrappers.
//
// A divisor of 0 is outside the routines' contract (the 68000 would take its
// divide-by-zero trap).  Here it gives quotient 0 and the dividend as the
// remainder, the rule of m68k::divu_l and m68k::divs_l.
#include "game/engine/engine_routines.h"
#include "runtime/m68k_ops.h"

// The low 32 bits of the product; the same bits for signed and unsigned
// operands.
uint32_t Math_LMul_body(uint32_t a, uint32_t b) { return a * b; }

int32_t Math_LDivS_body(int32_t a, int32_t b) { return Math_LDivS_Sel(a, b); }

int32_t Math_LDivS_Sel_body(int32_t a, int32_t b) {
    int32_t quotient = 0;
    Math_DivModS(a, b, &quotient);
    return quotient;
}

int32_t Math_LModS_body(int32_t a, int32_t b) { return Math_LModS_68000(a, b); }

int32_t Math_LModS_68000_body(int32_t a, int32_t b) {
    int32_t quotient = 0;
    return Math_DivModS(a, b, &quotient);
}

// Signed: the magnitudes divided unsigned, the quotient negated when exactly
// one operand is negative, the remainder when the dividend is: the quotient
// truncates toward zero and the remainder takes the dividend's sign
// (-7 / 2 = -3 remainder -1; 7 / -2 = -3 remainder 1).  The magnitude of
// $80000000 is $80000000, and the negations wrap at 32 bits.
int32_t Math_DivModS_body(int32_t a, int32_t b, int32_t* quotient) {
    const uint32_t ua = static_cast<uint32_t>(a);
    const uint32_t ub = static_cast<uint32_t>(b);
    const uint32_t magnitude_a = a < 0 ? 0u - ua : ua;
    const uint32_t magnitude_b = b < 0 ? 0u - ub : ub;
    uint32_t q = 0;
    uint32_t r = Math_DivModU(magnitude_a, magnitude_b, &q);
    if ((a < 0) != (b < 0)) q = 0u - q;
    if (a < 0) r = 0u - r;
    *quotient = static_cast<int32_t>(q);
    return static_cast<int32_t>(r);
}

// Unsigned, in the three cases the 68000 code distinguishes.
uint32_t Math_DivModU_body(uint32_t a, uint32_t b, uint32_t* quotient) {
    // A 16-bit divisor: one direct division.
    if (b < 0x10000) {
        const m68k::DivL d = m68k::divu_l(a, b);
        *quotient = d.quotient;
        return d.remainder;
    }
    // A 32-bit divisor larger than a 16-bit dividend.
    if (a < 0x10000) {
        *quotient = 0;
        return a;
    }
    // Both 32 bits: the quotient fits in 16 bits; shift the dividend's low
    // word into the remainder one bit at a time, subtracting where it goes.
    uint32_t r = a >> 16;
    uint32_t low = a & 0xFFFF;
    uint32_t q = 0;
    for (int i = 0; i < 16; ++i) {
        r = (r << 1) | (low >> 15);
        low = (low << 1) & 0xFFFF;
        q <<= 1;
        if (r >= b) {
            r -= b;
            q |= 1;
        }
    }
    *quotient = q;
    return r;
}
