// The two projectiles of the core room: the hologram's holo-bolt and the
// shields' core shot.  Both have their own per-frame routine in place of the
// engine's standard update: neither collides with the map, and each leaves
// play through its class's expire routine as soon as it is outside the
// deactivation window around the camera.
//
// The bolt appears on the spot (standing still until its appearing script
// ends and releases the held state timer), then travels at its speed with
// the launch sound; the engine's attack lists deal with its touches.  The
// core shot is in neither hit list: every frame it moves sideways,
// rebuilds its box and hurts every player in play whose box it overlaps and
// who is not recovering from a hit.
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/tarnids/tarnids_a1_data.h"
#include "game/tarnids/tarnids_core_data.h"
#include "game/tarnids/tarnids_core_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace tarnids;

namespace {

// Outside the deactivation window around the camera (screen pixels, signed
// words).
bool outside_window(const uint8_t* obj) {
    const auto sx = static_cast<int16_t>(pixels(obj + kObjX) - s16(g_CameraX));
    const auto sy = static_cast<int16_t>(pixels(obj + kObjY) - s16(g_CameraY));
    return sx > s16(g_DeactWinRight) || sx < s16(g_DeactWinLeft) || sy > s16(g_DeactWinBottom) ||
           sy < s16(g_DeactWinTop);
}

// The slot is still taken (state bit 15, in or out of play): a state routine
// that ends the object clears it.
bool in_use(const uint8_t* obj) { return (u16(obj + kObjStateWord) & kStateInPlay) != 0; }

}  // namespace

// --- Holo-bolt ------------------------------------------------------------------------------------

uint32_t HoloBolt_Size_body() { return kHoloBoltBytes; }

uint8_t* HoloBolt_Fire_body(int32_t x, int32_t y, int16_t speed_x, int16_t speed_y) {
    uint8_t* bolt = spawn_object(kRomHoloBoltClass, x, y);
    if (bolt) {
        put16(bolt + kObjSpeedX, static_cast<uint16_t>(speed_x));
        put16(bolt + kObjSpeedY, static_cast<uint16_t>(speed_y));
    }
    return bolt;
}

void HoloBolt_Init_body(uint8_t* bolt, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomHoloBoltClass, kClassCreate), bolt, x, y, placement);
    zn::or16(bolt + kObjKind, kHoloBoltKind);
    Obj_SetSpriteDef(bolt, static_cast<uint8_t>(u16(g_HoloBoltSprDef)));
    copy_player_priority(bolt + kObjSpriteFlags);
    zn::store_fn32(bolt + kObjNormalRoutine, HoloBolt_Appear);
    zn::copy32(bolt + kObjStateRoutine, bolt + kObjNormalRoutine);
}

// Stands still on the spot until the appearing script ends.
uint16_t HoloBolt_Appear_body(uint8_t* bolt) {
    Obj_SetAnim(bolt, zn::host(kRomHoloBoltAppear));
    return next_state(bolt, HoloBolt_Launch, kCoreHeldDelay);
}

uint16_t HoloBolt_Launch_body(uint8_t* bolt) {
    Obj_SetAnim(bolt, zn::host(kRomHoloBoltLaunch));
    zn::and16(bolt + kObjKind, static_cast<uint16_t>(~kKindNoMotion));
    sound(kHoloBoltSound);
    return next_state(bolt, HoloBolt_Cruise, kCoreHeldDelay);
}

uint16_t HoloBolt_Cruise_body(uint8_t* bolt) {
    Obj_SetAnim(bolt, zn::host(kRomHoloBoltTravel));
    return next_state(bolt, HoloBolt_Idle);
}

void HoloBolt_Idle_body() {}

