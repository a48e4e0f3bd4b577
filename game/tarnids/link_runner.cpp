// The link runner: the small robot that the wrecked panels of Tarnids D1
// send out.  It appears, then rides the nearest floor segment of types 33
// to 36 at its record's speed.  At the segment's end it either holds the
// doors of its link open for 60 updates (link bit 1) and goes, or just
// goes.  Touching a player on the way, it grabs him: its own picture goes,
// the player flickers in the blast tiles and is shocked every 4 updates, 30
// times, unless his health runs out first.
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "game/tarnids/tarnids_d1_calls.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace tarnids;

namespace {

// The runner stands still: its speeds and accelerations go.
void halt(uint8_t* runner) {
    put16(runner + kObjAccelX, 0);
    put16(runner + kObjSpeedX, 0);
    put16(runner + kObjSpeedY, 0);
    put16(runner + kObjAccelY, 0);
}

// Its attack leaves the enemy attack list: it can grab nobody any more.
void stop_grabbing(uint8_t* runner) {
    Coll_HitListRemove(zn::load_ptr(runner + kObjAttackNode), g_HitListEnemyAtk);
    put32(runner + kObjAttackNode, 0);
}

uint32_t expire(uint8_t* runner) { return call_slot(runner, kClassExpire); }

}  // namespace

uint32_t LinkRunner_Size_body() { return kRunnerBytes; }

void LinkRunner_Empty1_body(uint8_t*) {}
void LinkRunner_Empty2_body(uint8_t*) {}

// One runner at the record's place (whole pixels), with the record as its
// placement.
uint8_t* LinkRunner_Spawn_body(uint8_t* record) {
    return spawn_object(kRomRunnerClass, int32_t{s16(record + kRecordX)} * 256, int32_t{s16(record + kRecordY)} * 256,
                        record);
}

void LinkRunner_LevelInit_body() {
    put16(g_BarrierSprDef, Spr_LoadDef(zn::host(kRomRunnerArt), 0));
    put16(g_BlastSprDef, Spr_LoadDef(zn::host(kRomBlastArt), 1));
}

// The runner cannot be hit and moves only along its segment; it takes the
// nearest floor of types 33 to 36 where it stands.  The speed is the
// record's magnitude (one pixel an update for 0) and only the direction
// flag turns it toward smaller x.
void LinkRunner_Init_body(uint8_t* runner, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomRunnerClass, kClassCreate), runner, x, y, record);
    put16(runner + kObjSpeedY, 0);
    put16(runner + kObjAccelY, 0);
    zn::store_fn32(runner + kObjStateRoutine, LinkRunner_Start);
    zn::store_fn32(runner + kObjNormalRoutine, LinkRunner_Start);
    zn::or16(runner + kObjKind, kRunnerKind);
    Obj_SetSpriteDef(runner, static_cast<uint8_t>(u16(g_BarrierSprDef)));
    zn::and8(runner + kObjSpriteFlags, static_cast<uint8_t>(~kPaletteBits));
    zn::or8(runner + kObjSpriteFlags, kSpriteDrawKey);
    Seg_AttachNearestY(runner, kSegRunnerTypes, -1);

    StackRecord defaults(kRecordBytes);
    if (!record) {
        record = defaults.host();
        put16(record + kRecordX, x / 256);
        put16(record + kRecordY, y / 256);
        put16(record + kRecordLink, 0);
        put16(record + kRunnerRecSpeed, kRunnerDefaultSpeed);
        put16(record + kRunnerRecDirection, 0);
        put16(record + kRunnerRecUnread, 0);
        put16(record + kRunnerRecPost, 0);
    }
    // A link index past the table's 15 words is taken as link 0, as the
    // panels do, so that no bit is written past the table.
    put16(runner + kRunnerLinkIndex, link_index(u16(record + kRecordLink)));
    const int16_t speed = s16(record + kRunnerRecSpeed);
    uint16_t run = speed == 0 ? kRunnerDefaultSpeed : speed > 0 ? speed : m68k::neg16(speed);
    if (u16(record + kRunnerRecDirection)) run = m68k::neg16(run);
    put16(runner + kRunnerSpeed, run);
    put8(runner + kRunnerPost, u8(record + kRunnerRecPostByte));
    put32(runner + kRunnerLinkWord, link_word_address(u16(runner + kRunnerLinkIndex)));
    put16(runner + kRunnerShocks, 0);
    put16(runner + kRunnerFlags, 0);
    put32(runner + kRunnerGrabbed, 0);
}

// A runner holding a player stays in play wherever the view goes.
uint8_t LinkRunner_LeaveTest_body(uint8_t* runner) {
    if (u16(runner + kRunnerFlags) & kRunnerHolds) return 0;
    return static_cast<uint8_t>(call_routine(parent_routine(kRomRunnerClass, kClassDeactivateTest), runner));
}

// The runner's attack met a player's body: after the engine's usual
// contact it grabs him and hides its own picture.
void LinkRunner_Touch_body(uint8_t* runner, uint8_t* player, int8_t a, int8_t b, int16_t c, int16_t d) {
    call_routine(parent_routine(kRomRunnerClass, kClassHit), runner, player, a, b, c, d);
    halt(runner);
    put32(runner + kObjScript, 0);
    show_frame(runner, kNoIndex);
    zn::store_addr32(runner + kRunnerGrabbed, player);
    zn::or16(runner + kRunnerFlags, kRunnerHolds);
    zn::store_fn32(runner + kObjStateRoutine, LinkRunner_Grab);
    put16(runner + kObjStateDelay, 0);
}

