// The Mirrane maker: an invisible controller placed in Mirrane A5.  It
// waits for two maker kills, hands the camera over to its next phase,
// starts the wave phase and then works through the cartridge's state list:
// each drop state drops a pod of one character at the maker, a pause waits
// 60 frames, the hold stays, the remove ends the maker.
#include "game/engine/engine_routines.h"
#include "game/mirrane/mirrane_copies_calls.h"

using namespace copies;

namespace {

// A pod of the character at the maker, from a zeroed spawn record in the
// routine's own frame (the pod keeps a copy of it), then the next listed
// state.
uint16_t drop_pod(uint8_t* maker, uint16_t character) {
    {
        StackRecord record(kPlacementBytes);
        Sys_FillBytes(record.host(), 0, kPlacementBytes);
        put16(record.host() + kPlaceX, pixels(maker + kObjX));
        put16(record.host() + kPlaceY, pixels(maker + kObjY));
        put16(record.host() + kPlaceCharacter, character);
        MirranePod_Spawn(record.host(), 0);
    }
    next_listed_state(maker, kMakerCursor);
    return frame_changed(maker);
}

}  // namespace

uint32_t MirraneMaker_Size_body() { return kMakerBytes; }

void MirraneMaker_Nop_body(uint8_t*) { MirraneMaker_Nop2(); }

void MirraneMaker_Nop2_body() {}

void MirraneMaker_Init_body(uint8_t* maker, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomMakerClass, kClassCreate), maker, x, y, placement);
    stop_motion(maker);
    Obj_StartScript(maker + kMakerCursor, zn::host(kRomMakerList));
    zn::store_fn32(maker + kObjStateRoutine, MirraneMaker_StateWaitKills);
    zn::store_fn32(maker + kObjNormalRoutine, MirraneMaker_StateWaitKills);
    zn::or16(maker + kObjKind, kMakerKind);
    copy_player_priority(maker + kObjSpriteFlags);
}

// Waits for two maker kills (a count that jumps past 2 starts the phase
// all the same, once: the maker leaves this state).
uint16_t MirraneMaker_StateWaitKills_body(uint8_t* maker) {
    if (s16(g_MirraneMakerKills) < kMakerKillsToStart) return next_state(maker, MirraneMaker_StateWaitKills);
    call_routine(zn::load32(zn::host(kRomCamPhaseRoutine)), u32(g_Camera));
    MirraneWave_Start();
    first_listed_state(maker, kMakerCursor);
    return frame_changed(maker);
}

uint16_t MirraneMaker_StateHold_body(uint8_t* maker) { return next_state(maker, MirraneMaker_StateHold); }

uint16_t MirraneMaker_StatePause_body(uint8_t* maker) {
    next_listed_state(maker, kMakerCursor, kMakerPause);
    return frame_changed(maker);
}

uint16_t MirraneMaker_StateRemove_body(uint8_t* maker) {
    call_slot(maker, kClassExpire);
    return 0;
}

uint16_t MirraneMaker_DropBrunok_body(uint8_t* maker) { return drop_pod(maker, kCharBrunok); }
uint16_t MirraneMaker_DropOptrel_body(uint8_t* maker) { return drop_pod(maker, kCharOptrel); }
uint16_t MirraneMaker_DropTessan_body(uint8_t* maker) { return drop_pod(maker, kCharTessan); }
uint16_t MirraneMaker_DropFerrox_body(uint8_t* maker) { return drop_pod(maker, kCharFerrox); }
uint16_t MirraneMaker_DropPorvine_body(uint8_t* maker) { return drop_pod(maker, kCharPorvine); }
uint16_t MirraneMaker_DropMindra_body(uint8_t* maker) { return drop_pod(maker, kCharMindra); }
uint16_t MirraneMaker_DropVarko_body(uint8_t* maker) { return drop_pod(maker, kCharVarko); }
