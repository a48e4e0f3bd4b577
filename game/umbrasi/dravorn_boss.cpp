// The Dravorn boss's body: the class set-up and create, the two images (its
// own sprite on the near half of the orbit, a second sprite record of its
// own for the far frames), the flights to a point with their braking, the
// orbit, the hits with their recoil and the death that leaves the escape
// lift.
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/umbrasi/dravorn_calls.h"
#include "runtime/m68k_ops.h"

using namespace dravorn;

namespace {

uint8_t* second_record(const uint8_t* boss) { return zn::load_ptr(boss + kBossSecond); }

// The acceleration of one axis of a flight: the distance / 4^c less the
// speed / 2^c.  The distance is halved and shifted as a long, the speed as
// a word, and the difference is kept as a word.
int16_t flight_acceleration(int32_t distance, int16_t speed, uint8_t c) {
    const uint32_t d = m68k::asr32(m68k::asr32(static_cast<uint32_t>(distance), 1), 2u * c - 1u);
    const uint16_t v = m68k::asr16(static_cast<uint16_t>(speed), c);
    return static_cast<int16_t>(d - m68k::ext_wl(v));
}

// The braking acceleration over twice the distance left d: 0 when |d| is
// below 2, else (v x v) >> 8, as a signed word, over |d| x 256, truncated
// toward zero.
int16_t braking(int16_t d, int16_t v) {
    const int32_t magnitude = d < 0 ? -int32_t{d} : d;
    if (magnitude < 2) return 0;
    const int16_t q = static_cast<int16_t>(m68k::muls(static_cast<uint16_t>(v), static_cast<uint16_t>(v)) >> 8);
    return static_cast<int16_t>(m68k::divs_l(static_cast<uint32_t>(int32_t{q}), static_cast<uint32_t>(magnitude * 256)).quotient);
}

// The frame shown on the orbit by angle.
int16_t orbit_frame(int16_t a) {
    if (a < 100) return kOrbitNear;
    if (a < 125) return kOrbitSide;
    if (a < 235) return kOrbitFar;
    if (a < 260) return kOrbitSide;
    return kOrbitNear;
}

void orbit_step(uint8_t* boss) {
    const int16_t a = s16(boss + kBossAngle);
    const int16_t x = static_cast<int16_t>(kArenaCentreX - ellipse_term(Math_SinDeg(a), kOrbitRadiusX));
    const int16_t y = static_cast<int16_t>(ellipse_term(Math_CosDeg(a), kOrbitRadiusY) + kOrbitCentreY);
    put32(boss + kObjX, int32_t{x} * 256);
    put32(boss + kObjY, int32_t{y} * 256);
    int32_t next = a + s16(boss + kBossAngleStep) * frame_steps();
    if (next > 359) next -= 360;
    if (next < 0) next += 360;
    put16(boss + kBossAngle, next);
    call_routine(class_routine(boss, kClassFrame), boss, int32_t{orbit_frame(static_cast<int16_t>(next))});
}

void flight_step(uint8_t* boss) {
    if (flying(boss)) {
        int16_t left = s16(boss + kBossAccelFrames);
        if (left != kBraking) {
            if (left > 0) put16(boss + kBossAccelFrames, --left);
            if (left <= 0) DravornBoss_StartBrake(boss);
        }
        const int32_t dx = pixels(boss + kObjX) - s16(boss + kBossGoalX);
        const int32_t dy = pixels(boss + kObjY) - s16(boss + kBossGoalY);
        if (static_cast<int16_t>((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy)) <= kArrivalDistance) {
            stop_motion(boss);
            zn::and16(boss + kBossMotion, static_cast<uint16_t>(~kMotionFlying));
        }
    }
    motion_step(boss);
    if (zn::load16(boss + kBossMotion) & kMotionWobble) {
        const uint8_t* table = zn::load_ptr(boss + kBossWobble);
        const uint32_t i = zn::load8(boss + kBossWobbleIndex);
        const uint32_t shift = zn::load8(boss + kBossWobbleShift);
        const uint32_t j = (i + zn::load8(boss + kBossWobblePhase)) & kWobbleMask;
        put32(boss + kObjX, s32(boss + kObjX) + m68k::sx16(m68k::asr16(zn::load16(table + 2 * i), shift)));
        put32(boss + kObjY, s32(boss + kObjY) + m68k::sx16(m68k::asr16(zn::load16(table + 2 * j), shift)));
        put8(boss + kBossWobbleIndex, (i + 1) & kWobbleMask);
    }
}

// The screen position of the boss's images: an animation script of drawing
// mode x or y moves them by its offset +74.
void screen_position(const uint8_t* boss, int16_t* x, int16_t* y) {
    int32_t px = s32(boss + kObjX), py = s32(boss + kObjY);
    if (const uint8_t* script = zn::load_ptr(boss + kObjScript)) {
        const uint8_t mode = zn::load8(script + kScriptFlags) & kScriptModeMask;
        if (mode == kScriptModeX) px -= s16(boss + kObjScriptOffset);
        if (mode == kScriptModeY) py -= s16(boss + kObjScriptOffset);
    }
    *x = static_cast<int16_t>((px >> 8) - s16(g_CameraX));
    *y = static_cast<int16_t>((py >> 8) - s16(g_CameraY));
}

}  // namespace

