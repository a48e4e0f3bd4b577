// The throne phone of Halcyra A4: it shows a beam, two strands of small
// sprites winding around each other above it, and waits for the Ferrox
// boss.  When the boss's box centre comes into the beam's window the phone
// captures it (the boss's defeat), switches to a shorter, wilder beam,
// pulls the boss in, seats it and starts the exit timer: the scene ends 240
// frames later.  Players never touch it.
//
// The phone takes the boss from g_BgLockObj, which the boss's create sets.
// It takes it only when that slot holds the boss in play, and looks again
// every frame until it does: a phone that starts before the boss would
// otherwise never capture anything and the stage could not end, and a
// value left from another level would capture whatever holds that slot.
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/halcyra/ferrox_boss_routines.h"
#include "game/halcyra/halcyra_a4_data.h"
#include "game/halcyra/halcyra_a4_routines.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/sprite_defs.h"
#include "runtime/m68k_ops.h"

using namespace halcyra;
using namespace kit;

namespace {

uint8_t* target(const uint8_t* phone) { return zn::load_ptr(phone + kTpTarget); }

// The boss when g_BgLockObj holds it in play, else null.
uint8_t* boss_in_play() {
    uint8_t* boss = zn::load_ptr(g_BgLockObj);
    if (!boss || zn::load32(boss) != kRomFerroxBoss || !obj_in_play(boss)) return nullptr;
    return boss;
}

void set_beam(uint8_t* phone, uint16_t mode) {
    call_routine(class_routine(phone, kTpSetBeamSlot), phone, mode);
}


// An angle that passed 360 loses 360, one below 0 gains it.
void turn(uint8_t* angle, uint32_t step_field, const uint8_t* phone) {
    int16_t a = static_cast<int16_t>(s16(angle) + s16(phone + step_field));
    if (a > kTurn) a = static_cast<int16_t>(a - kTurn);
    if (a < 0) a = static_cast<int16_t>(a + kTurn);
    put16(angle, a);
}

bool strand_in_view(int32_t x) { return x > kBeamLeft - ws_left_extent() && x < kBeamRight + ws_right_extent(); }

}  // namespace

uint32_t ThronePhone_Size_body() { return kPhoneBytes; }
void ThronePhone_Nop1_body(uint8_t*) {}
void ThronePhone_Nop2_body(uint8_t*) {}

void ThronePhone_LoadArt_body(uint32_t) { zn::store16(g_ThronePhoneSprDef, Spr_LoadDef(zn::host(kRomBeamArt), 0)); }

void ThronePhone_Create_body(uint8_t* phone, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomThronePhone, kClassCreate), phone, x, y, placement);
    zn::store16(phone + kObjSpeedY, 0);
    zn::store16(phone + kObjAccelY, 0);
    zn::store_fn32(phone + kObjStateRoutine, ThronePhone_Start);
    zn::store_fn32(phone + kObjNormalRoutine, ThronePhone_Start);
    zn::or16(phone + kObjKind, kPhoneKind);
    Obj_SetSpriteDef(phone, static_cast<uint8_t>(zn::load16(g_ThronePhoneSprDef)));
    zn::and8(phone + kObjSpriteFlags, 0xFC);
    zn::store32(phone + kTpTarget, 0);
    zn::store16(phone + kTpSpare, 0);
    zn::store8(phone + kTpMode, 0);
    zn::store16(phone + kTpAngleA, 0);
    zn::store16(phone + kTpAngleB, 0);
    set_beam(phone, zn::load8(phone + kTpMode));
}

void ThronePhone_SetBeam_body(uint8_t* phone, uint16_t mode) {
    const Beam& b = kBeams[mode == 1 ? 1 : 0];
    zn::store8(phone + kTpPieces, kBeamPieces);
    put16(phone + kTpTop, b.top);
    put16(phone + kTpSpacing, b.spacing);
    put16(phone + kTpStepA, b.step_a);
    put16(phone + kTpShiftA, b.shift_a);
    put16(phone + kTpPieceA, b.piece_a);
    put16(phone + kTpStepB, b.step_b);
    put16(phone + kTpShiftB, b.shift_b);
    put16(phone + kTpPieceB, b.piece_b);
}

