// The flux bomb: Ferrox's thrown charge (and the Ferrox boss's).  One bomb
// lives in g_FluxBombObj and draws through the shared sprite record
// g_FluxBombSpr.  A player's bomb flies on while its thrower holds A (at
// most 45 counts); armed, sixteen sparks rush in, the bomb flashes and
// bursts: every body of its target list within reach is hurt, the special
// map blocks around it are set off, and the sparks fly out.
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/players/ferrox_weapons.h"
#include "game/players/ferrox_weapons_routines.h"
#include "runtime/m68k_ops.h"

using namespace fxw;
using m68k::sx8;

namespace {

uint8_t* spark(uint8_t* bomb, uint32_t i) { return bomb + kBombSparks + kSparkBytes * i; }
bool spark_active(const uint8_t* s) { return zn::load16(s) & 1; }
uint8_t phase(const uint8_t* bomb) { return zn::load8(bomb + kBombPhase); }

// The two spark tiles into the last two tiles of the bomb's VRAM block.
void queue_spark_tiles() {
    const uint32_t end = (zn::load16(g_FluxBombSpr + kSprTile) + zn::load16(g_FluxBombSpr + kSprTileCount)) * 32u;
    Dma_Queue(kRomSparkTileA, static_cast<uint16_t>(end - 32), 32);
    Dma_Queue(kRomSparkTileB, static_cast<uint16_t>(end - 64), 32);
}

// The bomb's position on screen, whole pixels.
int32_t screen_x(const uint8_t* bomb) { return (s32(bomb + kObjX) >> 8) - static_cast<int16_t>(zn::load16(g_CameraX)); }
int32_t screen_y(const uint8_t* bomb) { return (s32(bomb + kObjY) >> 8) - static_cast<int16_t>(zn::load16(g_CameraY)); }

// A spark at (sx, sy) is drawn when it lies within the wide view's reach.
bool spark_visible(int32_t sx, int32_t sy) {
    return -(ws_left_extent() + 8) < sx && sx < ws_right_extent() + 320 && static_cast<uint16_t>(sy + 7) <= 230;
}
void spark_sprite(int32_t sx, int32_t sy, uint16_t tile) {
    direct_sprite(static_cast<uint16_t>(sy + 128), 0, tile | kSparkAttribute, static_cast<uint16_t>(sx + 128));
}
uint16_t last_spark_tile() {
    return zn::load16(g_FluxBombSpr + kSprTile) + zn::load16(g_FluxBombSpr + kSprTileCount) - 1;
}

// The sparks moving in a burst step: all 16 unless the counter is below 16.
uint32_t burst_sparks(const uint8_t* bomb) {
    const uint8_t n = zn::load8(bomb + kBombBurst);
    return n >= kSparkCount ? kSparkCount : n;
}

// Armed: the gathering starts.
uint16_t arm(uint8_t* bomb) {
    zn::or16(bomb + kObjKind, kBombArmed);
    Obj_SetAnim(bomb, zn::host(kRomBombGathering));
    FluxBomb_StartGather(bomb);
    return next_state(bomb, FluxBomb_Gather);
}

}  // namespace

uint32_t FluxBomb_Size_body() { return kBombBytes; }

// Before every scene: neither the bomb nor the glob is active.
void FluxBomb_Reset_body() {
    zn::store16(g_FluxBombObj + kObjStateWord, 0);
    zn::store16(g_MagneticGlobObj + kObjStateWord, 0);
}

// The one-bomb spawner: a bomb under way, in whatever phase, is expired
// first, so a new throw ends it without a burst.
uint8_t* FluxBomb_Spawn_body(uint32_t, uint8_t* record, int32_t x, int32_t y, uint8_t* init) {
    uint8_t* bomb = g_FluxBombObj;
    if (zn::load16(bomb + kObjStateWord) & kStateInPlay) call_slot(bomb, kClassExpire);
    zn::store_addr32(bomb + kObjClass, record);
    call_routine(class_routine(bomb, kClassCreate), bomb, x, y, init);
    call_slot(bomb, kClassActivate);
    return bomb;
}

