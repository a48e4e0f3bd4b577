// The Climber class of the four characters that can take hold of collision
// segments (Brunok, Porvine, Mindra and Varko): its create, the climb mode
// a segment offers, the grab test of the airborne states, its safe spot and
// rejoin, and the queries that tell which character a player is and how it
// climbs (the camera frames the view by them; the stages read the mode).
#include <algorithm>
#include <initializer_list>

#include "game/engine/collision_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/sprite_data.h"
#include "game/kit/segments.h"
#include "game/players/character_kit.h"
#include "game/players/player_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
namespace {


// Frames a contact and a button press keep the grab window open.
constexpr int16_t kContactWindow = 20;
constexpr int16_t kWindowAfterB = 20;
constexpr int16_t kWindowAfterC = 10;
// A wall or a ceiling must be this long (px) to be climbed.
constexpr int32_t kClimbableLength = 62;
// How far (px) past a segment's ends the box may be and still take hold.
constexpr int16_t kGrabReach = 10;
// A fall this fast or faster (1/256 px a frame) never catches a wall.
constexpr int32_t kGrabSpeedLimit = 4176;
// The one block type that can be climbed (on its sides and from below).
constexpr uint8_t kClimbableBlock = kSegBlockFirst;
// An upside-down Porvine's feet are this far (px) below its position.
constexpr int16_t kPorvineHangDrop = 65;

uint32_t class_of(const uint8_t* object) { return object ? zn::load32(object + kObjClass) : 0; }

bool is_one_of(const uint8_t* object, std::initializer_list<uint32_t> classes) {
    const uint32_t cls = class_of(object);
    if (cls == 0) return false;
    for (uint32_t c : classes)
        if (cls == c) return true;
    return false;
}

uint16_t climb_word(const uint8_t* object) { return zn::load16(object + kClimberWord); }
void set_climb_bits(uint8_t* object, uint16_t mask, uint16_t value) {
    zn::store16(object + kClimberWord, (climb_word(object) & ~mask & 0xFFFF) | (value & mask));
}

int32_t seg_word(const uint8_t* seg, uint32_t field) { return s16(seg + field); }
int32_t distance(int32_t a, int32_t b) {
    const int32_t d = m68k::sx16(static_cast<uint32_t>(a - b));
    return d < 0 ? -d : d;
}

uint16_t wall_left(int32_t height) { return height >= kClimbableLength ? kClimbWallLeft : 0; }
uint16_t wall_right(int32_t height) { return height >= kClimbableLength ? kClimbWallRight : 0; }
uint16_t hanging(int32_t width) { return width >= kClimbableLength ? kClimbHang : 0; }

}  // namespace

uint32_t Climber_Size_body() { return kClimberBytes; }

void Climber_Create_body(uint8_t* object, int32_t x, int32_t y, uint32_t parent) {
    call_routine(parent_routine(kRomClimberClass, kClassCreate), object, x, y, parent);
    zn::store32(object + kClimberSeg, 0);
    zn::store16(object + kClimberWord, 0);
}

void Climber_Noop1_body(uint8_t*) {}
void Climber_Noop2_body() {}

void Climber_SaveSafeSpot_body(uint8_t* object) {
    const uint16_t word = climb_word(object);
    const uint32_t segment = zn::load32(object + ((word & kClimbMode) ? kClimberSeg : kObjSegment));
    if (segment == 0) return;
    zn::store32(object + kPlayerSavedSeg, segment);
    zn::store16(object + kPlayerSavedX, static_cast<uint16_t>(s32(object + kObjX) >> 8));
    zn::store16(object + kPlayerSavedY, static_cast<uint16_t>(s32(object + kObjY) >> 8));
    set_climb_bits(object, kClimbSaved, static_cast<uint16_t>((word & kClimbMode) << 4));
    if (class_of(object) == kRomPorvineClass && (zn::load8(object + kObjSpriteFlags) & kSpriteUpsideDown))
        zn::store16(object + kPlayerSavedY, zn::load16(object + kPlayerSavedY) + kPorvineHangDrop);
}

uint16_t Climber_SegClimbMode_body(uint8_t* object, uint8_t* segment) {
    if (!segment) return 0;
    const int32_t x1 = seg_word(segment, kSegX1), y1 = seg_word(segment, kSegY1);
    const int32_t x2 = seg_word(segment, kSegX2), y2 = seg_word(segment, kSegY2);
    const int32_t height = distance(y2, y1), width = distance(x2, x1);
    switch (zn::load8(segment + kSegType)) {
    case kSegWallRight: return wall_left(height);
    case kSegWallLeft: return wall_right(height);
    case kSegCeiling: return hanging(width);
    case kClimbableBlock:
        // A block offers a wall on the side where it lies, and hanging only
        // from below it.
        if (s16(object + kObjBoxA + kBoxLeft) >= x2) return wall_left(height);
        if (s16(object + kObjBoxA + kBoxRight) <= x1) return wall_right(height);
        if (s16(object + kObjBoxA + kBoxTop) < y2) return 0;
        return hanging(width);
    default: return 0;
    }
}