uint32_t DravornBoss_Size_body() { return kBossBytes; }
void DravornBoss_Nop_body() {}
void DravornBoss_Nop2_body() {}
void DravornBoss_Nop3_body() {}
void DravornBoss_Nop4_body(uint32_t) {}

void DravornBoss_SetupBase_body() {
    DravornBoss_Nop();
    DravornBoss_Nop2();
    DravornBoss_Nop3();
}

void DravornBoss_CallSetupBase_body(uint32_t) { DravornBoss_SetupBase(); }

// The class's level set-up: its colours in palette line 3, its art, the
// heap block of the second sprite record, no bombs in play.
void DravornBoss_LevelSetup_body() {
    DravornBoss_SetupBase();
    for (uint32_t c = 0; c < kPaletteColours; ++c)
        zn::copy16(g_PalBase + kPaletteLine3 + 2 * c, zn::host(kRomBossPalette + 2 * c));
    zn::store16(g_DravornSprDef, Spr_LoadDef(zn::host(kRomBossArt), kBossPaletteLine));
    // An exhausted heap ends the program in Heap_Alloc itself, so the block
    // is used as it comes.
    zn::store_addr32(kSecondRecord, Heap_Alloc(kSecondRecordBytes, kSecondRecordTag));
    put16(kBombsInPlay, 0);
}

void DravornBoss_Init_body(uint8_t* boss, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomBossClass, kClassCreate), boss, x, y, record);
    stop_motion(boss);
    zn::store16(boss + kObjMaxSpeedX, kBossMaxSpeed);
    zn::store16(boss + kObjMaxSpeedY, kBossMaxSpeed);
    zn::store_fn32(boss + kObjHealthRoutine, DravornBoss_HitReact);
    Obj_SetSpriteDef(boss, static_cast<uint8_t>(zn::load16(g_DravornSprDef)));
    zn::or8(boss + kObjSpriteFlags, kBossPaletteLine);
    zn::store8(boss + kObjAttackB, 1);
    zn::or16(boss + kObjKind, kBossKind);
    zn::store8(boss + kObjLayer, 0);
    put16(boss + kObjHealth, kBossHealth);
    zn::store16(boss + kBossMotion, 0);
    put16(boss + kBossAngle, kBossStartAngle);
    put16(boss + kBossAngleStep, kBossOrbitStep);

    // The second record, hidden, with a tile area for its largest frame
    // after the tiles loaded so far.
    zn::copy32(boss + kBossSecond, kSecondRecord);
    uint8_t* rec = second_record(boss);
    zn::store8(rec + kRecFlags, kBossPaletteLine);
    zn::store8(rec + kRecFrame, 0);
    zn::store32(rec + kRecTable, kRomBossFrames);
    zn::store16(rec + kRecTile, 0xFFFF);
    zn::store8(rec + kRecLoaded, kNoIndex);
    zn::store8(rec + kRecSpare, 0);
    for (uint32_t b = 12; b < 16; ++b) zn::store8(rec + b, kNoIndex);
    zn::store32(rec + 16, 0);
    zn::store16(g_VramTileCursor, Spr_InitRecord(rec, 1, zn::host(kRomBossFrames), -1, zn::load8(rec + kRecFlags) & 3,
                                                 zn::load16(g_VramTileCursor), 0));

    put32(boss + kObjX, kBossStartX);
    put32(boss + kObjY, kBossStartY);
    zn::store32(boss + kBossTarget, 0);
    put16(boss + kBossBombSpeed, kBossStartBombSpeed);
    zn::store8(boss + kBossBombAccel, kBossStartBombAccel);
    zn::store8(boss + kBossBombPeriod, kBossStartBombPeriod);
    zn::store8(boss + kBossPhase, 0);
    DravornBoss_SelectPhaseTable(boss);
    zn::store8(boss + kBossAttackList, 0);
    zn::store8(boss + kBossLungeExp, kBossStartLungeExp);
    zn::store8(boss + kBossChaseExp, kBossStartChaseExp);
    zn::store32(boss + kBossWobble, kRomBossWobble);
    zn::store8(boss + kBossWobbleIndex, 0);
    zn::store8(boss + kBossWobbleShift, kWobbleShift);
    zn::store8(boss + kBossWobblePhase, kWobblePhase);
    show_frame(boss, kFrameNone);
    start_list(boss, kRomListFirst);
}

