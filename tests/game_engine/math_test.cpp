// The long multiply, divide and modulo routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "game/engine/engine_routines.h"
#include "runtime/arg_record.h"
#include "tests/game_engine/engine_fixture.h"

namespace {

class Math : public et::EngineTest {};

TEST_F(Math, SignedDivisionTruncatesAndTheRemainderFollowsTheDividend) {
    struct Case {
        int32_t a, b, q, r;
    };
    const Case cases[] = {
        {-7, 2, -3, -1},
        {7, -2, -3, 1},
        {-7, -2, 3, -1},
        {100000, 7, 14285, 5},                  // 16-bit divisor
        {-100000, 70000, -1, -30000},           // 32-bit divisor, 32-bit dividend
        {INT32_MIN, 2, -1073741824, 0},         // the magnitude of $80000000
        {INT32_MIN, -1, INT32_MIN, 0},          // wraps at 32 bits
        {INT32_MIN, 0x10000, -32768, 0},
        {-1, INT32_MIN, 0, -1},
        {12345, 0, 0, 12345},                   // divisor 0: quotient 0, remainder the dividend
        {-12345, 0, 0, -12345},
    };
    for (const Case& c : cases) {
        int32_t q = 0x5555;
        EXPECT_EQ(Math_DivModS(c.a, c.b, &q), c.r) << c.a << " / " << c.b;
        EXPECT_EQ(q, c.q) << c.a << " / " << c.b;
        EXPECT_EQ(Math_LDivS(c.a, c.b), c.q) << c.a << " / " << c.b;
        EXPECT_EQ(Math_LDivS_Sel(c.a, c.b), c.q);
        EXPECT_EQ(Math_LModS(c.a, c.b), c.r) << c.a << " mod " << c.b;
        EXPECT_EQ(Math_LModS_68000(c.a, c.b), c.r);
    }
}

// All three paths of the unsigned division: a 16-bit divisor, a 32-bit
// divisor above a 16-bit dividend, and the bit-by-bit loop of two 32-bit
// operands, against exact division.
TEST_F(Math, UnsignedDivisionIsExactOnEveryPath) {
    std::mt19937 random(1234);
    auto check = [](uint32_t a, uint32_t b) {
        uint32_t q = 0;
        const uint32_t r = Math_DivModU(a, b, &q);
        ASSERT_EQ(q, a / b) << a << " / " << b;
        ASSERT_EQ(r, a % b) << a << " / " << b;
    };
    for (int i = 0; i < 2000; ++i) {
        const uint32_t a = random();
        check(a, (random() & 0xFFFF) | 1);          // divisor below $10000
        check(a & 0xFFFF, random() | 0x10000);      // dividend below $10000
        check(a | 0x10000, random() | 0x10000);     // both 32 bits
        check(a | 0x10000, (random() >> (random() % 16)) | 0x10000);
    }
    check(0xFFFFFFFF, 0x10000);
    check(0xFFFFFFFF, 0xFFFFFFFF);
    check(0xFFFFFFFF, 0x80000000);
    check(0x10000, 0x10000);
    check(0xFFFE, 0xFFFF);
    uint32_t q = 7;
    EXPECT_EQ(Math_DivModU(99, 0, &q), 99u);
    EXPECT_EQ(q, 0u);
}

TEST_F(Math, MultiplyKeepsTheLow32Bits) {
    EXPECT_EQ(Math_LMul(0x12345678, 0x10), 0x23456780u);
    EXPECT_EQ(Math_LMul(0xFFFFFFFF, 0xFFFFFFFF), 1u);  // -1 x -1
    EXPECT_EQ(Math_LMul(static_cast<uint32_t>(-3), 7), static_cast<uint32_t>(-21));
}

// The routines take their arguments in registers in the cartridge: a call
// through a stored address ends the program.
TEST_F(Math, AStoredPointerCallIsRefused) {
    zn::ArgRecord r[2] = {zn::arg_value(1u), zn::arg_value(2u)};
    EXPECT_EXIT(call_native(0x15C1FC, r, 2), ::testing::ExitedWithCode(5),
                et::fatal("a stored pointer calls $15C1FC Math_LMul, which takes no stack call"));
    EXPECT_EXIT(call_native(0x15C252, r, 2), ::testing::ExitedWithCode(5),
                et::fatal("a stored pointer calls $15C252 Math_LModS_68000, which takes no stack call"));
}

}  // namespace
