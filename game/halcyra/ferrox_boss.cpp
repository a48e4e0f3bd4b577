// The Ferrox boss of Halcyra A4, the class itself: a computer-controlled
// ferrox that damage cannot kill (its health stops at 10).  Its create
// reserves VRAM for the largest of the character's three art sets plus 7
// tiles for its magnetic globs; its start brings it into play with that
// art place.  Every frame it picks the nearest player again once a second,
// faces it, and moves: a wave hover and one of four movement modes (fly to
// an anchor, hover right or left above the target, hold the anchor) that
// close a fixed part of the remaining distance each frame.  Hits make it
// flinch and, in the final room, push its anchor sideways.
#include <algorithm>
#include <cstdlib>

#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/halcyra/ferrox_boss_calls.h"
#include "game/halcyra/ferrox_boss_routines.h"
#include "game/halcyra/halcyra_a4_data.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "runtime/m68k_ops.h"

using namespace ferrox_boss;
using namespace halcyra;
using namespace kit;

namespace {

uint8_t flags(const uint8_t* boss) { return zn::load8(boss + kFbFlags); }

int32_t anchor_x(const uint8_t* boss) { return s16(boss + kFbAnchorX) << 8; }
int32_t anchor_y(const uint8_t* boss) { return s16(boss + kFbAnchorY) << 8; }

void set_speeds(uint8_t* boss, int32_t vx, int32_t vy) {
    put16(boss + kObjSpeedX, vx);
    put16(boss + kObjSpeedY, vy);
}

// The wave: x from T[p], y from T[p + offset], shifted, once per step.
void wave_step(uint8_t* boss, uint16_t steps) {
    const uint32_t table = zn::load32(boss + kFbWave);
    const uint8_t shift = zn::load8(boss + kFbShift);
    for (uint16_t i = 0; i < steps; ++i) {
        const uint8_t p = zn::load8(boss + kFbPhase);
        const uint8_t q = static_cast<uint8_t>((p + zn::load8(boss + kFbPhaseY)) & kWaveMask);
        put32(boss + kObjX, s32(boss + kObjX) + (m68k::sx16(zn::load16(zn::host(table + 2u * p))) >> shift));
        put32(boss + kObjY, s32(boss + kObjY) + (m68k::sx16(zn::load16(zn::host(table + 2u * q))) >> shift));
        zn::store8(boss + kFbPhase, (p + 1u) & kWaveMask);
    }
}

// Mode 1: a tenth of the distance across and a 25th of the height a frame,
// at most 1024 across (the height scaled alike); within 12 pixels it has
// arrived and stops.
void fly_to_anchor(uint8_t* boss) {
    const int32_t dx = anchor_x(boss) - s32(boss + kObjX), dy = anchor_y(boss) - s32(boss + kObjY);
    if (((std::abs(dx) + std::abs(dy)) & ~0xFF) <= kArrived) {
        for (uint32_t word : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) zn::store16(boss + word, 0);
        zn::store8(boss + kFbMode, kModeNone);
        return;
    }
    int32_t vx = dx / kFlyDivX, vy = dy / kFlyDivY;
    if (std::abs(vx) > kFlyMaxVx) {
        vy = vy * kFlyMaxVx / std::abs(vx);
        vx = vx < 0 ? -kFlyMaxVx : kFlyMaxVx;
    }
    set_speeds(boss, vx, vy);
}

// Modes 2 and 3: above the target, on its right or its left.
void hover_beside(uint8_t* boss, bool left) {
    const uint8_t* player = target(boss);
    if (!player) return;
    const int32_t o = left ? -(s16(boss + kFbHoverX) << 8) : s16(boss + kFbHoverX) << 8;
    int32_t tx = box_a_centre_x(player) + o;
    const int32_t ty = (2 * s16(boss + kFbHoverY) + s16(player + kObjBoxA + kBoxBottom) +
                        s16(player + kObjBoxA + kBoxTop)) << 7;
    if (flags(boss) & kLimitsOn) tx = std::clamp(tx, s16(boss + kFbMinX) << 8, s16(boss + kFbMaxX) << 8);
    set_speeds(boss, (tx - box_a_centre_x(boss)) / kHoverDivX, (ty - box_a_centre_y(boss)) / kHoverDivY);
}

}  // namespace

uint32_t FerroxBoss_Size_body() { return kFerroxBytes; }
void FerroxBoss_Empty1_body(uint8_t*) {}
void FerroxBoss_Empty2_body(uint8_t*) {}
uint16_t FerroxBoss_ReturnZero_body(uint8_t*) { return 0; }

