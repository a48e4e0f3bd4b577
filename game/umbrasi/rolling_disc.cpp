// The rolling discs of Umbrasi A1.  A disc is not a sprite: it is art in
// the background plane whose 128 screen lines are shifted sideways by its
// band's position through per-line scrolling.  Each band keeps a position,
// a speed held to its starting magnitude and an acceleration; a lever
// reverses a band, so its disc slows down, sounds as the speed crosses zero
// and rolls back.  The RollingDisc object only builds the band table at
// level start and records itself; the work is the level scroll hook.
#include <cstdlib>

#include "extensions/players34.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/umbrasi/umbrasi_objects_data.h"
#include "game/umbrasi/umbrasi_objects_routines.h"
#include "runner/options/options.h"
#include "runtime/fatal.h"
#include "runtime/zarn2_globals.h"

using namespace kit;
using namespace umbrasi_objects;

namespace {

uint8_t* band_at(uint32_t n) { return zn::load_ptr(g_DiscBands) + kBandBytes * n; }

uint8_t* hscroll_line(int32_t line) { return g_HScrollBuf + kHScrollLineBytes * static_cast<uint32_t>(line); }

// A disc's hurt box in world pixels, from the corner the band's scrolled
// plane-B word puts on screen.
struct HurtBox {
    int16_t left, right, top, bottom;
};

bool overlaps(const HurtBox& box, const uint8_t* player) {
    const uint8_t* a = player + kObjBoxA;
    return box.left <= s16(a + kBoxRight) && box.right >= s16(a + kBoxLeft) && box.top <= s16(a + kBoxBottom) &&
           box.bottom >= s16(a + kBoxTop);
}

// A player may be hurt while in play and not still recovering from a hit.
bool hurtable(const uint8_t* player) { return obj_in_play(player) && s16(player + kObjHitCooldown) == 0; }

void hurt(uint8_t* player, uint8_t kind) {
    call_routine(class_routine(player, kClassTakeDamage), player, uint32_t{0}, uint32_t{kind}, uint32_t{kHurtDamage},
                 uint32_t{0}, uint32_t{0});
    zn::store16(g_DiscHurtCooldown, kHurtCooldown);
}

// Position and speed advance for every band, on screen or not: the
// position by the old speed, then the speed by the acceleration, held to
// the starting magnitude.  The reversal sound starts when the speed
// changes sign (negative against zero or positive).
void advance(uint8_t* band) {
    const int16_t speed = s16(band + kBandSpeed);
    put32(band + kBandPos, u32(band + kBandPos) + static_cast<uint32_t>(int32_t{speed}));
    int16_t next = static_cast<int16_t>(speed + s16(band + kBandAccel));
    if ((next < 0) != (speed < 0)) sound(kReverseSound);
    const int16_t limit = s16(band + kBandLimit);
    if (next > limit) next = limit;
    if (next < -limit) next = static_cast<int16_t>(-limit);
    put16(band + kBandSpeed, next);
}

// The band's texture group byte indexes the four bytes of
// g_DiscBandReverse; the lever timer follows them, so a larger byte ends
// the program rather than overwrite it.
uint8_t texture_group(const uint8_t* band, uint32_t n) {
    const uint8_t group = u8(band + kBandGroup);
    if (group >= kBandGroups)
        native_fatal("RollingDisc_ScrollBands: band %u names texture group %u of the %u in g_DiscBandReverse", n,
                     group, kBandGroups);
    return group;
}

// One band on screen: shifts its lines (when it shows its disc), reports
// its direction and tests the players against its disc.
void scroll_band(uint8_t* band, uint32_t n, int16_t y_rel, bool one, bool two) {
    int32_t first = y_rel, count = kBandLines;
    if (y_rel < 0) {
        first = 0;
        count = y_rel + kBandLines;
    } else if (y_rel > kScreenLines - kBandLines) {
        count = kScreenLines - y_rel;
    }
    const uint16_t shift = static_cast<uint16_t>((u32(band + kBandPos) >> 8) & kPlaneMask);
    int32_t reference = first;
    if (u8(band + kBandScrolls)) {
        for (int32_t line = first; line < first + count; ++line) {
            uint8_t* word = hscroll_line(line) + kHScrollPlaneB;
            put16(word, (u16(word) + shift) & kPlaneMask);
        }
        zn::store8(g_DiscBandReverse + texture_group(band, n), s16(band + kBandSpeed) > 0 ? 1 : 0);
        reference = first + count - 1;
    }

    // The cooldown falls once for each band on screen in a frame.
    if (u16(g_DiscHurtCooldown)) {
        put16(g_DiscHurtCooldown, u16(g_DiscHurtCooldown) - 1);
        return;
    }
    const int16_t base = static_cast<int16_t>(
        s16(g_CameraX) + ((s16(band + kBandX) + u16(hscroll_line(reference) + kHScrollPlaneB)) & kPlaneMask));
    const int16_t y = s16(band + kBandY);
    const HurtBox box{static_cast<int16_t>(base + kHurtFrom), static_cast<int16_t>(base + kHurtTo),
                      static_cast<int16_t>(y + kHurtFrom), static_cast<int16_t>(y + kHurtTo)};
    const uint8_t kind = s16(band + kBandSpeed) > 0 ? kHurtKindRight : kHurtKindLeft;
    if (one && overlaps(box, g_Player1)) hurt(g_Player1, kind);
    if (two && overlaps(box, g_Player2)) hurt(g_Player2, kind);
    for (int32_t p = 3; p <= opt_players; ++p) {
        ExtraPlayerScope scope(static_cast<uint32_t>(p));
        uint8_t* player = P34_PlayerRecord(p);
        if (hurtable(player) && overlaps(box, player)) hurt(player, kind);
    }
}

}  // namespace