// Only the beam: each piece swings sideways on the sine of angle A (the
// two strands mirrored) and wobbles up and down on the cosine of angle B;
// a piece outside lines -7 to 223 is skipped with its partner, and each
// strand is culled against the view, as wide as the 16:9 view reaches.
void ThronePhone_DrawBeam_body(uint8_t* phone) {
    const uint16_t tile = static_cast<uint16_t>(sprite_def_tile(zn::load16(g_ThronePhoneSprDef)) | kHighPriority);
    int32_t row = pixels(phone + kObjY) - s16(phone + kTpTop) - s16(g_CameraY);
    const int32_t x0 = pixels(phone + kObjX) - s16(g_CameraX);
    turn(phone + kTpAngleA, kTpStepA, phone);
    turn(phone + kTpAngleB, kTpStepB, phone);
    int16_t a = s16(phone + kTpAngleA), b = s16(phone + kTpAngleB);
    for (uint32_t i = 0; i < zn::load8(phone + kTpPieces); ++i) {
        const int32_t s = m68k::sx16(m68k::asr32(static_cast<uint32_t>(Math_SinDeg(a)), u16(phone + kTpShiftA)));
        const int32_t c = m68k::sx16(m68k::asr32(static_cast<uint32_t>(Math_CosDeg(b)), u16(phone + kTpShiftB)));
        const int32_t sy = static_cast<int16_t>(row + c);
        if (sy >= kBeamTop && sy <= kBeamBottom) {
            for (const int32_t x : {x0 + s, x0 - s})
                if (strand_in_view(x))
                    direct_sprite(static_cast<uint16_t>(sy + kSpriteOffset), 0, static_cast<uint16_t>(tile + (i & 3)),
                                  static_cast<uint16_t>(x + kSpriteOffset));
        }
        a = static_cast<int16_t>(a + s16(phone + kTpPieceA));
        b = static_cast<int16_t>(b + s16(phone + kTpPieceB));
        row += s16(phone + kTpSpacing);
    }
}

uint16_t ThronePhone_Start_body(uint8_t* phone) {
    zn::store_addr32(phone + kTpTarget, boss_in_play());
    return next_state(phone, ThronePhone_WaitTarget);
}

// The window: 48 pixels either side of the phone, from the beam's top down
// to 16 pixels below the phone, tested with the boss's box centre.
uint16_t ThronePhone_WaitTarget_body(uint8_t* phone) {
    if (!target(phone)) zn::store_addr32(phone + kTpTarget, boss_in_play());
    uint8_t* boss = target(phone);
    if (!boss) return keep_state(phone);
    const int16_t cx = box_a_centre_pixel_x(boss), cy = box_a_centre_pixel_y(boss);
    const int16_t px = pixels(phone + kObjX), py = pixels(phone + kObjY);
    if (cx < px - kWindowHalfWidth || cx > px + kWindowHalfWidth) return keep_state(phone);
    if (cy < py - s16(phone + kTpTop) || cy > py + kWindowBelow) return keep_state(phone);
    return next_state(phone, ThronePhone_Capture);
}

uint16_t ThronePhone_Capture_body(uint8_t* phone) {
    uint8_t* boss = target(phone);
    if (!boss) return keep_state(phone);
    zn::store8(phone + kTpMode, zn::load8(phone + kTpMode) + 1u);
    set_beam(phone, zn::load8(phone + kTpMode) & 1u);
    FerroxBoss_Defeat(boss);
    return next_state(phone, ThronePhone_PullIn);
}

// The boss closes 1/128 of the distance across and 1/64 of the height a
// frame; near enough it snaps onto the phone and sits.
uint16_t ThronePhone_PullIn_body(uint8_t* phone) {
    uint8_t* boss = target(phone);
    if (!boss) return keep_state(phone);
    const int32_t x = s32(boss + kObjX), y = s32(boss + kObjY);
    put32(boss + kObjX, x + ((s32(phone + kObjX) - x) >> kPullShiftX));
    put32(boss + kObjY, y + ((s32(phone + kObjY) - y) >> kPullShiftY));
    const int16_t tx = pixels(boss + kObjX), ty = pixels(boss + kObjY);
    const int16_t px = pixels(phone + kObjX), py = pixels(phone + kObjY);
    if (tx < px - kSnapAcross || tx > px + kSnapAcross || ty < py - kSnapAbove || ty > py + kSnapBelow)
        return keep_state(phone);
    zn::copy32(boss + kObjX, phone + kObjX);
    zn::copy32(boss + kObjY, phone + kObjY);
    FerroxBoss_Seat(boss);
    Level_SetExitTimer(kPhoneExitFrames);
    return next_state(phone, ThronePhone_Done);
}

uint16_t ThronePhone_Done_body(uint8_t* phone) { return keep_state(phone); }
