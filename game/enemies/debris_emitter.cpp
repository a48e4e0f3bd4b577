// The debris emitter: an invisible placed object that, while its x is in
// the view (widened by the 16:9 margin), turns a plain carrier object at its
// place into a burst of hurting debris, waits for the burst to end and
// starts the next one a frame later.  Its placement chooses the burst word
// the pieces get (default 120) and one of three patterns of two sets.
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/enemies/containers_calls.h"
#include "game/enemies/debris_routines.h"

using namespace kit;

uint32_t DebrisEmitter_Size_body() { return kEmitterBytes; }
void DebrisEmitter_ClassHookA_body() { DebrisEmitter_Nop(); }
void DebrisEmitter_ClassHookB_body() { DebrisEmitter_Nop(); }
void DebrisEmitter_Nop_body() {}

// The parent's create, at rest, off the hit lists, in front when the first
// player in play is, and the placement's words.  Without a placement every
// word reads 0, so the emitter takes its defaults.
void DebrisEmitter_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomDebrisEmitterClass, kClassCreate), obj, x, y, placement);
    stop_motion(obj);
    set_state(obj, DebrisEmitter_StateWaitView);
    zn::store_fn32(obj + kObjNormalRoutine, DebrisEmitter_StateWaitView);
    zn::or16(obj + kObjKind, kEmitterKind);
    copy_player_priority(obj + kObjSpriteFlags);

    const uint16_t burst = placement_word(placement, kPlaceEmitterWord);
    zn::store16(obj + kEmitterWord, burst != 0 ? burst : static_cast<uint16_t>(kEmitterDefaultWord));
    const uint16_t pattern = placement_word(placement, kPlaceEmitterPattern);
    zn::store16(obj + kEmitterPattern, pattern < 3 ? pattern : 0);
    zn::store8(obj + kEmitterSecondSet, placement_word(placement, kPlaceEmitterSet) == 0 ? 1 : 0);
    zn::store32(obj + kEmitterCarrier, 0);
}

// Waits until its x is within the view, the 16:9 margin included.
uint16_t DebrisEmitter_StateWaitView_body(uint8_t* obj) {
    const int32_t px = pixels(obj + kObjX);
    const int32_t camera = s16(g_CameraX), margin = ws_gameplay_margin();
    if (px < camera - margin || px >= camera + margin + kViewWidth)
        return next_state(obj, DebrisEmitter_StateWaitView);
    return next_state(obj, DebrisEmitter_StateEmit);
}

// A plain carrier at the emitter's place becomes a burst of hurting pieces
// starting 16 pixels left of and 32 above it.
uint16_t DebrisEmitter_StateEmit_body(uint8_t* obj) {
    const uint32_t table =
        emitter_pattern_table(static_cast<int16_t>(s16(obj + kEmitterPattern)), zn::load8(obj + kEmitterSecondSet));
    uint8_t* carrier = spawn_object(kRomPlainObjectClass, s32(obj + kObjX), s32(obj + kObjY));
    if (carrier) {
        const auto burst = static_cast<uint16_t>((zn::load16(obj + kEmitterWord) << 8) + 0xFF);
        Debris_BurstHurtEx(carrier, table, 1, kEmitterBurstDx, kEmitterBurstDy, burst);
    }
    zn::store_addr32(obj + kEmitterCarrier, carrier);
    return next_state(obj, DebrisEmitter_StateWaitBurst);
}

// Waits while the carrier's burst runs (its state bit 4; a freed slot, or
// one taken by another object without the bit, has ended it).  When no
// carrier could be had, the emitter looks for the view again and tries
// anew, rather than wait for a burst that never started.
uint16_t DebrisEmitter_StateWaitBurst_body(uint8_t* obj) {
    const uint32_t carrier = zn::load32(obj + kEmitterCarrier);
    if (carrier != 0 && (zn::load16(zn::host(carrier) + kObjStateWord) & kStateStopUpdate))
        return next_state(obj, DebrisEmitter_StateWaitBurst);
    zn::store32(obj + kEmitterCarrier, 0);
    return next_state(obj, DebrisEmitter_StateWaitView);
}
