// Objects linked into a sprite's frames.
//
// An object's children (linked through the object fields +59 and +60) can
// be drawn as part of its sprite: the parent's frames hold marker pieces,
// pieces without tiles whose position says where the children go.  The
// chain drawers draw the parent's pieces one append at a time, clipped
// piece by piece, and at each marker draw the children there, so the list
// holds the parent's earlier pieces, then the children's entries, then its
// later pieces.  A carried child (state bits 11 and 12) is first moved,
// with its own children, so that the bottom of its box A stands on the
// marker, whatever its own movement did in the frame.
#include "extensions/players34.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_frames.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "platform/present.h"
#include "runtime/arg_record.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

using spr::Piece;

constexpr uint8_t kSomeLeftOut = 255;


// A child's position in whole pixels as the glue compares it: the offset
// that the animation script's first byte names (bits 4-5: 2 = x, 3 = y) is
// taken off that coordinate.
int32_t glue_coordinate(const uint8_t* obj, uint32_t field, uint32_t script_mode) {
    uint32_t value = zn::load32(obj + field);
    const uint8_t* script = zn::load_ptr(obj + kObjScript);
    if (script && (zn::load8(script) & 0x30) == script_mode)
        value -= static_cast<uint32_t>(m68k::sx16(zn::load16(obj + kObjScriptOffset)));
    return m68k::sx16(static_cast<uint32_t>(static_cast<int32_t>(value) >> 8));
}

// The bottom of box A in the child's current frame (frame 255 read as 0).
int32_t box_a_bottom(const uint8_t* obj) {
    const uint8_t* sprite = obj + kObjSprite;
    const uint32_t frame = zn::load8(sprite + kRecFrame);
    const uint8_t* fr = spr::frame_record(spr::table_of(sprite), frame == kNoFrame ? 0 : frame);
    return m68k::sx8(zn::load8(fr + kFrameBoxABottom));
}

// The chain drawers' walk over the parent's pieces.  `screen` is the
// offset between the position given and sprite-table coordinates (128 for
// the format-24 drawer, which is given screen coordinates), and markers
// pass the position given plus their offset.
template <class Layout>
uint8_t draw_chain(uint8_t* rec, int16_t x, int16_t y, int32_t screen, Layout layout) {
    present_mark_sprite(rec, x + screen, y + screen);
    uint8_t* table = spr::table_of(rec);
    const int32_t f = m68k::sx8(zn::load8(rec + kRecLoaded));
    if (!spr::frame_in_table(table, f)) return 0;
    const uint8_t* fr = spr::frame_record(table, static_cast<uint32_t>(f));
    const uint8_t flags = zn::load8(rec + kRecFlags);
    const uint16_t base = spr::base_attribute(flags);
    const uint8_t* p = spr::piece_list(table, fr);
    uint8_t result = 0;
    for (int32_t k = 0; k < spr::piece_count(fr); ++k, p += layout.bytes) {
        if (layout.marker(p)) {
            if (zn::load8(rec + kRecFirstChild) != kNoObject) {
                const int32_t dx = layout.dx(p);
                Spr_DrawChildren(rec, static_cast<int16_t>(x + ((flags & kFlagFlipX) ? -dx : dx)),
                                 static_cast<int16_t>(y + layout.dy(p)));
            }
            continue;
        }
        Piece piece = layout.piece(p, base);
        if (layout.left_out(p, rec)) {
            result = kSomeLeftOut;
            continue;
        }
        spr::mirror(piece, flags, layout.tables);
        const int32_t sx = m68k::sx16(x + piece.dx + screen), sy = m68k::sx16(y + piece.dy + screen);
        if (!spr::in_clip_window(sx, sy)) {
            result = kSomeLeftOut;
            continue;
        }
        if (!sprite_append_unless_full(static_cast<uint16_t>(sy), piece.size, piece.attribute,
                                       static_cast<uint16_t>(sx), layout.store_link))
            return kSomeLeftOut;
    }
    return result;
}

