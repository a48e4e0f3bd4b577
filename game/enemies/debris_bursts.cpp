// The burst entries: how stage code and the classes of every world break an
// object.  Each entry reads what the debris needs from the live object
// (place, draw layer, byte +67, the front and draw-order flags, the flip in
// y), expires it through its class's slot +82 and then makes a debris
// cluster of one kind in the object's own slot, so that the debris is
// drawn where the object was.  The object is gone when the entry returns.
#include "game/enemies/debris_data.h"
#include "game/enemies/debris_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace debris;

namespace {

// What a burst takes from the object before it is expired.
struct Broken {
    int32_t x, y;              // pixels x 256
    uint8_t layer, spare;      // draw layer +66, byte +67 (handed on, not used)
    uint8_t front;             // the sprite-priority bit itself (4 or 0)
    uint8_t draw_flag;         // draw-order flag (1 or 0)
    bool flipped_y;

    explicit Broken(const uint8_t* obj)
        : x(static_cast<int32_t>(zn::load32(obj + kObjX))),
          y(static_cast<int32_t>(zn::load32(obj + kObjY))),
          layer(zn::load8(obj + kObjLayer)),
          spare(zn::load8(obj + kObjClassByte67)),
          front(zn::load8(obj + kObjSpriteFlags) & 0x04),
          draw_flag((zn::load16(obj + kObjKind) & kKindDrawKey) ? 1 : 0),
          flipped_y(zn::load8(obj + kObjSpriteFlags) & kFlagFlipY) {}

    // A pattern offset from the object's place, mirrored vertically for an
    // object flipped in y (never horizontally).
    int32_t piece_x(int32_t dx) const { return x + 256 * dx; }
    int32_t piece_y(int32_t dy) const { return flipped_y ? y - 256 * dy : y + 256 * dy; }
};

void expire(uint8_t* obj) { kit::call_slot(obj, kClassExpire); }

uint8_t* piece_ab(uint8_t* cluster, uint32_t n) { return cluster + kPiecesAB + kPieceABBytes * n; }

int32_t pattern_dx(const uint8_t* entry) { return zn::s16(entry + kPatternDx); }
int32_t pattern_dy(const uint8_t* entry) { return zn::s16(entry + kPatternDy); }

// The mend for a cluster made without a free engine timer: it would never
// be updated, so it would stay drawn and keep its slot for the rest of the
// level.  It ends as soon as its entry has set it up (its sound has been
// heard).
void end_if_never_updated(uint8_t* cluster) {
    if (zn::load32(cluster + kClusterTimer) == 0) Debris_Finish(cluster);
}

}  // namespace

// Kind A from an offset pattern: the pattern word's low byte chooses the
// table (2 and 3 their own, anything else pattern 1); taken as signed and
// above 255, every piece leaves a pickup when it ends (bit 8 one with
// lifetime 0, else bit 9 one with lifetime 240).  Up to 10 pieces fly
// away from the object's place.
void Debris_BurstPattern_body(uint8_t* obj, uint16_t word) {
    const Broken broken(obj);
    const uint32_t which = word & 0xFF;
    const uint32_t table = which == 2 ? kRomPattern2 : which == 3 ? kRomPattern3 : kRomPattern1;
    expire(obj);
    Debris_CreateA(obj, broken.layer, broken.spare, broken.front, broken.draw_flag);
    const uint8_t* entry = zn::host(table);
    for (uint32_t n = 0; n < kPieceABCount && pattern_dx(entry) < kPatternEnd; ++n, entry += kPatternEntryBytes) {
        uint8_t* piece = piece_ab(obj, n);
        Debris_PlacePieceA(piece, broken.piece_x(pattern_dx(entry)), broken.piece_y(pattern_dy(entry)));
        if (static_cast<int16_t>(word) > 255) {
            if (word & kPatternDropsHealth)
                zn::store8(piece + kPieceState, kPieceDropsHealth);
            else if (word & kPatternDropsTimed)
                zn::store8(piece + kPieceState, kPieceDropsTimed);
        }
        Debris_AimPieceA(piece, broken.x, broken.y);
    }
    end_if_never_updated(obj);
}

