// The hazard strip: hurts a player who touches it and cannot be hurt.  It
// shows no picture (frame 255) yet hurts through the boxes of its frame
// table's first record; its draw routine would show a row of one to five
// copies by its count byte, which the class keeps at 1.  Leaving play
// expires it.
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/thornwild_hazards_data.h"
#include "game/thornwild/thornwild_hazards_routines.h"

using namespace kit;
using namespace thornwild;

namespace {

// The x places of the copies by count, in drawing order, from the
// object's screen x (count 5 draws three copies, as the cartridge does).
struct Row {
    int count;
    int16_t at[4];
};
constexpr Row kRows[6] = {{0, {}},
                          {1, {0}},
                          {2, {-16, 16}},
                          {3, {0, -32, 32}},
                          {4, {-16, 16, -48, 48}},
                          {3, {0, -64, 64}}};

}  // namespace

uint32_t HazardStrip_Size_body() { return kHazardStripBytes; }
void HazardStrip_Nop_body(uint32_t) {}
void HazardStrip_Stub_body(uint32_t) { HazardStrip_Nop(0); }
void HazardStrip_Nop2_body(uint32_t) {}

void HazardStrip_Init_body(uint8_t* strip, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomHazardStripClass, kClassCreate), strip, x, y, placement);
    zn::or16(strip + kObjKind, kHazardStripKind);
    put32(strip + kObjFrameTable, kRomHazardStripFrames);
    zn::and8(strip + kObjSpriteFlags, static_cast<uint8_t>(~kFlagPalette));
    put16(strip + kStripClass140, 0);
    put8(strip + kStripCount, 1);
    zn::store_fn32(strip + kObjNormalRoutine, HazardStrip_Hold);
    set_state(strip, HazardStrip_Hold);
}

uint16_t HazardStrip_Hold_body(uint8_t* strip) {
    show_frame(strip, kNoIndex);
    return next_state(strip, HazardStrip_Hold, kStateHeld);
}

void HazardStrip_Draw_body(uint8_t* strip) {
    const uint8_t count = u8(strip + kStripCount);
    if (count < 1 || count > 5) return;
    const auto sx = static_cast<int16_t>(pixels(strip + kObjX) - s16(g_CameraX));
    const auto sy = static_cast<int16_t>(pixels(strip + kObjY) - s16(g_CameraY));
    const Row& row = kRows[count];
    for (int i = 0; i < row.count; ++i) Spr_Draw(strip + kObjSprite, static_cast<int16_t>(sx + row.at[i]), sy);
}

// The parent's leave-play routine, then the object expires.
uint32_t HazardStrip_LeavePlay_body(uint8_t* strip) {
    call_routine(parent_routine(kRomHazardStripClass, kClassDeactivate), strip);
    return call_slot(strip, kClassExpire);
}