uint32_t RollingDisc_Size_body() { return kDiscBytes; }
void RollingDisc_StateIdle_body(uint8_t*) {}
void RollingDisc_Nop_body(uint32_t) {}
void RollingDisc_Nop2_body(uint8_t*) {}
void RollingDisc_Nop3_body(uint8_t*) {}

// Level start: the band table from the list the background map descriptor
// points to (a count, then 16-byte entries).
void RollingDisc_BuildBands_body(uint32_t index) {
    RollingDisc_Nop(index);
    const uint8_t* descriptor = zn::load_ptr(g_LevelBgMap);
    const uint8_t* list = descriptor + u16(descriptor + kBgBandListOffset);
    const uint16_t count = u16(list);
    put16(g_DiscBandCount, count);
    // An exhausted heap ends the program in Heap_Alloc itself.
    zn::store_addr32(g_DiscBands, Heap_Alloc(kBandBytes * count, kBandTableTag));
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* entry = list + 2 + kListEntryBytes * n;
        uint8_t* band = band_at(n);
        const int16_t x = s16(entry + kListX), y = s16(entry + kListY), speed = s16(entry + kListSpeed);
        put16(band + kBandX, x);
        put16(band + kBandY, y);
        put32(band + kBandPos, static_cast<uint32_t>(int32_t{x}) << 8);
        put32(band + kBandPosY, static_cast<uint32_t>(int32_t{y}) << 8);
        put16(band + kBandSpeed, speed);
        put16(band + kBandLimit, std::abs(int32_t{speed}));
        put16(band + kBandAccel, s16(entry + kListAccel));
        zn::store8(band + kBandGroup, u8(entry + kListGroup));
        zn::store8(band + kBandScrolls, u16(entry + kListNoScroll) == 0 ? 1 : 0);
    }
    put16(g_DiscHurtCooldown, 0);
}

void RollingDisc_Init_body(uint8_t* disc, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomDiscClass, kClassCreate), disc, x, y, record);
    zn::store_addr32(g_RollingDiscs, disc);
    zn::or16(disc + kObjKind, kDiscKind);
    put16(disc + kObjSpeedY, 0);
    put16(disc + kObjAccelY, 0);
    put16(disc + kObjStartX, placement_word(record, kPlaceX));
    put16(disc + kObjStartY, placement_word(record, kPlaceY));
    zn::store8(disc + kObjAttackB, kDiscContactDamage);
    put16(disc + kObjHealth, kDiscHealth);
    zn::store8(disc + kObjLayer, 0);
    const int16_t width = placement_word(record, kPlaceWidth);
    put16(disc + kDiscWidth, width ? width : kDiscDefaultWidth);
    put16(disc + kDiscWidthAbs, std::abs(int32_t{s16(disc + kDiscWidth)}));
    zn::store8(disc + kDiscSpare, 0);
    zn::copy32(disc + kDiscBands, g_DiscBands);
    zn::store32(disc + kObjNormalRoutine, zn::fn_value(RollingDisc_StateIdle));
    zn::copy32(disc + kObjStateRoutine, disc + kObjNormalRoutine);
}

void RollingDisc_Tick_body(uint8_t* disc) { call_routine(parent_routine(kRomDiscClass, kClassUpdate), disc); }

void RollingDisc_Move_body(uint8_t* disc, uint16_t steps) {
    call_routine(parent_routine(kRomDiscClass, kClassMotion), disc, uint32_t{steps});
}

// The level scroll hook, every level frame.
void RollingDisc_ScrollBands_body() {
    // Players 1 and 2 are judged once for the whole frame.
    const bool one = hurtable(g_Player1), two = hurtable(g_Player2);
    const uint16_t base = static_cast<uint16_t>(-s16(g_FgScrollX)) & kPlaneMask;
    for (int32_t line = 0; line < kScreenLines; ++line) {
        put16(hscroll_line(line), base);
        put16(hscroll_line(line) + kHScrollPlaneB, base);
    }
    const uint16_t count = u16(g_DiscBandCount);
    for (uint32_t n = 0; n < count; ++n) {
        uint8_t* band = band_at(n);
        const int16_t y_rel = static_cast<int16_t>(s16(band + kBandY) - s16(g_CameraY));
        advance(band);
        if (y_rel < 1 - kBandLines || y_rel >= kScreenLines) continue;
        scroll_band(band, n, y_rel, one, two);
    }
    Dma_Queue(zn::addr(g_HScrollBuf), kHScrollVram, kHScrollBytes);
    Map_ClearScrollDirty();
}

// A lever at height y reverses the bands whose 128 lines strictly hold y:
// their acceleration, or their speed when they have none.
void RollingDisc_ReverseBands_body(int16_t y) {
    const uint16_t count = u16(g_DiscBandCount);
    for (uint32_t n = 0; n < count; ++n) {
        uint8_t* band = band_at(n);
        const int16_t top = s16(band + kBandY);
        if (!(top < y && y < static_cast<int16_t>(top + kBandLines))) continue;
        uint8_t* field = s16(band + kBandAccel) ? band + kBandAccel : band + kBandSpeed;
        put16(field, -s16(field));
    }
}
