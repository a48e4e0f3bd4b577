// The rail platform of Space B1: it travels along the chain of rail
// segments it was put on and carries the players on its own top segment
// (type 28, from its box A).  A shuttle runs for ever between the chain's
// ends, halting 10 frames at each; a powered shuttle does the same only
// while its signal-board channel is powered; a ridden platform moves only
// while powered, steered by the pad of the player on it.
#include <algorithm>
#include <cstdlib>

#include "extensions/players34.h"
#include "game/enemies/board.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/segments.h"
#include "game/players/player_data.h"
#include "game/tarnids/space_b1_data.h"
#include "game/tarnids/space_b1_routines.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace space;

namespace {

int16_t speed(const uint8_t* p) { return s16(p + kObjSpeedX); }
void set_speed(uint8_t* p, int32_t v) { put16(p + kObjSpeedX, static_cast<uint16_t>(v)); }

// Its channel's power bit; a board that is missing or a channel outside
// the board's 100 reads as unpowered.
bool powered(const uint8_t* p) {
    const uint8_t* word = board_channel_word(u8(p + kPlatformBoard));
    return word && (u16(word) & kChannelPowered);
}

// Stops where it is, remembering the speed, for at least 10 frames.
void halt(uint8_t* p) {
    put16(p + kPlatformLastSpeed, u16(p + kObjSpeedX));
    set_speed(p, 0);
    put16(p + kObjCountdown, kHaltFrames);
}

bool at_chain_end(const uint8_t* p) { return u16(p + kObjStateWord) & kStateChainEnd; }

// Back the way it came, at the speed it had.
void turn_back(uint8_t* p) {
    zn::and16(p + kObjStateWord, static_cast<uint16_t>(~kStateChainEnd));
    set_speed(p, m68k::neg16(u16(p + kPlatformLastSpeed)));
}

// Whether a player stands on the platform: in play, riding its own top.
bool stands_on(const uint8_t* player, const uint8_t* p) {
    return obj_in_play(player) && same_place(u32(player + kObjSegment), u32(p + kPlatformSegment));
}

// The rail segment's ends relative to the camera, as signed words.
struct RailEnds {
    int16_t min_x, max_x, min_y, max_y;
};
RailEnds rail_on_screen(const uint8_t* p) {
    const uint8_t* rail = zn::load_ptr(p + kObjSegment);
    auto rel = [](const uint8_t* seg, uint32_t field, GameGlobal camera) {
        return static_cast<int16_t>(m68k::sub16(u16(seg + field), u16(camera)));
    };
    const int16_t x1 = rel(rail, kSegX1, g_CameraX), x2 = rel(rail, kSegX2, g_CameraX);
    const int16_t y1 = rel(rail, kSegY1, g_CameraY), y2 = rel(rail, kSegY2, g_CameraY);
    return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

// The look from the placement: 1 gives look 0, 2 look 1, anything else 2.
uint8_t look_of(const uint8_t* placement) {
    switch (placement_word(placement, kPlaceLook)) {
        case 1: return 0;
        case 2: return 1;
        default: return 2;
    }
}

}  // namespace

void RidePlatform_Nothing_body() {}
uint32_t RidePlatform_Size_body() { return kPlatformBytes; }
void RidePlatform_Nothing2_body(uint8_t*) {}

void RidePlatform_LevelInit_body() {
    if (u16(g_Platform1SprDef) != kNoSprDef)
        put16(g_Platform1SprDef, Spr_LoadDef(zn::host(kRomPlatformArt), kPlatformPalette));
    call_routine(parent_routine(kRomRidePlatformClass, kClassLevelStart), uint32_t{0});
    RidePlatform_Nothing();
}

void RidePlatform_LevelEnd_body() {
    call_routine(parent_routine(kRomRidePlatformClass, kClassLevelEnd), uint32_t{0});
    put16(g_Platform1SprDef, 0);
}

void RidePlatform_Init_body(uint8_t* p, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomRidePlatformClass, kClassCreate), p, x, y, placement);
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) put16(p + field, 0);
    zn::store_fn32(p + kObjStateRoutine, RidePlatform_Start);
    zn::store_fn32(p + kObjNormalRoutine, RidePlatform_Start);
    if (u16(g_Platform1SprDef) != kNoSprDef) {
        Obj_SetSpriteDef(p, u8(g_Platform1SprDef + 1));
    } else {
        put32(p + kObjFrameTable, kRomPlatformArt);
        zn::and8(p + kObjSpriteFlags, static_cast<uint8_t>(~kPaletteBits));
    }
    // Drawn in the plane of the players (Space B1 puts them in front).
    if (u8(P34_TargetPlayer() + kObjSpriteFlags) & kSpriteDrawKey) zn::or8(p + kObjSpriteFlags, kSpriteDrawKey);
    call_routine(class_routine(p, kClassFrame), p, uint32_t{look_of(placement)});
    zn::or16(p + kObjKind, kPlatformKind);
    Obj_SnapToSegment(p);

    put16(p + kPlatformMode, kModeShuttle);
    const int16_t whole = placement_word(placement, kPlaceSpeed);
    put16(p + kPlatformBaseSpeed, whole ? static_cast<uint16_t>(whole << 8) : kDefaultSpeed);
    put16(p + kPlatformLastSpeed, 0);
    const int16_t mode = placement_word(placement, kPlaceMode);
    if (mode == kModeRidden || mode == kModePowered) {
        put16(p + kPlatformMode, static_cast<uint16_t>(mode));
        put16(p + kPlatformLastSpeed, u16(p + kObjSpeedX));
        set_speed(p, 0);
        put16(p + kObjCountdown, kHaltFrames);
    }
}

