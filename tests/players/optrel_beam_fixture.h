// Beam shapes for Optrel's tests: beam sets at their cartridge places whose
// three power levels point to shapes the test lays out (origin, attack
// code, measuring direction and reach, two piece lists), and the beam art
// tables at their places.
#pragma once

#include <cstdint>

#include "tests/players/tessan_optrel_fixture.h"
#include "tests/support/beam_shapes.h"

namespace obt {

using namespace tof;

inline constexpr uint32_t kAllSets[] = {kRomBeamLevel,    kRomBeamUp,       kRomBeamUpSide,    kRomBeamDown,
                                        kRomBeamDownB,    kRomBeamCrouch,   kRomBeamAirLevel,  kRomBeamAirUp,
                                        kRomBeamAirDown,  kRomBeamAirUpSide, kRomBeamAirDownSide};
// Where the tests' shapes go (ROM), 256 bytes each.
inline constexpr uint32_t kShapes = 0x1E5000;

using zt::BeamPiece;
using zt::BeamShape;
using zt::put_beam_set;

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
        for (uint32_t set : kAllSets) put_beam_set(set, shape(0), shape(1), shape(2));
        install();
        open_frame();
    }
    static uint32_t shape(uint32_t n) { return kShapes + 0x100 * n; }
    uint8_t* optrel(bool air = false, int n = 1) { return character(n, kRomOptrelClass, air); }
    static bool has_beam(const uint8_t* p) { return u32(p + kBeamArtTable) != 0; }
};

}  // namespace obt
