// Collision segments for tests: level segment lists in the form the level
// data holds them (what Seg_LoadList reads), laid out with small builders
// for floors, slopes, walls, ceilings, blocks and linked chains, and a
// level's segments set up from them as the level loader does.
//
//   zt::SegmentList list;
//   list.floor(0, 100, 100, 50)                         // record 0, a slope
//       .wall(zt::kWallRight, 10, 0, 64)                // record 1
//       .chain(3, {{0, 200}, {100, 200}, {200, 150}});  // records 2 and 3, linked
//   zt::SegmentLevel{.first = list.place(0x230000)}.load();
//
// Positions in a list are record indexes for a level's first list (it is
// loaded from index 0) and positions within the list for a second one
// (the loader moves them up).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt {

inline constexpr uint8_t kWallRight = 1;  // pushes a box to the right; a down wall
inline constexpr uint8_t kWallLeft = 2;   // pushes a box to the left; an up wall
inline constexpr uint8_t kFloor = 3;
inline constexpr uint8_t kCeiling = 4;

// One record of a list.  Without links it is written in the 10-byte form
// (type bit 6).
struct SegmentSpec {
    uint8_t type = kFloor;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int8_t layer = 0;
    bool linked = false;
    uint8_t prev = 255, next = 255;
};

struct SegPoint {
    int16_t x, y;
};

class SegmentList {
public:
    SegmentList& add(const SegmentSpec& spec);
    SegmentList& segment(uint8_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int8_t layer = 0);
    SegmentList& floor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int8_t layer = 0);
    SegmentList& ceiling(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int8_t layer = 0);
    // A vertical wall at x from top to bottom.
    SegmentList& wall(uint8_t type, int16_t x, int16_t top, int16_t bottom, int8_t layer = 0);
    // A block (types 19 to 28): the rectangle from (left, top) to (right, bottom).
    SegmentList& block(uint8_t type, int16_t left, int16_t top, int16_t right, int16_t bottom, int8_t layer = 0);
    // Segments of one type through consecutive points, each linked to its
    // neighbours (the chain's ends to none).
    SegmentList& chain(uint8_t type, const std::vector<SegPoint>& points, int8_t layer = 0);

    size_t size() const { return specs_.size(); }
    // The records and the 0 byte that ends the list.
    std::vector<uint8_t> bytes() const;
    // Into the ROM image or game memory; returns the address.
    uint32_t place(uint32_t address) const;

private:
    std::vector<SegmentSpec> specs_;
};

// A level's segments as the level loader sets them up: the 37 type hooks
// cleared, the blocked hook, the grid's shifts and its size from the map's
// size in pixels, every record cleared, the lists loaded (a second one
// appended), and the default resolve routine.  The heap top must be set.
struct SegmentLevel {
    uint32_t first = 0, second = 0;  // list addresses, 0 = none
    int16_t shift_x = 7, shift_y = 7;
    int32_t width = 1024, height = 512;
    uint32_t blocked = 0;            // g_SegBlockedHook
    void load() const;
};

}  // namespace zt
