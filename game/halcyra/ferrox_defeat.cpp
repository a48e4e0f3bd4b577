// The Ferrox boss's end at the throne phone: the phone's capture abandons
// whatever the battle was doing (an attack included; a glob already fired
// flies on), takes the boss off the body list and out of its own motion,
// and lets it tumble, mirrored each time the tumble ends, while the phone
// pulls it in; once on the phone it sits down and keeps its seated pose.
#include "game/engine/object_routines.h"
#include "game/halcyra/ferrox_boss_routines.h"
#include "game/halcyra/halcyra_a4_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"

using namespace halcyra;
using namespace kit;

void FerroxBoss_Defeat_body(uint8_t* boss) {
    zn::store_fn32(boss + kObjStateRoutine, FerroxBoss_StateTumble);
    zn::store16(boss + kObjStateDelay, 0);
    zn::or16(boss + kObjKind, kDefeatKind);
    Coll_HitListRemove(zn::load_ptr(boss + kObjBodyNode), g_HitListEnemyBody);
    zn::store32(boss + kObjBodyNode, 0);
    zn::and16(boss + kObjKind, static_cast<uint16_t>(~kKindBlink));
    Obj_SetAnimIfNew(boss, zn::host(kRomFerroxDefeat));
}

uint16_t FerroxBoss_StateTumble_body(uint8_t* boss) {
    if (zn::load32(boss + kObjScript) == 0) {
        zn::store8(boss + kObjSpriteFlags, zn::load8(boss + kObjSpriteFlags) ^ kSpriteFacingLeft);
        Obj_SetAnimIfNew(boss, zn::host(kRomFerroxDefeat));
    }
    return keep_state(boss);
}

void FerroxBoss_Seat_body(uint8_t* boss) {
    zn::store_fn32(boss + kObjStateRoutine, FerroxBoss_StateSeated);
    zn::store16(boss + kObjStateDelay, 0);
}

// Held until the sitting-down script ends and releases the state timer.
uint16_t FerroxBoss_StateSeated_body(uint8_t* boss) {
    Obj_SetAnimIfNew(boss, zn::host(kRomFerroxSeated));
    return next_state(boss, FerroxBoss_StateSeatedPose, kStateHeld);
}

uint16_t FerroxBoss_StateSeatedPose_body(uint8_t* boss) {
    Obj_SetAnimIfNew(boss, zn::host(kRomFerroxSeatedPose));
    return keep_state(boss);
}
