// The magnetic glob: Ferrox's shot, and the Ferrox boss's and the Ferrox
// copy's.  One glob lives in g_MagneticGlobObj; firing re-creates it in
// place after expiring the one in flight.  It flies along its direction
// (moved by its parent class), bursts on the first body of its target list
// or the first solid block at a point trailing 10 pixels behind it, and
// leaves silently when it leaves the view's margin or starts inside a wall.
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/players/ferrox_weapons.h"
#include "game/players/ferrox_weapons_routines.h"

using namespace fxw;

namespace fxw {

uint8_t* spawn_weapon(uint32_t record, int32_t x, int32_t y, const uint16_t (&init)[3]) {
    StackRecord block(kInitBlockBytes);
    zn::store16(block.host() + kInitPlayer, init[0]);
    zn::store16(block.host() + kInitFront, init[1]);
    zn::store16(block.host() + kInitTile, init[2]);
    return spawn_object(record, x, y, block.host());
}

}  // namespace fxw

uint32_t MagneticGlob_Size_body() { return kGlobBytes; }

void MagneticGlob_SetFrame_body(uint8_t* glob, uint8_t frame) {
    zn::store8(glob + kObjFrame, frame);
    if (frame != 255 && frame == zn::load8(glob + kObjLoadedFrame))
        zn::or8(glob + kObjSpriteFlags, 0x20);
    else
        zn::and8(glob + kObjSpriteFlags, ~0x20u);
}

void MagneticGlob_Draw_body(uint8_t* glob) {
    Spr_Draw(glob + kObjSprite, static_cast<int16_t>((s32(glob + kObjX) >> 8) - zn::load16(g_CameraX)),
             static_cast<int16_t>((s32(glob + kObjY) >> 8) - zn::load16(g_CameraY)));
}

// The one-glob spawner: a glob in flight is expired (no burst), then the
// glob is created and started afresh.
uint8_t* MagneticGlob_Spawn_body(uint32_t, uint8_t* record, int32_t x, int32_t y, uint8_t* init) {
    uint8_t* glob = g_MagneticGlobObj;
    if (zn::load16(glob + kObjStateWord) & kStateInPlay) call_slot(glob, kClassExpire);
    zn::store_addr32(glob + kObjClass, record);
    call_routine(class_routine(glob, kClassCreate), glob, x, y, init);
    call_slot(glob, kClassActivate);
    return glob;
}

// Hurts the body the glob touched, with the glob's kind and amount.
uint8_t MagneticGlob_HitVictim_body(uint8_t* victim, int16_t x, int16_t y, uint8_t* glob) {
    call_routine(class_routine(victim, kClassTakeDamage), victim, glob, zn::load8(glob + kObjAttackA),
                 zn::load8(glob + kObjAttackB), x, y);
    return 1;
}

// Outside the 320 x 224 view by more than 50 pixels; the 16:9 view does not
// widen it.
uint8_t MagneticGlob_OffScreen_body(uint8_t* glob) {
    const int16_t sx = static_cast<int16_t>((s32(glob + kObjX) >> 8) - zn::load16(g_CameraX));
    const int16_t sy = static_cast<int16_t>((s32(glob + kObjY) >> 8) - zn::load16(g_CameraY));
    return sx > kGlobViewRight || sx < kGlobViewLeft || sy > kGlobViewBottom || sy < kGlobViewTop;
}

void MagneticGlob_Start_body(uint8_t* glob) {
    if (zn::load32(glob + kObjFrameTable) != 0)
        Spr_InitRecord(glob + kObjSprite, 1, zn::load_ptr(glob + kObjFrameTable), -1,
                       zn::load8(glob + kObjSpriteFlags) & 3, zn::load16(glob + kGlobTile), 0);
    copy_player_priority(glob + kObjSpriteFlags);
    if (zn::load32(glob + kObjTimer) != 0) Timer_Start(zn::load_ptr(glob + kObjTimer));
    zn::RoutineCell draw = kit::routine_cell(class_routine(glob, kClassDraw));
    const int16_t node = Draw_AddNode(&draw, glob, zn::load8(glob + kObjSpriteFlags) & 4, zn::load8(glob + kObjLayer),
                                      zn::load16(glob + kObjKind) & kKindDrawKey, 1);
    zn::store16(glob + kObjDrawNode, static_cast<uint16_t>(node));
}

void MagneticGlob_Expire_body(uint8_t* glob) {
    if (!obj_in_play(glob)) return;
    zn::or16(glob + kObjStateWord, kStateOutOfPlay);
    zn::and8(glob + kObjSpriteFlags, ~0x20u);
    zn::store8(glob + kObjParent, kNoIndex);
    zn::store8(glob + kObjFirstChild, kNoIndex);
    if (zn::load32(glob + kObjTimer) != 0) Timer_Hold(zn::load_ptr(glob + kObjTimer));
    if (s16(glob + kObjDrawNode) >= 0) {
        Draw_RemoveNode(zn::load16(glob + kObjDrawNode));
        zn::store16(glob + kObjDrawNode, 0xFFFF);
    }
}