void FluxBomb_Create_body(uint8_t* bomb, int32_t x, int32_t y, uint8_t* init) {
    call_routine(parent_routine(kRomBombClass, kClassCreate), bomb, x, y, init);
    zn::store16(bomb + kWeaponSpeedLimit, kBombLimit);
    zn::store16(spark(bomb, 0), 0);
    zn::store16(spark(bomb, 0) + 2, 200);
    zn::store16(spark(bomb, 0) + 4, 200);
    const bool player = zn::load16(init + kInitPlayer) != 0;
    const uint32_t first = player ? zn::fn_value(FluxBomb_LaunchHeld) : zn::fn_value(FluxBomb_Launch);
    zn::store32(bomb + kObjStateRoutine, first);
    zn::store32(bomb + kObjNormalRoutine, first);
    zn::and16(bomb + kObjStateWord, ~kStateOutOfPlay & 0xFFFF);
    zn::or16(bomb + kObjKind, kBombKind | (player ? kKindPlayerWeapon : 0));
    zn::store8(bomb + kBombPhase, kPhaseFlying);
    zn::store8(bomb + kBombStrong, 0);
    copy_player_priority(g_FluxBombSpr + kSprFlags);
    zn::store32(bomb + kObjFrameTable, 0);
    show_frame(bomb, 255);
}

// One burst step: once the burst time is out the bomb is burnt out; else
// the counter goes on by 100 (a byte) and the first 16 sparks, or as many
// as the counter when it is below 16, fly on by their burst entries.
void FluxBomb_BlastStep_body(uint8_t* bomb) {
    if (s16(bomb + kObjCountdown) <= 0) {
        zn::store8(bomb + kBombPhase, kPhaseBurnt);
        return;
    }
    zn::store8(bomb + kBombBurst, static_cast<uint8_t>(zn::load8(bomb + kBombBurst) + kBurstStep));
    const uint32_t n = burst_sparks(bomb);
    const uint8_t* table = zn::host(kRomSparkBurst);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t* s = spark(bomb, i);
        if (!spark_active(s)) continue;
        zn::store16(s + 2, static_cast<uint16_t>(s16(s + 2) + sx8(zn::load8(table + 2 * i))));
        zn::store16(s + 4, static_cast<uint16_t>(s16(s + 4) + sx8(zn::load8(table + 2 * i + 1))));
    }
}

// One gather step: each spark moves in by its entry; one that would come
// within 7 pixels on both axes goes out instead.  When none moved the
// sparks have gathered.
void FluxBomb_GatherStep_body(uint8_t* bomb) {
    const uint8_t* table = zn::host(kRomSparkGather);
    bool moved = false;
    for (uint32_t i = 0; i < kSparkCount; ++i) {
        uint8_t* s = spark(bomb, i);
        if (!spark_active(s)) continue;
        const int32_t nx = s16(s + 2) + sx8(zn::load8(table + 4 * i));
        const int32_t ny = s16(s + 4) + sx8(zn::load8(table + 4 * i + 1));
        if (nx > kSparkNear || nx < -kSparkNear || ny > kSparkNear || ny < -kSparkNear) {
            zn::store16(s + 2, static_cast<uint16_t>(nx));
            zn::store16(s + 4, static_cast<uint16_t>(ny));
            moved = true;
        } else {
            zn::and16(s, ~1u);
        }
    }
    if (!moved) zn::store8(bomb + kBombPhase, kPhaseGathered);
}

// Gathering: the spark tiles go up and each spark of the gather table
// starts 2^shift of its steps away from the bomb.
void FluxBomb_StartGather_body(uint8_t* bomb) {
    zn::store8(bomb + kBombPhase, kPhaseGathering);
    queue_spark_tiles();
    const uint8_t* entry = zn::host(kRomSparkGather);
    for (uint32_t i = 0; i < kSparkCount; ++i) {
        uint8_t* s = spark(bomb, i);
        if (zn::load16(entry) == 0) {
            zn::and16(s, ~1u);
            continue;
        }
        const uint32_t shift = zn::load16(entry + 2);
        zn::store16(s + 2, m68k::neg16(m68k::lsl16(m68k::ext_bw(zn::load8(entry)), shift)));
        zn::store16(s + 4, m68k::neg16(m68k::lsl16(m68k::ext_bw(zn::load8(entry + 1)), shift)));
        zn::or16(s, 1);
        entry += 4;
    }
}

