// The zapper of Halcyra A2: a hazard that stays where it was placed and
// plays the looping script of its kind (0, 1 or 2).  It hurts what touches
// it (it is on the attack list) and cannot be hurt (it is not on the body
// list); the rest of its behaviour is in its scripts.
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/halcyra/halcyra_a2_data.h"
#include "game/halcyra/halcyra_a2_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"

using namespace halcyra;
using namespace kit;

namespace {

// The script of the kind, held at 255 until the engine releases the hold
// at the script's end; the state then starts the script anew.
uint16_t play_kind(uint8_t* zapper, int kind) {
    Obj_SetAnimIfNew(zapper, zn::host(kRomZapperScripts[kind]));
    zn::store16(zapper + kObjStateDelay, kZapperHold);
    return frame_changed(zapper);
}

void create(uint8_t* zapper, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomZapper, kClassCreate), zapper, x, y, record);
    zn::store16(zapper + kObjSpeedY, 0);
    zn::store16(zapper + kObjAccelY, 0);
    zn::or16(zapper + kObjKind, kZapperKindFlags);
    Obj_SetSpriteDef(zapper, static_cast<uint8_t>(zn::load16(g_ZapperSprDef)));
    zn::store8(zapper + kObjSpriteFlags, (zn::load8(zapper + kObjSpriteFlags) & ~2u) | kZapperPalette);
    int16_t kind = s16(record + kPlaceZapperKind);
    uint32_t state = zn::fn_value(Zapper_StateKind0);
    if (kind == 1)
        state = zn::fn_value(Zapper_StateKind1);
    else if (kind == 2)
        state = zn::fn_value(Zapper_StateKind2);
    else
        kind = 0;
    zn::store32(zapper + kObjStateRoutine, state);
    zn::store32(zapper + kObjNormalRoutine, state);
    put16(zapper + kZapperKind, kind);
}

}  // namespace

uint32_t Zapper_Size_body() { return kZapperBytes; }

void Zapper_Empty1_body(uint8_t*) {}
void Zapper_Empty2_body(uint8_t*) {}

void Zapper_LevelInit_body() { zn::store16(g_ZapperSprDef, Spr_LoadDef(zn::host(kRomZapperArt), kZapperPalette)); }

// Made by code without a placement record, the zapper builds its own (its
// position in pixels, kind 0) and hands that to its parent's create.
void Zapper_Create_body(uint8_t* zapper, int32_t x, int32_t y, uint8_t* record) {
    if (record) return create(zapper, x, y, record);
    StackRecord own(kPlacementBytes);
    for (uint32_t i = 0; i < kPlacementBytes; i += 2) zn::store16(own.host() + i, 0);
    put16(own.host() + kPlaceX, x >> 8);
    put16(own.host() + kPlaceY, y >> 8);
    create(zapper, x, y, own.host());
}

uint16_t Zapper_StateKind0_body(uint8_t* zapper) {
    set_state(zapper, Zapper_StateKind0);
    return play_kind(zapper, 0);
}
uint16_t Zapper_StateKind1_body(uint8_t* zapper) {
    set_state(zapper, Zapper_StateKind1);
    return play_kind(zapper, 1);
}
uint16_t Zapper_StateKind2_body(uint8_t* zapper) {
    set_state(zapper, Zapper_StateKind2);
    return play_kind(zapper, 2);
}
