// The characters' portraits of the player select and the intro: a
// character's select frame is drawn into an image buffer, scaled by the
// sprite scaler into the portrait tile buffer and shown as a grid of
// sprites.  Each select cursor owns a scaler parameter record (+0) and an
// image (+4); the two heap buffers serve every portrait.
#include "game/engine/frame_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/players/brunok_routines.h"
#include "game/players/ferrox_routines.h"
#include "game/players/interlude_data.h"
#include "game/players/interlude_text_routines.h"
#include "game/players/mindra_routines.h"
#include "game/players/porvine_routines.h"
#include "game/players/tessan_optrel_routines.h"
#include "game/players/varko_routines.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace {

// The select frame of each character (0 brunok, 1 optrel, 2 tessan,
// 3 porvine, 4 mindra, 5 varko, 6 ferrox), from the routines at the end of
// the characters' modules.
struct SelectFrame {
    uint32_t table;
    uint16_t frame;
};

SelectFrame select_frame(int character) {
    switch (character) {
    case 0: return {Brunok_FrameTable(), Brunok_SelectFrame()};
    case 1: return {Optrel_PortraitFrames(), static_cast<uint16_t>(Optrel_PortraitFrame())};
    case 2: return {Tessan_PortraitFrames(), static_cast<uint16_t>(Tessan_PortraitFrame())};
    case 3: return {Porvine_FrameTable(), Porvine_SelectFrame()};
    case 4: return {Mindra_FrameTable(), Mindra_SelectFrame()};
    case 5: return {Varko_FrameTable(), Varko_SelectFrame()};
    default: return {Ferrox_FrameTable(), Ferrox_SelectFrame()};
    }
}

bool has_character(const uint8_t* cursor) { return zn::load8(cursor + kCurChar) < kCharacters; }

int32_t even_up(int32_t n) { return n + (n & 1); }

}  // namespace

uint32_t SelectCursor_CharFrames_body(uint8_t* cursor) {
    return has_character(cursor) ? select_frame(zn::load8(cursor + kCurChar)).table : 0;
}

uint16_t SelectCursor_CharFrameIndex_body(uint8_t* cursor) {
    return has_character(cursor) ? select_frame(zn::load8(cursor + kCurChar)).frame : kNoChar;
}

// Sizes the two buffers for the largest select frame: the tile buffer for
// the most tiles (at least the players' own tile count), the image for the
// largest area.  Returns the tile count.
uint16_t Portrait_AllocBuffers_body() {
    int32_t most_tiles = 0, largest_area = -1, width = 0, height = 0;
    for (int c = 0; c < kCharacters; ++c) {
        const SelectFrame f = select_frame(c);
        const uint8_t* box = zn::host(f.table + kFrameTableHeader + kFrameRecordSize * f.frame);
        const auto edge = [&](uint32_t i) { return m68k::sx8(zn::load8(box + i)); };
        const int32_t w = even_up(edge(2) - edge(0)), h = edge(3) - edge(1);
        most_tiles = std::max(most_tiles, ((h + 7) / 8) * ((w + 7) / 8));
        if (w * h > largest_area) {
            largest_area = w * h;
            width = w;
            height = h;
        }
    }
    const uint16_t tiles = static_cast<uint16_t>(std::max<int32_t>(most_tiles, zn::load16(g_PlayerTiles)));
    zn::store_addr32(g_ScaleTileBuf, Heap_Alloc(tiles * 32u, kTagPortraitTiles));
    uint8_t* image = Heap_Alloc(static_cast<uint32_t>(largest_area) + kImageHeaderBytes, kTagPortraitImage);
    zn::store_addr32(g_ScaleSrcBitmap, image);
    zn::store32(image, 0);
    zn::store8(image + 4, static_cast<uint32_t>(width));
    zn::store8(image + 5, static_cast<uint32_t>(height));
    return tiles;
}

// The cursor's character drawn into the image buffer and made its
// portrait; a cursor without a character gets none.
void Portrait_LoadCharacter_body(uint8_t* cursor) {
    if (!has_character(cursor)) return;
    const SelectFrame f = select_frame(zn::load8(cursor + kCurChar));
    uint8_t* image = zn::load_ptr(g_ScaleSrcBitmap);
    Scaler_FrameParams(zn::host(f.table), f.frame, image);
    Portrait_SetImage(cursor, image);
}

// The cursor's scaler record set for an image shown at its own size.
void Portrait_SetImage_body(uint8_t* cursor, uint8_t* image) {
    uint8_t* p = zn::load_ptr(cursor + kCurParams);
    const uint32_t width = static_cast<uint32_t>(even_up(zn::load8(image + kImageRight) - zn::load8(image + kImageLeft)));
    const uint32_t height = static_cast<uint32_t>(zn::load8(image + kImageBottom) - zn::load8(image + kImageTop));
    zn::store16(p + kScSrcWidth, width);
    zn::store16(p + kScSrcHeight, height);
    zn::store16(p + kScFirstCol, 0);
    zn::store16(p + kScFirstRow, 0);
    zn::copy16(p + kScCols, p + kScSrcWidth);
    zn::copy16(p + kScRows, p + kScSrcHeight);
    zn::store16(p + kScTileCols, (zn::load16(p + kScSrcWidth) + 7) >> 3);
    zn::store16(p + kScTileRows, (zn::load16(p + kScSrcHeight) + 7) >> 3);
    zn::copy16(p + kScWidth, p + kScSrcWidth);
    zn::copy16(p + kScHeight, p + kScSrcHeight);
    const uint8_t flags[] = {1, 1, 0, 0, 0, 1, 0};  // +20 clear mode ... +26 chunked
    for (uint32_t i = 0; i < std::size(flags); ++i) zn::store8(p + kScClearMode + i, flags[i]);
    for (uint32_t field = kScBudget; field < kScParamsSize; field += 2) zn::store16(p + field, 0);
    zn::store_addr32(cursor + kCurImage, image);
    zn::store8(cursor + kCurPriority, 0);
}

// One scaling of the portrait into the tile buffer, for the cursor's VRAM
// tiles.  A chunked job writes its own tiles; otherwise they still have to
// be queued (Portrait_Draw).
void Portrait_StartScale_body(uint8_t* cursor) {
    uint8_t* p = zn::load_ptr(cursor + kCurParams);
    Scaler_StartJob(p, nullptr, zn::load_ptr(cursor + kCurImage) + kImageHeaderBytes, zn::load_ptr(g_ScaleTileBuf),
                    static_cast<uint16_t>(zn::load16(cursor + kCurVramTile) * 32));
    Scaler_Step();
    zn::store8(cursor + kCurQueued, zn::load8(p + kScChunked) ? 1 : 0);
}

// The portrait's sprites; its tiles go to VRAM once per scaling.
void Portrait_Draw_body(uint8_t* cursor) {
    if (zn::load8(cursor + kCurQueued) == 0) {
        Dma_Queue(zn::load32(g_ScaleTileBuf), static_cast<uint16_t>(zn::load16(cursor + kCurVramTile) * 32),
                  static_cast<uint16_t>(zn::load16(cursor + kCurTiles) * 32));
        zn::store8(cursor + kCurQueued, 1);
    }
    Scaler_EmitSprites(static_cast<int16_t>(zn::load32(cursor + kCurX) >> 16),
                       static_cast<int16_t>(zn::load32(cursor + kCurY) >> 16), zn::load16(cursor + kCurPalette),
                       zn::load8(cursor + kCurPriority));
}