// Frames below 128 show the own sprite (with the record's frame 0 beside
// it, in front); 128 and up show only the record's frame f - 128; 255
// shows nothing.
void DravornBoss_SetFrame_body(uint8_t* boss, int16_t f) {
    uint8_t* rec = second_record(boss);
    if (f == kFrameNone) {
        zn::store8(rec + kRecFrame, kNoIndex);
        zn::store8(boss + kObjFrame, kNoIndex);
        return;
    }
    if (f < kFrameSecond) {
        zn::or8(rec + kRecFlags, kSpriteDrawKey);
        zn::store8(rec + kRecFrame, 0);
        if (zn::load8(rec + kRecLoaded) == 0)
            zn::or8(rec + kRecFlags, kSpriteTilesLoaded);
        else
            zn::and8(rec + kRecFlags, static_cast<uint8_t>(~kSpriteTilesLoaded));
        zn::store8(boss + kObjFrame, static_cast<uint8_t>(f));
        zn::or8(boss + kObjSpriteFlags, kSpriteDrawKey);
        return;
    }
    const bool far = f == 129 || f == 130 || f == 131;
    if (far && !(zn::load16(boss + kBossMotion) & kMotionFarPriority))
        zn::and8(rec + kRecFlags, static_cast<uint8_t>(~kSpriteDrawKey));
    else
        zn::or8(rec + kRecFlags, kSpriteDrawKey);
    const uint8_t frame = static_cast<uint8_t>(f - kFrameSecond);
    zn::store8(rec + kRecFrame, frame);
    if (frame == kNoIndex || frame != zn::load8(rec + kRecLoaded)) {
        zn::and8(rec + kRecFlags, static_cast<uint8_t>(~kSpriteTilesLoaded));
        zn::or16(boss + kObjStateWord, kStateRedoBoxes);
    } else {
        zn::or8(rec + kRecFlags, kSpriteTilesLoaded);
    }
    zn::store8(boss + kObjFrame, kNoIndex);
}

void DravornBoss_Draw_body(uint8_t* boss) {
    uint8_t* rec = second_record(boss);
    zn::store8(rec + kRecFlags, (zn::load8(rec + kRecFlags) & ~kSpriteFacingLeft) |
                                    (zn::load8(boss + kObjSpriteFlags) & kSpriteFacingLeft));
    int16_t x, y;
    screen_position(boss, &x, &y);
    if (zn::load8(boss + kObjFrame) != kNoIndex) Spr_Draw(boss + kObjSprite, x, y);
    if (zn::load8(rec + kRecFrame) != kNoIndex) {
        screen_position(boss, &x, &y);
        Spr_Draw(rec, x, y);
    }
}

