// The perimeter door's cartridge places, record and block numbers (see
// perimeter_door_routines.h).
#pragma once

#include <cstdint>

namespace thornwild {

inline constexpr uint32_t kRomPerimeterDoorClass = 0x0AC3B2;
inline constexpr uint32_t kDoorBytes = 146;
// Class-specific fields.
inline constexpr uint32_t kDoorFloorLayer = 140;  // word: layer of the floor laid under the area
inline constexpr uint32_t kDoorTopRow = 142;      // word (signed): first map row of the 3 x 3 area
inline constexpr uint32_t kDoorLeftCol = 144;     // word (signed): first map column
// The placement words.
inline constexpr uint32_t kPlaceDoorX = 2, kPlaceDoorY = 4, kPlaceDoorLayer = 6;

inline constexpr uint16_t kDoorKind = 0x5083;
inline constexpr int16_t kDoorTouchPause = 10;    // the door's and a hurt player's cooldown after a hit
inline constexpr int16_t kDoorBlocksToBreak = 9;
inline constexpr int16_t kDoorHitsToOpen = 11;
inline constexpr uint8_t kDoorHitSound = 56;
inline constexpr uint16_t kDoorFloorType = 3;
inline constexpr uint16_t kDoorHookBits = 0x1800; // tile-hook class 3
inline constexpr int16_t kDoorOpenStep = 10;      // frames between the opening stages
inline constexpr int16_t kDoorExitTimer = 10;
inline constexpr int32_t kDoorReach = 16;         // a player this close to the door's foot is at it
inline constexpr int32_t kDoorFootBelow = 48;     // the foot: this far below the door's position

// The broken block of each place in the area, [row][column], A2 and the
// other stage.
inline constexpr uint16_t kDoorBrokenA2[3][3] = {{56, 57, 58}, {62, 63, 64}, {69, 70, 71}};
inline constexpr uint16_t kDoorBrokenOther[3][3] = {{58, 59, 60}, {65, 66, 67}, {72, 73, 74}};

// The opening: the stage is chosen by the top-left block now shown; each
// stage writes the nine blocks [column][row] (0 an empty block).
struct DoorOpening {
    uint16_t now;
    uint16_t blocks[3][3];
};
inline constexpr DoorOpening kDoorOpeningA2[4] = {
    {56, {{99, 109, 118}, {100, 110, 119}, {101, 111, 120}}},
    {99, {{102, 112, 121}, {103, 0, 0}, {104, 113, 122}}},
    {102, {{105, 114, 123}, {103, 0, 0}, {106, 115, 124}}},
    {105, {{107, 116, 125}, {103, 0, 0}, {108, 117, 126}}},
};
inline constexpr DoorOpening kDoorOpeningOther[4] = {
    {58, {{102, 112, 121}, {103, 113, 122}, {104, 114, 123}}},
    {102, {{105, 115, 124}, {106, 0, 0}, {107, 116, 125}}},
    {105, {{108, 117, 126}, {106, 0, 0}, {109, 118, 127}}},
    {108, {{110, 119, 128}, {106, 0, 0}, {111, 120, 129}}},
};

}  // namespace thornwild
