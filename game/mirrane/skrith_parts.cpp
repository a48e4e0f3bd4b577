// The parts glued to the Skrith boss's body: the base class that puts an
// object where the background body shows it (the boss, its arm and the
// hurt zones are built on it), the arm whose frame the claw chooses, and
// the hurt zones that take the level's type-22 segments over and hurt the
// players who touch them.
#include <algorithm>

#include "game/engine/collision_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/segments.h"
#include "game/mirrane/skrith_calls.h"

using namespace skrith;

namespace {

// The parent's create of a part with its placement record, or, for a part
// made without one, with a zeroed record whose creation point is the
// create's own point in pixels (kept in `own`).  Returns the record used.
uint8_t* create_on_record(uint32_t cls, uint8_t* obj, int32_t x, int32_t y, uint8_t* record, StackRecord& own) {
    if (!record) record = placement_record(own, static_cast<int16_t>(x >> 8), static_cast<int16_t>(y >> 8));
    call_routine(parent_routine(cls, kClassCreate), obj, x, y, record);
    return record;
}

// The state word's bit 3 (frame or position changed).
void mark_changed(uint8_t* obj) { zn::or16(obj + kObjStateWord, kStateRedoBoxes); }

// The part's countdown (+110): a value below 1 becomes 0, any other loses
// h (so 1 becomes -1 for a frame under the two-step, as on the cartridge).
void count_down(uint8_t* field, int h) {
    const int16_t t = s16(field);
    put16(field, t < 1 ? 0 : t - h);
}

// One in-use segment of the type the hurt zones take over.
bool zone_segment(const uint8_t* seg) { return (u8(seg + kSegFlags) & kSegInUse) && u8(seg + kSegType) == kZoneSegType; }

// Takes a segment out of the level: not in use, no owner chain, its chain
// links cut on both sides.
void take_out(uint8_t* seg) {
    zn::store8(seg + kSegFlags, 0);
    zn::store8(seg + kSegNextOwned, kNoIndex);
    if (const uint8_t prev = u8(seg + kSegPrev); prev != kNoIndex) {
        zn::store8(segment(prev) + kSegNext, kNoIndex);
        zn::store8(seg + kSegPrev, kNoIndex);
    }
    if (const uint8_t next = u8(seg + kSegNext); next != kNoIndex) {
        zn::store8(segment(next) + kSegPrev, kNoIndex);
        zn::store8(seg + kSegNext, kNoIndex);
    }
}

// A player who can be hurt and touches a box: its hurt routine with
// (player, 0, 5, 1, 0, 0), once, whatever else it touches.
bool hurt_on_touch(uint8_t* zones, uint8_t* player) {
    if (!obj_in_play(player) || u16(player + kObjHitCooldown) != 0) return false;
    const int16_t ox = pixels(zones + kObjX), oy = pixels(zones + kObjY);
    const uint8_t* box = zn::load_ptr(zones + kZonesList);
    const int16_t top = s16(player + kObjBoxB + kBoxTop), left = s16(player + kObjBoxB + kBoxLeft);
    const int16_t bottom = s16(player + kObjBoxB + kBoxBottom), right = s16(player + kObjBoxB + kBoxRight);
    for (int i = 0; i < s16(zones + kZonesCount); ++i, box += 8) {
        const int16_t x1 = m68k::add16(s16(box + 0), ox), y1 = m68k::add16(s16(box + 2), oy);
        const int16_t x2 = m68k::add16(s16(box + 4), ox), y2 = m68k::add16(s16(box + 6), oy);
        if (x2 >= left && right >= x1 && y2 >= top && bottom >= y1) {
            call_routine(class_routine(player, kClassTakeDamage), player, uint32_t{0}, uint32_t{kZoneHurtKind},
                         uint32_t{kZoneHurtDamage}, uint32_t{0}, uint32_t{0});
            return false;
        }
    }
    return false;
}

}  // namespace

uint32_t SkrithPart_Size_body() { return kPartBytes; }

void SkrithPart_Init_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* record) {
    StackRecord own(16);
    record = create_on_record(kRomPartClass, obj, x, y, record, own);
    put16(obj + kObjStartX, s16(record + kPlaceX));
    put16(obj + kObjStartY, s16(record + kPlaceY));
    put16(obj + kPartOffX, 0);
    put16(obj + kPartOffY, 0);
}

// Drawn only for a screen x of -63 ... 383, a blinking part only on odd
// level frames; a motion-driven animation's sub-step is taken back out of
// the drawn position along the script's axis.
void SkrithPart_Draw_body(uint8_t* obj) {
    int16_t sx = m68k::sub16(pixels(obj + kObjX), s16(g_CameraX));
    if (static_cast<uint16_t>(sx + 63) > 446) return;
    if ((u16(obj + kObjKind) & kKindBlink) && !(u16(g_LevelFrame) & 1)) return;
    int16_t sy = m68k::sub16(pixels(obj + kObjY), s16(g_CameraY));
    if (const uint8_t* script = zn::load_ptr(obj + kObjScript)) {
        const uint8_t axis = u8(script) & 0x30;
        const int32_t sub = s16(obj + kObjScriptOffset);
        if (axis == 0x30) sy = m68k::sub16(static_cast<int16_t>((s32(obj + kObjY) - sub) >> 8), s16(g_CameraY));
        if (axis == 0x20) sx = m68k::sub16(static_cast<int16_t>((s32(obj + kObjX) - sub) >> 8), s16(g_CameraX));
    }
    Spr_Draw(obj + kObjSprite, sx, sy);
}