// The map blocks of the blast box that lie in the view, walked in a square
// spiral out of the bomb's own block (which is not visited): each block
// whose class has a tile hook is handed to it, until the hook of that
// class answers 0.
void FluxBomb_BlastTiles_body(uint8_t* bomb, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    const int32_t cam_x = static_cast<int16_t>(zn::load16(g_CameraX)) >> 5;
    const int32_t cam_y = static_cast<int16_t>(zn::load16(g_CameraY)) >> 5;
    const int32_t l = std::max<int32_t>(left >> 5, cam_x), t = std::max<int32_t>(top >> 5, cam_y);
    const int32_t r = std::min<int32_t>((right >> 5) + 1, cam_x + 11);
    const int32_t b = std::min<int32_t>((bottom >> 5) + 1, cam_y + 8);
    uint8_t go_on[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int32_t c = s32(bomb + kObjX) >> 13, row = s32(bomb + kObjY) >> 13;
    const int32_t across = c <= (l + r) >> 1 ? r - c : c - l;
    const int32_t down = row <= (t + b) >> 1 ? b - row : row - t;
    const int32_t extent = std::max(2 * across, 2 * down);

    const MapSet& set = zn::load8(g_SolidMapIsBg) ? kBgSet : kFgSet;
    const uint8_t* map = zn::load_ptr(set.block_map);
    const auto visit = [&] {
        if (c < l || c > r || row < t || row > b) return;
        const uint32_t k = (map_entry(map, set, c, row) >> 11) & 7;
        const uint32_t hook = zn::load32(g_TileHooks + 4 * k);
        if (k == 0 || hook == 0 || !go_on[k]) return;
        const uint32_t answer = call_routine(hook, static_cast<int16_t>(c), static_cast<int16_t>(row), bomb,
                                             int16_t{-1}, int16_t{-1});
        go_on[k] = static_cast<uint8_t>(answer);
    };
    for (int32_t ring = 1;; ++ring) {
        const int32_t step = (ring & 1) ? -1 : 1;
        for (int32_t i = 0; i < ring; ++i) {
            c += step;
            visit();
        }
        for (int32_t i = 0; i < ring; ++i) {
            row += step;
            visit();
        }
        if (ring >= extent) break;
    }
}

// The blast: every body of the target list not hurting already whose box
// reaches into the blast box is hurt through the bomb's attack-landed
// slot; then the map blocks are set off.
void FluxBomb_BlastHit_body(uint8_t* bomb) {
    const bool strong = zn::load8(bomb + kBombStrong) != 0;
    const int32_t h = strong ? kBlastStrong : kBlastNormal;
    const int32_t x = s32(bomb + kObjX) >> 8, y = s32(bomb + kObjY) >> 8;
    const int16_t left = static_cast<int16_t>(x - h), right = static_cast<int16_t>(x + h);
    const int16_t top = static_cast<int16_t>(y - h), bottom = static_cast<int16_t>(y + h);
    const bool players = zn::load16(bomb + kObjKind) & kKindPlayerWeapon;
    const uint8_t* list = players ? g_HitListEnemyBody : g_HitListPlayerBody;
    for (uint32_t node = zn::load32(list); node != 0; node = zn::load32(zn::host(node) + kHitNext)) {
        uint8_t* o = zn::load_ptr(zn::host(node) + kHitObject);
        if (zn::load16(o + kObjHitCooldown) != 0) continue;
        const uint8_t* box = o + kObjBoxB;
        if (s16(box + kBoxRight) < left || s16(box + kBoxLeft) > right || s16(box + kBoxBottom) < top ||
            s16(box + kBoxTop) > bottom)
            continue;
        call_routine(class_routine(bomb, kClassHit), bomb, o, players ? kBlastKindPlayer : kBlastKindOther,
                     strong ? kBlastAmountStrong : kBlastAmountNormal, int16_t{-1}, int16_t{-1});
    }
    FluxBomb_BlastTiles(bomb, left, top, right, bottom);
}

// The burst: its time, the blast, and the sparks of the burst table at the
// bomb.
void FluxBomb_StartBlast_body(uint8_t* bomb) {
    zn::store16(bomb + kObjCountdown, zn::load8(bomb + kBombStrong) ? kBombBurstStrong : kBombBurstNormal);
    zn::store8(bomb + kBombPhase, kPhaseBursting);
    FluxBomb_BlastHit(bomb);
    zn::store8(bomb + kBombBurst, 0);
    queue_spark_tiles();
    const uint8_t* entry = zn::host(kRomSparkBurst);
    for (uint32_t i = 0; i < kSparkCount; ++i) {
        uint8_t* s = spark(bomb, i);
        if (zn::load16(entry) == 0) {
            zn::and16(s, ~1u);
            continue;
        }
        zn::store16(s + 2, 0);
        zn::store16(s + 4, 0);
        zn::or16(s, 1);
        entry += 2;
    }
}

// One frame: the sparks' steps (two with the two-player step), then the
// parent class moves the bomb, counts it down and runs its state.
void FluxBomb_Update_body(uint8_t* bomb) {
    const uint32_t steps = 1u + zn::load8(g_TwoPlayerStep);
    for (uint32_t i = 0; i < steps; ++i) {
        if (phase(bomb) == kPhaseGathering)
            FluxBomb_GatherStep(bomb);
        else if (phase(bomb) == kPhaseBursting)
            FluxBomb_BlastStep(bomb);
    }
    call_routine(parent_routine(kRomBombClass, kClassUpdate), bomb);
}

void FluxBomb_SetFrame_body(uint8_t*, uint8_t frame) {
    zn::store8(g_FluxBombSpr + kSprFrame, frame);
    if (frame != 255 && frame == zn::load8(g_FluxBombSpr + kSprLoaded))
        zn::or8(g_FluxBombSpr + kSprFlags, 0x20);
    else
        zn::and8(g_FluxBombSpr + kSprFlags, ~0x20u);
}

// The gathering sparks, flickering between the two spark tiles every 4
// frames.
void FluxBomb_DrawGather_body(uint8_t* bomb) {
    const uint16_t tile = (zn::load32(g_FrameCounter) & 4) ? last_spark_tile() : last_spark_tile() - 1;
    const int32_t bx = screen_x(bomb), by = screen_y(bomb);
    for (uint32_t i = 0; i < kSparkCount; ++i) {
        const uint8_t* s = spark(bomb, i);
        if (!spark_active(s)) continue;
        const int32_t sx = bx + s16(s + 2), sy = by + s16(s + 4);
        if (spark_visible(sx, sy)) spark_sprite(sx, sy, tile);
    }
}

// The bursting sparks: a head with the last tile and a trail one burst
// step behind it with the tile before.
void FluxBomb_DrawBlast_body(uint8_t* bomb) {
    const uint32_t n = burst_sparks(bomb);
    const uint8_t* table = zn::host(kRomSparkBurst);
    const uint16_t head = last_spark_tile();
    const int32_t bx = screen_x(bomb), by = screen_y(bomb);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* s = spark(bomb, i);
        if (!spark_active(s)) continue;
        const int32_t sx = bx + s16(s + 2), sy = by + s16(s + 4);
        if (!spark_visible(sx, sy)) continue;
        spark_sprite(sx, sy, head);
        spark_sprite(sx - sx8(zn::load8(table + 2 * i)), sy - sx8(zn::load8(table + 2 * i + 1)), head - 1);
    }
}