// While it holds a player, the player's current frame is drawn again piece
// by piece in the blast tiles, each piece on every fourth frame and flipped
// by the V-blank count; otherwise the runner draws as its parent does.
void LinkRunner_Draw_body(uint8_t* runner) {
    if (u16(runner + kRunnerFlags) & kRunnerHolds) {
        Spr_DrawObjectPieces(zn::load_ptr(runner + kRunnerGrabbed), zn::host(kRomBlastPieceTiles),
                             sprite_def(u16(g_BlastSprDef)), 1, kBlastFlickerMask,
                             kBlastPalette, kBlastFlipX, kBlastFlipY);
        return;
    }
    call_routine(parent_routine(kRomRunnerClass, kClassDraw), runner);
}

void LinkRunner_SetLinkBits_body(uint8_t* runner, uint16_t bits) { zn::or16(zn::load_ptr(runner + kRunnerLinkWord), bits); }

void LinkRunner_ClearLinkBits_body(uint8_t* runner, uint16_t bits) {
    uint8_t* word = zn::load_ptr(runner + kRunnerLinkWord);
    put16(word, u16(word) & static_cast<uint16_t>(~bits));
}

// The appearing animation; its end clears the held delay.
uint16_t LinkRunner_Start_body(uint8_t* runner) {
    Obj_SetAnimIfNew(runner, zn::host(kRomRunnerAppear));
    put16(runner + kObjStateDelay, kHeldDelay);
    zn::store_fn32(runner + kObjStateRoutine, LinkRunner_Launch);
    return frame_changed(runner);
}

uint16_t LinkRunner_Launch_body(uint8_t* runner) {
    Obj_SetAnimIfNew(runner, zn::host(kRomRunnerRun));
    sound(kRunnerSong);
    zn::copy16(runner + kObjSpeedX, runner + kRunnerSpeed);
    return next_state(runner, LinkRunner_Ride);
}

// Runs until the segment ends 10 pixels ahead; then posts or goes.
uint16_t LinkRunner_Ride_body(uint8_t* runner) {
    if (!Seg_AtEndMoving(runner, kRunnerEndAhead)) return 0;
    if (u8(runner + kRunnerPost)) return next_state(runner, LinkRunner_Post);
    return next_state(runner, LinkRunner_Expire);
}

// At the segment's end: the link's doors open for 60 updates.  A runner
// that leaves play before it clears the bit again leaves the doors open
// until the next level load, as on the cartridge.
uint16_t LinkRunner_Post_body(uint8_t* runner) {
    halt(runner);
    Obj_SetAnimIfNew(runner, zn::host(kRomRunnerPostAnim));
    stop_grabbing(runner);
    call_routine(class_routine(runner, kRunnerSetLinkBits), runner, uint32_t{kLinkDoorsOpen});
    return next_state(runner, LinkRunner_Unpost, kRunnerPostUpdates);
}

uint16_t LinkRunner_Unpost_body(uint8_t* runner) {
    call_routine(class_routine(runner, kRunnerClearLinkBits), runner, uint32_t{kLinkDoorsOpen});
    return next_state(runner, LinkRunner_Expire);
}

uint32_t LinkRunner_Expire_body(uint8_t* runner) { return expire(runner); }

uint16_t LinkRunner_Grab_body(uint8_t* runner) {
    stop_grabbing(runner);
    put16(runner + kObjCountdown, 0);
    put16(runner + kRunnerShocks, kRunnerShockCount);
    sound(kShockSong);
    return next_state(runner, LinkRunner_Shock);
}

// A shock every 4 updates of the engine's countdown (every 2 frames in the
// two-player half-rate frames): the player is hurt, and his hurt timer and
// flash are cleared so that the next shock hurts again.  A player whose
// health runs out ends the runner at once; the shock's sound is left
// running then, as on the cartridge.
uint16_t LinkRunner_Shock_body(uint8_t* runner) {
    if (u16(runner + kObjCountdown) != 0) return 0;
    uint8_t* player = zn::load_ptr(runner + kRunnerGrabbed);
    put16(runner + kObjCountdown, kRunnerShockPace);
    if (player) {
        ExtraPlayerScope scope(P34_PlayerOfObject(player));
        call_routine(class_routine(player, kClassTakeDamage), player, runner, uint32_t{kShockKind},
                     uint32_t{kShockDamage}, int32_t{-1}, int32_t{-1});
        if (s16(player + kObjHealth) < 1) {
            expire(runner);
            return 0;
        }
        put16(player + kObjHitCooldown, 0);
        zn::and16(player + kObjKind, static_cast<uint16_t>(~kKindBlink));
    }
    put16(runner + kRunnerShocks, u16(runner + kRunnerShocks) - 1);
    if (u16(runner + kRunnerShocks) != 0) return 0;
    Snd_StopSong(kShockSong);
    return next_state(runner, LinkRunner_Expire);
}