void HoloBolt_Update_body(uint8_t* bolt) {
    const int steps = frame_steps();
    if (outside_window(bolt)) {
        call_slot(bolt, kClassExpire);
        return;
    }
    const uint32_t x0 = u32(bolt + kObjX), y0 = u32(bolt + kObjY);
    if (!(u16(bolt + kObjKind) & kKindNoMotion)) {
        for (int i = 0; i < steps; ++i) {
            put32(bolt + kObjX, u32(bolt + kObjX) + static_cast<uint32_t>(int32_t{s16(bolt + kObjSpeedX)}));
            put32(bolt + kObjY, u32(bolt + kObjY) + static_cast<uint32_t>(int32_t{s16(bolt + kObjSpeedY)}));
        }
    }
    const auto moved_x = static_cast<int16_t>(u32(bolt + kObjX) - x0);
    const auto moved_y = static_cast<int16_t>(u32(bolt + kObjY) - y0);
    if (Obj_StepAnimSpeed(bolt, static_cast<int16_t>(steps), moved_x, moved_y))
        zn::or16(bolt + kObjStateWord, kStateRedoBoxes);

    if (!(u16(bolt + kObjStateWord) & kStateFrozen)) {
        const int16_t delay = s16(bolt + kObjStateDelay);
        if (delay <= 0) {
            call_routine(u32(bolt + kObjStateRoutine), bolt);
            if (!in_use(bolt)) return;
        } else if (delay < kCoreHeldDelay) {
            put16(bolt + kObjStateDelay, static_cast<uint16_t>(delay > steps ? delay - steps : 0));
        }
    }
    if (u16(bolt + kObjStateWord) & kStateStopUpdate) return;
    if (u32(bolt + kObjX) != x0 || u32(bolt + kObjY) != y0) zn::or16(bolt + kObjStateWord, kStateRedoBoxes);
    if (u16(bolt + kObjStateWord) & kStateRedoBoxes) {
        Obj_UpdateBoxes(bolt);
        zn::and16(bolt + kObjStateWord, static_cast<uint16_t>(~kStateRedoBoxes));
    }
}

// --- Core shot ------------------------------------------------------------------------------------

uint32_t CoreShot_Size_body() { return kCoreShotBytes; }

// A shot 16 px left of and 26 px above the firing object; each shot made
// restarts the room's block wave.
uint8_t* CoreShot_Fire_body(uint8_t* from, int16_t speed_x) {
    uint8_t* shot = spawn_object(kRomCoreShotClass, s32(from + kObjX) - kShotOffsetX * 256,
                                 s32(from + kObjY) - kShotOffsetY * 256);
    if (shot) {
        put16(shot + kObjSpeedX, static_cast<uint16_t>(speed_x));
        sound(kCoreShotSound);
        zn::store16(kA1WaveStart, 0);
    }
    return shot;
}

void CoreShot_Init_body(uint8_t* shot, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomCoreShotClass, kClassCreate), shot, x, y, placement);
    zn::or16(shot + kObjKind, kCoreShotKind);
    put16(shot + kObjAccelX, 0);
    put16(shot + kObjSpeedX, 0);
    put16(shot + kObjSpeedY, 0);
    put16(shot + kObjAccelY, 0);
}

// Box B of the shot against box B of a player in play who can be hurt
// (touching edges overlap); a touch calls the player's hurt routine.
void CoreShot_HurtPlayer_body(uint8_t* shot, uint8_t* player) {
    if (!obj_in_play(player) || u16(player + kObjHitCooldown) != 0) return;
    const uint8_t* s = shot + kObjBoxB;
    const uint8_t* p = player + kObjBoxB;
    if (s16(p + kBoxRight) < s16(s + kBoxLeft)) return;
    if (s16(s + kBoxRight) < s16(p + kBoxLeft)) return;
    if (s16(p + kBoxBottom) < s16(s + kBoxTop)) return;
    if (s16(s + kBoxBottom) < s16(p + kBoxTop)) return;
    call_routine(class_routine(player, kClassTakeDamage), player, kShotHurtKind, kShotHurtDamage, kShotHurtForce,
                 static_cast<int32_t>(pixels(shot + kObjX)), static_cast<int32_t>(pixels(shot + kObjY)));
}

void CoreShot_Update_body(uint8_t* shot) {
    if (outside_window(shot)) {
        call_slot(shot, kClassExpire);
        return;
    }
    for (int i = 0; i < frame_steps(); ++i)
        put32(shot + kObjX, u32(shot + kObjX) + static_cast<uint32_t>(int32_t{s16(shot + kObjSpeedX)}));
    const int16_t x = pixels(shot + kObjX), y = pixels(shot + kObjY);
    uint8_t* box = shot + kObjBoxB;
    put16(box + kBoxLeft, static_cast<uint16_t>(x - kShotBoxHalfWidth));
    put16(box + kBoxRight, static_cast<uint16_t>(x + kShotBoxHalfWidth));
    put16(box + kBoxTop, static_cast<uint16_t>(y + kShotBoxTop));
    put16(box + kBoxBottom, static_cast<uint16_t>(y + kShotBoxBottom));
    // Players 1 and 2, then each extra player in its own context.
    first_player_where([shot](uint8_t* player) {
        CoreShot_HurtPlayer(shot, player);
        return false;
    });
}