// Its own top segment (given by the engine from box A) takes its layer;
// then the state of its mode.  A platform without a segment of its own
// has no layer to give: nothing is written then.
uint16_t RidePlatform_Start_body(uint8_t* p) {
    const uint8_t own = u8(p + kObjOwnSegment);
    uint8_t* segment = kit::segment(own);
    zn::store_addr32(p + kPlatformSegment, segment);
    if (own != kNoIndex) put8(segment + kSegLayer, u8(p + kObjLayer));
    switch (u16(p + kPlatformMode) & kModeMask) {
        case kModeShuttle:
            put16(p + kObjSpeedX, u16(p + kPlatformBaseSpeed));
            put16(p + kObjStateDelay, 0);
            set_state(p, RidePlatform_StateShuttle);
            break;
        case kModeRidden:
            put16(p + kObjStateDelay, 0);
            set_state(p, RidePlatform_StateRidden);
            break;
        case kModePowered:
            put16(p + kPlatformLastSpeed, u16(p + kPlatformBaseSpeed));
            put16(p + kObjStateDelay, 0);
            set_state(p, RidePlatform_StatePowered);
            break;
        default:
            break;
    }
    return frame_changed(p);
}

// Along the rail, one move a step; meeting a chain end halts it there.
void RidePlatform_Move_body(uint8_t* p, int16_t steps) {
    if (speed(p) == 0) return;
    for (int16_t i = 0; i < steps; ++i) Seg_MoveAlong(p, speed(p));
    if (at_chain_end(p)) halt(p);
}

void RidePlatform_StateShuttle_body(uint8_t* p) {
    if (at_chain_end(p) && s16(p + kObjCountdown) < 1) turn_back(p);
}

// Power lost halts it where it is; power back resumes the way it went, or
// turns it back once its halt at an end is over.
void RidePlatform_StatePowered_body(uint8_t* p) {
    if (!powered(p)) {
        if (speed(p) != 0) halt(p);
        return;
    }
    if (at_chain_end(p)) {
        if (s16(p + kObjCountdown) > 0) return;
        turn_back(p);
    } else if (speed(p) == 0) {
        put16(p + kObjSpeedX, u16(p + kPlatformLastSpeed));
    }
}

// Player 1 steers before player 2; players 3 and 4, in their own contexts
// (so their own pads are read), only when neither stands on it.  Nobody on
// it: it runs at its base speed against the end it reaches.
void RidePlatform_StateRidden_body(uint8_t* p) {
    if (!powered(p)) {
        if (speed(p) != 0) halt(p);
        return;
    }
    for (uint8_t* player : {g_Player1.host(), g_Player2.host()}) {
        if (stands_on(player, p)) {
            RidePlatform_Steer(p, player);
            return;
        }
    }
    for (int n = 3; n <= opt_players; ++n) {
        ExtraPlayerScope scope(static_cast<uint32_t>(n));
        uint8_t* player = P34_PlayerRecord(n);
        if (stands_on(player, p)) {
            RidePlatform_Steer(p, player);
            return;
        }
    }
    put16(p + kObjSpeedX, u16(p + kPlatformBaseSpeed));
}

// The rail's type decides which buttons move it which way; with neither
// held it keeps its speed.
void RidePlatform_Steer_body(uint8_t* p, uint8_t* rider) {
    const int16_t s = static_cast<int16_t>(std::abs(int32_t{s16(p + kPlatformBaseSpeed)}));
    const uint16_t pad = u8(rider + kPlayerNumber) == 0 ? u16(g_Pad1Held) : u16(g_Pad2Held);
    auto held = [pad](GameGlobal mask) { return (pad & u16(mask)) != 0; };
    struct Way {
        GameGlobal first;
        int16_t first_speed;
        GameGlobal second;
        int16_t second_speed;
    };
    Way way{g_PadMaskDown, s, g_PadMaskUp, static_cast<int16_t>(-s)};
    switch (u8(zn::load_ptr(p + kObjSegment) + kSegType)) {
        case kRailLeftBack: way = {g_PadMaskLeft, static_cast<int16_t>(-s), g_PadMaskRight, s}; break;
        case kRailLeftAhead: way = {g_PadMaskLeft, s, g_PadMaskRight, static_cast<int16_t>(-s)}; break;
        case kRailDownBack: way = {g_PadMaskDown, static_cast<int16_t>(-s), g_PadMaskUp, s}; break;
        default: break;
    }
    if (held(way.first))
        set_speed(p, way.first_speed);
    else if (held(way.second))
        set_speed(p, way.second_speed);
}

// In play while any part of its rail is within the activation window.
uint8_t RidePlatform_InActWindow_body(uint8_t* p) {
    const RailEnds r = rail_on_screen(p);
    return r.min_x <= s16(g_ActWinRight) && r.max_x >= s16(g_ActWinLeft) && r.min_y <= s16(g_ActWinBottom) &&
           r.max_y >= s16(g_ActWinTop);
}

uint8_t RidePlatform_OutOfDeactWindow_body(uint8_t* p) {
    const RailEnds r = rail_on_screen(p);
    return r.min_x > s16(g_DeactWinRight) || r.max_x < s16(g_DeactWinLeft) || r.min_y > s16(g_DeactWinBottom) ||
           r.max_y < s16(g_DeactWinTop);
}
