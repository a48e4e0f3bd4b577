// The link words and the steps the two D1 panels share (see
// tarnids_d1_calls.h).
#include "game/enemies/effects_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "game/tarnids/tarnids_d1_calls.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"

using namespace kit;

namespace tarnids {

namespace {

// Entries begin kWreckEntries bytes into the table and lie kWreckEntryBytes apart; the index is
// not checked here, so callers keep it below the count in kPanelWreckEntries.
uint8_t* wreck_entry(const uint8_t* panel, int32_t index) {
    return zn::load_ptr(panel + kPanelWreckTable) + kWreckEntries + kWreckEntryBytes * static_cast<uint32_t>(index);
}

// A zero period or speed in the placement takes the default, while direction and post are copied
// as they are; the link word's address is worked out from the already bounded index.
void read_placement(uint8_t* panel, const uint8_t* placement, bool with_post) {
    const auto or_default = [](uint16_t value, uint16_t otherwise) { return value ? value : otherwise; };
    put16(panel + kPanelLinkIndex, link_index(u16(placement + kRecordLink)));
    put16(panel + kPanelRunnerPeriod, or_default(u16(placement + kPlacePeriod), kDefaultRunnerPeriod));
    put16(panel + kPanelRunnerSpeed, or_default(u16(placement + kPlaceSpeed), kDefaultRunnerSpeed));
    put8(panel + kPanelRunnerDirection, u8(placement + kPlaceDirection));
    if (with_post) put8(panel + kPanelRunnerPost, u8(placement + kPlacePost));
    put32(panel + kPanelLinkWord, link_word_address(u16(panel + kPanelLinkIndex)));
}

}  // namespace

// Any index above kMaxLinkIndex is taken as link 0, so every link word address stays inside the
// flag table.
uint16_t link_index(uint16_t index) { return index > kMaxLinkIndex ? 0 : index; }

// Each link owns one 16-bit word in a row from the address held in g_TarnidsD1Flags, so index 3
// gives that address plus 6.
uint32_t link_word_address(uint16_t index) { return u32(g_TarnidsD1Flags) + 2u * index; }

void take_panel_placement(uint8_t* panel, int32_t x, int32_t y, uint8_t* placement, bool with_post) {
    if (placement) {
        read_placement(panel, placement, with_post);
        return;
    }
    // With no placement, a record on the stack takes the object's position in whole pixels and the
    // defaults, and is then read like a real placement.
    StackRecord defaults(kRecordBytes);
    uint8_t* d = defaults.host();
    put16(d + kRecordX, x / 256);
    put16(d + kRecordY, y / 256);
    put16(d + kRecordLink, 0);
    put16(d + kPlacePeriod, kDefaultRunnerPeriod);
    put16(d + kPlaceSpeed, kDefaultRunnerSpeed);
    // Writing a zero word one byte early clears the byte field that read_placement reads with u8.
    put16(d + kPlaceDirection - 1, 0);
    put16(d + kPlacePost - 1, 0);
    read_placement(panel, d, with_post);
}

void create_panel(uint8_t* panel, uint32_t class_record, int32_t x, int32_t y, uint8_t* placement, uint16_t kind,
                  bool with_post) {
    call_routine(parent_routine(class_record, kClassCreate), panel, x, y, placement);
    put16(panel + kObjSpeedY, 0);
    put16(panel + kObjAccelY, 0);
    put16(panel + kObjHealth, kPanelHealth);
    zn::or16(panel + kObjKind, kind);
    Obj_SetSpriteDef(panel, static_cast<uint8_t>(u16(g_ControlPanelSprDef)));
    zn::and8(panel + kObjSpriteFlags, static_cast<uint8_t>(~kPaletteBits));
    // The placement is read last, after the parent's create has run and the sprite is set.
    take_panel_placement(panel, x, y, placement, with_post);
}

void start_wreck_anim(uint8_t* panel, uint32_t table, uint16_t mode) {
    put32(panel + kPanelWreckTable, table);
    // The table's first signed word is its length in bytes, so a word of 3 * kWreckEntryBytes
    // gives 3 entries.
    put16(panel + kPanelWreckEntries, s16(zn::host(table)) / static_cast<int32_t>(kWreckEntryBytes));
    put16(panel + kPanelWreckEntry, 0);
    put16(panel + kObjCountdown, s8(wreck_entry(panel, 0) + kWreckUpdates));
    // The mode stored here is what the panels' draw routines test to choose the wreck's drawing.
    put16(panel + kPanelLevel, mode);
}

void step_wreck(uint8_t* panel, uint32_t restart_slot, uint32_t send_slot) {
    if (u16(panel + kObjCountdown) == 0) {
        put16(panel + kPanelWreckEntry, s16(panel + kPanelWreckEntry) + 1);
        // Reaching the count calls the restart slot; the countdown is then loaded from whatever
        // entry index that slot leaves.
        if (s16(panel + kPanelWreckEntry) == s16(panel + kPanelWreckEntries)) call_slot(panel, restart_slot);
        put16(panel + kObjCountdown, s8(wreck_entry(panel, s16(panel + kPanelWreckEntry)) + kWreckUpdates));
    }
    // The wait is reloaded before it is counted down, so a period of 3 sends runners on calls 1,
    // 4, 7 and so on.
    if (u16(panel + kPanelRunnerWait) == 0) {
        zn::copy16(panel + kPanelRunnerWait, panel + kPanelRunnerPeriod);
        call_routine(class_routine(panel, send_slot), panel, s32(panel + kObjX), s32(panel + kObjY));
    }
    put16(panel + kPanelRunnerWait, s16(panel + kPanelRunnerWait) - 1);
}

void draw_wreck(const uint8_t* panel) {
    const uint8_t* entry = wreck_entry(panel, s16(panel + kPanelWreckEntry));
    uint8_t* sprite = sprite_def(u16(g_ControlPanelSprDef2));
    put8(sprite + kRecFrame, u8(entry + kWreckFrame));
    // Screen position is the panel's pixel position minus the camera, plus the entry's signed
    // offset.
    const auto x = static_cast<int16_t>(pixels(panel + kObjX) - s16(g_CameraX) + s8(entry + kWreckDx));
    const auto y = static_cast<int16_t>(pixels(panel + kObjY) - s16(g_CameraY) + s8(entry + kWreckDy));
    Spr_Draw(sprite, x, y);
}

void explode_at_centre(const uint8_t* panel) {
    const uint8_t* box = panel + kObjBoxA;
    // Each sum of edges times 128 is the box's midpoint in 8-bit fixed point: edges 100 and 140
    // give 30720, which is 120 * 256.
    Explosion_Spawn((s16(box + kBoxLeft) + s16(box + kBoxRight)) * 128, (s16(box + kBoxTop) + s16(box + kBoxBottom)) * 128,
                    0);
}

uint8_t* send_runner(const uint8_t* panel, int32_t x, int32_t y, uint16_t post) {
    StackRecord record(kRecordBytes);
    uint8_t* r = record.host();
    put16(r + kRecordX, x / 256);
    put16(r + kRecordY, y / 256);
    zn::copy16(r + kRecordLink, panel + kPanelLinkIndex);
    zn::copy16(r + kRunnerRecSpeed, panel + kPanelRunnerSpeed);
    // The direction byte is widened to the word the runner's record holds.
    put16(r + kRunnerRecDirection, u8(panel + kPanelRunnerDirection));
    put16(r + kRunnerRecUnread, 0);
    put16(r + kRunnerRecPost, post);
    return LinkRunner_Spawn(r);
}

}  // namespace tarnids