// Format 24 and 25: 8-byte pieces whose tiles run on from the record's
// first tile, also past pieces that are clipped away (not past markers).
struct Layout24 {
    static constexpr uint32_t bytes = kPiece24Size;
    static constexpr bool store_link = false;
    DrawerTables tables;
    uint32_t tile;
    static bool marker(const uint8_t* p) { return spr::marker24(p); }
    static int32_t dx(const uint8_t* p) { return m68k::sx16(zn::load16(p + kP24Dx)); }
    static int32_t dy(const uint8_t* p) { return m68k::sx16(zn::load16(p + kP24Dy)); }
    Piece piece(const uint8_t* p, uint16_t base) {
        const Piece piece = spr::piece24(p, tile, base);
        tile = spr::next_tile(piece.attribute, tables, piece.size);
        return piece;
    }
    static bool left_out(const uint8_t*, const uint8_t*) { return false; }
};

// Format 32: 6-byte pieces naming their tiles; optional pieces are left
// out while the record's +16 says so.
struct Layout32 {
    static constexpr uint32_t bytes = kPiece32Size;
    static constexpr bool store_link = true;
    DrawerTables tables;
    static bool marker(const uint8_t* p) { return zn::load16(p + kP32Attr) == 0; }
    static int32_t dx(const uint8_t* p) { return spr::piece32(p, 0).dx; }
    static int32_t dy(const uint8_t* p) { return spr::piece32(p, 0).dy; }
    static Piece piece(const uint8_t* p, uint16_t base) { return spr::piece32(p, base); }
    static bool left_out(const uint8_t* p, const uint8_t* rec) {
        return (zn::load16(p + kP32Info) & kPieceOptional) && zn::load8(rec + kRecNoOptional) != 0;
    }
};

}  // namespace

uint8_t Spr_DrawType24Chain_body(uint8_t* rec, int16_t x, int16_t y, uint16_t tile) {
    return draw_chain(rec, x, y, kScreenOffset, Layout24{kRomType24ChainTables, tile});
}

uint8_t Spr_DrawType32Chain_body(uint8_t* rec, int16_t x, int16_t y, uint16_t) {
    return draw_chain(rec, x, y, 0, Layout32{kRomType32ChainTables});
}

// Draws the record's children at (sx, sy) through their classes' child-draw
// routine (+30), each carried one first moved there with its subtree.
void Spr_DrawChildren_body(uint8_t* rec, int16_t sx, int16_t sy) {
    uint8_t* obj = object_at(zn::load8(rec + kRecFirstChild));
    for (;;) {
        if ((zn::load16(obj + kObjStateWord) & kObjCarried) == kObjCarried) {
            const int32_t cx = glue_coordinate(obj, kObjX, 0x20);
            const int32_t cy = glue_coordinate(obj, kObjY, 0x30);
            const int32_t tx = m68k::sx16(sx + m68k::sx16(zn::load16(g_CameraX)));
            const int32_t ty = m68k::sx16(sy - box_a_bottom(obj) + m68k::sx16(zn::load16(g_CameraY)));
            if (tx != cx || ty != cy) {
                zn::store16(g_ShiftDX, static_cast<uint32_t>(tx - cx));
                zn::store16(g_ShiftDY, static_cast<uint32_t>(ty - cy));
                Obj_ShiftTree(0, obj);
            }
        }
        zn::call_stored_1(zn::load_ptr(obj + kObjClass) + kClassDrawChild, obj);
        const uint32_t next = zn::load8(obj + kObjNextSibling);
        if (next == kNoObject) return;
        obj = object_at(next);
    }
}

// Moves an object by (g_ShiftDX, g_ShiftDY) pixels with its boxes, and its
// children with it.
void Obj_ShiftTree_body(uint32_t, uint8_t* obj) {
    zn::add32(obj + kObjX, static_cast<uint32_t>(m68k::sx16(zn::load16(g_ShiftDX))) << 8);
    zn::add32(obj + kObjY, static_cast<uint32_t>(m68k::sx16(zn::load16(g_ShiftDY))) << 8);
    Obj_UpdateBoxes(obj);
    if (zn::load8(obj + kObjFirstChild) != kNoObject) {
        zn::RoutineCell shift;
        zn::store_fn32(shift.bytes, Obj_ShiftTree);
        Obj_ForEachChild(obj, &shift);
    }
}
