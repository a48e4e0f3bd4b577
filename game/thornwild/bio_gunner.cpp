// The bio gunner: a bio creature that emerges in an animation, only then
// joins the enemy hit lists, and runs its list of walks, turns and gauss
// shots from its mouth.  Its hits go to the grip target's record's hurt
// routine, which leads to its defeat: it leaves both lists and bursts into
// a ball formation that runs the formation's own list.
#include "game/enemies/bio_data.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/containers_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/a4_calls.h"
#include "game/thornwild/bio_creature_data.h"
#include "game/thornwild/bio_creature_routines.h"
#include "game/thornwild/bio_gunner_data.h"
#include "game/thornwild/bio_gunner_routines.h"

using namespace kit;
using namespace thornwild;
using namespace bio_gunner;

namespace {

bool hangs(const uint8_t* gunner) { return u8(gunner + kObjSpriteFlags) & kSpriteUpsideDown; }

}  // namespace

uint32_t BioGunner_Size_body() { return kGunnerBytes; }

uint32_t BioGunner_LevelInit_body(uint32_t value) {
    return call_routine(parent_routine(kRomGunnerClass, kClassLevelStart), value);
}

// A bio creature in neither hit list yet, with four points of health
// through the shared record, at home where it was made.
void BioGunner_Init_body(uint8_t* gunner, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomGunnerClass, kClassCreate), gunner, x, y, placement);
    BioCreature_Nop();
    zn::or16(gunner + kObjKind, kGunnerKind);
    take_shared_health(gunner, kGunnerHealth);
    Obj_StartScript(gunner + kBioCursor, zn::host(kRomGunnerList));
    zn::store_fn32(gunner + kObjStateRoutine, BioGunner_Emerge);
    zn::store_fn32(gunner + kObjNormalRoutine, BioGunner_Emerge);
    put32(gunner + kObjFrameTable, kRomGunnerFrames);
    zn::or8(gunner + kObjSpriteFlags, kGunnerPalette);
    put16(gunner + kGunnerHomeXField, x >> 8);
    put16(gunner + kGunnerHomeYField, y >> 8);
    show_frame(gunner, kGunnerFirstFrame);
    Obj_UpdateBoxes(gunner);
}

// The grip target's record's hurt routine, with the same arguments.
uint32_t BioGunner_Hurt_body(uint8_t* gunner, uint8_t* attacker, int8_t kind, int8_t amount, int16_t a, int16_t b) {
    const uint32_t hurt = zn::load32(zn::host(kRomGripTargetClass) + kClassTakeDamage);
    return call_routine(hurt, gunner, attacker, int32_t{kind}, int32_t{amount}, int32_t{a}, int32_t{b});
}

// Still, out of both lists for good, and bursting next.
void BioGunner_Defeat_body(uint8_t* gunner) {
    stop_motion(gunner);
    zn::and16(gunner + kObjStateWord, static_cast<uint16_t>(~kStateNoAnim));
    leave_enemy_hit_lists(gunner);
    next_state(gunner, BioGunner_Burst);
}

void BioGunner_SetHome_body(uint8_t* gunner, int16_t x, int16_t y) {
    put16(gunner + kGunnerHomeXField, x);
    put16(gunner + kGunnerHomeYField, y);
}

// --- States -----------------------------------------------------------------------------------

uint16_t BioGunner_Emerge_body(uint8_t* gunner) {
    sound(kGunnerSound);
    Obj_SetAnim(gunner, zn::host(kRomEmergeAnim));
    return next_state(gunner, BioGunner_Arm, kUntilAnimEnds);
}

// Out of the ground: into both hit lists, its standing frame, and its
// list a second later.
uint16_t BioGunner_Arm_body(uint8_t* gunner) {
    join_enemy_hit_lists(gunner);
    put32(gunner + kObjScript, 0);
    show_frame(gunner, kGunnerArmedFrame);
    first_listed_state(gunner, kBioCursor, kArmedWait);
    return frame_changed(gunner);
}

// A second of walking to its facing side; the speed stays on after it.
uint16_t BioGunner_WalkBegin_body(uint8_t* gunner) {
    Obj_SetAnimIfNew(gunner, zn::host(kRomGunnerWalkAnim));
    put16(gunner + kObjCountdown, kGunnerWalkFrames);
    put16(gunner + kObjSpeedX, facing_left(gunner) ? -kGunnerWalkSpeed : kGunnerWalkSpeed);
    return next_state(gunner, BioGunner_Walk);
}

uint16_t BioGunner_Walk_body(uint8_t* gunner) {
    if (s16(gunner + kObjCountdown) > 0) return keep_state(gunner);
    return next_listed_state(gunner, kBioCursor);
}

uint16_t BioGunner_FaceNearest_body(uint8_t* gunner) {
    face_toward(gunner, Player_Nearest(gunner));
    return next_listed_state(gunner, kBioCursor);
}

uint16_t BioGunner_AimBegin_body(uint8_t* gunner) {
    stop_motion(gunner);
    Obj_SetAnim(gunner, zn::host(kRomGunnerFireAnim));
    return next_state(gunner, BioGunner_Fire, kUntilAnimEnds);
}

// A silent bullet held at the mouth, 54 px to the facing side and 52 px
// up (down when it hangs), while the muzzle frames run.
uint16_t BioGunner_Fire_body(uint8_t* gunner) {
    const bool left = facing_left(gunner);
    const auto dx = static_cast<int16_t>(left ? -kMouthX : kMouthX);
    const auto dy = static_cast<int16_t>(hangs(gunner) ? kMouthY : -kMouthY);
    const uint16_t flags = ((u8(gunner + kObjSpriteFlags) & kSpriteDrawKey) ? kGunnerShotFront : 0) |
                           (left ? kGunnerShotFlipX : 0) | kGunnerShotFlags;
    Gauss_Fire(dx * 256, dy * 256, gunner, dx, dy, flags);
    sound(kGunnerShotSound);
    return next_listed_state(gunner, kBioCursor);
}

// A ball formation where the gunner was, on its own list; the gunner is
// gone either way.
uint16_t BioGunner_Burst_body(uint8_t* gunner) {
    if (uint8_t* balls = spawn_object(kRomBioBalls, s32(gunner + kObjX), s32(gunner + kObjY))) {
        BioBalls_Layout(balls, zn::host(kRomGunnerBallsLayout));
        sound(kGunnerSound);
        Obj_StartScript(balls + kBallsStateIndex, zn::host(kRomGunnerBallsList));
        first_listed_state(balls, kBallsStateIndex, 0);
    }
    call_slot(gunner, kClassExpire);
    return 0;
}
