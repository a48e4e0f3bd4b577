// The character chooser: one per player, it shows the player's character
// standing at the bottom of the select screen.  When the player's panel
// asks for another character, the portrait of the old one flies from the
// stand line into the cursor, shrinking to half size in eight frames; the
// chooser then waits until the cursor has rested on one character for 30
// frames and no cursor is busy, and the new portrait grows out of the
// cursor back to the stand line, one chooser at a time.  Then the new
// character plays its "picked" animation and stands (or idles).
#include "extensions/players34.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/frame_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/brunok_routines.h"
#include "game/players/ferrox_routines.h"
#include "game/players/interlude_text_routines.h"
#include "game/players/mindra_routines.h"
#include "game/players/player_select_calls.h"
#include "game/players/player_select_data.h"
#include "game/players/player_select_routines.h"
#include "game/players/porvine_routines.h"
#include "game/players/tessan_optrel_routines.h"
#include "game/players/varko_routines.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

using m68k::sx16;
using m68k::sx8;

uint8_t* cursor(const uint8_t* ch) { return zn::load_ptr(ch + kChCursor); }
uint8_t character(const uint8_t* ch) { return zn::load8(cursor(ch) + kCurChar); }

bool four_player_layout() { return opt_players > 2; }
int16_t stand_line() { return four_player_layout() ? 166 : 174; }
int16_t column_of(const uint8_t* ch) {
    const int player = zn::load8(cursor(ch) + kCurPlayer);
    if (four_player_layout()) return P34_SelectColumnX(player);
    return player == 2 ? 248 : 72;
}
// Player 2's chooser faces left with two players, players 3 and 4's with more.
bool mirrored(const uint8_t* ch) {
    if (four_player_layout()) return zn::load8(cursor(ch) + kCurPlayer) >= 3;
    return s16(ch + kChColumn) == 248;
}
void set_flip(uint8_t* ch) {
    const uint8_t flags = zn::load8(ch + kObjSpriteFlags);
    zn::store8(ch + kObjSpriteFlags, mirrored(ch) ? flags | kChFlipX : flags & ~kChFlipX);
}

// The character's select frame: its table (0 for none) and index (255).
void take_select_frame(uint8_t* ch) {
    const uint32_t table = SelectCursor_CharFrames(cursor(ch));
    const uint16_t index = table ? static_cast<uint8_t>(SelectCursor_CharFrameIndex(cursor(ch))) : kNoChar;
    zn::store32(ch + kObjFrameTable, table);
    zn::store16(ch + kChSelectFrame, index);
    zn::store8(ch + kObjFrame, index);
}

void stand_on_line(uint8_t* ch) {
    put32(ch + kObjX, (sx16(zn::load16(g_CameraX)) + s16(ch + kChColumn)) * 256);
    put32(ch + kObjY, (sx16(zn::load16(g_CameraY)) + stand_line()) * 256);
}

// The portrait's place on the stand line and in the cursor (pixels).
struct Point {
    int32_t x, y;
};
Point stand_point(const uint8_t* ch) {
    return {s16(ch + kChPortraitDx) + s16(ch + kChColumn), s16(ch + kChPortraitDy) + stand_line()};
}
Point cursor_point(const uint8_t* ch) {
    const uint8_t* c = cursor(ch);
    return {s16(c + kCurIconX) + (s16(ch + kChPortraitDx) >> 1) + 12,
            s16(c + kCurIconY) + (s16(ch + kChPortraitDy) >> 1) + 26};
}

// Sets up an eight-frame flight of the portrait from one point to the
// other, its size starting at size_start (16.16 per pixel of the portrait)
// and changing by size_step a frame.
void start_flight(uint8_t* ch, Point from, Point to, int32_t size_start, int32_t size_step) {
    uint8_t* c = cursor(ch);
    const int32_t w = s16(ch + kChPortraitW), h = s16(ch + kChPortraitH);
    put16(ch + kChStartX, from.x);
    put16(ch + kChStartY, from.y);
    put16(ch + kChEndX, to.x);
    put16(ch + kChEndY, to.y);
    put32(c + kCurDrawW, w * size_start);
    put32(c + kCurDrawH, h * size_start);
    put32(c + kCurStepW, w * size_step);
    put32(c + kCurStepH, h * size_step);
    put32(c + kCurStepX, (to.x - from.x) * 65536 / 8);
    put32(c + kCurStepY, (to.y - from.y) * 65536 / 8);
    put16(ch + kChFrames, kSwoopFrames);
    put32(c + kCurX, from.x * 65536);
    put32(c + kCurY, from.y * 65536);
}