void Debris_Burst1_body(uint8_t* obj) { Debris_BurstPattern(obj, 1); }

void Debris_Burst2_body(uint8_t* obj) { Debris_BurstPattern(obj, 2); }

// Kind B: all 10 pieces at the object's place, piece 0 the head with the
// motion given.
void Debris_BurstB_body(uint8_t* obj, int16_t vx, int16_t vy, int16_t ax, int16_t ay) {
    const Broken broken(obj);
    expire(obj);
    Debris_CreateB(obj, broken.layer, broken.spare, broken.front, broken.draw_flag);
    for (uint32_t n = 0; n < kPieceABCount; ++n) {
        Debris_PlacePieceB(piece_ab(obj, n), broken.x, broken.y);
        if (n == 0) Debris_SetHeadB(piece_ab(obj, 0), broken.x, broken.y, vx, vy, ax, ay);
    }
    end_if_never_updated(obj);
}

// A trail toward the middle of the first screen (160, 112 in the level):
// the head starts straight up or down at 8 pixels an update toward y 112
// and slows, and speeds sideways toward x 160.  Exactly on a line it takes
// the second choice (up, leftward).
void Debris_BurstToCentre_body(uint8_t* obj) {
    const int32_t x = static_cast<int32_t>(zn::load32(obj + kObjX)) >> 8;
    const int32_t y = static_cast<int32_t>(zn::load32(obj + kObjY)) >> 8;
    const bool above = y < kCentreY;
    const auto v = static_cast<int16_t>(above ? kToCentreSpeed : -kToCentreSpeed);
    const auto g = static_cast<int16_t>(above ? -kToCentreSlowing : kToCentreSlowing);
    const auto a = static_cast<int16_t>(x < kCentreX ? kToCentreSideways : -kToCentreSideways);
    Debris_BurstB(obj, 0, v, a, g);
}

// Kind C from pattern 1, at most 5 shards, no pickups.
void Debris_BurstC_body(uint8_t* obj) {
    const Broken broken(obj);
    expire(obj);
    Debris_CreateC(obj, broken.layer, broken.spare, broken.front, broken.draw_flag);
    const uint8_t* entry = zn::host(kRomPattern1);
    for (uint32_t n = 0; n < kPieceCMax && pattern_dx(entry) < kPatternEnd; ++n, entry += kPatternEntryBytes) {
        uint8_t* piece = obj + kPiecesC + kPieceCBytes * n;
        Debris_PlacePieceC(piece, broken.piece_x(pattern_dx(entry)), broken.piece_y(pattern_dy(entry)));
        Debris_AimPieceC(piece, broken.x, broken.y);
    }
    end_if_never_updated(obj);
}

namespace {

// Kind D: the script anchored (dx, dy) pixels from the object's place; the
// cluster's script places the pieces.
void burst_d(uint8_t* obj, uint32_t script, uint8_t hurts, int16_t dx, int16_t dy, uint16_t repeat) {
    const Broken broken(obj);
    expire(obj);
    Debris_CreateD(obj, broken.layer, broken.spare, broken.front, broken.draw_flag,
                   static_cast<int16_t>((broken.x >> 8) + dx), static_cast<int16_t>((broken.y >> 8) + dy), hurts,
                   script, repeat);
}

}  // namespace

// The script played once.
void Debris_BurstHurt_body(uint8_t* obj, uint32_t script, uint8_t hurts, int16_t dx, int16_t dy) {
    burst_d(obj, script, hurts, dx, dy, 0);
}

// With a repeat word: its low byte the repeats (negative: for ever), its
// high byte the pause before each repeat.
void Debris_BurstHurtEx_body(uint8_t* obj, uint32_t script, uint8_t hurts, int16_t dx, int16_t dy, uint16_t repeat) {
    burst_d(obj, script, hurts, dx, dy, repeat);
}