namespace {

// The trailing offset on an axis: against the speed, 0 when still.
int32_t trail(int16_t speed) { return speed > 0 ? -kGlobTrail : speed < 0 ? kGlobTrail : 0; }

}  // namespace

// One frame of flight: off the view's margin it expires; else it moves
// (two steps with the two-player step), animates, and tests the point
// trailing behind it against its target bodies, then the solid map.  A
// wall hit steps back by a quarter of the speed until the point is free,
// and the burst is there.
void MagneticGlob_Update_body(uint8_t* glob) {
    const int32_t ox = trail(s16(glob + kObjSpeedX)), oy = trail(s16(glob + kObjSpeedY));
    if (answered(call_slot(glob, kClassDeactivateTest))) {
        call_slot(glob, kClassExpire);
        return;
    }
    const int16_t steps = frame_steps();
    call_routine(class_routine(glob, kClassMotion), glob, steps);
    if (zn::load8(glob + kGlobDirFlipped)) zn::or8(glob + kObjSpriteFlags, 0x10);
    Obj_SetAnimIfNew(glob, zn::load_ptr(glob + kGlobDirScript));
    Obj_StepAnimSpeed(glob, steps, 0, 0);

    int32_t px = s32(glob + kObjX) + ox * 256, py = s32(glob + kObjY) + oy * 256;
    const uint8_t* list = (zn::load16(glob + kObjKind) & kKindPlayerWeapon) ? g_HitListEnemyBody : g_HitListPlayerBody;
    zn::RoutineCell hit = kit::routine_cell(MagneticGlob_HitVictim);
    const uint32_t first = zn::load32(list);
    const uint8_t victim = Coll_PointInList(static_cast<int16_t>(px >> 8), static_cast<int16_t>(py >> 8),
                                            first ? zn::host(first) : nullptr, &hit, 0, zn::addr(glob));
    if (!victim) {
        const uint8_t fg = solid_is_fg();
        if (!Map_TestBlockAt(glob, static_cast<int16_t>(px >> 8), static_cast<int16_t>(py >> 8), fg, kSolidOrHooked, 1))
            return;
        const int32_t back_x = s16(glob + kObjSpeedX) >> 2, back_y = s16(glob + kObjSpeedY) >> 2;
        do {
            px -= back_x;
            py -= back_y;
        } while (Map_TestBlockAt(nullptr, static_cast<int16_t>(px >> 8), static_cast<int16_t>(py >> 8), fg,
                                 kSolidOrHooked, 0));
    }
    Explosion_Spawn(px, py, 1);
    call_slot(glob, kClassExpire);
}

// The direction's script, flipped for the leftward directions.
void MagneticGlob_SetDirAnim_body(uint8_t* glob) {
    const int32_t d = s32(glob + kWeaponDirection) >> 8;
    uint32_t script;
    bool flipped = false;
    if (d < 0 || d <= 21 || d >= 338)
        script = kRomGlobRight;
    else if (d <= 67)
        script = kRomGlobUpRight;
    else if (d <= 111)
        script = kRomGlobUp;
    else if (d <= 157)
        script = kRomGlobUpRight, flipped = true;
    else if (d <= 201)
        script = kRomGlobRight, flipped = true;
    else if (d <= 247)
        script = kRomGlobDownLeft, flipped = true;
    else if (d <= 291)
        script = kRomGlobDown;
    else
        script = kRomGlobDownLeft;
    zn::store8(glob + kGlobDirFlipped, flipped ? 1 : 0);
    zn::store32(glob + kGlobDirScript, script);
}

void MagneticGlob_Create_body(uint8_t* glob, int32_t x, int32_t y, uint8_t* init) {
    call_routine(parent_routine(kRomGlobClass, kClassCreate), glob, x, y, init);
    zn::or16(glob + kObjKind, kGlobKind);
    zn::store32(glob + kObjFrameTable, kRomGlobFrames);
    zn::store8(glob + kObjSpriteFlags, (zn::load8(glob + kObjSpriteFlags) & ~2u) | 1u);
    int16_t limit = kGlobOtherLimit;
    if (zn::load16(init + kInitPlayer)) {
        zn::or16(glob + kObjKind, kKindPlayerWeapon);
        limit = kGlobPlayerLimit;
    }
    zn::store16(glob + kObjMaxSpeedX, static_cast<uint16_t>(limit));
    zn::store16(glob + kObjMaxSpeedY, static_cast<uint16_t>(limit));
    if (zn::load16(init + kInitTile)) zn::copy16(glob + kGlobTile, init + kInitTile);
    show_frame(glob, 255);
}