// A flight to (tx, ty) (pixels x 256) in 2^c frames of acceleration, then
// coasting and braking until the arrival test ends it.  A flight started
// while the boss still moves takes its speed into account.
void DravornBoss_MoveTo_body(uint8_t* boss, int32_t tx, int32_t ty, uint8_t c) {
    put16(boss + kObjAccelX, flight_acceleration(tx - s32(boss + kObjX), s16(boss + kObjSpeedX), c));
    put16(boss + kObjAccelY, flight_acceleration(ty - s32(boss + kObjY), s16(boss + kObjSpeedY), c));
    put16(boss + kBossGoalX, tx >> 8);
    put16(boss + kBossGoalY, ty >> 8);
    zn::or16(boss + kBossMotion, kMotionFlying);
    put16(boss + kBossAccelFrames, 1 << c);
}

// The braking accelerations once the acceleration frames are used up.  The
// vertical one is computed from the horizontal speed, as the cartridge does:
// with small speeds both are 0 and the flight coasts to the arrival test.
void DravornBoss_StartBrake_body(uint8_t* boss) {
    const int16_t dx = static_cast<int16_t>((s16(boss + kBossGoalX) - pixels(boss + kObjX)) * 2);
    const int16_t dy = static_cast<int16_t>((s16(boss + kBossGoalY) - pixels(boss + kObjY)) * 2);
    const int16_t vx = s16(boss + kObjSpeedX);
    put16(boss + kObjAccelX, braking(dx, vx));
    put16(boss + kObjAccelY, braking(dy, vx));
    put16(boss + kBossAccelFrames, kBraking);
}

// On the orbit once a call; otherwise the flight, n steps a call.
void DravornBoss_Move_body(uint8_t* boss, uint16_t n) {
    if (zn::load16(boss + kBossMotion) & kMotionOrbit) {
        orbit_step(boss);
        return;
    }
    for (uint16_t i = 0; i < n; ++i) flight_step(boss);
}

// The parent's per-frame routine (motion, state), then an empty body box
// while only the second record shows.
void DravornBoss_Tick_body(uint8_t* boss) {
    call_routine(parent_routine(kRomBossClass, kClassUpdate), boss);
    if (zn::load8(boss + kObjFrame) != kNoIndex) return;
    const int16_t x = pixels(boss + kObjX), y = pixels(boss + kObjY);
    put16(boss + kObjBoxB + kBoxLeft, x);
    put16(boss + kObjBoxB + kBoxRight, x);
    put16(boss + kObjBoxB + kBoxTop, y);
    put16(boss + kObjBoxB + kBoxBottom, y - 100);
}

// The second record gives its tiles back: the objects whose tiles lie above
// its area move down by its tile count and load their frames again.
void DravornBoss_Deactivate_body(uint8_t* boss) {
    call_routine(parent_routine(kRomBossClass, kClassDeactivate), boss);
    uint8_t* rec = second_record(boss);
    zn::and8(rec + kRecFlags, static_cast<uint8_t>(~kSpriteTilesLoaded));
    const uint16_t base = zn::load16(rec + kRecTile), tiles = zn::load16(rec + kRecTiles);
    for (uint32_t i = 2; i < zn::load16(g_ObjCount); ++i) {
        uint8_t* obj = object_at(i);
        if (!obj_in_play(obj) || zn::load16(obj + kObjTile) <= base) continue;
        Spr_InvalidateFrame(obj + kObjSprite);
        zn::store16(obj + kObjTile, static_cast<uint16_t>(zn::load16(obj + kObjTile) - tiles));
    }
    zn::store16(g_VramTileCursor, static_cast<uint16_t>(zn::load16(g_VramTileCursor) - tiles));
    zn::store8(rec + 12, kNoIndex);
    zn::store8(rec + 13, kNoIndex);
}