uint8_t Climber_TryGrab_body(uint8_t* object) {
    if (!airborne(object)) return 0;
    set_climb_bits(object, kClimbMode, 0);

    // The button window: opened by B, or by C for the characters that grab with C too.
    const uint16_t pressed = zn::load16(ck::pad(object).pressed);
    if (pressed & zn::load16(g_PadMaskB)) {
        zn::store16(object + kPlayerCount168, kWindowAfterB);
        set_climb_bits(object, kClimbByC, 0);
    } else if ((climb_word(object) & kClimbCGrabs) && (pressed & zn::load16(g_PadMaskC))) {
        zn::store16(object + kPlayerCount168, kWindowAfterC);
        set_climb_bits(object, kClimbByC, kClimbByC);
    }

    // The contact window: opened by touching a segment that offers a wall
    // (or a ceiling to a character that may hang, while Up is held).
    if (zn::load16(object + kObjStateWord) & kStateContacts) {
        const uint8_t index = zn::load8(object + kObjCollisionMark);
        uint8_t* segment = index == kNoIndex ? nullptr : kit::segment(index);
        const uint16_t mode =
            call_routine(class_routine(object, kClassSegClimbMode), object, segment) & kClimbMode;
        set_climb_bits(object, kClimbOffered, static_cast<uint16_t>(mode << 2));
        const bool hang = mode == kClimbHang && (climb_word(object) & kClimbMayHang) &&
                          ck::held(object, g_PadMaskUp);
        if (hang || mode == kClimbWallLeft || mode == kClimbWallRight) {
            zn::store16(object + kPlayerCount166, kContactWindow);
            zn::store_addr32(object + kClimberSeg, segment);
        } else {
            zn::store16(object + kPlayerCount166, 0);
        }
    }
    if (s16(object + kPlayerCount166) <= 0 || s16(object + kPlayerCount168) <= 0) return 0;

    // Held by the leash: no grab beyond the saved height.
    const uint32_t flags = ck::flags(object);
    const int32_t y = m68k::sx16(static_cast<uint32_t>(s32(object + kObjY) >> 8));
    const int32_t saved_y = s16(object + kPlayerSavedY);
    if ((flags & kPFlagPinAbove) && y < saved_y) return 0;
    if ((flags & kPFlagPinBelow) && y > saved_y) return 0;

    uint8_t* held = zn::load_ptr(object + kClimberSeg);
    const uint16_t offered = (climb_word(object) & kClimbOffered) >> 2;
    if (offered == kClimbWallLeft || offered == kClimbWallRight) {
        if (Player_AboveSegTop(object, kGrabReach, held) || Player_BelowSegBottom(object, kGrabReach, held))
            return 0;
        const int32_t speed = s16(object + kObjSpeedY);
        if ((speed < 0 ? -speed : speed) >= kGrabSpeedLimit) return 0;
    } else if (Player_PastSegEnd(object, kGrabReach, held)) {
        return 0;
    }
    set_climb_bits(object, kClimbMode, offered);
    return 1;
}

uint16_t Climber_Rejoin_body(uint8_t* object) {
    const uint16_t saved = (climb_word(object) & kClimbSaved) >> 4;
    if (saved == 0) {
        // Not climbing at the safe spot: the Player class's landing.
        set_state(object, parent_routine(kRomClimberClass, kClassRejoin));
        return kStateRedoBoxes;
    }
    // Holding the saved segment again in the remembered mode.
    set_climb_bits(object, kClimbMode, saved);
    zn::copy32(object + kClimberSeg, object + kPlayerSavedSeg);
    set_climb_bits(object, kClimbByC, 0);
    zn::store32(object + kObjStateRoutine, class_routine(object, kClassClimbing));
    return kStateRedoBoxes;
}

uint8_t Player_IsClimber_body(uint8_t* object) {
    return is_one_of(object, {kRomBrunokClass, kRomPorvineClass, kRomMindraClass, kRomVarkoClass});
}
uint8_t Player_IsPorvineVarko_body(uint8_t* object) { return is_one_of(object, {kRomPorvineClass, kRomVarkoClass}); }
uint8_t Player_IsBrunokMindra_body(uint8_t* object) { return is_one_of(object, {kRomBrunokClass, kRomMindraClass}); }
uint8_t Player_IsPorvineVarko2_body(uint8_t* object) { return is_one_of(object, {kRomPorvineClass, kRomVarkoClass}); }

uint16_t Player_ClimbMode_body(uint8_t* object) {
    return Player_IsClimber(object) ? climb_word(object) & kClimbMode : 0;
}
uint16_t Player_ClimbModePorvineVarko_body(uint8_t* object) {
    return Player_IsPorvineVarko(object) ? climb_word(object) & kClimbMode : 0;
}
uint16_t Player_ClimbModeBrunokMindra_body(uint8_t* object) {
    return Player_IsBrunokMindra(object) ? climb_word(object) & kClimbMode : 0;
}

uint8_t Player_ClimbSegInView_body(uint8_t* object) {
    const uint8_t* segment = zn::load_ptr(object + kClimberSeg);
    const int32_t margin = s16(zn::load_ptr(g_Camera) + kCamClimbX);
    const int32_t x1 = seg_word(segment, kSegX1), x2 = seg_word(segment, kSegX2);
    const int32_t camera = s16(g_CameraX);
    // The end it moves toward must be far enough inside the view.
    if (facing_left(object))
        return m68k::sx16(static_cast<uint32_t>(std::min(x1, x2) - camera)) >= margin;
    return m68k::sx16(static_cast<uint32_t>(kViewWidth - margin)) >= m68k::sx16(static_cast<uint32_t>(std::max(x1, x2) - camera));
}
