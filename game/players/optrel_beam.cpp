// Optrel's beam and its V-blank flicker.
//
// The beam lives in the player's record (+188..+225): a shape of hardware
// sprite pieces anchored to the player, cut short where the first wall
// along its direction lies, lasting 14 frames.  Each frame the draw routine
// writes its two piece lists into the sprite list, one after the other,
// and records where they lie; the enemy test takes one list or the other
// by the parity of a counter.  In V-blank, after the sprite table has gone
// to VRAM, the flicker rewrites two link words of the table there so that
// the VDP shows list 1 on even V-blank counts and list 2 on odd ones.
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/frame_routines.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/scopes.h"
#include "game/players/tessan_optrel_routines.h"
#include "game/players/tessan_optrel_util.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/m68k_ops.h"

#include <algorithm>

using namespace chr;

namespace {

bool beam_left(const uint8_t* player) { return zn::load8(player + kBeamFlags) & kBeamFlagLeft; }

// The beam art's frame table by the beam set's own address.
uint32_t art_kind(uint32_t set) {
    switch (set) {
    case kRomBeamUp:
    case kRomBeamAirUp:
    case kRomBeamAirDown:
    case kRomBeamDownB: return 0;
    case kRomBeamUpSide:
    case kRomBeamDown:
    case kRomBeamAirUpSide:
    case kRomBeamAirDownSide: return 1;
    default: return 2;
    }
}
constexpr uint32_t kArtTables[] = {kRomBeamArtUpright, kRomBeamArtDiagonal, kRomBeamArtLevel};

// A piece's size in pixels from its VDP size code.
struct Piece {
    uint8_t size;
    int32_t w, h, dx, dy;
};
Piece piece_at(const uint8_t* p) {
    const uint8_t size = zn::load8(p + kPieceSizeCode) & 15;
    return {size, ((size >> 2) + 1) * 8, ((size & 3) + 1) * 8, s16(p + kPieceDx), s16(p + kPieceDy)};
}

// The beam origin in world pixels.
void origin(const uint8_t* player, const uint8_t* shape, int32_t* ox, int32_t* oy) {
    const int32_t dx = m68k::sx8(zn::load8(shape + kShapeDx));
    *ox = (s32(player + kObjX) >> 8) + (beam_left(player) ? -dx : dx);
    *oy = (s32(player + kObjY) >> 8) + m68k::sx8(zn::load8(shape + kShapeDy));
}

// Walks from the origin along the shape's direction until a wall, giving up
// past the shape's reach; stores the reaches found (0 until measured,
// $FFFF for no limit).
void measure(uint8_t* player, const uint8_t* shape, int32_t x, int32_t y) {
    const uint8_t direction = zn::load8(shape + kShapeDirection);
    int32_t sx = 20, sy = 0, step = 20;
    switch (direction) {
    case 1: sx = 0, sy = -20; break;
    case 2: sx = 0, sy = 20; break;
    case 3: sx = 10, sy = -10, step = 10; break;
    case 4: sx = 10, sy = 10, step = 10; break;
    default: break;
    }
    if (beam_left(player)) sx = -sx;
    const uint8_t fg = zn::load8(g_SolidMapIsBg) ? 0 : 1;
    const auto wall = [&] {
        return Map_TestBlockAt(player, static_cast<int16_t>(x), static_cast<int16_t>(y), fg, kWallMask, 1) != 0;
    };
    const int32_t reach = zn::load8(shape + kShapeReach);
    int32_t length = 0;
    bool hit = wall();
    while (!hit) {
        x += sx;
        y += sy;
        length += step;
        if (length > reach) break;
        hit = wall();
    }
    if (!hit) {
        zn::store16(player + kBeamReachX, kNoReach);
        zn::store16(player + kBeamReachY, kNoReach);
        return;
    }
    zn::or32(player + kPlayerFlags, kPFlagTileHookHit);
    const auto n = static_cast<uint16_t>(length);
    const bool upright = direction == 1 || direction == 2, diagonal = direction == 3 || direction == 4;
    zn::store16(player + kBeamReachX, upright ? kNoReach : n);
    zn::store16(player + kBeamReachY, upright || diagonal ? n : kNoReach);
}

constexpr DirectSpriteWay kBeamWay{.count_drop = true, .step_on = true};

// One piece list drawn from the origin on screen: it ends at its end mark,
// where a new group lies beyond the measured reach, or at a full sprite
// list.  Returns the pieces passed (drawn or off screen).
uint8_t draw_list(const uint8_t* player, const uint8_t* list, int32_t count, int32_t ox, int32_t oy, uint16_t attr) {
    const bool left = beam_left(player);
    const uint16_t reach_x = zn::load16(player + kBeamReachX), reach_y = zn::load16(player + kBeamReachY);
    const int32_t lext = ws_left_extent(), rext = ws_right_extent();
    int32_t group = -1;
    int32_t passed = 0;
    for (; passed < count; ++passed) {
        const uint8_t* p = list + kPieceBytes * passed;
        const uint16_t tile = zn::load16(p + kPieceTile);
        if (tile & kPieceEnd) break;
        Piece piece = piece_at(p);
        const int32_t unmirrored = piece.dx;
        if (left) piece.dx = -piece.dx - piece.w;
        const int32_t g = zn::load8(p + kPieceGroup) & 7;
        if (g != group) {
            group = g;
            const int32_t mid = static_cast<int16_t>(piece.dy + piece.h / 2);
            if (static_cast<uint16_t>(unmirrored) > reach_x || static_cast<uint16_t>(mid < 0 ? -mid : mid) > reach_y)
                break;
        }
        const int32_t sx = piece.dx + ox, sy = piece.dy + oy;
        if (-32 - lext < sx && sx < rext + 320 && -31 <= sy && sy <= 223) {
            const auto a = static_cast<uint16_t>((tile + attr) ^ ((zn::load8(p + kPieceGroup) & 0x18) << 8));
            if (!direct_sprite(static_cast<uint16_t>(sy + 128), piece.size, a, static_cast<uint16_t>(sx + 128), kBeamWay))
                break;
        }
    }
    return static_cast<uint8_t>(passed);
}

// A VRAM write of the size and link word of sprite-table entry i.
void write_entry_word(uint32_t index, uint16_t word) {
    vdp_control_write_long(((kEntryBytes * index + kEntryCells) << 16) | kVramWriteSpriteTable);
    vdp_data_write_word(word);
}

bool outside_table(uint32_t index) { return index >= kVramSpriteEntries; }

}  // namespace

