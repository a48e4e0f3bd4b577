// Enigma: the cartridge's packed tile maps and block definitions.
//
// A sequence of words packed as operations on three values: an
// incrementing word I, a literal word L and inline values read from the
// stream.  The packed data:
//
//   +0  byte   N, the number of bits of an inline value
//   +1  byte   (not read)
//   +2  word   I, the incrementing word's start value
//   +4  word   L, the literal word
//   +6         the bit stream, most significant bit first
//
// Each operation is a 2-bit (first bit 0) or 3-bit (first bit 1) opcode and
// a 4-bit count c:
//
//   00        I, c + 1 times, I + 1 after each (I keeps counting afterwards)
//   01        L, c + 1 times
//   100       an inline value v, c + 1 times
//   101       v, v + 1, v + 2, ... (c + 1 words)
//   110       v, v - 1, v - 2, ... (c + 1 words)
//   111 c=15  the end
//   111 c=14  5 bits F: the flag bits (priority, palette, flips) become
//             F << 11; I and L keep their bits 0-10 and take the new flags,
//             and later inline values get them too
//   111       c + 1 words, each its own inline value
//
// An inline value is the next N bits plus the flag bits plus the decoder's
// base argument, as a 16-bit sum.  Words are written one after another from
// the destination, in 68000 order.
//
// The bit buffer holds the unread bits at its bottom; whenever fewer than 9
// remain after a read, one byte of the stream is added.
#include "game/engine/engine_routines.h"
#include "runtime/memory.h"

namespace {

void add_byte(uint32_t* cursor, uint32_t* buffer, uint16_t* bits) {
    *buffer = (*buffer << 8) | zn::load8(zn::host(*cursor));
    *cursor += 1;
    *bits += 8;
}

// Takes k bits (at most 16) and tops the buffer up.
uint32_t take_bits(uint32_t* cursor, uint32_t* buffer, uint16_t* bits, uint32_t k) {
    while (*bits < k) add_byte(cursor, buffer, bits);
    *bits -= k;
    const uint32_t value = (*buffer >> *bits) & ((1u << k) - 1);
    if (*bits < 9) add_byte(cursor, buffer, bits);
    return value;
}

uint8_t* put_word(uint8_t* dest, uint32_t word) {
    zn::store16(dest, word);
    return dest + 2;
}

}  // namespace

void Eni_Decode_body(uint8_t* source, uint8_t* dest, uint16_t base) {
    const uint8_t n = zn::load8(source);
    const uint16_t inc = zn::load16(source + 2);
    const uint16_t lit = zn::load16(source + 4);
    // The first operation comes from the stream's first byte.
    const uint32_t first = zn::load8(source + 6);
    uint32_t buffer = first << 8 | zn::load8(source + 7);
    uint32_t cursor = zn::addr(source + 8);
    uint8_t opcode;
    uint8_t count;
    uint16_t bits;
    if (first & 0x80) {
        opcode = static_cast<uint8_t>(first >> 5);
        count = static_cast<uint8_t>((first >> 1) & 15);
        bits = 9;
    } else {
        opcode = static_cast<uint8_t>(first >> 6);
        count = static_cast<uint8_t>((first >> 2) & 15);
        bits = 10;
    }
    uint16_t flags = 0;
    Eni_Ops(&cursor, &buffer, &bits, n, inc, lit, base, opcode, count, dest, &flags);
}

// Performs operations, the first one given, until the end operation.
void Eni_Ops_body(uint32_t* cursor, uint32_t* buffer, uint16_t* bits, uint8_t n, uint16_t inc, uint16_t lit,
                  uint16_t base, uint8_t opcode, uint8_t count, uint8_t* dest, uint16_t* flags) {
    for (;;) {
        const uint32_t words = count + 1u;
        uint16_t v = 0;
        switch (opcode) {
        case 0:  // 00: the incrementing word
            for (uint32_t i = 0; i < words; ++i) dest = put_word(dest, inc++);
            break;
        case 1:  // 01: the literal word
            for (uint32_t i = 0; i < words; ++i) dest = put_word(dest, lit);
            break;
        case 4:  // 100: one inline value, repeated
            Eni_ReadInline(cursor, buffer, bits, n, *flags, base, &v);
            for (uint32_t i = 0; i < words; ++i) dest = put_word(dest, v);
            break;
        case 5:  // 101: counting up from an inline value
            Eni_ReadInline(cursor, buffer, bits, n, *flags, base, &v);
            for (uint32_t i = 0; i < words; ++i) dest = put_word(dest, v++);
            break;
        case 6:  // 110: counting down from an inline value
            Eni_ReadInline(cursor, buffer, bits, n, *flags, base, &v);
            for (uint32_t i = 0; i < words; ++i) dest = put_word(dest, v--);
            break;
        default:  // 111
            if (count == 15) return;
            if (count == 14) {
                *flags = static_cast<uint16_t>(take_bits(cursor, buffer, bits, 5) << 11);
                inc = static_cast<uint16_t>((inc & 0x7FF) | *flags);
                lit = static_cast<uint16_t>((lit & 0x7FF) | *flags);
                break;
            }
            for (uint32_t i = 0; i < words; ++i)
                dest = put_word(dest, Eni_ReadInline(cursor, buffer, bits, n, *flags, base, &v));
            break;
        }
        // The next operation: 2 or 3 opcode bits, then 4 count bits.
        if ((*buffer >> (*bits - 1)) & 1) {
            const uint32_t op = take_bits(cursor, buffer, bits, 7);
            opcode = static_cast<uint8_t>(op >> 4);
            count = static_cast<uint8_t>(op & 15);
        } else {
            const uint32_t op = take_bits(cursor, buffer, bits, 6);
            opcode = static_cast<uint8_t>(op >> 4);
            count = static_cast<uint8_t>(op & 15);
        }
    }
}

// The next n bits plus the flag bits plus the base, as a 16-bit sum.
uint16_t Eni_ReadInline_body(uint32_t* cursor, uint32_t* buffer, uint16_t* bits, uint8_t n, uint16_t flags,
                             uint16_t base, uint16_t* out) {
    const uint32_t value = take_bits(cursor, buffer, bits, n);
    *out = static_cast<uint16_t>(value + flags + base);
    return *out;
}