// One frame of a flight; true while frames remain.
bool fly_step(uint8_t* ch) {
    uint8_t* c = cursor(ch);
    for (uint32_t f : {kCurX, kCurY, kCurDrawW, kCurDrawH}) put32(c + f, s32(c + f) + s32(c + f + 16));
    uint8_t* scaler = zn::load_ptr(c + kCurParams);
    put16(scaler + kScWidth, s32(c + kCurDrawW) >> 16);
    put16(scaler + kScHeight, s32(c + kCurDrawH) >> 16);
    Portrait_StartScale(c);
    put16(ch + kChFrames, s16(ch + kChFrames) - 1);
    return s16(ch + kChFrames) > 0;
}

// The chooser's parent class: the record named at +2 of its own record.

}  // namespace

uint32_t CharChooser_Size_body() { return kChooserSize; }

void CharChooser_Create_body(uint8_t* ch, int32_t x, int32_t y, uint8_t* cur) {
    call_routine(parent_routine(kRomChooserClass, kClassCreate), ch, x, y, 0u);
    zn::store_fn32(ch + kObjNormalRoutine, CharChooser_Enter);
    zn::store_fn32(ch + kObjStateRoutine, CharChooser_Enter);
    zn::store16(ch + kObjHealth, 1);
    zn::store8(ch + kObjAttackB, 1);
    zn::store32(ch + kObjFrameTable, 0);
    zn::store8(ch + kObjSpriteFlags, (zn::load8(ch + kObjSpriteFlags) & 0xFD) | 1);
    zn::or16(ch + kObjKind, kChKindFlags);
    stop_motion(ch);
    zn::store_addr32(ch + kChCursor, cur);
}

void CharChooser_Start_body(uint8_t* ch) {
    call_routine(parent_routine(kRomChooserClass, kClassStartSlot), ch);
    zn::copy16(ch + kObjTile, cursor(ch) + kCurVramTile);
    zn::copy16(ch + kObjTiles, cursor(ch) + kCurTiles);
    zn::or8(ch + kObjSpriteFlags, kChShown);
    zn::store8(ch + kObjFrame, kNoChar);
}

uint8_t CharChooser_Never_body(uint8_t*) { return 0; }

void CharChooser_Still_body(uint8_t* ch) {
    stop_motion(ch);
}

// The portrait while it flies, else the character (unless the cursor holds it back).
void CharChooser_Draw_body(uint8_t* ch) {
    uint8_t* c = cursor(ch);
    if (zn::load8(c + kCurInFlight)) {
        Portrait_Draw(c);
    } else if (zn::load32(ch + kObjFrameTable) != 0 && zn::load8(c + kCurHold) == 0) {
        Spr_Draw(ch + kObjSprite, static_cast<int16_t>((s32(ch + kObjX) >> 8) - sx16(zn::load16(g_CameraX))),
                 static_cast<int16_t>((s32(ch + kObjY) >> 8) - sx16(zn::load16(g_CameraY))));
    }
}

// The animation frames are shown by the character's own frame routine.
void CharChooser_SetPose_body(uint8_t* ch, uint16_t frame) {
    switch (character(ch)) {
    case 0: Brunok_SetPose(ch, frame); break;
    case 1: Obj_SetFrame(ch, static_cast<uint8_t>(frame)); break;
    case 2: Tessan_SetFrame(ch, static_cast<int16_t>(frame)); break;
    case 3: Porvine_SetPose(ch, frame); break;
    case 4: Mindra_SetPose(ch, frame); break;
    case 5: Varko_SetPose(ch, frame); break;
    case 6: Ferrox_SetPose(ch, frame); break;
    default: break;
    }
}