// On the orbit a hit only flashes; elsewhere it takes health and runs the
// hit reaction.
void DravornBoss_Hurt_body(uint8_t* boss, uint8_t*, int8_t, int8_t damage, int16_t, int16_t) {
    if (zn::load16(boss + kBossMotion) & kMotionOrbit) {
        show_frame(boss, kFrameHit);
        sound(kHitSong);
        zn::store16(boss + kObjHitCooldown, kOrbitHurtTimer);
        return;
    }
    if (zn::load32(boss + kObjHealthRoutine)) {
        zn::copy32(boss + kObjStateRoutine, boss + kObjHealthRoutine);
        zn::store16(boss + kObjStateDelay, 0);
    }
    zn::store16(boss + kObjHitCooldown, kHurtTimer);
    put16(boss + kObjHealth, s16(boss + kObjHealth) - damage);
}

// The hit: no orbit, no flight, a knock-back away from the facing and no
// further hit until the recoil ends; or the death at no health.
uint16_t DravornBoss_HitReact_body(uint8_t* boss) {
    const uint8_t frame = zn::load8(boss + kObjFrame);
    if (frame == 5 || frame == 6) {
        Obj_SetAnim(boss, zn::host(kRomHitScript));
    } else {
        zn::store32(boss + kObjScript, 0);
        show_frame(boss, kFrameHit);
    }
    zn::store16(boss + kObjHitCooldown, kRecoilHurtTimer);
    zn::store16(boss + kObjCountdown, kRecoilFrames);
    zn::and16(boss + kBossMotion, static_cast<uint16_t>(~(kMotionOrbit | kMotionFlying)));
    stop_motion(boss);
    sound(kHitSong);
    if (s16(boss + kObjHealth) > 0) {
        put16(boss + kObjSpeedX, facing_left(boss) ? kKnockBack : -kKnockBack);
        return next_state(boss, DravornBoss_Recoil);
    }
    return next_state(boss, DravornBoss_DeathStart, kRecoilFrames);
}

// The knock-back halves every frame until it is slow; then the interrupted
// list entry runs again after what is left of the 20 frames.
uint16_t DravornBoss_Recoil_body(uint8_t* boss) {
    const int16_t vx = s16(boss + kObjSpeedX);
    if ((vx < 0 ? -vx : vx) >= kRecoilStop) {
        zn::store16(boss + kObjSpeedX, m68k::asr16(static_cast<uint16_t>(vx), 1));
        return keep_state(boss);
    }
    zn::store16(boss + kObjHitCooldown, kOrbitHurtTimer);
    stop_motion(boss);
    return next_state(boss, DravornBoss_ResumeList, zn::load16(boss + kObjCountdown));
}

uint16_t DravornBoss_ResumeList_body(uint8_t* boss) {
    zn::store32(boss + kObjStateRoutine, list_entry(zn::load32(boss + kBossList), zn::load16(boss + kBossCursor)));
    zn::store16(boss + kObjStateDelay, 0);
    return frame_changed(boss);
}

// --- The death ----------------------------------------------------------------------------------

uint16_t DravornBoss_DeathStart_body(uint8_t* boss) {
    zn::or16(boss + kObjKind, kKindNoBody);
    Coll_HitListRemove(zn::load_ptr(boss + kObjBodyNode), g_HitListEnemyBody);
    zn::store32(boss + kObjBodyNode, 0);
    stop_motion(boss);
    DravornBoss_MoveTo(boss, kDeathX, kDeathY, kDeathExp);
    Obj_SetAnim(boss, zn::host(kRomDeathScript));
    return next_state(boss, DravornBoss_DeathWaitArrival);
}

uint16_t DravornBoss_DeathWaitArrival_body(uint8_t* boss) {
    if (flying(boss)) return keep_state(boss);
    stop_motion(boss);
    zn::store32(boss + kObjScript, 0);
    return next_state(boss, DravornBoss_DeathRise, kDeathWait);
}

uint16_t DravornBoss_DeathRise_body(uint8_t* boss) {
    put16(boss + kObjAccelY, kDeathRise);
    return next_state(boss, DravornBoss_DeathEnd, kDeathRiseFrames);
}

uint16_t DravornBoss_DeathEnd_body(uint8_t* boss) {
    show_frame(boss, kFrameNone);
    call_slot(boss, kClassExpire);
    EscapeLift_Spawn(kLiftX, kLiftY);
    return 0;
}