// The rubble's art and storage: a 2,048-byte block in the class's place of
// g_ClassData (not cleared; the pieces use its first 704 bytes).
void FerroxBoss_LevelInit_body(uint32_t, uint16_t index) {
    zn::store16(g_FerroxBossSprDef, Spr_LoadDef(zn::host(kRomRubbleArt), 0));
    zn::store16(g_FerroxRubbleClass, index);
    uint8_t* block = Heap_Alloc(kClassDataBytes, kFerroxHeapTag);
    zn::store_addr32(zn::load_ptr(g_ClassData) + 4u * index, block);
}

void FerroxBoss_Create_body(uint8_t* boss, int32_t x, int32_t y, uint8_t* placement) {
    const uint16_t tile0 = static_cast<uint16_t>(zn::load16(g_VramTileCursor));
    call_routine(parent_routine(kRomFerroxBoss, kClassCreate), boss, x, y, placement);
    zn::store16(boss + kObjSpeedY, 0);
    zn::store16(boss + kObjAccelY, 0);
    put16(boss + kObjHealth, kFerroxHealth);
    zn::store16(boss + kFbBase34, kFerroxBase34);
    zn::or16(boss + kObjKind, kFerroxKind);
    // The art area is the largest of the character's three sets, the globs'
    // seven tiles after it.
    uint16_t most = 0;
    {
        StackRecord scratch(kSpriteRecordBytes);
        for (uint32_t art : kRomFerroxArt)
            most = std::max(most, Spr_InitRecord(scratch.host(), 1, zn::host(art), -1, kFerroxPalette, 0, 0));
    }
    zn::store16(g_VramTileCursor, zn::load16(g_VramTileCursor) + most + kGlobTiles);
    zn::store16(boss + kFbGlobTile, zn::load16(g_VramTileCursor) - kGlobTiles);
    zn::store16(boss + kFbArtTile, tile0);
    Spr_InitRecord(boss + kObjSprite, 1, zn::host(kRomFerroxBossArt), -1, kFerroxPalette, tile0, 0);
    zn::store32(boss + kFbTarget, 0);
    zn::store8(boss + kFbFlags, kFaceTarget);
    zn::store8(boss + kFbAim, kNoAim);
    zn::store32(boss + kFbWave, kRomFerroxWave);
    zn::store8(boss + kFbPhase, 0);
    zn::store8(boss + kFbShift, kWaveShift);
    zn::store8(boss + kFbPhaseY, kWavePhaseY);
    const uint16_t interval = static_cast<uint16_t>(placement_word(placement, kPlaceInterval));
    zn::store16(boss + kFbInterval, interval ? interval : kDefaultInterval);
    const uint16_t delay = static_cast<uint16_t>(placement_word(placement, kPlaceAimDelay));
    zn::store8(boss + kFbAimDelay, delay ? static_cast<uint8_t>(delay) : kDefaultAimDelay);
    zn::copy16(boss + kFbCountdown, boss + kFbInterval);
    show_frame(boss, kNoIndex);
    zn::store_addr32(g_BgLockObj, boss);
    zn::store_fn32(boss + kObjStateRoutine, FerroxBoss_StateEnter);
    zn::store_fn32(boss + kObjNormalRoutine, FerroxBoss_StateEnter);
    zn::store8(boss + kFbMode, kModeNone);
    zn::and8(boss + kFbFlags, static_cast<uint8_t>(~kLimitsOn));
    put16(boss + kFbMinX, kNoMinX);
    put16(boss + kFbMaxX, kNoMaxX);
}

// The engine's activation with the boss's own art place: the VRAM cursor
// is neither used nor advanced, and no platform segment is made.  The flags
// and frame come back only when the art fits.
void FerroxBoss_Start_body(uint8_t* boss) {
    const uint8_t sprite_flags = zn::load8(boss + kObjSpriteFlags);
    const uint8_t frame = zn::load8(boss + kObjFrame);
    uint8_t* art = zn::load_ptr(boss + kObjFrameTable);
    const int16_t end = m68k::sx16(Spr_InitRecord(boss + kObjSprite, 1, art, -1, sprite_flags & 3u,
                                                  zn::load16(boss + kFbArtTile), 0));
    if (end > s16(g_VramTileLimit) && zn::load8(art) != kFrameFormatAnyVram) return;
    zn::store8(boss + kObjSpriteFlags, sprite_flags);
    zn::store8(boss + kObjFrame, frame);
    zn::and16(boss + kObjStateWord, 0xB7FF);
    if (uint8_t* timer = zn::load_ptr(boss + kObjTimer)) Timer_Start(timer);
    const uint16_t k = zn::load16(boss + kObjKind);
    if (!(k & kKindNoAttack))
        zn::store_addr32(boss + kObjAttackNode,
                         Coll_HitListAdd(boss, (k & kKindPlayerSide) ? g_HitListPlayerAtk : g_HitListEnemyAtk));
    if (!(k & (kKindNoBody | kKindPlayerSide)))
        zn::store_addr32(boss + kObjBodyNode, Coll_HitListAdd(boss, g_HitListEnemyBody));
    zn::RoutineCell draw = routine_cell(class_routine(boss, kClassDraw));
    zn::store16(boss + kObjDrawNode, static_cast<uint16_t>(Draw_AddNode(&draw, boss, sprite_flags & kSpriteDrawKey,
                                                                         zn::load8(boss + kObjLayer),
                                                                         k & kKindDrawKey, 1)));
}

