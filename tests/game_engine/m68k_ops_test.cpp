// The 68000 arithmetic helpers: tables of the cases where the 68000 and
// plain C++ part company.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/m68k_ops.h"

namespace {

// Checks the m68k helpers against tables of expected results for the cases where 68000 arithmetic
// differs from plain C++: sign extension, partial registers, wrapping, oversized shift counts,
// multiplies and divides. Each test loops over a const array of cases with EXPECT_EQ and streams
// the input on failure, then adds single checks for edge values. The tests share no state, so they
// can run in any order.
TEST(M68kOps, SignExtensionAndPartialRegisters) {
    struct Case {
        uint32_t in;
        uint16_t ext_bw;
        uint32_t ext_wl, ext_bl;
    };
    // Row 0x12348001: its low byte 0x01 gives ext_bw 0x0001 and ext_bl 0x00000001, while its low
    // word 0x8001 has bit 15 set and extends to 0xFFFF8001.
    const Case cases[] = {
        {0x0000007F, 0x007F, 0x0000007F, 0x0000007F},
        {0x00000080, 0xFF80, 0x00000080, 0xFFFFFF80},
        {0x12348001, 0x0001, 0xFFFF8001, 0x00000001},
        {0xFFFF00FF, 0xFFFF, 0x000000FF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m68k::ext_bw(c.in), c.ext_bw) << std::hex << c.in;
        EXPECT_EQ(m68k::ext_wl(c.in), c.ext_wl) << std::hex << c.in;
        EXPECT_EQ(m68k::ext_bl(c.in), c.ext_bl) << std::hex << c.in;
    }
    // Only the low 8 or 16 bits are read, so 0x1FF is the byte 0xFF, which is -1.
    EXPECT_EQ(m68k::sx8(0x1FF), -1);
    EXPECT_EQ(m68k::sx16(0x18000), -32768);
    // set8 and set16 replace only the low byte or word of the first value with the low part of the
    // second and keep the upper bits.
    EXPECT_EQ(m68k::set8(0x12345678, 0xABCD), 0x123456CDu);
    EXPECT_EQ(m68k::set16(0x12345678, 0xABCDEF), 0x1234CDEFu);
    EXPECT_EQ(m68k::swap16(0x12345678), 0x56781234u);
}

TEST(M68kOps, SixteenBitArithmeticWraps) {
    EXPECT_EQ(m68k::add16(0xFFFF, 2), 1);
    EXPECT_EQ(m68k::add16(0x7FFF, 1), 0x8000);
    EXPECT_EQ(m68k::sub16(0, 1), 0xFFFF);
    // -(-32768) does not fit in 16 bits, so negating 0x8000 gives 0x8000 back.
    EXPECT_EQ(m68k::neg16(0x8000), 0x8000);
    EXPECT_EQ(m68k::neg16(1), 0xFFFF);
}

TEST(M68kOps, ShiftCountsPastTheWidth) {
    struct Case {
        uint32_t v, count;
        uint16_t lsl16, lsr16, asr16, rol16;
        uint32_t asr32;
    };
    // Counts of 16 or more clear lsl16 and lsr16, and asr16 fills with the sign bit. rol16 takes
    // the count modulo 16: for count 40, 40 mod 16 = 8 turns 0x8001 into 0x0180.
    const Case cases[] = {
        {0x8001, 1, 0x0002, 0x4000, 0xC000, 0x0003, 0x00004000},
        {0x8001, 15, 0x8000, 0x0001, 0xFFFF, 0xC000, 0x00000001},
        {0x8001, 16, 0x0000, 0x0000, 0xFFFF, 0x8001, 0x00000000},
        {0x8001, 40, 0x0000, 0x0000, 0xFFFF, 0x0180, 0x00000000},
        {0x8001, 64, 0x8001, 0x8001, 0x8001, 0x8001, 0x00008001},  // counts modulo 64
        {0x4000, 20, 0x0000, 0x0000, 0x0000, 0x0004, 0x00000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m68k::lsl16(c.v, c.count), c.lsl16) << c.count;
        EXPECT_EQ(m68k::lsr16(c.v, c.count), c.lsr16) << c.count;
        EXPECT_EQ(m68k::asr16(c.v, c.count), c.asr16) << c.count;
        EXPECT_EQ(m68k::rol16(c.v, c.count), c.rol16) << c.count;
        EXPECT_EQ(m68k::asr32(c.v, c.count), c.asr32) << c.count;
    }
    // A count of 63 still fills the register with the sign bit, the same as 31.
    EXPECT_EQ(m68k::asr32(0x80000000, 31), 0xFFFFFFFFu);
    EXPECT_EQ(m68k::asr32(0x80000000, 63), 0xFFFFFFFFu);
    EXPECT_EQ(m68k::lsr32(0x80000000, 32), 0u);
    EXPECT_EQ(m68k::lsl32(1, 31), 0x80000000u);
    EXPECT_EQ(m68k::asr8(0x80, 9), 0xFF);
    // lsr8 reads only the low byte 0x80 of 0x180, so the result is 0x40.
    EXPECT_EQ(m68k::lsr8(0x180, 1), 0x40);
    EXPECT_EQ(m68k::ror16(0x0001, 1), 0x8000);
    EXPECT_EQ(m68k::ror32(0x00000001, 4), 0x10000000u);
    EXPECT_EQ(m68k::rol32(0x80000001, 32), 0x80000001u);
    EXPECT_EQ(m68k::rol8(0x81, 1), 0x03);
    EXPECT_EQ(m68k::ror8(0x81, 1), 0xC0);
}

TEST(M68kOps, SixteenBitMultiplies) {
    // mulu uses only the low words, so 0xFFFF x 0xFFFF = 0xFFFE0001.
    EXPECT_EQ(m68k::mulu(0x1FFFF, 0xFFFF), 0xFFFE0001u);  // only the low words
    EXPECT_EQ(m68k::muls(0xFFFF, 0xFFFF), 1u);             // -1 x -1
    EXPECT_EQ(m68k::muls(0x8000, 2), 0xFFFF0000u);         // -32768 x 2
    EXPECT_EQ(m68k::muls(0x7FFF, 0x7FFF), 0x3FFF0001u);
}

TEST(M68kOps, SixteenBitDivides) {
    struct Case {
        bool is_signed;
        uint32_t dividend, divisor;
        uint32_t reg;
        bool overflow, zero;
    };
    // reg packs the remainder in the high word and the quotient in the low word: 100 / 7 gives
    // 0x0002000E. On overflow or a zero divisor reg keeps the dividend, and a zero divisor also
    // sets overflow.
    const Case cases[] = {
        {false, 100, 7, 0x0002000E, false, false},          // 14 remainder 2
        {false, 0x0010FFFE, 0x11, 0x000FFFFF, false, false},  // the largest quotient, $FFFF remainder 15
        {false, 0x00110000, 0x11, 0x00110000, true, false},  // quotient $10000: register unchanged
        {false, 1234, 0x10000, 1234, true, true},           // only the low word divides: 0
        {true, static_cast<uint32_t>(-7), 2, 0xFFFFFFFD, false, false},   // -3 remainder -1
        {true, 7, static_cast<uint32_t>(-2), 0x0001FFFD, false, false},   // -3 remainder 1
        {true, static_cast<uint32_t>(-32768), 1, 0x00008000, false, false},
        {true, 32768, 1, 32768, true, false},              // +32768 does not fit
        {true, 0x80000000, static_cast<uint32_t>(-1), 0x80000000, true, false},
        {true, 5, 0, 5, true, true},
    };
    for (const Case& c : cases) {
        const m68k::DivW d = c.is_signed ? m68k::divs(c.dividend, c.divisor) : m68k::divu(c.dividend, c.divisor);
        EXPECT_EQ(d.reg, c.reg) << std::hex << c.dividend << " / " << c.divisor;
        EXPECT_EQ(d.overflow, c.overflow) << std::hex << c.dividend << " / " << c.divisor;
        EXPECT_EQ(d.zero_divide, c.zero) << std::hex << c.dividend << " / " << c.divisor;
    }
    // quotient() is the low word, 0xFFFD (-3). remainder() is the high word, 0xFFFF (-1).
    EXPECT_EQ(m68k::divs(static_cast<uint32_t>(-7), 2).quotient(), 0xFFFD);
    EXPECT_EQ(m68k::divs(static_cast<uint32_t>(-7), 2).remainder(), 0xFFFF);
}

TEST(M68kOps, LongDivisionRules) {
    struct Case {
        int32_t a, b, q, r;
    };
    // divs_l truncates toward zero, and the remainder takes the dividend's sign.
    const Case cases[] = {
        {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {7, 2, 3, 1},
        {INT32_MIN, -1, INT32_MIN, 0},  // wraps, no trap
        {INT32_MIN, 1, INT32_MIN, 0},
        {INT32_MIN, INT32_MIN, 1, 0},
        {5, 0, 0, 5}, {-5, 0, 0, -5},   // a divisor of 0: quotient 0, remainder the dividend
    };
    for (const Case& c : cases) {
        const m68k::DivL d = m68k::divs_l(static_cast<uint32_t>(c.a), static_cast<uint32_t>(c.b));
        EXPECT_EQ(static_cast<int32_t>(d.quotient), c.q) << c.a << " / " << c.b;
        EXPECT_EQ(static_cast<int32_t>(d.remainder), c.r) << c.a << " / " << c.b;
    }
    // 0xFFFFFFFF / 0x10000 truncates to 0xFFFF. With a zero divisor the remainder is the whole
    // dividend.
    EXPECT_EQ(m68k::divu_l(0xFFFFFFFF, 0x10000).quotient, 0xFFFFu);
    EXPECT_EQ(m68k::divu_l(0xFFFFFFFF, 0).remainder, 0xFFFFFFFFu);
}

}  // namespace
