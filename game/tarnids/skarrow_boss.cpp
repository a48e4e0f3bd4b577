// The Skarrow boss's body: the class's level start and its create (hidden
// above the view's top left, 12 health, the feather timer held, 61 tiles
// for its big sprite), the per-frame routine (the body box following the
// big sprite's frame, the wing-flap sound), the poses (its own sprite or
// the big one), the eleven motion kinds and the per-step motion (hover
// physics with a bob round a home that follows the boss while it is nearly
// still, or the swoop), and the drawing.  The kind flag $80 keeps the
// engine from moving it by its speeds: all its motion is its own.
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/tarnids/space_a1_data.h"
#include "game/tarnids/space_a1_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace space;

namespace {

uint8_t* big_sprite(const uint8_t* boss) { return zn::load_ptr(boss + kSkBigRecord); }

// The entry side: a boss that enters from the left faces right and starts
// 100 px left of the view, any other faces left and starts 420 px right
// of the view's left edge.  Answers the sign of its x values.
int16_t enter_side(uint8_t* boss) {
    if (u8(boss + kSkMotion) == kMotionEnterLeft) {
        face_right(boss);
        put32(boss + kObjX, (s16(g_CameraX) - kOutsideView) * 256);
        return 1;
    }
    face_left(boss);
    put32(boss + kObjX, (s16(g_CameraX) + kEnterRightX) * 256);
    return -1;
}

// Motion kinds 1 and 10 keep bits 0 and 3 of the x speed's magnitude, as
// the cartridge does (a mask, not a division).
void mask_speed_x(uint8_t* boss) {
    const int16_t v = s16(boss + kObjSpeedX);
    const auto kept = static_cast<int16_t>(static_cast<uint16_t>(v) & kFallSpeedMask);
    put16(boss + kObjSpeedX, v > 0 ? kept : static_cast<int16_t>(-kept));
}

void animate(uint8_t* boss, uint32_t script) { Obj_SetAnimIfNew(boss, zn::host(script)); }

// An entry into the view from its side, `from_top` px below the view's
// top, moving across (toward the view) and down.
void enter_from_side(uint8_t* boss, int16_t from_top, int16_t speed_x, int16_t speed_y, int16_t accel_y) {
    stop_motion(boss);
    const int16_t way = enter_side(boss);
    put32(boss + kObjY, (s16(g_CameraY) + from_top) * 256);
    put16(boss + kObjSpeedX, way * speed_x);
    put16(boss + kObjSpeedY, speed_y);
    put16(boss + kObjAccelY, accel_y);
}

int16_t within_bob(int32_t v) { return static_cast<int16_t>(v > kBobLimit ? kBobLimit : v < -kBobLimit ? -kBobLimit : v); }

// The home of one axis follows the boss while it is nearly still or just
// turned about on that axis.
bool settles(int16_t speed, int16_t last) { return (speed > -kNearlyStill && speed < kNearlyStill) || ((speed ^ last) < 0); }

// One step of hover physics.
void hover_step(uint8_t* boss) {
    put16(boss + kObjLastSpeedX, u16(boss + kObjSpeedX));
    put16(boss + kObjLastSpeedY, u16(boss + kObjSpeedY));
    put32(boss + kObjX, s32(boss + kObjX) + s16(boss + kObjSpeedX));
    put32(boss + kObjY, s32(boss + kObjY) + s16(boss + kObjSpeedY));
    put16(boss + kObjSpeedX, m68k::add16(u16(boss + kObjSpeedX), u16(boss + kObjAccelX)));
    put16(boss + kObjSpeedY, m68k::add16(u16(boss + kObjSpeedY), u16(boss + kObjAccelY)));

    // The distances from home in the position's low words: far from home
    // they wrap.
    const auto dx = static_cast<int16_t>(m68k::sub16(u16(boss + kObjX + 2), u16(boss + kSkHomeX + 2)));
    const auto dy = static_cast<int16_t>(m68k::sub16(u16(boss + kObjY + 2), u16(boss + kSkHomeY + 2)));
    put16(boss + kSkBobSpeedX, within_bob(s16(boss + kSkBobSpeedX) + s16(boss + kSkBobAccelX)));
    put16(boss + kSkBobSpeedY, within_bob(s16(boss + kSkBobSpeedY) + s16(boss + kSkBobAccelY)));
    if (dx > kBobTurn) put16(boss + kSkBobAccelX, -kBobAccelX);
    if (dx < -kBobTurn) put16(boss + kSkBobAccelX, kBobAccelX);
    if (dy > kBobTurn) put16(boss + kSkBobAccelY, -kBobAccelY);
    if (dy < -kBobTurn) put16(boss + kSkBobAccelY, kBobAccelY);

    if (settles(s16(boss + kObjSpeedX), s16(boss + kObjLastSpeedX))) put32(boss + kSkHomeX, u32(boss + kObjX));
    if (settles(s16(boss + kObjSpeedY), s16(boss + kObjLastSpeedY))) put32(boss + kSkHomeY, u32(boss + kObjY));
    put32(boss + kObjX, s32(boss + kObjX) + s16(boss + kSkBobSpeedX));
    put32(boss + kObjY, s32(boss + kObjY) + s16(boss + kSkBobSpeedY));
}

// The body box from the big sprite's loaded frame: its box-B offsets,
// mirrored with the record's flips.
void box_from_big_frame(uint8_t* boss, const uint8_t* rec) {
    const uint8_t* frame =
        zn::load_ptr(rec + kRecTable) + kTableHeader + kFrameRecordSize * u8(rec + kRecLoaded);
    box_from_frame(boss, frame + kFrameBoxB, kObjBoxB, u8(rec + kRecFlags));
}

}  // namespace

