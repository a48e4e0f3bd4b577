// The boulder rain of the Umbrasi B2 climb and the pool of rubble sprites
// of its breakable blocks.  While the players climb toward the boss,
// boulders fall from above the view at intervals from a cartridge list,
// aimed at a player's x led by his speed, as long as every player in play
// is far enough below the boss.  The rubble has its own motion, one bounce
// and is written straight into the hardware sprite list.
#include <vector>

#include "extensions/players34.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/engine_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "game/umbrasi/boulder_data.h"
#include "game/umbrasi/boulder_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "runner/options/options.h"
#include "runtime/mem_helpers.h"

using namespace boulder;
using namespace kit;

namespace {

uint8_t* debris_at(uint32_t i) { return zn::load_ptr(g_BoulderDebrisPool) + kDebrisBytes * i; }
uint16_t debris_count() { return zn::load16(g_BoulderDebrisCount); }

void step_debris(uint8_t* e) {
    put32(e + kDebrisX, s32(e + kDebrisX) + s16(e + kDebrisSpeedX));
    put32(e + kDebrisY, s32(e + kDebrisY) + s16(e + kDebrisSpeedY));
    put16(e + kDebrisSpeedX, s16(e + kDebrisSpeedX) + s16(e + kDebrisDrag));
    put16(e + kDebrisSpeedY, s16(e + kDebrisSpeedY) + s16(e + kDebrisGravity));
}

// The rain's target among the players in play, or none when one of them is
// still too high (above T).  The x is the target's x led by 15 steps of
// its speed.
bool rain_target(int32_t t, int32_t& x) {
    const uint16_t index = zn::load16(kRainIndex);
    if (opt_players > 2 && P34_FirstInPlay()) {
        std::vector<uint8_t*> in_play;
        for (int n = 1; n <= opt_players; ++n)
            if (uint8_t* p = P34_PlayerRecord(n); obj_in_play(p)) in_play.push_back(p);
        for (const uint8_t* p : in_play)
            if (s32(p + kObjY) < t) return false;
        const uint32_t n = in_play.size();
        const uint8_t* p = in_play[n - 1 - index % n];
        x = s32(p + kObjX) + kRainLead * s16(p + kObjSpeedX);
        return true;
    }
    uint8_t* p1 = g_Player1.host();
    uint8_t* p2 = g_Player2.host();
    const bool in1 = obj_in_play(p1), in2 = obj_in_play(p2);
    const uint8_t* p = nullptr;
    if (in1 && in2) {
        if (std::min(s32(p1 + kObjY), s32(p2 + kObjY)) < t) return false;
        p = (index & 1) ? p1 : p2;
    } else if (in1 || in2) {
        p = in1 ? p1 : p2;
        if (s32(p + kObjY) < t) return false;
    }
    // With neither player in play the cartridge aims at x = T itself, the
    // threshold taken as a position; kept as it is.
    x = p ? s32(p + kObjX) + kRainLead * s16(p + kObjSpeedX) : t;
    return true;
}

}  // namespace

// --- The rain --------------------------------------------------------------------------------------

// One frame of the rain, with the boss's y.  A refused boulder leaves the
// delay at 0 or below, so the rain resumes on the first frame the players
// are low enough.
void Boulder_Rain_body(int32_t y) {
    if (s16(kRainDelay) > 0) {
        put16(kRainDelay, s16(kRainDelay) - frame_steps());
        return;
    }
    const int32_t t = y + kRainBelow;
    const int32_t top = s16(g_CameraY) - kRainAbove;
    int32_t x = 0;
    if (!rain_target(t, x)) return;
    // The placement record on the game stack has only its kind word
    // written; the rest is what work RAM holds there.
    StackRecord record(kRainRecordBytes);
    zn::store16(record.host() + kPlacementKind, 0);
    spawn_object(kRomBoulderClass, x, top * 256, record.address());
    UmbrasiB2_ListStep(zn::host(umbrasi::kRomB2RainDelays), kRainIndex.host(), kRainDelay.host());
}

// --- The debris pool -------------------------------------------------------------------------------

uint8_t* Boulder_DebrisAlloc_body() {
    if (debris_count() > kDebrisEntries - 1) return nullptr;
    uint8_t* e = debris_at(debris_count());
    zn::store16(g_BoulderDebrisCount, debris_count() + 1u);
    return e;
}