// --- Firing, timing and ending -------------------------------------------------------------

void Optrel_FireBeam_body(uint8_t* player, uint32_t set, uint8_t flip) {
    if (zn::load32(player + kBeamArtTable) != 0) Optrel_ClearBeam(player);
    const uint32_t kind = art_kind(set);
    zn::store8(player + kBeamArtFrame, kind);
    zn::store32(player + kBeamArtTable, kArtTables[kind]);
    sound(charged(player) ? kSoundBeamCharged : kSoundBeam);

    const uint32_t power = (strong_health(player) ? 1 : 0) + (charged(player) ? 1 : 0);
    zn::store8(player + kObjAttackB, 1u << power);
    const uint32_t shape = set + static_cast<uint32_t>(s16(zn::host(set + 2 * power)));
    zn::store32(player + kBeamShape, shape);
    zn::store8(player + kBeamActive, 1);
    zn::store16(player + kPlayerCount168, kBeamFrames);
    zn::store8(player + kObjAttackA, zn::load8(zn::host(shape + kShapeAttack)));
    Spr_InitRecord(player + kBeamSprite, 1, zn::host(kArtTables[kind]), static_cast<int16_t>(power), 1,
                   static_cast<uint16_t>(zn::load16(player + kObjTile) + kBeamTileOffset), 1);

    const uint8_t sprite = zn::load8(player + kObjSpriteFlags);
    uint8_t flags = zn::load8(player + kBeamFlags) & ~(kBeamFlagKey | kBeamFlagFlip | kBeamFlagLeft);
    if (flip) flags |= kBeamFlagFlip;
    if (sprite & kSpriteFacingLeft) flags |= kBeamFlagLeft;
    else if (zn::load8(player + kObjAttackA) == kAttackLevelLeft) zn::store8(player + kObjAttackA, kAttackLevelRight);
    if (sprite & kSpriteDrawKey) flags |= kBeamFlagKey;
    zn::store8(player + kBeamFlags, flags);

    zn::store16(player + kBeamHitCounter, 0);
    uint16_t attr = zn::load16(player + kBeamTile) | kBeamAttrPalette;
    if (sprite & kSpriteDrawKey) attr |= kBeamAttrFront;
    zn::store16(player + kBeamAttr, attr);

    int32_t ox, oy;
    origin(player, zn::host(shape), &ox, &oy);
    put16(player + kBeamOriginX, ox - s16(g_CameraX));
    put16(player + kBeamOriginY, oy - s16(g_CameraY));
}