uint32_t SkarrowBoss_Size_body() { return kSkarrowBytes; }
void SkarrowBoss_Nothing_body() {}
void SkarrowBoss_Nothing2_body() {}
void SkarrowBoss_Nothing3_body(uint32_t) {}
void SkarrowBoss_Nothing4_body() {}
void SkarrowBoss_Nothing5_body() {}
uint8_t SkarrowBoss_Never_body() { return 0; }

void SkarrowBoss_CallNothing_body() {
    SkarrowBoss_Nothing();
    SkarrowBoss_Nothing2();
    SkarrowBoss_Nothing4();
    SkarrowBoss_Nothing5();
}

// The big sprite's record on the heap (Heap_Alloc ends the program when
// the heap is used up), and the sprite definitions of the boss and its
// feathers.
void SkarrowBoss_LevelInit_body() {
    uint8_t* rec = Heap_Alloc(kSpriteRecordBytes, kRomSkarrowBigTag);
    zn::store_addr32(kSkarrowBigSprite, rec);
    if (rec) Sys_FillBytes(rec, 0, kSpriteRecordBytes);
    put16(g_SkarrowSprDef, Spr_LoadDef(zn::host(kRomSkarrowArt), kSkarrowPalette));
    put16(kSkarrowFeatherDef, Spr_LoadDef(zn::host(kRomFeatherArt), kSkarrowPalette));
}

void SkarrowBoss_Init_body(uint8_t* boss, int32_t x, int32_t y, uint8_t* placement) {
    const uint32_t size = call_routine(class_routine(boss, kSkClassSize));
    const uint8_t index = u8(boss + kObjIndex);
    Sys_FillBytes(boss + kObjStateWord, 0, static_cast<int32_t>(size) - static_cast<int32_t>(kObjStateWord));
    put8(boss + kObjIndex, index);
    call_routine(parent_routine(kRomSkarrowClass, kClassCreate), boss, x, y, placement);
    call_slot(boss, kSkClassSetup);
    zn::store_fn32(boss + kObjStateRoutine, SkarrowBoss_Start);
    zn::store_fn32(boss + kObjNormalRoutine, SkarrowBoss_Start);
    zn::store_fn32(boss + kObjHealthRoutine, SkarrowBoss_Hurt);
    zn::or16(boss + kObjKind, kSkarrowKind);
    Obj_SetSpriteDef(boss, static_cast<uint8_t>(u16(g_SkarrowSprDef)));
    put8(boss + kObjSpriteFlags, (u8(boss + kObjSpriteFlags) & ~0x02) | kSkarrowPalette);
    zn::or8(boss + kObjSpriteFlags, kSpriteDrawKey);
    put32(boss + kObjX, (s16(g_CameraX) - kOutsideView) * 256);
    put32(boss + kObjY, (s16(g_CameraY) - kOutsideView) * 256);

    put32(kSkarrowAttackCursor, kRomAttackScript);
    put16(boss + kObjHealth, kSkarrowHealth);
    put16(boss + kObjAccelY, 0);
    put16(boss + kSkSwoopSpeed, 0);
    put16(boss + kSkSwoopAccel, 0);
    put16(boss + kSkSwoopLimit, kSwoopLimitStart);
    for (GameGlobal g : {kSkarrowHeading, kSkarrowTurnRate, kSkarrowTurnAccel}) put32(g, 0);
    put8(boss + kSkMotion, kMotionEnterLeft);
    put32(boss + kSkHomeX, x);
    put32(boss + kSkHomeY, y);
    for (uint32_t word = kSkBobSpeedX; word <= kSkSpareWords + 2; word += 2) put16(boss + word, 0);

    // The feather timer, held until a throw starts it.
    zn::RoutineCell feathers = routine_cell(SkarrowBoss_FeatherTimer);
    zn::store_addr32(boss + kSkFeatherTimer, Timer_Add(&feathers, 1, boss, 1));
    zn::copy32(boss + kBossArea, g_SpaceA1Buf);

    // The big sprite, hidden, with 61 tiles of its own after the tiles
    // loaded so far.
    zn::copy32(boss + kSkBigRecord, kSkarrowBigSprite);
    uint8_t* rec = big_sprite(boss);
    put8(rec + kRecFlags, kBigSpriteFlags);
    put8(rec + kRecFrame, 0);
    put8(rec + kRecSpare, 0);
    put8(rec + kRecLoaded, kNoFrame);
    for (uint32_t b = 12; b < 16; ++b) put8(rec + b, kNoIndex);
    put32(rec + kRecTable, kRomSkarrowBigFrames);
    put32(rec + 16, 0);
    put16(rec + kRecTile, u16(g_VramTileCursor));
    put16(g_VramTileCursor, u16(g_VramTileCursor) + kBigSpriteTiles);

    put8(boss + kSkBigShown, 0);
    put16(g_HornetWaveTimer, kFirstWaveFrames);
    put16(kSkarrowFlapTimer, kFlapFrames);
    put32(kSkarrowWaveCursor, kRomHornetWaves);
    call_routine(class_routine(boss, kClassFrame), boss, int32_t{kPoseHidden});
}