void FluxBomb_Draw_body(uint8_t* bomb) {
    if (phase(bomb) == kPhaseGathering)
        FluxBomb_DrawGather(bomb);
    else if (phase(bomb) == kPhaseBursting)
        FluxBomb_DrawBlast(bomb);
    Spr_Draw(g_FluxBombSpr, static_cast<int16_t>(screen_x(bomb)), static_cast<int16_t>(screen_y(bomb)));
}

// --- States -------------------------------------------------------------------------------

uint16_t FluxBomb_LaunchHeld_body(uint8_t* bomb) {
    zn::store16(bomb + kObjCountdown, kBombHeldTime);
    sound(kBombFlySound);
    Obj_SetAnim(bomb, zn::host(kRomBombFlying));
    return next_state(bomb, FluxBomb_Held);
}

// Flies on while held and within its time; else arms.
uint16_t FluxBomb_Held_body(uint8_t* bomb) {
    if (zn::load8(bomb + kBombHeld) && s16(bomb + kObjCountdown) > 0) {
        zn::store16(bomb + kObjStateDelay, 0);
        return frame_changed(bomb);
    }
    return arm(bomb);
}

uint16_t FluxBomb_Launch_body(uint8_t* bomb) {
    sound(kBombFlySound);
    Obj_SetAnim(bomb, zn::host(kRomBombFlying));
    return next_state(bomb, FluxBomb_Fly);
}

