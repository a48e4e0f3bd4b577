// Beam shapes for Optrel's tests: beam sets at their cartridge places whose
// three power levels point to shapes the test lays out (origin, attack
// code, measuring direction and reach, two piece lists), and the beam art
// tables at their places.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/players/tessan_optrel_fixture.h"

namespace obt {

using namespace tof;

inline constexpr uint32_t kAllSets[] = {kRomBeamLevel,    kRomBeamUp,       kRomBeamUpSide,    kRomBeamDown,
                                        kRomBeamDownB,    kRomBeamCrouch,   kRomBeamAirLevel,  kRomBeamAirUp,
                                        kRomBeamAirDown,  kRomBeamAirUpSide, kRomBeamAirDownSide};
// Where the tests' shapes go (ROM), 256 bytes each.
inline constexpr uint32_t kShapes = 0x1E5000;

struct BeamPiece {
    int16_t dx, dy;
    uint8_t group, size;
    uint16_t tile;
};
struct BeamShape {
    int8_t dx = 0, dy = 0;
    uint8_t attack = 9, direction = 0, reach = 100;
    std::vector<BeamPiece> list1 = {}, list2 = {};
    int8_t count1 = -1, count2 = -1;  // -1: the list's size

    uint32_t place(uint32_t at) const {
        std::vector<uint8_t> b(16, 0);
        const auto word = [&](uint32_t i, uint16_t v) {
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
                word(static_cast<uint32_t>(i), static_cast<uint16_t>(p.dx));
                word(static_cast<uint32_t>(i + 2), static_cast<uint16_t>(p.dy));
                b[i + 4] = p.group;
                b[i + 5] = p.size;
                word(static_cast<uint32_t>(i + 6), p.tile);
            }
        et::rom_put(at, b);
        return at;
    }
};

// A beam set whose power levels 0, 1, 2 are the shapes at these places.
inline void put_set(uint32_t set, uint32_t s0, uint32_t s1, uint32_t s2) {
    et::rom_put_words(set, {static_cast<uint16_t>(s0 - set), static_cast<uint16_t>(s1 - set),
                            static_cast<uint16_t>(s2 - set)});
}

class BeamTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        zt::FrameTable art(24);
        for (int f = 0; f < 3; ++f) art.frame({.pieces = {{.size = 0x5}}});
        for (uint32_t table : {kRomBeamArtUpright, kRomBeamArtDiagonal, kRomBeamArtLevel}) art.place(table);
        // Every set: power levels 0-2 are shapes 0-2, one piece each.
        for (uint32_t level = 0; level < 3; ++level)
            BeamShape{.attack = static_cast<uint8_t>(20 + level), .list1 = {{0, 0, 0, 0, 0}}}.place(shape(level));
        for (uint32_t set : kAllSets) put_set(set, shape(0), shape(1), shape(2));
        install();
        open_frame();
    }
    static uint32_t shape(uint32_t n) { return kShapes + 0x100 * n; }
    uint8_t* optrel(bool air = false, int n = 1) { return character(n, kRomOptrelClass, air); }
    static bool has_beam(const uint8_t* p) { return u32(p + kBeamArtTable) != 0; }
};

}  // namespace obt