void FerroxBoss_Update_body(uint8_t* boss) {
    call_routine(parent_routine(kRomFerroxBoss, kClassUpdate), boss);
    if (zn::load16(boss + kObjStateWord) & kStateStopUpdate) return;
    for (int i = 0; i < frame_steps(); ++i)
        if (zn::load16(boss + kFbCountdown)) put16(boss + kFbCountdown, std::max(0, s16(boss + kFbCountdown) - 1));
    if (zn::load16(boss + kObjCountdown) == 0) {
        zn::store_addr32(boss + kFbTarget, Player_NearestActive(boss));
        zn::store16(boss + kObjCountdown, kRetarget);
    }
    const uint8_t* player = target(boss);
    if ((flags(boss) & kFaceTarget) && player && zn::load16(boss + kObjHitCooldown) == 0) {
        if (s32(player + kObjX) < s32(boss + kObjX))
            zn::or8(boss + kObjSpriteFlags, kSpriteFacingLeft);
        else
            zn::and8(boss + kObjSpriteFlags, static_cast<uint8_t>(~kSpriteFacingLeft));
    }
    if (zn::load32(boss + kObjScript) == 0) Obj_SetAnimIfNew(boss, zn::host(kRomFerroxIdle));
}

void FerroxBoss_Move_body(uint8_t* boss, uint16_t steps) {
    call_routine(parent_routine(kRomFerroxBoss, kClassMotion), boss, steps);
    if (flags(boss) & kWaveOn) wave_step(boss, steps);
    switch (zn::load8(boss + kFbMode)) {
    case kModeFly: fly_to_anchor(boss); break;
    case kModeRight: hover_beside(boss, false); break;
    case kModeLeft: hover_beside(boss, true); break;
    case kModeHold:
        set_speeds(boss, (anchor_x(boss) - s32(boss + kObjX)) / kHoldDiv, (anchor_y(boss) - s32(boss + kObjY)) / kHoldDiv);
        break;
    default: break;
    }
    if (flags(boss) & kLimitsOn)
        put32(boss + kObjX, std::clamp(s32(boss + kObjX), s16(boss + kFbMinX) << 8, s16(boss + kFbMaxX) << 8));
}

void FerroxBoss_Hurt_body(uint8_t* boss, uint8_t*, int8_t kind, int8_t damage) {
    zn::store16(boss + kObjHitCooldown, kHurtFrames);
    put16(boss + kObjHealth, std::max<int32_t>(kFerroxMinHealth, s16(boss + kObjHealth) - damage));
    if (zn::load8(boss + kFbMode) == kModeHold) {
        if (kind == kHurtPushLeft) put16(boss + kFbAnchorX, s16(boss + kFbAnchorX) - kHurtPush * damage);
        if (kind == kHurtPushRight) put16(boss + kFbAnchorX, s16(boss + kFbAnchorX) + kHurtPush * damage);
    }
    sound(kFerroxSongHurt);
    Obj_SetAnimIfNew(boss, zn::host(kRomFerroxFlinch));
}

// Steps 0-4 aim left (down, down-diagonal, level, up-diagonal, up), 9-5 the
// same to the right; the same x counts as right and, diagonally, the same y
// as below.
uint8_t FerroxBoss_AimStep_body(uint8_t* boss, uint8_t* other) {
    const int32_t dx = box_a_centre_x(boss) - box_a_centre_x(other), dy = box_a_centre_y(boss) - box_a_centre_y(other);
    const bool left = dx > 0, above = dy > 0;
    if (std::abs(dx) / 2 > std::abs(dy)) return left ? 2 : 7;
    if (std::abs(dy) / 2 > std::abs(dx)) return above ? (left ? 4 : 5) : (left ? 0 : 9);
    return above ? (left ? 3 : 6) : (left ? 1 : 8);
}