// The engine's frame, then (unless the update stopped) the body box from
// the big sprite's frame while it stands for the boss, and the wing flap.
void SkarrowBoss_Tick_body(uint8_t* boss) {
    call_routine(parent_routine(kRomSkarrowClass, kClassUpdate), boss);
    if (u16(boss + kObjStateWord) & kStateStopUpdate) return;
    const uint8_t* rec = big_sprite(boss);
    if (u8(boss + kSkBigShown) == 1 && u8(rec + kRecLoaded) != kNoFrame) box_from_big_frame(boss, rec);
    if (u16(kSkarrowFlapTimer) != 0) {
        const int16_t left = static_cast<int16_t>(s16(kSkarrowFlapTimer) - 1);
        put16(kSkarrowFlapTimer, left < 0 ? 0 : left);
    }
    if (u16(kSkarrowFlapTimer) == 0 && u8(boss + kObjFrame) == kFlapFrame) {
        put16(kSkarrowFlapTimer, kFlapFrames);
        sound(kFlapSound);
    }
}

void SkarrowBoss_Move_body(uint8_t* boss, int16_t steps) {
    switch (u8(boss + kSkMotion)) {
    case kMotionHover:
        for (int16_t i = 0; i < (steps > 1 ? steps : 1); ++i) hover_step(boss);
        break;
    case kMotionSwoop:
        SkarrowBoss_ChainMove(boss + kSkSwoopSpeed, boss + kSkSwoopAccel, boss + kSkSwoopLimit, kSkarrowHeading,
                              kSkarrowTurnRate, kSkarrowTurnAccel, boss + kObjX, boss + kObjY, boss + kObjSpeedX,
                              boss + kObjSpeedY, boss + kObjLastSpeedX, boss + kObjLastSpeedY, steps);
        break;
    default:
        break;
    }
}

// Below 128 the own sprite's frame, from 128 on the big sprite's frame
// (pose - 128, taking the boss's flips), 255 nothing.  The big sprite's
// tiles are sent again unless the frame is the one already loaded (pose
// 383 always sends them).
void SkarrowBoss_SetPose_body(uint8_t* boss, int16_t pose) {
    uint8_t* rec = big_sprite(boss);
    if (!rec || pose == kPoseHidden) {
        put8(boss + kObjFrame, kNoFrame);
        put8(boss + kSkBigShown, 0);
        if (rec) put8(rec + kRecFrame, kNoFrame);
        return;
    }
    if (pose < kPoseBig) {
        put8(boss + kSkBigShown, 0);
        put8(boss + kObjFrame, pose);
        put8(rec + kRecFrame, kNoFrame);
        return;
    }
    const auto frame = static_cast<uint8_t>(pose - kPoseBig);
    put8(rec + kRecFrame, frame);
    put8(boss + kSkBigShown, 1);
    put8(rec + kRecFlags, (u8(rec + kRecFlags) & ~kBigMirrorBits) | (u8(boss + kObjSpriteFlags) & kBigMirrorBits));
    if (pose != kPoseBigReload && frame == u8(rec + kRecLoaded)) {
        zn::or8(rec + kRecFlags, kFlagLoaded);
    } else {
        zn::and8(rec + kRecFlags, static_cast<uint8_t>(~kFlagLoaded));
        zn::or16(boss + kObjStateWord, kStateRedoBoxes);
    }
    put8(boss + kObjFrame, kNoFrame);
}