// The portrait's size and its offset from the character's select frame,
// mirrored for a chooser that faces left.
void CharChooser_PortraitGeometry_body(uint8_t* ch) {
    uint8_t* c = cursor(ch);
    const uint16_t index = SelectCursor_CharFrameIndex(c);
    const uint32_t table = SelectCursor_CharFrames(c);
    if (table == 0) {
        zn::store16(ch + kChPortraitW, 0);
        zn::store16(ch + kChPortraitH, 0);
        return;
    }
    Portrait_LoadCharacter(c);
    const uint8_t* record = zn::host(table + kFrameRecordSize * index);
    uint8_t* scaler = zn::load_ptr(c + kCurParams);
    if (mirrored(ch)) {
        zn::store8(scaler + kScMirrorX, 1);
        put16(ch + kChPortraitDx, -sx8(zn::load8(record + kFrameBoxRight)));
    } else {
        zn::store8(scaler + kScMirrorX, 0);
        put16(ch + kChPortraitDx, sx8(zn::load8(record + kFrameBoxLeft)));
    }
    put16(ch + kChPortraitDy, sx8(zn::load8(record + kFrameBoxTop)));
    zn::copy16(ch + kChPortraitW, scaler + kScSrcWidth);
    zn::copy16(ch + kChPortraitH, scaler + kScSrcHeight);
}

void CharChooser_Picked_body(uint8_t* ch) {
    const uint8_t c = character(ch);
    if (c < kFerroxChar) {
        Obj_SetAnim(ch, zn::host(kRomPickedScripts[c]));
        const uint8_t song = zn::load8(zn::host(kRomSelectRecords[c] + kSelRecPickSound));
        if (song != 255) sound(song);
    } else if (c == kFerroxChar) {
        if (!opt_select_idles) {
            Obj_SetAnim(ch, zn::host(kRomPickedScripts[c]));
        } else {
            // The standing shot; the shot's sound and the recoil follow in the standing state.
            Obj_SetAnim(ch, zn::host(kRomFerroxShotScript));
            put16(ch + kChFrames, -1);
        }
    }
}

void CharChooser_IdleOrStand_body(uint8_t* ch) {
    if (opt_select_idles && P34_MaybeIdle(ch)) return;
    const uint8_t c = character(ch);
    if (c <= kFerroxChar) Obj_SetAnim(ch, zn::host(kRomStandScripts[c]));
}

void CharChooser_Enter_body(uint8_t* ch) {
    take_select_frame(ch);
    put16(ch + kChColumn, column_of(ch));
    CharChooser_PortraitGeometry(ch);
    Spr_InitRecord(ch + kObjSprite, 1, zn::load_ptr(ch + kObjFrameTable), static_cast<int16_t>(s16(ch + kChSelectFrame)),
                   zn::load8(ch + kObjSpriteFlags) & 3, zn::load16(ch + kObjTile), 0);
    set_flip(ch);
    stand_on_line(ch);
    next_state(ch, CharChooser_Standing);
}

void CharChooser_Standing_body(uint8_t* ch) {
    uint8_t* c = cursor(ch);
    if (zn::load8(c + kCurChange)) {
        if (zn::load8(c + kCurChar) == kNoChar && zn::load8(c + kCurRequest) != kNoChar) {
            zn::copy8(c + kCurChar, c + kCurRequest);
            next_state(ch, CharChooser_FirstPick);
            return;
        }
        if (zn::load32(ch + kObjFrameTable) != 0) {
            next_state(ch, CharChooser_FlyOutStart);
            return;
        }
    }
    zn::store8(c + kCurChange, 0);
    const int16_t frames = s16(ch + kChFrames);
    const bool animating = zn::load32(ch + kObjScript) != 0;
    if (frames < 0 && !animating) {
        if (frames == -1) {
            // Ferrox's standing shot is over: its sound and the recoil.
            sound(kFerroxShotSound);
            Obj_SetAnim(ch, zn::host(kRomFerroxAfterShot));
            put16(ch + kChFrames, -2);
        } else {
            put16(ch + kChFrames, 0);
        }
    }
    if (zn::load32(ch + kObjScript) == 0) CharChooser_IdleOrStand(ch);
    zn::store16(ch + kObjStateDelay, 0);
}

