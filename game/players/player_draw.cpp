// Drawing a player: the Player class's draw routine, which the draw list
// calls once a frame in layer order, and the upload of a frame's tiles.
// The player is culled against the view (widened for the 16:9 view), the
// hit spark of its last strike is drawn, a hurt player blinks, the HD
// renderer is told the pose and the frame drawn, and the sprite is written
// through the engine's drawer for 24-byte frame tables.
#include "extensions/widescreen.h"
#include "game/engine/frame_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/players/character_kit.h"
#include "game/players/player_routines.h"
#include "hd/hd_hooks.h"
#include "runtime/arena.h"
#include "runtime/field_base.h"
#include "runtime/m68k_ops.h"

using namespace kit;
namespace {


constexpr uint32_t kTileBytes = 32;

// How far (px) a player's box may lie outside the view and still be drawn.
constexpr int32_t kCullReach = 40;

int32_t box(const uint8_t* player, uint32_t field) { return s16(player + kObjBoxA + field); }

// Wholly more than the reach outside the view, whose sides the 16:9 view widens.
bool out_of_view(const uint8_t* player) {
    const int32_t margin = ws_gameplay_margin();
    const int32_t camera_x = s16(g_CameraX), camera_y = s16(g_CameraY);
    return box(player, kBoxLeft) - camera_x - kCullReach > kViewWidth + margin ||
           box(player, kBoxRight) - camera_x + kCullReach < -margin ||
           box(player, kBoxTop) - camera_y - kCullReach > kViewHeight ||
           box(player, kBoxBottom) - camera_y + kCullReach < 0;
}

// The hit spark of the player's last strike, counting down by the step;
// the count stops at 0 even when the step changed during the spark.
void draw_hit_spark(uint8_t* player) {
    const int16_t timer = s16(player + kPlayerSparkTimer);
    if (timer == 0) return;
    const int32_t left = timer - 1 - zn::load8(g_TwoPlayerStep);
    zn::store16(player + kPlayerSparkTimer, static_cast<uint16_t>(left < 0 ? 0 : left));
    Spr_Draw(g_HitSparkSpr, static_cast<int16_t>(s16(player + kPlayerSparkX) - s16(g_CameraX)),
             static_cast<int16_t>(s16(player + kPlayerSparkY) - s16(g_CameraY)));
}

// Player 1's pose as an HD tool may force it: the frame table and frame
// replaced, the tiles to be uploaded again.
void forced_pose(uint8_t* player) {
    int32_t selector = 0, frame = 0;
    if (!hd_player_overlay(&selector, &frame, zn::load16(player + kObjTile), zn::load16(player + kObjTiles))) return;
    const uint32_t table = selector == 0 ? kRomHdPoseTable0 : kRomHdPoseTable1;
    const uint8_t forced = static_cast<uint8_t>(frame);
    if (zn::load32(player + kObjFrameTable) == table && zn::load8(player + kObjFrame) == forced &&
        zn::load8(player + kObjLoadedFrame) == forced)
        return;
    zn::store32(player + kObjFrameTable, table);
    zn::store8(player + kObjFrame, forced);
    zn::and8(player + kObjSpriteFlags, ~kSpriteTilesLoaded & 0xFF);
    zn::store8(player + kObjLoadedFrame, kNoFrame);
}

// A running animation script whose mode slides the sprite along one axis
// moves the drawn position back by the sub-frame counter.
int32_t slide(const uint8_t* player, uint8_t axis_mode) {
    const uint32_t script = zn::load32(player + kObjScript);
    if (script == 0) return 0;
    return (zn::load8(zn::host(script) + kScriptFlags) & kScriptModeMask) == axis_mode
               ? s16(player + kObjScriptOffset)
               : 0;
}

uint8_t* frame_record(uint8_t* table, uint32_t frame) { return table + kTableHeader + kFrameRecordSize * frame; }

}  // namespace

void Player_Draw_body(uint8_t* player) {
    if (out_of_view(player)) return;
    draw_hit_spark(player);
    if ((zn::load16(player + kObjKind) & kKindBlink) && !(zn::load16(g_LevelFrame) & 1)) return;

    const bool first = player == g_Player1;
    if (first) {
        hd_note_pose(zn::load32(player + kObjFrameTable), zn::load8(player + kObjFrame), zn::load16(player + kObjTile),
                     zn::load16(player + kObjTiles));
        forced_pose(player);
    }
    if (!(zn::load8(player + kObjSpriteFlags) & kSpriteTilesLoaded)) Player_UploadFrameTiles(player + kObjSprite);
    const uint8_t frame = zn::load8(player + kObjLoadedFrame);
    if (frame == kNoFrame) return;

    const auto x = static_cast<int16_t>(((s32(player + kObjX) - slide(player, kScriptModeX)) >> 8) -
                                        s16(g_CameraX));
    const auto y = static_cast<int16_t>(((s32(player + kObjY) - slide(player, kScriptModeY)) >> 8) -
                                        s16(g_CameraY));
    const int32_t flags = m68k::sx8(zn::load8(player + kObjSpriteFlags));
    const uint32_t table = zn::load32(player + kObjFrameTable);
    const uint16_t tile = zn::load16(player + kObjTile);
    if (first) {
        hd_note_player_frame(x, y, flags, table, frame, tile);
    } else {
        const int32_t tiles = zn::load8(frame_record(zn::field_base(table), frame) + kFrameTileCount);
        hd_note_sprite(x, y, flags, table, frame, kFormatRaw, tile, tile + tiles - 1);
    }
    const auto sx = static_cast<int16_t>(x + kScreenOffset), sy = static_cast<int16_t>(y + kScreenOffset);
    if (ws_activation_reach()) Spr_DrawType24Clipped(player + kObjSprite, sx, sy, tile);
    else Spr_DrawType24(player + kObjSprite, sx, sy, tile);
}

void Player_UploadFrameTiles_body(uint8_t* record) {
    const uint8_t frame = zn::load8(record + kRecFrame);
    zn::store8(record + kRecLoaded, frame);
    if (frame == kNoFrame) return;
    const uint32_t address = zn::load32(record + kRecTable);
    uint8_t* table = zn::field_base(address);
    zn::or8(record + kRecFlags, kFlagLoaded);

    const uint8_t* fr = frame_record(table, frame);
    const int32_t pieces = m68k::sx8(zn::load8(fr + kFramePieces));
    const uint8_t* piece = table + zn::load16(fr + kFramePieceList);
    uint32_t tile = zn::load16(record + kRecTile);
    for (int32_t i = 0; i < pieces; ++i, piece += kPiece24Size) {
        const uint32_t data = zn::load16(piece + kP24Data);
        if (data == 0) continue;  // no tiles of its own
        const uint32_t tiles = (zn::load8(piece + kP24Info + 1) >> 4) + 1;
        Dma_Queue(address + data, static_cast<uint16_t>(tile * kTileBytes), static_cast<uint16_t>(tiles * kTileBytes));
        tile += tiles;
    }
}
