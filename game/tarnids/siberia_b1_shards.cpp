// Siberia B1's breakable blocks and their shards.  Blocks of the background
// map (the stage's solid map) crack in two stages and then break when the
// engine's tile-hook test reports them; a break clears the whole vertical
// run of like blocks, throws up to four shards per block, lets go of every
// object riding the block's segment and removes it.  The shards are a pool
// of the stage's own: records in one heap block, moved, bounced on a floor
// line, animated and drawn straight into the sprite list by an engine
// timer, never entered in the object table.
//
// Every shard is made from twelve draws of the game's one random generator
// in a fixed order, and each animation step of a shard draws one more: a
// miscount would shift every later random number of the game.
#include <algorithm>

#include "game/enemies/direct_sprite.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/segments.h"
#include "game/kit/sprite_defs.h"
#include "game/kit/segment_search.h"
#include "game/tarnids/siberia_b1_data.h"
#include "game/tarnids/siberia_b1_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace siberia;

namespace {

uint8_t* shard(int32_t index) { return zn::load_ptr(kSiberiaShardPool) + kShardBytes * static_cast<uint32_t>(index); }

int32_t shard_count() { return s16(kSiberiaShardCount); }

// A random number's low bits (Rand_Next gives 0-4095).
int32_t random_bits(uint32_t mask) { return static_cast<int32_t>(Rand_Next() & mask); }
// The difference of two draws, each masked: a spread around 0.
int32_t random_spread(uint32_t mask) {
    const int32_t first = random_bits(mask);
    return first - random_bits(mask);
}

// The move of one step: the speeds added to the position, gravity to the
// y speed.
void move_step(uint8_t* s) {
    zn::add32(s + kShardX, s + kShardSpeedX);
    zn::add32(s + kShardY, s + kShardSpeedY);
    zn::add16(s + kShardSpeedY, s + kShardGravity);
}

// A shard below the floor line is mirrored above it and thrown back up at
// about half its speed, twice as fast across; the bounce moves it three
// art images on.  The line is compared with y taken unsigned, as the
// cartridge does: a shard above the level's top (a negative y) counts as
// below the floor.  Returns whether it bounced.
bool bounce(uint8_t* s, uint16_t py) {
    const int16_t floor = s16(kSiberiaFloorLine);
    if (py <= static_cast<uint16_t>(floor)) return false;
    const auto mirrored = static_cast<int16_t>(m68k::sub16(2 * floor, py));
    put32(s + kShardY, int32_t{mirrored} * 256);
    const int16_t vy = s16(s + kShardSpeedY);
    put16(s + kShardSpeedY, (vy >> 1) - vy);
    put16(s + kShardSpeedX, 2 * s16(s + kShardSpeedX));
    put8(s + kShardStage, s8(s + kShardStage) + kShardBounceStages);
    return true;
}

// The art image advances when its delay runs out (0 or below before this
// update's count), every 4 to 7 updates.
void animate(uint8_t* s) {
    const int8_t delay = s8(s + kShardDelay);
    put8(s + kShardDelay, delay - 1);
    if (delay > 0) return;
    const uint8_t frame = u8(s + kShardFrame) + 1;
    put8(s + kShardFrame, frame == kShardFrames ? 0 : frame);
    put8(s + kShardDelay, 4 + random_bits(3));
}

// One 2 x 2-cell sprite at the shard's screen place, in front of the
// tiles, mirrored while bit 3 of its flip counter is set; its image is the
// frame plus the bounce stage.  A full sprite list drops it.
void draw(const uint8_t* s, uint16_t sx, uint16_t sy) {
    const uint8_t* art = sprite_def(u16(kSiberiaShardArt));
    uint16_t attribute = kShardPriority;
    if (u8(s + kShardFlip) & kShardMirrorBit) attribute += kShardMirror;
    attribute += u16(art + kRecTile);
    attribute += static_cast<uint16_t>((u8(s + kShardFrame) + s8(s + kShardStage)) * kShardTilesPerImage);
    direct_sprite(static_cast<uint16_t>(sy + kScreenOffset), kShardSpriteSize, attribute,
                  static_cast<uint16_t>(sx + kScreenOffset));
}

// --- The blocks ---------------------------------------------------------------------------------

uint16_t bg_entry(int16_t column, int16_t row) { return map_entry(zn::load_ptr(g_BgBlockMap), kBgSet, column, row); }

// One block of the run: on a break its shards fly and it loses its
// priority and tile-hook class (it breaks no more); then the new id.
void change_block(int16_t column, int16_t row, uint16_t id, bool breaks) {
    if (breaks) {
        SiberiaB1_SpawnShards(static_cast<int16_t>(column * kBlockPixels + kBlockPixels / 2),
                              static_cast<int16_t>(row * kBlockPixels + kBlockPixels / 2));
        zn::and16(map_entry_place(kBgSet, column, row), static_cast<uint16_t>(~(kBlockPriority | kBlockHookClass)));
    }
    Map_SetBgBlock(column, row, id, breaks ? 0 : 1);
}

}  // namespace

