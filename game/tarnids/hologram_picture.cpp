// The hologram's picture and its V-blank flicker.
//
// The hologram is not drawn through its frame table: its draw routine
// writes six 24 x 32 pieces of its own into the frame's sprite list (two
// columns of three, the bottom centre at its position), chosen by the
// hologram mode, then a dummy entry above and left of the view.  It notes
// the entry whose link leads into the pieces (the "before" entry) and the
// dummy's index.  In every V-blank the hook rewrites the before entry's
// link in the sprite attribute table in VRAM: to the first piece on odd
// V-blank counts (the picture shows), to the dummy on even ones (the six
// pieces are skipped), so the picture flickers at half the V-blank rate
// with no game logic per frame.  New links are latched only in a V-blank
// that follows a completed frame, so a half-written list is never used.
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_list.h"
#include "game/enemies/direct_sprite.h"
#include "game/kit/fields.h"
#include "game/tarnids/tarnids_core_data.h"
#include "game/tarnids/tarnids_core_routines.h"
#include "machine/vdp/vdp_ports.h"

using namespace kit;
using namespace tarnids;

namespace {

struct Piece {
    uint16_t x, y;                   // added to the screen position (VDP coordinates)
    uint16_t tiles;                  // modes 0-4: tile offset after 12 x mode
    bool mirrored;                   // modes 0-4: the left column flipped
    uint16_t own_tiles;              // modes 5 and 6
};
constexpr Piece kPieces[6] = {
    {104, 32, 0, false, 0},    {104, 64, 84, false, 84},   {104, 96, 168, false, 168},
    {128, 32, 0, true, 192},   {128, 64, 84, true, 216},   {128, 96, 168, true, 240},
};

}  // namespace

void Hologram_Draw_body(uint8_t* holo) {
    const int32_t mode = s32(kHoloMode);
    if (mode == kHoloHidden) return;
    zn::store8(g_HoloFlickerLinks + 0, static_cast<uint8_t>(next_sprite_link() - 1));
    const auto sx = static_cast<uint16_t>(pixels(holo + kObjX) - s16(g_CameraX));
    const auto sy = static_cast<uint16_t>(pixels(holo + kObjY) - s16(g_CameraY));
    // Off the view (sx outside -8 ... 376 or sy outside 96 ... 296): nothing
    // drawn, and the next latch switches the flicker off.
    if (static_cast<uint16_t>(sx + kHoloViewLeft) > kHoloViewWidth ||
        static_cast<uint16_t>(sy - kHoloViewTop) > kHoloViewHeight) {
        zn::store8(g_HoloFlickerLinks + 1, 0);
        zn::store8(g_HoloFlickerArmed, 1);
        return;
    }
    const uint16_t base = u16(holo + kObjTile);
    const auto first_tile = static_cast<uint16_t>(12 * mode);
    const bool own_right = mode > kHoloLastMirroredMode;
    for (const Piece& p : kPieces) {
        uint16_t attribute = static_cast<uint16_t>(base + first_tile + (own_right ? p.own_tiles : p.tiles));
        if (!own_right && p.mirrored) attribute |= kHoloMirror;
        direct_sprite(static_cast<uint16_t>(sy + p.y), kHoloPieceSize, attribute, static_cast<uint16_t>(sx + p.x));
    }
    zn::store8(g_HoloFlickerLinks + 1, next_sprite_link());
    zn::store8(g_HoloFlickerArmed, 1);
    direct_sprite(kDummyPos, 0, 0, kDummyPos);
}

// Runs in every V-blank once installed as the game hook.
void Hologram_FlickerHook_body() {
    if (zn::load8(g_VBlankFrameDone) && zn::load8(g_HoloFlickerArmed)) {
        const uint8_t before = zn::load8(g_HoloFlickerLinks + 0);
        zn::store8(g_HoloFlickerSlots + 0, before);
        zn::store8(g_HoloFlickerSlots + 1, zn::load8(g_HoloFlickerLinks + 1));
        zn::store8(g_HoloFlickerOn, zn::load8(g_HoloFlickerLinks + 1));
        if (!zn::load8(g_HoloFlickerOn)) return;
        // The rewrite must stay inside the 80 entries of the table in VRAM:
        // a before entry beyond it (the wide list of three or four players)
        // or none at all (the pieces start the list: 255) leaves the
        // flicker off, and the picture shows on every frame.
        if (before >= kVramSpriteTableEntries) {
            zn::store8(g_HoloFlickerOn, 0);
            return;
        }
        zn::store8(g_HoloFlickerSpr + 0, zn::load8(sprite_list().entry(before) + kEntryCells));
        zn::store8(g_HoloFlickerArmed, 0);
    }
    if (!zn::load8(g_HoloFlickerOn)) return;
    const uint8_t before = zn::load8(g_HoloFlickerSlots + 0);
    const bool odd = zn::load32(g_VBlankCount) & 1;
    const uint8_t link = odd ? static_cast<uint8_t>(before + 1) : zn::load8(g_HoloFlickerSlots + 1);
    zn::store8(g_HoloFlickerSpr + 1, link);
    vdp_control_write_long(kFlickerVramWrite | (uint32_t{before} << kFlickerEntryShift));
    vdp_data_write_word(static_cast<uint16_t>((zn::load8(g_HoloFlickerSpr + 0) << 8) | link));
}
