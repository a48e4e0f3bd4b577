// The rubble of the walls the Ferrox boss breaks: up to 32 pieces thrown up
// and sideways from the broken blocks, falling back under their own
// gravity, bouncing once on a floor line and vanishing when they leave the
// view.  They are 22-byte records in the boss class's data block, filled by
// the burst and flown by an engine timer that draws them itself, every
// other frame.  Each burst refills the pieces from the first.
#include "game/enemies/direct_sprite.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/halcyra/ferrox_boss_routines.h"
#include "game/halcyra/halcyra_a4_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/sprite_defs.h"
#include "runtime/m68k_ops.h"

using namespace halcyra;
using namespace kit;

namespace {

uint8_t* storage() {
    return zn::load_ptr(zn::load_ptr(g_ClassData) + 4u * zn::load16(g_FerroxRubbleClass));
}

int32_t rand_word() { return Rand_Next(); }

// A piece's ten random numbers, in the order the burst draws them.
void fill_piece(uint8_t* p, uint32_t i, int32_t cx, int32_t cy, bool leftward, int16_t floor) {
    int32_t vx = (rand_word() & 0x3FF);
    vx = vx - (rand_word() & 0xFF) + 512;
    int32_t ax = rand_word() & 3;
    put16(p + kRpSpeedX, leftward ? -vx : vx);
    put8(p + kRpAccelX, leftward ? -ax : ax);
    int32_t dx = rand_word() & 15;
    dx -= rand_word() & 31;
    put32(p + kRpX, cx + (dx << 8));
    int32_t vy = rand_word() & 0x3F;
    vy = vy - (rand_word() & 0x7F) - 544;
    put16(p + kRpSpeedY, vy);
    put8(p + kRpAccelY, (rand_word() & 15) + 32);
    int32_t dy = rand_word() & 15;
    dy -= rand_word() & 31;
    put32(p + kRpY, cy + (dy << 8));
    const RubbleKind& kind = kRubbleKinds[i & 3];
    zn::store8(p + kRpSet, kind.set);
    zn::store8(p + kRpPeriod, kind.period);
    zn::store8(p + kRpCount, kind.period);
    put16(p + kRpFloor, floor - kind.allowance);
    zn::store8(p + kRpFrame, i & 1);
    zn::store16(p + kRpAlive, 1);
}

// One step of a piece's flight and animation.
void fly(uint8_t* p) {
    put32(p + kRpX, s32(p + kRpX) + s16(p + kRpSpeedX));
    put32(p + kRpY, s32(p + kRpY) + s16(p + kRpSpeedY));
    put16(p + kRpSpeedX, s16(p + kRpSpeedX) + s8(p + kRpAccelX));
    put16(p + kRpSpeedY, s16(p + kRpSpeedY) + u8(p + kRpAccelY));
    zn::store8(p + kRpCount, zn::load8(p + kRpCount) - 1u);
    if (zn::load8(p + kRpCount) == 0) {
        zn::copy8(p + kRpCount, p + kRpPeriod);
        zn::store8(p + kRpFrame, zn::load8(p + kRpFrame) >= 2 ? 0 : zn::load8(p + kRpFrame) + 1u);
    }
}

// Past its floor line the piece bounces once at half its speed.
void bounce(uint8_t* p) {
    if ((s32(p + kRpY) >> 8) <= s16(p + kRpFloor)) return;
    put32(p + kRpY, (s16(p + kRpFloor) << 8) - s16(p + kRpSpeedY));
    put16(p + kRpSpeedY, -(s16(p + kRpSpeedY) >> 1));
    put16(p + kRpFloor, kNoFloor);
}

void draw(const uint8_t* p, int16_t sx, int16_t sy, uint16_t attr) {
    const uint8_t* e = zn::host(kRomRubbleFrames + 2u * (zn::load8(p + kRpSet) + zn::load8(p + kRpFrame)));
    direct_sprite(static_cast<uint16_t>(sy + kSpriteOffset), zn::load8(e + 1),
                  static_cast<uint16_t>(attr + zn::load8(e)), static_cast<uint16_t>(sx + kSpriteOffset));
}

}  // namespace

// With no free timer nothing happens at all: no block, no piece, no sound.
// Rows past the point where the storage filled keep their blocks.
void FerroxBoss_RubbleBurst_body(int16_t column, int16_t first, int16_t last, uint16_t per_row, uint8_t leftward,
                                 int16_t floor, uint16_t block) {
    uint8_t* const pieces = storage();
    uint8_t* const end = pieces + kRubblePieces * kRubbleBytes;
    zn::RoutineCell step = routine_cell(zn::fn_value(FerroxBoss_RubbleStep));
    uint8_t* timer = Timer_Add(&step, 0, pieces, 1);
    if (!timer) return;
    Timer_Start(timer);
    const int32_t cx = (column << 13) + 0x1000;
    int32_t cy = (first << 13) + 0x1000;
    uint8_t* p = pieces;
    for (int16_t row = first; row <= last && p < end; ++row) {
        Map_SetFgBlock(column, row, block, 0);
        for (uint32_t i = 0; i < per_row && p < end; ++i, p += kRubbleBytes)
            fill_piece(p, i, cx, cy, leftward != 0, floor);
        cy += 32 << 8;
    }
    for (; p < end; p += kRubbleBytes) zn::store16(p + kRpAlive, 0);
    sound(kSongRubble);
}

// Pieces below the view or off its 320-pixel sides die (above it they live
// on); the timer goes on the first pass that finds none visible.
void FerroxBoss_RubbleStep_body(uint8_t* pieces, uint8_t* timer) {
    const uint16_t attr = static_cast<uint16_t>(sprite_def_tile(zn::load16(g_FerroxBossSprDef)) | kHighPriority);
    const int steps = frame_steps();
    const bool shown = !zn::load8(g_TwoPlayerStep) && (zn::load32(g_FrameCounter) & 1u);
    bool visible = false;
    for (uint32_t n = 0; n < kRubblePieces; ++n) {
        uint8_t* p = pieces + kRubbleBytes * n;
        if (!(zn::load16(p + kRpAlive) & 1u)) continue;
        for (int i = 0; i < steps; ++i) fly(p);
        bounce(p);
        const int16_t sx = static_cast<int16_t>((s32(p + kRpX) >> 8) - s16(g_CameraX));
        const int16_t sy = static_cast<int16_t>((s32(p + kRpY) >> 8) - s16(g_CameraY));
        if (sx < kRubbleLeftEdge || sx > kRubbleRightEdge || sy >= kRubbleBottom) {
            zn::store16(p + kRpAlive, 0);
            continue;
        }
        visible = true;
        if (shown) draw(p, sx, sy, attr);
    }
    if (!visible) Timer_Remove(timer);
}