// --- The set-up and the pool -----------------------------------------------------------------------

// The crack hook on tile-hook class 2 of the background map, which the
// hook test and the collisions use; the pool on the heap and its timer,
// which runs every level frame.  Without a free timer the pool never runs,
// and then it makes no shards either (SiberiaB1_AllocShard).
void SiberiaB1_InstallTileHooks_body() {
    for (uint32_t i = 0; i < kTileHookCount; ++i) put32(g_TileHooks + 4 * i, 0);
    zn::store_fn32(g_TileHooks + 4 * kCrackHookClass, SiberiaB1_CrackBlockHook);
    put8(g_TileHooksOn, 1);
    put8(g_SolidMapIsBg, 1);
    SiberiaB1_InitShards(Heap_Alloc(kShardCapacity * kShardBytes, kRomShardPoolTag));
    zn::RoutineCell update = routine_cell(SiberiaB1_UpdateShards);
    uint8_t* timer = Timer_Add(&update, 0, nullptr, 1);
    zn::store_addr32(kSiberiaShardTimer, timer);
    Timer_Start(timer);
}

void SiberiaB1_InitShards_body(uint8_t* pool) {
    put16(kSiberiaShardCount, 0);
    zn::store_addr32(kSiberiaShardPool, pool);
    for (int32_t i = 0; i < kShardCapacity; ++i) {
        uint8_t* s = shard(i);
        for (uint32_t field : {kShardX, kShardY, kShardFrame}) put32(s + field, 0);
        for (uint32_t field : {kShardSpeedX, kShardSpeedY, kShardSide, kShardGravity}) put16(s + field, 0);
    }
}

// The next record behind the live ones, or none when all 48 live.  A pool
// whose timer could not be had gives none: its shards would never move,
// never be drawn and never leave.
uint8_t* SiberiaB1_AllocShard_body() {
    if (u32(kSiberiaShardTimer) == 0) return nullptr;
    const int32_t count = shard_count();
    if (count >= kShardCapacity) return nullptr;
    put16(kSiberiaShardCount, count + 1);
    return shard(count);
}

// The last live record moves into the removed one's place.
void SiberiaB1_FreeShard_body(uint8_t* record) {
    if (shard_count() == 0) return;
    put16(kSiberiaShardCount, shard_count() - 1);
    Sys_CopyBytes(record, shard(shard_count()), kShardBytes);
}

