// The debris emitter: an invisible placed object that, while its x is in
// the view (widened by the 16:9 margin), turns a plain carrier object at its
// place into a burst of hurting debris, waits for the burst to end and
// starts the next one a frame later.  Its placement chooses the burst word
// the pieces get (default 120) and one of three patterns of two sets.
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/enemies/containers_calls.h"
#include "game/enemies/debris_routines.h"

using namespace cn;

namespace {

uint16_t state_changed(const uint8_t* obj) { return zn::load16(obj + kObjStateWord) & kStateRedoBoxes; }

void copy_priority(uint8_t* obj, const uint8_t* player) {
    zn::store8(obj + kObjSpriteFlags,
               static_cast<uint8_t>((zn::load8(obj + kObjSpriteFlags) & ~4u) | (zn::load8(player + kObjSpriteFlags) & 4)));
}

}  // namespace

uint32_t DebrisEmitter_Size_body() { return kEmitterBytes; }
void DebrisEmitter_ClassHookA_body() { DebrisEmitter_Nop(); }
void DebrisEmitter_ClassHookB_body() { DebrisEmitter_Nop(); }
void DebrisEmitter_Nop_body() {}

// The parent's create, at rest, off the hit lists, in front when the first
// player in play is, and the placement's words.  Without a placement every
// word reads 0, so the emitter takes its defaults.
void DebrisEmitter_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomDebrisEmitterClass, kClassCreate), obj, x, y, placement);
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) zn::store16(obj + field, 0);
    zn::store_fn32(obj + kObjStateRoutine, DebrisEmitter_StateWaitView);
    zn::store_fn32(obj + kObjNormalRoutine, DebrisEmitter_StateWaitView);
    zn::or16(obj + kObjKind, kEmitterKind);
    if (obj_in_play(g_Player1))
        copy_priority(obj, g_Player1);
    else if (obj_in_play(g_Player2))
        copy_priority(obj, g_Player2);
    else if (!P34_InheritPlayerBit(obj + kObjSpriteFlags, 1))
        copy_priority(obj, g_Player1);

    const auto word = [placement](uint32_t field) -> uint16_t {
        return placement ? zn::load16(placement + field) : 0;
    };
    const uint16_t burst = word(kPlaceEmitterWord);
    zn::store16(obj + kEmitterWord, burst != 0 ? burst : static_cast<uint16_t>(kEmitterDefaultWord));
    const uint16_t pattern = word(kPlaceEmitterPattern);
    zn::store16(obj + kEmitterPattern, pattern < 3 ? pattern : 0);
    zn::store8(obj + kEmitterSecondSet, word(kPlaceEmitterSet) == 0 ? 1 : 0);
    zn::store32(obj + kEmitterCarrier, 0);
}

// Waits until its x is within the view, the 16:9 margin included.
uint16_t DebrisEmitter_StateWaitView_body(uint8_t* obj) {
    const int32_t px = pixels(obj + kObjX);
    const int32_t camera = word_at(g_CameraX), margin = ws_gameplay_margin();
    if (px < camera - margin || px >= camera + margin + kViewWidth)
        next_state(obj, DebrisEmitter_StateWaitView);
    else
        next_state(obj, DebrisEmitter_StateEmit);
    return state_changed(obj);
}

// A plain carrier at the emitter's place becomes a burst of hurting pieces
// starting 16 pixels left of and 32 above it.
uint16_t DebrisEmitter_StateEmit_body(uint8_t* obj) {
    const uint32_t table =
        emitter_pattern_table(static_cast<int16_t>(word_at(obj + kEmitterPattern)), zn::load8(obj + kEmitterSecondSet));
    const uint32_t spawn = zn::load32(zn::host(kRomPlainObjectClass) + kClassSpawn);
    const uint32_t carrier = call_routine(spawn, uint32_t{0}, zn::host(kRomPlainObjectClass), zn::load32(obj + kObjX),
                                          zn::load32(obj + kObjY), uint32_t{0});
    if (carrier != 0) {
        const auto burst = static_cast<uint16_t>((zn::load16(obj + kEmitterWord) << 8) + 0xFF);
        Debris_BurstHurtEx(zn::host(carrier), table, 1, kEmitterBurstDx, kEmitterBurstDy, burst);
    }
    zn::store32(obj + kEmitterCarrier, carrier);
    next_state(obj, DebrisEmitter_StateWaitBurst);
    return state_changed(obj);
}

// Waits while the carrier's burst runs (its state bit 4; a freed slot, or
// one taken by another object without the bit, has ended it).  When no
// carrier could be had, the emitter looks for the view again and tries
// anew, rather than wait for a burst that never started.
uint16_t DebrisEmitter_StateWaitBurst_body(uint8_t* obj) {
    const uint32_t carrier = zn::load32(obj + kEmitterCarrier);
    if (carrier != 0 && (zn::load16(zn::host(carrier) + kObjStateWord) & kStateStopUpdate)) {
        next_state(obj, DebrisEmitter_StateWaitBurst);
        return state_changed(obj);
    }
    zn::store32(obj + kEmitterCarrier, 0);
    next_state(obj, DebrisEmitter_StateWaitView);
    return state_changed(obj);
}
