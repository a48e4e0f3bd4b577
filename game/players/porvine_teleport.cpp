// Porvine's teleport: the charge built by holding A, the start (on the
// spot, in the direction held, or down through a platform), the unseen
// travel with its budget and limits, and the arrival attack, which above
// full health flashes the whole palette.  One teleport until he stands on
// the ground again; the hurt timer is held at 60 throughout.
#include <cstdlib>

#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/players/varko_porvine_moves.h"
#include "game/players/porvine_data.h"
#include "game/players/porvine_routines.h"

using namespace climbing;

namespace {

uint8_t* camera() { return zn::load_ptr(g_Camera); }
uint16_t twice_step() { return zn::load8(g_TwoPlayerStep) ? 4 : 2; }
uint32_t direction(const uint8_t* p) { return zn::load16(p + kPorvineTeleportDir); }

// The ground he stands on may be dropped through (a layer byte above 0).
bool over_platform(const uint8_t* p) {
    if (airborne(p) || !held(p, g_PadMaskDown)) return false;
    const uint8_t* ridden = zn::load_ptr(p + kObjSegment);
    return (ridden ? static_cast<int8_t>(zn::load8(ridden + kSegLayer)) : -59) > 0;
}

// One colour component of the console's format, raised and capped at 7.
uint16_t raise(uint16_t colour, int shift, int by) {
    const int value = std::min((colour >> shift & 7) + by, 7);
    return static_cast<uint16_t>((colour & ~(7u << shift)) | (value << shift));
}

}  // namespace

void Porvine_TeleportCharge_body(uint8_t* p) {
    if (!(ck::flags(p) & kPorvineTeleportUsed) && held(p, g_PadMaskA) &&
        s16(p + kPlayerMeter) < kPorvineChargeMax) {
        put16(p + kPlayerMeter, s16(p + kPlayerMeter) + twice_step());
        zn::store8(g_HudDirty, 1);
        return;
    }
    if (released(p, g_PadMaskA)) {
        zn::store8(g_HudDirty, 1);
        zn::store16(p + kPlayerMeter, 0);
    }
}

uint16_t Porvine_TeleportEnterA_body(uint8_t* p) { return run_state(p, zn::fn_value(Porvine_TeleportStart)); }
uint16_t Porvine_TeleportEnterB_body(uint8_t* p) { return run_state(p, zn::fn_value(Porvine_TeleportStart)); }

uint16_t Porvine_TeleportStart_body(uint8_t* p) {
    const bool through = over_platform(p);
    if (ck::flags(p) & kPorvineTeleportUsed) return next_state(p, default_state(p), 0);
    zn::store16(p + kPorvineTeleporting, 1);
    zn::or32(p + kPlayerFlags, kPorvineTeleportUsed);
    zn::store16(p + kObjHitCooldown, kPorvineUnhurt);
    stop_motion(p);
    Obj_Detach(p);
    zn::or32(p + kPlayerFlags, kPorvineFlag3 | kPorvineFlag6);
    zn::store8(p + kObjAttackB, 0);
    sound(kPorvineSoundVanish);
    Obj_SetAnim(p, zn::host(kRomPorvineAnimVanish));
    if (through) {
        put16(p + kPlayerMeter, s16(p + kPlayerMeter) - kPorvineDropCost);
        // As on the cartridge: bits 2 and 3 of the player-number byte, which
        // nothing sets, are cleared; the direction keeps Left and Right.
        zn::and8(p + kPlayerNumber, 0xF3);
    }
    put16(p + kPorvineTeleportBudget, std::max<int32_t>(s16(p + kPlayerMeter), kPorvineBudgetMin));
    zn::store16(p + kPorvineTeleportDir, zn::load16(pad(p).held) & 0xF);
    if (direction(p) == 0) return next_state(p, zn::fn_value(Porvine_TeleportArrive), 255);
    zn::or32(p + kPlayerFlags, kPorvineDirected);
    return next_state(p, zn::fn_value(through ? Porvine_TeleportDown : Porvine_TeleportVanish), 255);
}

// Below the platform first: 40 px down, one layer lower.
uint16_t Porvine_TeleportDown_body(uint8_t* p) {
    add_y(p, 40);
    zn::sub8(p + kObjLayer, 1);
    return run_state(p, zn::fn_value(Porvine_TeleportVanish));
}

uint16_t Porvine_TeleportVanish_body(uint8_t* p) {
    Cam_ClampShiftY(camera());
    zn::store16(p + kObjHitCooldown, kPorvineUnhurt);
    pose(p, kNoIndex);
    Porvine_TeleportVelocity(p);
    return next_state(p, zn::fn_value(Porvine_TeleportTravel), 0);
}

