// The direct-sprite helper (see direct_sprite.h).
#include "game/enemies/direct_sprite.h"

#include "extensions/players34.h"
#include "game/engine/sprite_list.h"
#include "runtime/fatal.h"
#include "runtime/mem_helpers.h"

bool direct_sprite(uint16_t y, uint8_t size, uint16_t attribute, uint16_t x, DirectSpriteWay way) {
    const SpriteList list = sprite_list();
    uint8_t* cursor = zn::load_ptr(g_SprWritePtr);
    const uint32_t link = zn::load8(cursor + kEntryLink);
    if (link == list.cap) {
        if (way.count_drop) P34_CountDroppedSprites(1);
        return false;
    }
    // The list holds cap + 2 entries (the sink and the head); a link past
    // them would be written over the variables after the list.
    if (link > list.cap + 1)
        native_fatal("direct sprite: entry %u is outside the sprite list's %u entries", link, list.cap + 2);
    // The one-entry step follows the fixed chain everywhere but from the
    // head (entry cap + 1, the cursor at the start of a frame), whose next
    // entry in memory lies past the list: from there it takes entry 0, the
    // entry the head links to.
    const bool from_head = cursor == list.entry(list.cap + 1);
    uint8_t* entry = way.step_on && !from_head ? cursor + kEntryBytes : list.entry(link);
    zn::store16(g_SprIndex, link);
    zn::store_addr32(g_SprWritePtr, entry);
    zn::store16(entry + kEntryY, y);
    zn::store8(entry + kEntryCells, size);
    zn::store16(entry + kEntryAttr, attribute);
    zn::store16(entry + kEntryX, x);
    return true;
}