// Up to four shards within 4 pixels of (x, y), each from twelve random
// draws in this order: the x and y spread, the x and y speeds (below 2
// pixels a step either way), the bounce stage, the frame, the delay and the
// flip counter.
void SiberiaB1_SpawnShards_body(int16_t x, int16_t y) {
    for (uint32_t n = 0; n < kShardsPerBlock; ++n) {
        uint8_t* s = SiberiaB1_AllocShard();
        if (!s) return;
        const int32_t sx = int32_t{x} * 256 + random_spread(0x3FF);
        const int32_t sy = int32_t{y} * 256 + random_spread(0x3FF);
        put32(s + kShardX, sx);
        put32(s + kShardY, sy);
        const int32_t vx = random_spread(0x1FF);
        const int32_t vy = random_spread(0x1FF);
        put16(s + kShardSpeedX, vx);
        put16(s + kShardSpeedY, vy);
        put16(s + kShardSide, vx < 1 ? -kShardSideStep : kShardSideStep);
        put16(s + kShardGravity, kShardGravityStart);
        put8(s + kShardStage, (Rand_Next() & 1) ? 0 : kShardBounceStages);
        put8(s + kShardFrame, random_bits(1));
        put8(s + kShardDelay, random_bits(3));
        put8(s + kShardFlip, random_bits(0x3F));
    }
}

// Every level frame (twice the moves in the two-player half-rate frames).
// A shard is removed after the bounce that takes its stage past 9 or
// leaves it slower than 48 in y; the last record then takes its place and
// is handled in the same pass.  Shards off the picture keep moving and
// animating but draw nothing.
void SiberiaB1_UpdateShards_body() {
    for (int32_t i = 0; i < shard_count();) {
        uint8_t* s = shard(i);
        move_step(s);
        if (u8(g_TwoPlayerStep)) move_step(s);
        const auto py = static_cast<uint16_t>(u32(s + kShardY) >> 8);
        if (bounce(s, py)) {
            const int16_t vy = s16(s + kShardSpeedY);
            if (s8(s + kShardStage) > kShardLastStage || (vy < 0 ? -vy : vy) < kShardSlowest) {
                SiberiaB1_FreeShard(s);
                continue;
            }
        }
        animate(s);
        put8(s + kShardFlip, u8(s + kShardFlip) + 1);
        const uint16_t py_now = static_cast<uint16_t>(u32(s + kShardY) >> 8);
        const auto sx = m68k::sub16(u32(s + kShardX) >> 8, u16(g_CameraX));
        const auto sy = m68k::sub16(m68k::sub16(py_now, kShardDrawRaise), u16(g_CameraY));
        if (sx < kShardOffscreenX && sy < kShardOffscreenY) draw(s, sx, sy);
        ++i;
    }
}

// The tile hook of class 2: the hit block goes 110 -> 111 -> 112 -> broken,
// with the whole run of like blocks above and below it.  A break takes the
// shards' floor line from the segment below the block (kept from an
// earlier break, or from an earlier scene, when there is none), and frees
// the block's own segment.  The walks stop at the map's top and bottom
// rows.  Any other block is left alone.
uint16_t SiberiaB1_CrackBlockHook_body(int16_t column, int16_t row) {
    const uint16_t id = bg_entry(column, row) & kBlockId;
    uint16_t next_id;
    switch (id) {
    case kBlockWhole:
        next_id = kBlockCracked;
        break;
    case kBlockCracked:
        next_id = kBlockCrackedTwice;
        break;
    case kBlockCrackedTwice:
        next_id = 0;
        break;
    default:
        return 0;
    }
    const bool breaks = next_id == 0;
    const auto centre = [](int16_t block) { return static_cast<int16_t>(block * kBlockPixels + kBlockPixels / 2); };
    if (breaks) {
        const uint8_t* below = Seg_FindBelow(centre(column), centre(row), kAnyLayer);
        if (below) put16(kSiberiaFloorLine, std::min(s16(below + kSegY1), s16(below + kSegY2)));
    }
    const int16_t rows = s16(kBgSet.height);
    for (int16_t r = static_cast<int16_t>(row - 1); r >= 0 && (bg_entry(column, r) & kBlockId) == id; --r)
        change_block(column, r, next_id, breaks);
    for (int16_t r = row; r < rows && (bg_entry(column, r) & kBlockId) == id; ++r)
        change_block(column, r, next_id, breaks);
    if (breaks) {
        uint8_t* segment = Seg_FindInBlock(kBreakSegType, column, row);
        if (segment) {
            detach_riders(segment);
            Seg_Remove(segment);
        }
        sound(kBreakSong);
    } else {
        sound(kCrackSong);
    }
    return 0;
}