void SkarrowBoss_SetMotion_body(uint8_t* boss, int16_t kind) {
    uint8_t mode = kMotionHover;
    switch (kind) {
    case kMoveStop:
        stop_motion(boss);
        mode = kMotionStill;
        break;
    case kMoveFall:
        put16(boss + kObjSpeedY, 0);
        put16(boss + kObjAccelY, 0);
        mask_speed_x(boss);
        put16(boss + kObjAccelX, 0);
        put16(boss + kObjAccelY, kFallAccel);
        animate(boss, kRomSkarrowFall);
        break;
    case kMoveSwoop: {
        stop_motion(boss);
        put16(boss + kSkSwoopSpeed, kSwoopStartSpeed);
        put16(boss + kSkSwoopAccel, 0);
        const bool left = facing_left(boss);
        put32(kSkarrowHeading, left ? kSwoopHeadingLeft : kSwoopHeadingRight);
        put32(kSkarrowTurnRate, left ? -kSwoopTurn : kSwoopTurn);
        put32(kSkarrowTurnAccel, 0);
        mode = kMotionSwoop;
        animate(boss, kRomSkarrowSwoop);
        break;
    }
    case kMoveHover:
        stop_motion(boss);
        animate(boss, kRomSkarrowHover);
        break;
    case kMoveFlyAcross: {
        const int16_t way = facing_left(boss) ? -1 : 1;
        put16(boss + kObjSpeedX, way * kAcrossSpeedX);
        put16(boss + kObjAccelX, way * kAcrossAccelX);
        put16(boss + kObjSpeedY, kAcrossSpeedY);
        put16(boss + kObjAccelY, kAcrossAccelY);
        animate(boss, kRomSkarrowHover);
        break;
    }
    case kMoveDiveIn:
        enter_from_side(boss, -kOutsideView, kDiveSpeed, kDiveSpeed, 0);
        animate(boss, kRomSkarrowHover);
        break;
    case kMoveHide:
        stop_motion(boss);
        mode = pixels(boss + kObjX) + kOffViewMargin >= s16(g_CameraX) ? kMotionEnterRight : kMotionEnterLeft;
        put16(boss + kObjCountdown, kReappearFrames);
        put32(boss + kObjScript, 0);
        call_routine(class_routine(boss, kClassFrame), boss, int32_t{kPoseHidden});
        break;
    case kMoveRiseIn:
        enter_from_side(boss, kRiseFromTop, kRiseSpeedX, kRiseSpeedY, kRiseAccelY);
        animate(boss, kRomSkarrowRise);
        break;
    case kMoveClimb:
        put16(boss + kObjAccelY, kClimbAccelY);
        animate(boss, kRomSkarrowHover);
        break;
    case kMoveLeverRun:
        enter_from_side(boss, kLeverRunFromTop, kLeverRunSpeedX, kLeverRunSpeedY, 0);
        animate(boss, kRomSkarrowHover);
        break;
    case kMoveRecoil:
        put16(boss + kObjSpeedY, 0);
        put16(boss + kObjAccelY, 0);
        mask_speed_x(boss);
        put16(boss + kObjAccelX, 0);
        animate(boss, kRomSkarrowHurt);
        break;
    default:
        break;
    }
    put8(boss + kSkMotion, mode);
}

// The big sprite while it stands for the boss, else its own sprite; a
// script of drawing mode x or y moves the picture back by its offset.
void SkarrowBoss_Draw_body(uint8_t* boss) {
    if ((u16(boss + kObjKind) & kKindBlink) && !(u16(g_LevelFrame) & 1)) return;
    int32_t x = s32(boss + kObjX), y = s32(boss + kObjY);
    if (const uint8_t* script = zn::load_ptr(boss + kObjScript)) {
        const uint8_t mode = u8(script + kScriptFlags) & kScriptModeMask;
        if (mode == kScriptModeY) y -= s16(boss + kObjScriptOffset);
        if (mode == kScriptModeX) x -= s16(boss + kObjScriptOffset);
    }
    const auto sx = static_cast<int16_t>((x >> 8) - s16(g_CameraX));
    const auto sy = static_cast<int16_t>((y >> 8) - s16(g_CameraY));
    uint8_t* rec = big_sprite(boss);
    if (u8(boss + kSkBigShown) == 1 && u8(rec + kRecFrame) != kNoFrame)
        Spr_Draw(rec, sx, sy);
    else
        Spr_Draw(boss + kObjSprite, sx, sy);
}