void CharChooser_FlyOutStart_body(uint8_t* ch) {
    CharChooser_PortraitGeometry(ch);
    start_flight(ch, stand_point(ch), cursor_point(ch), 65536, -4096);
    next_state(ch, CharChooser_FlyOut);
}

void CharChooser_FlyOut_body(uint8_t* ch) {
    const bool more = fly_step(ch);
    zn::store8(cursor(ch) + kCurInFlight, 1);
    if (more)
        zn::store16(ch + kObjStateDelay, 0);
    else
        next_state(ch, CharChooser_Landed, 4);
}

// The old portrait has reached the cursor: the cursor takes the character
// asked for and rests there.
void CharChooser_Landed_body(uint8_t* ch) {
    uint8_t* c = cursor(ch);
    SelectCursor_TakeNext(c);
    zn::store8(c + kCurInFlight, 0);
    zn::store8(c + kCurBusy, 0);
    zn::store8(c + kCurHold, 1);
    zn::store16(c + kCurWait, kRestFrames);
    zn::store8(c + kCurDelay, kRepeatDelay);
    next_state(ch, CharChooser_Waiting);
}

void CharChooser_Waiting_body(uint8_t* ch) {
    uint8_t* c = cursor(ch);
    if (zn::load8(c + kCurChange)) {
        SelectCursor_TakeNext(c);
        zn::store8(c + kCurBusy, 0);
        zn::store16(c + kCurWait, kRestFrames);
        zn::store8(c + kCurDelay, kRepeatDelay);
        zn::store16(ch + kObjStateDelay, 0);
        return;
    }
    zn::store16(ch + kObjStateDelay, 0);
    if (zn::load16(c + kCurWait) != 0) {
        zn::store16(c + kCurWait, zn::load16(c + kCurWait) - 1u);
        return;
    }
    if (sel::anyone_busy()) return;
    zn::store8(c + kCurBusy, 1);
    take_select_frame(ch);
    CharChooser_PortraitGeometry(ch);
    next_state(ch, CharChooser_FlyInStart);
}

// A player who had no character has one now: its portrait comes out of the cursor at once.
void CharChooser_FirstPick_body(uint8_t* ch) {
    uint8_t* c = cursor(ch);
    SelectCursor_TakeNext(c);
    zn::store8(c + kCurBusy, 1);
    zn::store8(c + kCurHold, 1);
    take_select_frame(ch);
    zn::copy16(ch + kObjTile, c + kCurVramTile);
    zn::copy16(ch + kObjTiles, c + kCurTiles);
    zn::or8(ch + kObjSpriteFlags, kChShown);
    CharChooser_PortraitGeometry(ch);
    next_state(ch, CharChooser_FlyInStart);
}

void CharChooser_FlyInStart_body(uint8_t* ch) {
    uint8_t* c = cursor(ch);
    CharChooser_PortraitGeometry(ch);
    start_flight(ch, cursor_point(ch), stand_point(ch), 32768, 4096);
    Portrait_StartScale(c);
    zn::store8(c + kCurInFlight, 1);
    zn::store8(c + kCurHold, 0);
    next_state(ch, CharChooser_FlyIn, 4);
}

void CharChooser_FlyIn_body(uint8_t* ch) {
    if (fly_step(ch))
        zn::store16(ch + kObjStateDelay, 0);
    else
        next_state(ch, CharChooser_Arrived);
}

// The portrait is home: the character stands in its place and plays its
// picked animation.
void CharChooser_Arrived_body(uint8_t* ch) {
    uint8_t* c = cursor(ch);
    zn::store8(c + kCurInFlight, 0);
    zn::store8(c + kCurBusy, 0);
    Spr_InitRecord(ch + kObjSprite, 1, zn::load_ptr(ch + kObjFrameTable), -1, zn::load8(ch + kObjSpriteFlags) & 3,
                   zn::load16(ch + kObjTile), 0);
    set_flip(ch);
    CharChooser_Picked(ch);
    stand_on_line(ch);
    next_state(ch, CharChooser_Standing);
}