namespace {

// A launch offset: dx, dy (pixels, dy up), direction in degrees, code.
struct GlobOffset {
    bool listed;
    int16_t dx, dy, degrees, code;
};

void offset(const GlobOffset (&table)[10], uint8_t aim, int16_t* dx, int16_t* dy, int32_t* direction,
            int16_t* code) {
    if (aim > 9 || !table[aim].listed) return;  // the caller's values stay
    const GlobOffset& o = table[aim];
    *dx = o.dx;
    *dy = o.dy;
    *direction = o.degrees * 256;
    *code = o.code;
}

constexpr GlobOffset kNone{false, 0, 0, 0, 0};

}  // namespace

void MagneticGlob_OffsetsLow_body(uint8_t aim, int16_t* dx, int16_t* dy, int32_t* direction, int16_t* code) {
    static constexpr GlobOffset table[10] = {kNone, kNone, {true, -89, 46, 180, 9}, kNone, kNone,
                                             kNone, kNone, {true, 89, 46, 0, 10},   kNone, kNone};
    offset(table, aim, dx, dy, direction, code);
}

void MagneticGlob_OffsetsAir_body(uint8_t aim, int16_t* dx, int16_t* dy, int32_t* direction, int16_t* code) {
    static constexpr GlobOffset table[10] = {
        {true, -20, -18, 270, 11}, {true, -69, 1, 225, 9},  {true, -99, 59, 180, 9}, {true, -69, 111, 135, 9},
        {true, -16, 132, 90, 12},  {true, 16, 132, 90, 12}, {true, 69, 111, 45, 10}, {true, 99, 59, 0, 10},
        {true, 69, 1, 315, 10},    {true, 20, -18, 270, 11}};
    offset(table, aim, dx, dy, direction, code);
}

void MagneticGlob_OffsetsGround_body(uint8_t aim, int16_t* dx, int16_t* dy, int32_t* direction, int16_t* code) {
    static constexpr GlobOffset table[10] = {
        kNone,                    {true, -69, 1, 225, 9},  {true, -99, 59, 180, 9}, {true, -69, 111, 135, 9},
        {true, -14, 143, 90, 9},  {true, 14, 143, 90, 10}, {true, 69, 111, 45, 10}, {true, 99, 59, 0, 10},
        {true, 69, 1, 315, 10},   kNone};
    offset(table, aim, dx, dy, direction, code);
}

// Launches a glob from (x, y) along the aim's table row: a player's starts
// slow and speeds up and seeks the enemies; any other starts fast and seeks
// the players.  A glob whose point 32 pixels back along the line of fire is
// inside a wall expires at once, unheard, and the caller gets 0.
uint8_t* MagneticGlob_Fire_body(int32_t x, int32_t y, uint8_t aim, uint8_t player, uint8_t low, uint8_t front,
                                uint8_t airborne, uint16_t tile) {
    int16_t dx = 0, dy = 0, code = 0;
    int32_t direction = 0;
    if (airborne)
        MagneticGlob_OffsetsAir(aim, &dx, &dy, &direction, &code);
    else if (low)
        MagneticGlob_OffsetsLow(aim, &dx, &dy, &direction, &code);
    else
        MagneticGlob_OffsetsGround(aim, &dx, &dy, &direction, &code);
    const int16_t speed = player ? kGlobPlayerSpeed : kGlobOtherSpeed;
    const int16_t gain = player ? kGlobPlayerGain : kGlobOtherGain;
    const int32_t lx = x + dx * 256, ly = y - dy * 256;
    uint8_t* glob = spawn_weapon(kRomGlobClass, lx, ly, {player, front, tile});
    if (!glob) return nullptr;
    zn::store16(glob + kWeaponSpeed, static_cast<uint16_t>(speed));
    zn::store16(glob + kWeaponSpeedChange, static_cast<uint16_t>(gain));
    zn::store32(glob + kWeaponDirection, static_cast<uint32_t>(direction));
    zn::store32(glob + kWeaponTurn, 0);
    MagneticGlob_SetDirAnim(glob);
    zn::store8(glob + kObjAttackA, player ? static_cast<uint8_t>(code) : kGlobOtherKind);

    const int32_t c = Math_CosDeg(static_cast<int16_t>(direction >> 8));
    const int32_t s = Math_SinDeg(static_cast<int16_t>(direction >> 8));
    const int16_t tx = static_cast<int16_t>((lx >> 8) - (c >> 11));
    const int16_t ty = static_cast<int16_t>((ly >> 8) - ((-s) >> 11));
    if (Map_TestBlockAt(nullptr, tx, ty, solid_is_fg(), kSolidOrHooked, 1)) {
        call_slot(glob, kClassExpire);
        return nullptr;
    }
    sound(kGlobSound);
    return glob;
}