uint8_t Optrel_BeamTimeUp_body(uint8_t* player) {
    if (s16(player + kPlayerCount168) > 0) return 0;
    zn::store8(player + kBeamActive, 0);
    return 1;
}

void Optrel_ClearBeam_body(uint8_t* player) {
    zn::store8(player + kBeamActive, 0);
    zn::store16(player + kBeamReachX, 0);
    zn::store16(player + kBeamReachY, 0);
    zn::and8(player + kBeamFlags, static_cast<uint8_t>(~kBeamFlagLoaded));
    zn::store16(player + kPlayerCount166, 0);
    zn::store32(player + kBeamArtTable, 0);
    zn::store32(player + kBeamShape, 0);
    zn::and32(player + kPlayerFlags, ~kPFlagCharged);
    zn::store32(player + kObjScript, 0);
    zn::store8(player + kObjAttackB, kBeamStrengthCleared);
}

// The scene runner's end of a beam: an Optrel in play (player 1 first).
void Optrel_CancelBeam_body() {
    uint8_t* player = nullptr;
    for (uint8_t* p : {static_cast<uint8_t*>(g_Player1), static_cast<uint8_t*>(g_Player2)}) {
        if ((zn::load16(p + kObjStateWord) & 0xC000) == kStateInPlay && zn::load32(p + kObjClass) == kRomOptrelClass) {
            player = p;
            break;
        }
    }
    if (!player || zn::load32(player + kBeamArtTable) == 0) return;
    Optrel_ClearBeam(player);
    Optrel_ResetBeamFlicker();
}

// --- Drawing -------------------------------------------------------------------------------

void Optrel_DrawBeam_body(uint8_t* player, uint8_t*) {
    const uint32_t shape_address = zn::load32(player + kBeamShape);
    if (!zn::load8(player + kBeamActive) || zn::load32(player + kBeamArtTable) == 0 || shape_address == 0) {
        zn::store8(g_BeamFlickerNew + 3, 0);
        if (zn::load8(g_BeamFlickerOn)) zn::store8(g_BeamFlickerPending, 255);
        return;
    }
    const uint8_t* shape = zn::host(shape_address);
    int32_t wx, wy;
    origin(player, shape, &wx, &wy);
    const int32_t ox = wx - s16(g_CameraX), oy = wy - s16(g_CameraY);
    uint16_t attr = zn::load16(player + kBeamAttr);
    if (beam_left(player)) attr |= kAttrFlipX;

    if (zn::load16(player + kBeamReachX) == 0) measure(player, shape, wx, wy);

    // Where the beam starts in the list: the entry written last, and the
    // first entry of list 1.
    const uint8_t first = next_sprite_link();
    zn::store8(g_BeamFlickerNew + 1, first);
    zn::store8(g_BeamFlickerNew + 0, static_cast<uint8_t>(first - 1));

    zn::store8(player + kBeamCount1,
               draw_list(player, shape + zn::load16(shape + kShapeList1), m68k::sx8(zn::load8(shape + kShapeCount1)),
                         ox, oy, attr));
    zn::store8(g_BeamFlickerNew + 2, next_sprite_link());
    zn::store8(player + kBeamCount2,
               draw_list(player, shape + zn::load16(shape + kShapeList2), m68k::sx8(zn::load8(shape + kShapeCount2)),
                         ox, oy, attr));

    // The entry after list 2, and a blank entry there when there is room.
    zn::store8(g_BeamFlickerSpr + 3, next_sprite_link());
    direct_sprite(0xFFFF, 0, 0, 0xFFFF, {.step_on = true});

    zn::store8(g_BeamFlickerNew + 3, 255);
    zn::store8(g_BeamFlickerPending, 255);
    zn::store16(beam_flicker_p34(), p34_active_player());
}

// --- Enemies -------------------------------------------------------------------------------

