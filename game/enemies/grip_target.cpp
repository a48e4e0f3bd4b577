// The grip target: a base class for the enemies that the grip attacks
// (codes 13 to 15) can hold.  A held enemy takes the damage, shakes sideways
// and flashes between two palette lines for 30 counts while its timer and
// draw routines are swapped for the ones here, which also draw the grip
// effect over it; then its own routines come back, or with no health left
// its class's finishing slot +114 runs.
#include "game/enemies/containers_calls.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"

using namespace kit;

namespace {

uint32_t grip_count(const uint8_t* obj) { return zn::load16(obj + kGripWord) & kGripCount; }

// The routine field of the object's engine timer, or null without one
// (ObjBase_Create leaves +124 at 0 when all 30 timers are busy).
uint8_t* timer_routine(const uint8_t* obj) {
    uint8_t* timer = zn::load_ptr(obj + kObjTimer);
    return timer ? timer + kTimerRoutine : nullptr;
}
// The routine field of the object's draw node, or null without one.
uint8_t* draw_routine(const uint8_t* obj) {
    const int32_t node = s16(obj + kObjDrawNode);
    if (node < 0) return nullptr;
    return g_DrawNodes + kDrawNodeBytes * static_cast<uint32_t>(node) + kDrawRoutine;
}

void set_palette(uint8_t* obj, uint32_t line) {
    zn::store8(obj + kObjSpriteFlags, static_cast<uint8_t>((zn::load8(obj + kObjSpriteFlags) & ~3u) | (line & 3)));
}

}  // namespace

uint32_t GripTarget_Size_body() { return kGripTargetBytes; }
void GripTarget_Nothing_body(uint8_t*) {}

void GripTarget_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* parent) {
    call_routine(parent_routine(kRomGripTargetClass, kClassCreate), obj, x, y, parent);
    zn::and16(obj + kGripWord, kGripPalette);
    zn::or16(obj + kObjKind, kKindGrippable);
}

// A grip hit holds the enemy for 30 counts (a new grip restarts them),
// takes the damage, keeps its palette line in the grip word and shows the
// held frame; every other hit is the parent's.
uint32_t GripTarget_Hurt_body(uint8_t* obj, uint8_t* attacker, int8_t code, int8_t damage, int16_t x, int16_t y) {
    zn::store16(obj + kObjHitCooldown, static_cast<uint16_t>(kGripHurtWait));
    if (code < kKindGripFirst || code > kKindGripLast)
        return call_routine(parent_routine(kRomGripTargetClass, kClassTakeDamage), obj, attacker, code, damage, x,
                            y);

    zn::store16(obj + kGripWord, static_cast<uint16_t>((zn::load16(obj + kGripWord) & 0xC01E) | kGripCounts));
    // Without a timer the cartridge's store lands on the ROM and changes
    // nothing: the enemy is held without shaking.
    if (uint8_t* timer = timer_routine(obj)) zn::store_fn32(timer, GripTarget_HeldTimer);
    if (uint8_t* draw = draw_routine(obj)) zn::store_fn32(draw, GripTarget_DrawHeld);
    zn::store16(obj + kObjHealth, m68k::sub16(zn::load16(obj + kObjHealth), static_cast<uint16_t>(damage)));
    zn::store16(obj + kGripWord, static_cast<uint16_t>((zn::load16(obj + kGripWord) & kGripCount) |
                                                       (zn::load8(obj + kObjSpriteFlags) << 14)));
    sound(kGripSong);
    const uint8_t frame = zn::load8(zn::load_ptr(obj + kGripParams) + kGripParamHeldFrame);
    if (frame != kNoIndex) show_frame(obj, frame);
    return 0;
}

// One shake step of n counts: right 4 pixels at a count of 2 mod 4, left at
// 0 mod 4; the palette is the enemy's own line while bit 1 of the count is
// clear, the line two further on while it is set.  The count stops at 0: a
// step of 2 from an odd count (the step changed during a grip) would
// otherwise wrap it into the saved palette bits and hold the enemy for some
// 8,000 frames.
void GripTarget_Shake_body(uint8_t* obj, uint16_t n) {
    const uint32_t t = grip_count(obj);
    if ((t & 3) == 2) zn::store32(obj + kObjX, zn::load32(obj + kObjX) + kGripShake);
    if ((t & 3) == 0) zn::store32(obj + kObjX, zn::load32(obj + kObjX) - kGripShake);
    const uint32_t left = t > n ? t - n : 0;
    const uint32_t word = (zn::load16(obj + kGripWord) & kGripPalette) | left;
    zn::store16(obj + kGripWord, static_cast<uint16_t>(word));
    const uint32_t own = word >> 14;
    if (!(word & 2))
        set_palette(obj, own);
    else
        set_palette(obj, own + 2 > 3 ? own + 2 - 4 : own + 2);
}

// The timer routine while held: a shake step a frame; at the end the
// class's own timer routine, palette line and (with health left) draw
// routine come back, or the class's slot +114 finishes a beaten enemy.
void GripTarget_HeldTimer_body(uint8_t* obj) {
    if (grip_count(obj) == 0) return;
    GripTarget_Shake(obj, static_cast<uint16_t>(frame_steps()));
    if (grip_count(obj) > 0) return;
    // Only a timer runs this routine, so the object has one.
    zn::store32(timer_routine(obj), class_routine(obj, kClassUpdate));
    set_palette(obj, zn::load16(obj + kGripWord) >> 14);
    if (s16(obj + kObjHealth) > 0) {
        if (uint8_t* draw = draw_routine(obj)) zn::store32(draw, class_routine(obj, kClassDraw));
        return;
    }
    call_routine(class_routine(obj, kClassReactLast), obj, uint32_t{1}, uint32_t{kKindGripFirst});
}

// The grip effect around the enemy, and the enemy itself unless it is
// beaten and in its last 15 counts.
void GripTarget_DrawHeld_body(uint8_t* obj) {
    const uint32_t t = grip_count(obj);
    Spr_DrawObjectPieces(obj, zn::host(kRomGripPieces), zn::load_ptr(g_MindraFxSpr), 1, 3, 3, 2, 4);
    if (s16(obj + kObjHealth) > 0 || t >= static_cast<uint32_t>(kGripEffectFrom))
        call_routine(class_routine(obj, kClassDraw), obj);
}