// 2560 a frame straight, 1792 on each axis diagonally; Left before Right
// and Up before Down.  A sideways travel pans the camera along.
void Porvine_TeleportVelocity_body(uint8_t* p) {
    const uint32_t d = direction(p);
    const int16_t speed = (d & 0xC) && (d & 0x3) ? kPorvineTravelDiagonal : kPorvineTravelStraight;
    zn::store16(p + kObjMaxSpeedX, static_cast<uint16_t>(speed));
    if (d & 0xC) {
        const bool left = d & 0x4;
        put16(p + kObjSpeedX, left ? -speed : speed);
        uint8_t* cam = camera();
        if (!Cam_IsPanning(cam)) {
            zn::copy16(cam + kCamVelX, p + kObjSpeedX);
            const int16_t accel = s16(cam + kCamAccelLimitX);
            put16(cam + kCamAccelX, left ? -accel : accel);
        }
    }
    if (d & 0x1)
        put16(p + kObjSpeedY, -speed);
    else if (d & 0x2)
        put16(p + kObjSpeedY, speed);
}

// Unseen and unhurt until the first contact, 175 px above or below where
// he last stood, or the budget is spent.
uint16_t Porvine_TeleportTravel_body(uint8_t* p) {
    zn::store16(p + kObjHitCooldown, kPorvineUnhurt);
    Cam_ClampShiftY(camera());
    put16(p + kPorvineTeleportBudget, s16(p + kPorvineTeleportBudget) - twice_step());
    const int32_t height = m68k::sx16(static_cast<uint32_t>(s16(p + kPlayerSavedY) - pixel_y_long(p)));
    if (zn::load8(p + kObjCollisionMark) == kNoIndex && std::abs(height) <= kPorvineTravelHeight &&
        s16(p + kPorvineTeleportBudget) > 0)
        return frame_changed(p);
    stop_motion(p);
    return run_state(p, zn::fn_value(Porvine_TeleportArrive));
}

uint16_t Porvine_TeleportArrive_body(uint8_t* p) {
    zn::store16(p + kObjHitCooldown, kPorvineUnhurt);
    if (s16(p + kObjHealth) <= kPorvineStrongHealth) {
        zn::store8(p + kObjAttackB, par8(p, kPorvineParArrive));
        sound(kPorvineSoundArrive);
        Obj_SetAnim(p, zn::host(kRomPorvineAnimArrive));
        return next_state(p, zn::fn_value(Porvine_TeleportEnd), 255);
    }
    zn::store8(p + kObjAttackB, par8(p, kPorvineParArriveStrong));
    sound(kPorvineSoundArriveStrong);
    Obj_SetAnim(p, zn::host(kRomPorvineAnimArriveStrong));
    zn::store16(p + kPorvineFlashStep, 0);
    return next_state(p, zn::fn_value(Porvine_TeleportFlash), 2);
}

// The flash waits for a running palette fade; when it is over (or a fade
// runs) the working colours come back from the base ones.
uint16_t Porvine_TeleportFlash_body(uint8_t* p) {
    if (!zn::load8(g_PalFadeActive)) {
        const bool over = Porvine_FlashPalette(s16(p + kPorvineFlashStep));
        put16(p + kPorvineFlashStep, s16(p + kPorvineFlashStep) + 1 + zn::load8(g_TwoPlayerStep));
        if (!over) return 0;
    }
    zn::store8(g_PalBaseDirty, 1);
    return next_state(p, zn::fn_value(Porvine_TeleportEnd), zn::load32(p + kObjScript) ? 255 : 0);
}

// One step of the arrival flash: the whole palette raised toward white,
// falling back in three stages; true once the steps are done.
uint8_t Porvine_FlashPalette_body(int16_t step) {
    if (step > 5) return 1;
    struct Add {
        int blue, green, red;
    };
    const Add add = step <= 0 ? Add{3, 4, 5} : step <= 2 ? Add{1, 2, 3} : Add{0, 0, 1};
    for (uint32_t i = 0; i < 64; ++i) {
        uint16_t colour = zn::load16(g_PalBase + 2 * i);
        colour = raise(raise(raise(colour, 9, add.blue), 5, add.green), 1, add.red);
        zn::store16(g_PalWork + 2 * i, colour);
    }
    zn::store8(g_PalWorkDirty, 1);
    return 0;
}

uint16_t Porvine_TeleportEnd_body(uint8_t* p) {
    zn::store16(p + kObjHitCooldown, 0);
    zn::and32(p + kPlayerFlags, ~kPorvineFlag6);
    zn::store16(p + kPorvineTeleporting, 0);
    if (!airborne(p)) zn::and32(p + kPlayerFlags, ~kPorvineTeleportUsed);
    zn::and32(p + kPlayerFlags, ~kPorvineDirected);
    zn::and16(camera() + kCamFlags, ~kCamShiftClamped & 0xFFFF);
    return run_state(p, default_state(p));
}