// Each enemy whose hurt timer is not running and which one of this frame's
// pieces touches (list 2 on odd counts, list 1 on even ones) is hurt once,
// at the middle of the overlap.
void Optrel_BeamHitEnemies_body(uint8_t* player) {
    const uint16_t counter = static_cast<uint16_t>(zn::load16(player + kBeamHitCounter) + 1);
    zn::store16(player + kBeamHitCounter, counter);
    uint8_t* node = zn::load_ptr(g_HitListEnemyBody);
    if (!node) return;
    const uint8_t* shape = zn::host(zn::load32(player + kBeamShape));
    int32_t ox, oy;
    origin(player, shape, &ox, &oy);
    const bool odd = counter & 1;
    const uint8_t* list = shape + zn::load16(shape + (odd ? kShapeList2 : kShapeList1));
    const int32_t count = zn::load8(player + (odd ? kBeamCount2 : kBeamCount1));
    const bool left = beam_left(player);

    for (; node; node = zn::load_ptr(node + kHitNext)) {
        uint8_t* enemy = zn::load_ptr(node + kHitObject);
        if (s16(enemy + kObjHitCooldown) > 0) continue;
        const uint8_t* box = enemy + kObjBoxB;
        const int32_t top = s16(box + kBoxTop), lft = s16(box + kBoxLeft);
        const int32_t bottom = s16(box + kBoxBottom), rgt = s16(box + kBoxRight);
        for (int32_t i = 0; i < count; ++i) {
            const Piece piece = piece_at(list + kPieceBytes * i);
            const int32_t px = left ? ox - piece.w - piece.dx : ox + piece.dx;
            const int32_t py = oy + piece.dy;
            if (px > rgt || px + piece.w < lft || py > bottom || py + piece.h < top) continue;
            const int32_t l = std::max(px, lft), t = std::max(py, top);
            const int32_t r = std::min(px + piece.w, rgt), b = std::min(py + piece.h, bottom);
            call_routine(class_routine(enemy, kClassHurt), enemy, uint32_t{0},
                         int32_t{m68k::sx8(zn::load8(player + kObjAttackA))},
                         int32_t{m68k::sx8(zn::load8(player + kObjAttackB))}, static_cast<int16_t>((l + r) >> 1),
                         static_cast<int16_t>((t + b) >> 1));
            break;
        }
    }
}

// --- The flicker ---------------------------------------------------------------------------

void Optrel_ResetBeamFlicker_body() {
    zn::store8(g_BeamFlickerPending, 0);
    zn::store8(g_BeamFlickerOn, 0);
    for (uint32_t i = 0; i < 4; ++i) {
        zn::store8(g_BeamFlickerNew + i, 0);
        zn::store8(g_BeamFlickerCur + i, 0);
    }
}

// Runs at the end of every V-blank's frame upload.  After an upload of a
// frame that drew the beam, list 1's last entry is made to link past list
// 2; then, in every V-blank, the entry before the beam links to list 1 on
// even counts and to list 2 on odd ones.
void Optrel_BeamFlicker_body() {
    // A beam drawn into an extra player's list is not in the VRAM table.
    if (zn::load16(beam_flicker_p34()) != 0) {
        zn::store8(g_BeamFlickerOn, 0);
        return;
    }
    const uint8_t* recorded = zn::load8(g_BeamFlickerPending) ? g_BeamFlickerNew : g_BeamFlickerCur;
    if (outside_table(zn::load8(recorded + 2))) {
        zn::store8(g_BeamFlickerOn, 0);
        return;
    }
    uint8_t* cur = g_BeamFlickerCur;
    uint8_t* spr = g_BeamFlickerSpr;
    if (zn::load8(g_VBlankFrameDone) && zn::load8(g_BeamFlickerPending)) {
        for (uint32_t i = 0; i < 4; ++i) zn::store8(cur + i, zn::load8(g_BeamFlickerNew + i));
        zn::store8(g_BeamFlickerOn, zn::load8(cur + 3));
        if (!zn::load8(g_BeamFlickerOn)) return;
        // The entry before the beam and list 1's last entry must be entries
        // of the table: a beam that starts the frame's list has neither, and
        // then it stays unflickered (both lists show).
        const uint8_t before = zn::load8(cur + 0);
        const auto list1_last = static_cast<uint8_t>(zn::load8(cur + 2) - 1);
        if (outside_table(before) || outside_table(list1_last)) {
            zn::store8(g_BeamFlickerOn, 0);
            return;
        }
        const SpriteList list = sprite_list();
        zn::store8(spr + 0, zn::load8(list.entry(before) + kEntryCells));
        zn::store8(spr + 2, zn::load8(list.entry(list1_last) + kEntryCells));
        write_entry_word(list1_last, static_cast<uint16_t>((zn::load8(spr + 2) << 8) | zn::load8(spr + 3)));
    }
    if (!zn::load8(g_BeamFlickerOn)) return;
    const bool even = (zn::load32(g_VBlankCount) & 1) == 0;
    zn::store8(spr + 1, zn::load8(cur + (even ? 1 : 2)));
    write_entry_word(zn::load8(cur + 0), static_cast<uint16_t>((zn::load8(spr + 0) << 8) | zn::load8(spr + 1)));
}
