// The helper family's idioms, the field reads in the 68000's widths, the
// argument records of stored-address calls and the host-side big-endian
// reads, as tables of cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/arena.h"
#include "runtime/arg_record.h"
#include "runtime/big_endian.h"
#include "runtime/mem_helpers.h"
#include "tests/support/game_memory.h"

namespace {

class Helpers : public ::testing::Test {
protected:
    void SetUp() override {
        // The death tests below use the threadsafe style, which runs each in a freshly started
        // process.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        zt::reset_game_memory();
    }
};

// Two work-RAM places 0x100 apart, so even a long at one cannot touch the other.
uint8_t* p() { return zn::host(0x00FF0100); }
uint8_t* q() { return zn::host(0x00FF0200); }

// Each case prepares p and q, runs one helper and names the value it
// expects at p (read with the accessor of `width`) and, where the helper
// returns something else than p, its result.
struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<uint32_t()> run;  // returns the helper's result as a number
    // 1, 2 or 4; any value but 1 or 2 reads a long.
    int width;
    uint32_t stored;
    uint32_t result;  // expected result; p's game address when the helper returns p
};

// Turns a returned host pointer into its game address, so it can be compared with P.
uint32_t as_addr(uint8_t* r) { return zn::addr(r); }

TEST_F(Helpers, ReadModifyWriteForms) {
    const uint32_t P = 0x00FF0100;
    // Worked cases: or8 keeps 0x1F0's low byte, 0x0F | 0xF0 = 0xFF; sub16 subtracts 0x70001's low
    // word 1 from 0x1000, giving 0x0FFF; add16_byte sign-extends 0x80 to 0xFF80 and adds 5, giving
    // 0xFF85; inc8 returns the old 0xFF and leaves 0; load_ptr_inc returns the old 0x00FF0010 and
    // stores 0x00FF0011.
    const Case cases[] = {
        {"copy8", [] { zn::store8(q(), 0x5A); }, [] { return as_addr(zn::copy8(p(), q())); }, 1, 0x5A, P},
        {"copy16 from players RAM",
         [] { zn::store16(zn::host(0x00FE0040), 0xBEEF); },
         [] { return as_addr(zn::copy16(p(), zn::host(0x00FE0040))); }, 2, 0xBEEF, P},
        {"copy32", [] { zn::store32(q(), 0x01020304); }, [] { return as_addr(zn::copy32(p(), q())); }, 4, 0x01020304, P},
        {"or8", [] { zn::store8(p(), 0x0F); }, [] { return as_addr(zn::or8(p(), 0x1F0)); }, 1, 0xFF, P},
        {"or16", [] { zn::store16(p(), 0x0F00); }, [] { return as_addr(zn::or16(p(), 0x00F0)); }, 2, 0x0FF0, P},
        {"or16 of two places",
         [] { zn::store16(p(), 0x0F00); zn::store16(q(), 0x000F); },
         [] { return as_addr(zn::or16(p(), static_cast<const uint8_t*>(q()))); }, 2, 0x0F0F, P},
        {"or32", [] { zn::store32(p(), 0x10000000); }, [] { return as_addr(zn::or32(p(), 1)); }, 4, 0x10000001, P},
        {"and8", [] { zn::store8(p(), 0xF3); }, [] { return as_addr(zn::and8(p(), 0x3C)); }, 1, 0x30, P},
        {"and16", [] { zn::store16(p(), 0xFFFF); }, [] { return as_addr(zn::and16(p(), 0)); }, 2, 0, P},
        {"and32", [] { zn::store32(p(), 0xFFFF0000); }, [] { return as_addr(zn::and32(p(), 0x00FFFF00)); }, 4, 0x00FF0000, P},
        {"add32 wraps", [] { zn::store32(p(), 0xFFFFFFFF); }, [] { return as_addr(zn::add32(p(), 2)); }, 4, 1, P},
        {"add32 with a word place, sign-extended",
         [] { zn::store16(q(), 0xFFFE); zn::store32(p(), 0x10); },
         [] { return as_addr(zn::add32(p(), static_cast<const uint8_t*>(q()))); }, 4, 0x0E, P},
        {"add16 of two places",
         [] { zn::store16(q(), 0x8001); zn::store16(p(), 0x8001); },
         [] { return as_addr(zn::add16(p(), q())); }, 2, 0x0002, P},
        {"add16 with a byte place, sign-extended",
         [] { zn::store8(q(), 0x80); zn::store16(p(), 0x0005); },
         [] { return as_addr(zn::add16_byte(p(), q())); }, 2, 0xFF85, P},
        {"sub8 wraps", [] { zn::store8(p(), 0); }, [] { return as_addr(zn::sub8(p(), 1)); }, 1, 0xFF, P},
        {"sub16 takes the value's low bits",
         [] { zn::store16(p(), 0x1000); }, [] { return as_addr(zn::sub16(p(), 0x70001)); }, 2, 0x0FFF, P},
        {"sub32", [] { zn::store32(p(), 0x100); }, [] { return as_addr(zn::sub32(p(), 0x101)); }, 4, 0xFFFFFFFF, P},
        {"inc8 returns the old byte", [] { zn::store8(p(), 0xFF); }, [] { return uint32_t(zn::inc8(p())); }, 1, 0, 0xFF},
        {"inc8 form returning p", [] { zn::store8(p(), 7); }, [] { return as_addr(zn::inc8_p(p())); }, 1, 8, P},
        {"inc16 wraps", [] { zn::store16(p(), 0xFFFF); }, [] { return uint32_t(zn::inc16(p())); }, 2, 0, 0xFFFF},
        {"inc32", [] { zn::store32(p(), 0x7FFFFFFF); }, [] { return zn::inc32(p()); }, 4, 0x80000000, 0x7FFFFFFF},
        {"store_addr32 of null", [] {}, [] { return as_addr(zn::store_addr32(p(), nullptr)); }, 4, 0, P},
        {"store_addr32 keeps the second view's spelling", [] {},
         [] { return as_addr(zn::store_addr32(p(), zn::host(0xFFFF8000))); }, 4, 0xFFFF8000, P},
        {"store_null32", [] { zn::store32(p(), 0x1234); }, [] { return as_addr(zn::store_null32(p(), 0)); }, 4, 0, P},
        {"load_ptr of 0 is null", [] { zn::store32(p(), 0); },
         [] { return uint32_t(zn::load_ptr(p()) == nullptr); }, 4, 0, 1},
        {"load_ptr into the second view", [] { zn::store32(p(), 0xFFFF8000); },
         [] { return uint32_t(zn::load_ptr(p()) == zn::ram_base + 0x18000); }, 4, 0xFFFF8000, 1},
        {"load_ptr_inc", [] { zn::store32(p(), 0x00FF0010); },
         [] { return as_addr(zn::load_ptr_inc(p())); }, 4, 0x00FF0011, 0x00FF0010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh memory, so no earlier case's cells or values remain at p or
        // q.
        zt::reset_game_memory();
        c.prepare();
        EXPECT_EQ(c.run(), c.result);
        uint32_t at_p = c.width == 1 ? zn::load8(p()) : c.width == 2 ? zn::load16(p()) : zn::load32(p());
        EXPECT_EQ(at_p, c.stored);
    }
}

TEST_F(Helpers, RefusalsHappenAtTheStoreOrBeforeAnyAccess) {
    // The ROM image's byte at 0x10 is 0x80; or8 may read it, but the exit comes with the store's
    // message.
    zt::load_rom(zt::RomBuilder().byte(0x10, 0x80));
    EXPECT_EXIT(zn::or8(zn::host(0x10), 1), testing::ExitedWithCode(5),
                zt::literal("[native] a store into the ROM image at $000010\n"));
    // A nonzero value to store_null32 ends the process with code 5 and reports the value.
    EXPECT_EXIT(zn::store_null32(p(), 1), testing::ExitedWithCode(5), zt::literal("[native] pointer = 1\n"));
    int native = 0;
    // A pointer outside game memory is refused by zn::addr, which reports its host address.
    EXPECT_EXIT(zn::store_addr32(p(), &native), testing::ExitedWithCode(5),
                "\\[native\\] zn::addr: host pointer 0x[0-9a-f]+ is not in game memory\n");
}

// A type with a size, so arg_ptr takes 16 from it when no size is given.
struct Object16 {
    uint8_t bytes[16];
};

TEST_F(Helpers, ArgumentRecordsFromPointers) {
    uint8_t player[188];
    Object16 small;
    uint8_t byte_object[3];
    struct Case {
        const char* what;
        zn::ArgRecord record;
        uint32_t value;
        void* host;
        uint32_t size;
    };
    // One record per case, each filled by arg_ptr; the cases keep copies of what it returns.
    zn::ArgRecord r[6];
    // Pointers into game memory become their address with no host copy, the ROM image's first byte
    // becomes 0 like null, and host objects carry value 0 with their pointer and size.
    const Case cases[] = {
        {"null", zn::arg_ptr(r[0], nullptr, 188), 0, nullptr, 0},
        {"second work-RAM view", zn::arg_ptr(r[1], zn::host(0xFFFF1234), 188), 0xFFFF1234, nullptr, 0},
        {"ROM image's first byte", zn::arg_ptr(r[2], zn::rom_image, 188), 0, nullptr, 0},
        {"players-3/4 RAM", zn::arg_ptr(r[3], zn::host(0x00FE0100), 188), 0x00FE0100, nullptr, 0},
        {"host player record", zn::arg_ptr(r[4], player, 188), 0, player, 188},
        {"host object sized by its type", zn::arg_ptr(r[5], &small), 0, &small, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.record.value, c.value);
        EXPECT_EQ(c.record.host, c.host);
        EXPECT_EQ(c.record.size, c.size);
    }
    zn::ArgRecord b;
    EXPECT_EQ(zn::arg_ptr(b, byte_object).size, 0u);  // a byte pointer names no object type
    // Signed values are sign-extended to 32 bits, unsigned ones zero-extended: int16_t -2 gives
    // 0xFFFFFFFE, uint16_t 0xFFFE gives 0x0000FFFE.
    EXPECT_EQ(zn::arg_value(int8_t(-1)).value, 0xFFFFFFFFu);
    EXPECT_EQ(zn::arg_value(int16_t(-2)).value, 0xFFFFFFFEu);
    EXPECT_EQ(zn::arg_value(uint16_t(0xFFFE)).value, 0x0000FFFEu);
}

// The signed reads extend the sign of the width read; the writes keep the
// low bits of whatever integer they are given.
TEST_F(Helpers, FieldReadsAndWritesInTheWidths) {
    zn::put32(p(), -2);
    EXPECT_EQ(zn::u32(p()), 0xFFFFFFFEu);
    EXPECT_EQ(zn::s32(p()), -2);
    EXPECT_EQ(zn::u16(p()), 0xFFFFu);  // the high word of -2
    // The low word sits at p + 2 and the low byte at p + 3, since the long is held high byte
    // first.
    EXPECT_EQ(zn::s16(p() + 2), -2);
    EXPECT_EQ(zn::s8(p() + 3), -2);
    EXPECT_EQ(zn::u8(p() + 3), 0xFEu);
    // Only the low 16 bits are kept: 0x5678.
    zn::put16(q(), 0x12345678u);
    EXPECT_EQ(zn::u16(q()), 0x5678u);
    // put8 replaces only q's high byte, leaving 0x78, so the word reads 0xFF78, or -136 signed.
    zn::put8(q(), -1);
    EXPECT_EQ(zn::s16(q()), static_cast<int16_t>(0xFF78));
}

// Host-side reads see the bytes the console sees: ROM, players-3/4 RAM and
// work RAM whatever cell form the accessors left it in, the bus's top byte
// ignored, 0 where nothing is mapped; VRAM words wrap at 64 KB.
TEST_F(Helpers, HostSideBigEndianReads) {
    zn::rom_image[0x1000] = 0x12;
    zn::rom_image[0x1001] = 0x34;
    zn::rom_image[0x1002] = 0x56;
    zn::rom_image[0x1003] = 0x78;
    zn::store32(zn::host(0x00FE0010), 0xCAFEF00D);
    zn::store32(p(), 0xA1B2C3D4);  // a host-order long cell
    zn::store8(q(), 0x9F);         // a plain byte
    struct Case {
        const char* what;
        uint32_t got, want;
    };
    // Reading inside the long cell at 0xFF0100 gives its middle bytes 0xB2C3, and the signed read
    // extends it to 0xFFFFB2C3; with 0xFF001000 the top byte is dropped, reaching the ROM's
    // 0x1000.
    const Case cases[] = {
        {"ROM word", zn::peek_game16(0x1000), 0x1234},
        {"ROM long, top byte ignored", zn::peek_game32(0xFF001000), 0x12345678},
        {"players-3/4 RAM", zn::peek_game32(0xFE0010), 0xCAFEF00D},
        {"work RAM long cell", zn::peek_game32(0xFFFF0100), 0xA1B2C3D4},
        {"inside the cell", zn::peek_game16(0xFF0101), 0xB2C3},
        {"signed word, sign-extended", static_cast<uint32_t>(zn::peek_game_s16(0xFF0101)), 0xFFFFB2C3},
        {"work RAM byte", zn::peek_game8(0x00FF0200), 0x9F},
        {"nothing mapped", zn::peek_game16(0x800000), 0},
        {"bytes", zn::be32(zn::rom_image + 0x1000), 0x12345678},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
    // A 64 KB VRAM image, zeroed.
    uint8_t vram[0x10000] = {};
    zn::put_vram16(vram, 0x1FFFF, 0xABCD);  // the address wraps: $FFFF, then $0000
    // The high byte goes to $FFFF and the low byte wraps to $0000; vram16 reads the pair back the
    // same way.
    EXPECT_EQ(vram[0xFFFF], 0xAB);
    EXPECT_EQ(vram[0], 0xCD);
    EXPECT_EQ(zn::vram16(vram, 0xFFFF), 0xABCD);
}

}  // namespace
