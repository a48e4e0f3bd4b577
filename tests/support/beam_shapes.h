// Optrel's beam as cartridge data: a beam shape (origin, attack code,
// measuring direction and reach, two piece lists of 8-byte pieces) laid out
// at a ROM place, and a beam set whose three power levels point to shapes.
//
//   zt::BeamShape{.dx = 16, .list1 = {{0, -4, 0, 0xC, 0}}}.place(at);
//   zt::put_beam_set(kRomBeamLevel, at, at, at);
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sprite_art.h"

namespace zt {

struct BeamPiece {
    int16_t dx, dy;
    uint8_t group, size;  // group: bits 0-2 the group, bits 3-4 flips; size: the VDP size code
    uint16_t tile;        // bit 15 ends the list
};

struct BeamShape {
    int8_t dx = 0, dy = 0;
    uint8_t attack = 9, direction = 0, reach = 100;
    std::vector<BeamPiece> list1 = {}, list2 = {};
    int8_t count1 = -1, count2 = -1;  // -1: the list's size

    uint32_t place(uint32_t at) const {
        std::vector<uint8_t> b(16, 0);
        const auto word = [&](size_t i, uint16_t v) {
            b[i] = static_cast<uint8_t>(v >> 8);
            b[i + 1] = static_cast<uint8_t>(v);
        };
        b[0] = static_cast<uint8_t>(dx);
        b[1] = static_cast<uint8_t>(dy);
        word(2, 16);
        word(4, static_cast<uint16_t>(16 + 8 * list1.size()));
        b[6] = static_cast<uint8_t>(count1 >= 0 ? count1 : static_cast<int8_t>(list1.size()));
        b[7] = static_cast<uint8_t>(count2 >= 0 ? count2 : static_cast<int8_t>(list2.size()));
        b[9] = attack;
        b[12] = direction;
        b[13] = reach;
        for (const auto* list : {&list1, &list2})
            for (const BeamPiece& p : *list) {
                const size_t i = b.size();
                b.resize(i + 8);
                word(i, static_cast<uint16_t>(p.dx));
                word(i + 2, static_cast<uint16_t>(p.dy));
                b[i + 4] = p.group;
                b[i + 5] = p.size;
                word(i + 6, p.tile);
            }
        put_bytes(at, b);
        return at;
    }
};

// A beam set whose power levels 0, 1, 2 are the shapes at these places
// (signed word offsets from the set).
inline void put_beam_set(uint32_t set, uint32_t s0, uint32_t s1, uint32_t s2) {
    std::vector<uint8_t> b;
    for (uint32_t s : {s0, s1, s2}) {
        const auto offset = static_cast<uint16_t>(s - set);
        b.insert(b.end(), {static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)});
    }
    put_bytes(set, b);
}

}  // namespace zt
