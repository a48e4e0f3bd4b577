// The hardware sprite list: its fixed link chain, the frame's opening and
// closing, and the single append (see sprite_list.h).
//
// Only two routines ever change a link: Spr_EndFrame ends the chain at the
// entry written last, and the next Spr_BeginFrame restores that link, so
// the chain the VDP walks from entry 0 is exactly the frame's entries.
#include "game/engine/sprite_list.h"

#include "extensions/players34.h"
#include "game/engine/sprite_routines.h"
#include "runner/options/options.h"
#include "runtime/fatal.h"
#include "runtime/mem_helpers.h"

SpriteList sprite_list() {
    const uint32_t selected = zn::load16(zn::host(kP34SpriteListSel));
    if (selected == 3 || selected == 4) return {zn::host(kP34ListBase + kP34ListStride * selected), kSpriteCap};
    if (opt_players > 2) return {zn::host(kP34SpriteTable), kSpriteCapWide};
    return {g_SpriteTable, kSpriteCap};
}

namespace {

// An entry named by a cursor variable or a link byte.  The game keeps them
// within the list (cap + 2 entries); one outside it would be written over
// the variables after the list, so it ends the program instead.
uint8_t* list_entry(const SpriteList& list, uint32_t index, const char* who) {
    if (index > list.cap + 1)
        native_fatal("%s: entry %u is outside the sprite list's %u entries", who, index, list.cap + 2);
    return list.entry(index);
}

uint8_t* take_entry(const SpriteList& list, uint32_t index, const char* who) {
    uint8_t* entry = list_entry(list, index, who);
    zn::store16(g_SprIndex, index);
    zn::store_addr32(g_SprWritePtr, entry);
    return entry;
}

void put_entry(uint8_t* entry, uint16_t y, uint8_t size, uint16_t attribute, uint16_t x) {
    zn::store16(entry + kEntryY, y);
    zn::store8(entry + kEntryCells, size);
    zn::store16(entry + kEntryAttr, attribute);
    zn::store16(entry + kEntryX, x);
}

}  // namespace

void sprite_append(uint16_t y, uint8_t size, uint16_t attribute, uint16_t x) {
    const SpriteList list = sprite_list();
    put_entry(take_entry(list, next_sprite_link(), "sprite append"), y, size, attribute, x);
}

bool sprite_append_unless_full(uint16_t y, uint8_t size, uint16_t attribute, uint16_t x, bool store_link) {
    const SpriteList list = sprite_list();
    const uint32_t index = next_sprite_link();
    if (index == list.cap) {
        P34_CountDroppedSprites(1);
        return false;
    }
    uint8_t* entry = take_entry(list, index, "sprite append");
    put_entry(entry, y, size, attribute, x);
    if (store_link) zn::store8(entry + kEntryLink, index + 1);
    return true;
}

// The fixed chain: every displayable entry links to the next, the last one
// to the sink, the sink to itself and the head to entry 0.  No other byte
// is touched, and the write cursors are left for Spr_BeginFrame.
void Spr_InitTable_body() {
    const SpriteList list = sprite_list();
    for (uint32_t i = 0; i < list.cap; ++i) zn::store8(list.entry(i) + kEntryLink, i + 1);
    zn::store8(list.entry(list.cap) + kEntryLink, list.cap);
    zn::store8(list.entry(list.cap + 1) + kEntryLink, 0);
    zn::store16(g_SprUnusedE224, 0);
    zn::store16(g_SprLast, list.cap + 1);
    zn::store16(g_SprUnusedE220, 0);
}

// Undoes the last frame's terminator and puts the write position on the head.
void Spr_BeginFrame_body() {
    const SpriteList list = sprite_list();
    const uint32_t last = zn::load16(g_SprLast);
    if (last != list.cap + 1) zn::store8(list_entry(list, last, "Spr_BeginFrame") + kEntryLink, last + 1);
    take_entry(list, list.cap + 1, "Spr_BeginFrame");
}

// Ends the chain at the entry written last (entry cap - 1 when the sink
// took the last appends).  With nothing written the head's link, already
// 0, is written, and the displayable chain stays as the last frame left it.
void Spr_EndFrame_body() {
    const SpriteList list = sprite_list();
    uint32_t index = zn::load16(g_SprIndex);
    if (index == list.cap) index = list.cap - 1;
    uint8_t* last = list_entry(list, index, "Spr_EndFrame");
    zn::store16(g_SprIndex, index);
    zn::store8(last + kEntryLink, 0);
    zn::store16(g_SprLast, index);
}