void SkrithPart_Update_body(uint8_t* obj) {
    const int h = frame_steps();
    const int32_t old_x = s32(obj + kObjX), old_y = s32(obj + kObjY);
    const int32_t x = part_x(obj), y = part_y(obj);
    put32(obj + kObjX, x);
    put32(obj + kObjY, y);
    if (!(u16(obj + kObjStateWord) & kStateNoAnim)) {
        if (Obj_StepAnimSpeed(obj, static_cast<int16_t>(h), static_cast<int16_t>(x - old_x),
                              static_cast<int16_t>(y - old_y)))
            mark_changed(obj);
    }
    count_down(obj + kObjCountdown, h);
    const int16_t delay = s16(obj + kObjStateDelay);
    if (delay < 1) {
        call_routine(zn::load32(obj + kObjStateRoutine), obj);
        if (!(u16(obj + kObjStateWord) & kStateInPlay)) return;  // the state took it out of play
    } else if (delay < 255) {
        put16(obj + kObjStateDelay, std::max(0, delay - h));
    }
    if (u16(obj + kObjStateWord) & kStateStopUpdate) return;
    if (s32(obj + kObjX) != old_x || s32(obj + kObjY) != old_y) mark_changed(obj);
    if (u16(obj + kObjStateWord) & kStateRedoBoxes) {
        Obj_UpdateBoxes(obj);
        zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateRedoBoxes));
    }
    if (const int16_t t = s16(obj + kObjHitCooldown); t >= 1) put16(obj + kObjHitCooldown, std::max(0, t - h));
}

uint32_t SkrithArm_Size_body() { return kPartBytes; }

void SkrithArm_Init_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomArmClass, kClassCreate), obj, x, y, record);
    stop_motion(obj);
    put32(obj + kObjFrameTable, kRomArmFrames);
    zn::store8(obj + kObjSpriteFlags, static_cast<uint8_t>((u8(obj + kObjSpriteFlags) & ~1) | 2));
    zn::or16(obj + kObjKind, kArmKind);
    put16(obj + kObjStateDelay, 255);  // the arm never runs a state
    zn::store8(obj + kObjLayer, kArmLayer);
    zn::or8(obj + kObjSpriteFlags, kSpriteDrawKey);
    show_frame(obj, kNoIndex);
}

// The arm shows the frame the claw writes in kArmFrame; 255 hides it
// and costs no upload.
void SkrithArm_Draw_body(uint8_t* obj) {
    const uint16_t want = u16(kArmFrame);
    if (want != u8(obj + kObjFrame)) {
        zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~kSpriteTilesLoaded));
        zn::store8(obj + kObjFrame, static_cast<uint8_t>(want));
    }
    if (u8(obj + kObjFrame) != kNoIndex) call_routine(parent_routine(kRomArmClass, kClassDraw), obj);
}

uint32_t SkrithHurtZones_Size_body() { return kZonesBytes; }

void SkrithHurtZones_Init_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* record) {
    StackRecord own(16);
    create_on_record(kRomHurtZonesClass, obj, x, y, record, own);
    stop_motion(obj);
    zn::store8(obj + kObjAttackB, 1);
    zn::store_fn32(obj + kObjNormalRoutine, SkrithHurtZones_StateIdle);
    zn::store32(obj + kObjStateRoutine, u32(obj + kObjNormalRoutine));
    zn::or16(obj + kObjKind, kHurtZonesKind);
    zn::store8(obj + kObjAttackA, kZoneHurtKind);
    put16(obj + kZonesCount, 0);
    put32(obj + kZonesList, 0);
    const int16_t high = s16(g_SegHighWater);
    int16_t count = 0;
    for (int i = 0; i <= high; ++i)
        if (zone_segment(segment(i))) ++count;
    put16(obj + kZonesCount, count);
    if (count < 1) return;
    uint8_t* list = Heap_Alloc(uint32_t(count) * 8, kRomHurtZonesTag);
    zn::store_addr32(obj + kZonesList, list);
    // The boxes relative to the part's own position, as it stands when the
    // body's offsets change.
    const int16_t bx = m68k::sub16(m68k::sub16(static_cast<int16_t>(x >> 8), kPartLeft),
                                   m68k::add16(s16(g_CameraX), offset_pixels(g_SkrithBossOffsetX)));
    const int16_t by = m68k::sub16(m68k::add16(static_cast<int16_t>(y >> 8), kPartDown), s16(g_CameraY));
    uint8_t* box = list;
    for (int i = 0; i <= high; ++i) {
        uint8_t* seg = segment(i);
        if (!zone_segment(seg)) continue;
        put16(box + 0, m68k::sub16(s16(seg + kSegX1), bx));
        put16(box + 2, m68k::sub16(s16(seg + kSegY1), by));
        put16(box + 4, m68k::sub16(s16(seg + kSegX2), bx));
        put16(box + 6, m68k::sub16(s16(seg + kSegY2), by));
        box += 8;
        take_out(seg);
    }
}

void SkrithHurtZones_Nop_body(uint8_t*) {}

void SkrithHurtZones_Update_body(uint8_t* obj) {
    call_routine(parent_routine(kRomHurtZonesClass, kClassUpdate), obj);
    if ((u16(obj + kObjStateWord) & kStateStopUpdate) || u32(obj + kZonesList) == 0) return;
    first_player_where([obj](uint8_t* player) { return hurt_on_touch(obj, player); });
}

uint16_t SkrithHurtZones_StateIdle_body(uint8_t* obj) { return next_state(obj, SkrithHurtZones_StateIdle); }