// The last live entry moves into the removed one's place, so the live
// entries stay packed at the front.
void Boulder_DebrisFree_body(uint8_t* entry) {
    if (debris_count() == 0) return;
    Sys_CopyBytes(entry, debris_at(debris_count() - 1u), kDebrisBytes);
    zn::store16(g_BoulderDebrisCount, debris_count() - 1u);
}

void Boulder_UpdateDebris_body() {
    if (s16(g_BoulderDebrisCount) < 1) return;
    const int32_t cx = s16(g_CameraX), cy = s16(g_CameraY);
    const uint16_t base = sprite_def_tile(zn::load16(g_BoulderDebrisSprDef));
    // A removed entry takes the last one's place; the moved entry is not
    // visited again in this pass (the index moves on).
    for (uint32_t i = 0; i < debris_count(); ++i) {
        uint8_t* e = debris_at(i);
        step_debris(e);
        if (zn::load8(g_TwoPlayerStep)) step_debris(e);
        const bool large = zn::load8(e + kDebrisSize) != 0;
        const int32_t sy = (s32(e + kDebrisY) >> 8) - cy;
        if (sy > s16(e + kDebrisLine)) {
            put32(e + kDebrisY, ((s16(e + kDebrisLine) + cy) << 8) - s16(e + kDebrisSpeedY));
            put16(e + kDebrisSpeedY,
                  (Rand_Next() & 255) + (large ? kLargeBounce : kSmallBounce) - s16(e + kDebrisSpeedY));
            put16(e + kDebrisLine, kNoBounceLine);
        }
        const int16_t drag = s16(e + kDebrisDrag), vx = s16(e + kDebrisSpeedX);
        if ((drag < 0 && vx < 0) || (drag > 0 && vx > 0)) {
            zn::store16(e + kDebrisSpeedX, 0);
            zn::store16(e + kDebrisDrag, 0);
        }
        const int32_t sx = (s32(e + kDebrisX) >> 8) - cx;
        if (static_cast<uint16_t>(sx - kCullLeft) > kCullSpan || sy > kCullBelow) {
            Boulder_DebrisFree(e);
            continue;
        }
        const uint8_t a = zn::load8(e + kDebrisAnim);
        zn::store8(e + kDebrisAnim, static_cast<uint8_t>(a + 1));
        const uint16_t tile = large ? static_cast<uint16_t>(base + kLargeTileStart + (a & 3) * 4)
                                    : static_cast<uint16_t>(base + (a & 7));
        direct_sprite(static_cast<uint16_t>(sy + kSpriteScreen), large ? kLargeSize : kSmallSize,
                      static_cast<uint16_t>(tile | kDebrisAttr), static_cast<uint16_t>(sx + kSpriteScreen));
    }
}

// Rubble of a broken block at (x, y) in world pixels: two small pieces,
// then three large ones, as many as the pool takes.  The random terms are
// drawn in the order written, the first added and the second taken away.
void Boulder_DebrisBurst_body(int16_t x, int16_t y, int16_t line) {
    const auto fill = [&](uint8_t* e, bool large) {
        int32_t v = (int32_t{x} << 8) + (Rand_Next() & 255);
        put32(e + kDebrisX, v - (Rand_Next() & 255));
        v = (int32_t{y} << 8) + (Rand_Next() & 127);
        put32(e + kDebrisY, v - (Rand_Next() & 255));
        const uint16_t mask = large ? 1023 : 2047;
        int32_t s = Rand_Next() & mask;
        put16(e + kDebrisSpeedX, s - (Rand_Next() & mask));
        s = Rand_Next() & 255;
        put16(e + kDebrisSpeedY, s - (Rand_Next() & 511));
        put16(e + kDebrisDrag, s16(e + kDebrisSpeedX) > 0 ? -1 : 1);
        put16(e + kDebrisGravity, kDebrisFall);
        zn::store8(e + kDebrisAnim, static_cast<uint8_t>(Rand_Next() & (large ? 3 : 7)));
        zn::store8(e + kDebrisSize, large ? 1 : 0);
        put16(e + kDebrisLine, line - (large ? kLargeLineRise : kSmallLineRise));
    };
    for (int i = 0; i < kSmallPieces; ++i) {
        uint8_t* e = Boulder_DebrisAlloc();
        if (!e) break;
        fill(e, false);
    }
    for (int i = 0; i < kLargePieces; ++i) {
        uint8_t* e = Boulder_DebrisAlloc();
        if (!e) break;
        fill(e, true);
    }
}