// A bomb no player threw slows as it falls and arms once slow enough, or
// at the floor of y = 364.
uint16_t FluxBomb_Fly_body(uint8_t* bomb) {
    if (s32(bomb + kObjY) > kBombFloor) {
        zn::store32(bomb + kObjY, kBombFloor);
        zn::store16(bomb + kWeaponSpeed, kBombArmSpeed);
    }
    if (s16(bomb + kWeaponSpeed) > kBombArmSpeed) {
        zn::store16(bomb + kObjStateDelay, 0);
        return frame_changed(bomb);
    }
    return arm(bomb);
}

uint16_t FluxBomb_Gather_body(uint8_t* bomb) {
    if (phase(bomb) == kPhaseGathered)
        next_state(bomb, FluxBomb_Detonate);
    else
        zn::store16(bomb + kObjStateDelay, 0);
    return frame_changed(bomb);
}

uint16_t FluxBomb_Detonate_body(uint8_t* bomb) {
    Obj_SetAnim(bomb, zn::host(kRomBombFlash));
    zn::store16(bomb + kObjStateDelay, 255);
    zn::store32(bomb + kObjStateRoutine, zn::fn_value(FluxBomb_Explode));
    return frame_changed(bomb);
}

uint16_t FluxBomb_Explode_body(uint8_t* bomb) {
    zn::store32(bomb + kObjScript, 0);
    show_frame(bomb, 255);
    sound(kBombBurstSound);
    FluxBomb_StartBlast(bomb);
    return next_state(bomb, FluxBomb_BlastWait);
}

uint16_t FluxBomb_BlastWait_body(uint8_t* bomb) {
    if (phase(bomb) == kPhaseBurnt) call_slot(bomb, kClassExpire);
    return frame_changed(bomb);
}

namespace {

struct BombOffset {
    bool listed;
    int16_t dx, dy, degrees;
};

void bomb_offset(const BombOffset (&table)[10], uint8_t aim, int16_t* dx, int16_t* dy, int32_t* direction) {
    if (aim > 9 || !table[aim].listed) return;  // the caller's values stay
    *dx = table[aim].dx;
    *dy = table[aim].dy;
    *direction = table[aim].degrees * 256;
}

constexpr BombOffset kNoOffset{false, 0, 0, 0};

}  // namespace

void FluxBomb_OffsetsLow_body(uint8_t aim, int16_t* dx, int16_t* dy, int32_t* direction) {
    static constexpr BombOffset table[10] = {kNoOffset, kNoOffset, {true, -76, 44, 180}, kNoOffset, kNoOffset,
                                             kNoOffset, kNoOffset, {true, 76, 44, 0},    kNoOffset, kNoOffset};
    bomb_offset(table, aim, dx, dy, direction);
}

void FluxBomb_OffsetsGround_body(uint8_t aim, int16_t* dx, int16_t* dy, int32_t* direction) {
    static constexpr BombOffset table[10] = {
        kNoOffset,             {true, -69, 1, 225},  {true, -77, 59, 180}, {true, -61, 103, 135}, {true, -16, 121, 90},
        {true, 16, 121, 90},   {true, 61, 103, 45},  {true, 77, 59, 0},    {true, 69, 1, 315},    kNoOffset};
    bomb_offset(table, aim, dx, dy, direction);
}

// Throws a bomb from (x, y) along the aim's row: a player's flies at an
// even 512, any other starts at 1024 and slows by 64 a step.  No sound, no
// wall test.
uint8_t* FluxBomb_Fire_body(int32_t x, int32_t y, uint8_t aim, uint8_t player, uint8_t low, uint8_t strong) {
    int16_t dx = 0, dy = 0;
    int32_t direction = 0;
    if (low)
        FluxBomb_OffsetsLow(aim, &dx, &dy, &direction);
    else
        FluxBomb_OffsetsGround(aim, &dx, &dy, &direction);
    uint8_t* bomb = spawn_weapon(kRomBombClass, x + dx * 256, y - dy * 256, {player, 0, 0});
    if (!bomb) return nullptr;
    zn::store16(bomb + kWeaponSpeed, player ? kBombPlayerSpeed : kBombOtherSpeed);
    zn::store16(bomb + kWeaponSpeedChange, static_cast<uint16_t>(player ? 0 : kBombOtherGain));
    zn::store32(bomb + kWeaponDirection, static_cast<uint32_t>(direction));
    zn::store32(bomb + kWeaponTurn, 0);
    zn::store8(bomb + kBombStrong, strong);
    return bomb;
}
