// The cartridge data, record layouts and players-3/4 places that the sprite
// routines read (see sprite_routines.h).  As in engine_data.h, only the
// addresses and layouts are fixed; the values are the user's cartridge.
#pragma once

#include <cstdint>

#include "game/engine/frame_data.h"
#include "game/engine/object_data.h"

// --- SpriteEntry: one VDP sprite attribute entry of a hardware sprite list ------------------
inline constexpr uint32_t kEntryBytes = 8;
inline constexpr uint32_t kEntryY = 0;      // word: screen row + 128
inline constexpr uint32_t kEntryCells = 2;  // byte: bits 2-3 width - 1, bits 0-1 height - 1 (cells)
inline constexpr uint32_t kEntryLink = 3;   // byte: the next entry to draw, 0 ends the chain
inline constexpr uint32_t kEntryAttr = 4;   // word: priority, palette, flips, tile
inline constexpr uint32_t kEntryX = 6;      // word: screen column + 128

// The lists: the game's own with two players, the wider one with three or
// four, and each extra player's own (at $FE0000 + player x 768 - 1280)
// while that player's context selects it (kP34SpriteListSel).
inline constexpr uint32_t kSpriteCap = 80;
inline constexpr uint32_t kSpriteCapWide = 160;
inline constexpr uint32_t kP34ListStride = 768;
inline constexpr uint32_t kP34ListBase = 0xFE0000 - 1280;

// Sprite-table coordinates are screen coordinates plus 128; a piece's
// top-left corner is drawn when it lies within these limits (the 16:9 view
// widens the horizontal ones by its extents).
inline constexpr int32_t kScreenOffset = 128;
inline constexpr int32_t kClipLeft = 96;
inline constexpr int32_t kClipRight = 448;
inline constexpr int32_t kClipTop = 96;
inline constexpr int32_t kClipBottom = 352;
inline constexpr int32_t kViewWidth = 320;
inline constexpr int32_t kViewHeight = 224;

// --- SpriteRecord (20 bytes; the first 12 are +46 to +57 of every object) -------------------
inline constexpr uint32_t kSpriteRecordBytes = 20; // also the stride of g_SceneSprites' 12 records
inline constexpr uint32_t kRecFlags = 0;        // byte: palette, priority, flips, loaded, own area
inline constexpr uint32_t kRecFrame = 1;        // byte: 255 = none
inline constexpr uint32_t kRecTable = 2;        // long: frame table
inline constexpr uint32_t kRecTile = 6;         // word: first VRAM tile of the area
inline constexpr uint32_t kRecTiles = 8;        // word: tiles in the area
inline constexpr uint32_t kRecLoaded = 10;      // byte: frame whose tiles are in VRAM, 255 = none
inline constexpr uint32_t kRecSpare = 11;       // byte: cleared by the set-up
inline constexpr uint32_t kRecFirstChild = 13;  // byte: g_ObjTable index of the first linked object
inline constexpr uint32_t kRecNoOptional = 16;  // byte: leave out optional format-32 pieces
inline constexpr uint8_t kFlagPalette = 0x03;
inline constexpr uint8_t kFlagFlipY = 0x08;
inline constexpr uint8_t kFlagFlipX = 0x10;
inline constexpr uint8_t kFlagLoaded = 0x20;
inline constexpr uint8_t kFlagOwnArea = 0x80;
inline constexpr uint8_t kNoFrame = 255;
inline constexpr uint8_t kNoObject = 255;

// --- FrameTable: a 36-byte header, then one 20-byte FrameRecord per frame -------------------
inline constexpr uint32_t kTableFormat = 0;      // byte: 32, 24, 25 or 20
inline constexpr uint32_t kTableFrames = 1;      // byte (signed)
inline constexpr uint32_t kTableCodes = 2;       // word: format 25, offset of the Nemesis code list
inline constexpr uint32_t kTableReserve = 5;     // byte: tiles of a record set up for all frames
inline constexpr uint32_t kTableHeader = 36;
inline constexpr uint32_t kFrameRecordSize = 20;
inline constexpr uint8_t kFormatResident = 32;
inline constexpr uint8_t kFormatRaw = 24;
inline constexpr uint8_t kFormatPacked = 25;
inline constexpr uint8_t kFormatUploadList = 20;
// FrameRecord fields.
inline constexpr uint32_t kFrameBox = 0;         // 4 signed bytes: left, top, right, bottom
inline constexpr uint32_t kFrameBoxABottom = 7;  // signed byte
inline constexpr uint32_t kFrameWords = 12;      // word: offset of a 0-ended word list, 0 = none
inline constexpr uint32_t kFramePieces = 16;     // byte (signed): number of pieces
inline constexpr uint32_t kFrameTileCount = 17;  // byte: tiles of the frame (formats 24, 25)
inline constexpr uint32_t kFramePieceList = 18;  // word: offset of the piece (or upload) list

// SpritePiece24 (formats 24, 25), 8 bytes.
inline constexpr uint32_t kPiece24Size = 8;
inline constexpr uint32_t kP24Dx = 0;    // word
inline constexpr uint32_t kP24Dy = 2;    // word
inline constexpr uint32_t kP24Info = 4;  // word: size, tile count - 1 (bits 4-7), own flips (11-12)
inline constexpr uint32_t kP24Data = 6;  // word: offset of the tile data, 0 = marker
// SpritePiece32 (format 32), 6 bytes.
inline constexpr uint32_t kPiece32Size = 6;
inline constexpr uint32_t kP32Dx = 0;    // signed byte
inline constexpr uint32_t kP32Dy = 1;    // byte: b below 64, else b - 256
inline constexpr uint32_t kP32Info = 2;  // word: size, own flips, bit 14 not own art, bit 15 optional
inline constexpr uint32_t kP32Attr = 4;  // word: VRAM tile ORed into the entry, 0 = marker
inline constexpr uint16_t kPieceSize = 0x000F;
inline constexpr uint16_t kPieceFlips = 0x1800;
inline constexpr uint16_t kPieceNotOwn = 0x4000;
inline constexpr uint16_t kPieceOptional = 0x8000;
// The upload list of format 20: one 4-byte entry per piece, from 2 bytes
// after the list offset; a tile block starts with a code word.
inline constexpr uint32_t kUploadListSkip = 2;
inline constexpr uint32_t kUploadEntrySize = 4;
inline constexpr uint16_t kBlockReference = 0x9CC0;

// --- Cartridge tables ---------------------------------------------------------------------
inline constexpr uint32_t kRomTileCounts = 0x1FDE06;       // bytes by size code: tiles of a piece
inline constexpr uint32_t kResidentTag = 0x1FAD42;         // heap owner tag of resident art
// Each drawer's tables of 16 words by size nibble: XT added to dx before a
// horizontal flip, YT to dy before a vertical flip, TT the tiles of a piece.
struct DrawerTables {
    uint32_t xt, yt, tt;
};
inline constexpr DrawerTables kRomType32Tables{0x1FB834, 0x1FB854, 0};
inline constexpr DrawerTables kRomType32ClipTables{0x1FB978, 0x1FB998, 0};
inline constexpr DrawerTables kRomType24Tables{0x1FBACE, 0x1FBAEE, 0x1FBB0E};
inline constexpr DrawerTables kRomType24ClipTables{0x1FBC16, 0x1FBC36, 0x1FBC56};
inline constexpr DrawerTables kRomType32ChainTables{0x1FB696, 0x1FB6B6, 0};
inline constexpr DrawerTables kRomType24ChainTables{0x1FBDBA, 0x1FBDDA, 0x1FBDFA};

// --- Art entries (Vdp_LoadArtRecoloured) ---------------------------------------------------
inline constexpr uint16_t kArtRaw = 1;
inline constexpr uint16_t kArtPacked = 4;

// --- The sprite scaler ----------------------------------------------------------------------
// ScalerParams fields.
inline constexpr uint32_t kScSrcWidth = 0;
inline constexpr uint32_t kScSrcHeight = 2;
inline constexpr uint32_t kScFirstCol = 4;
inline constexpr uint32_t kScFirstRow = 6;
inline constexpr uint32_t kScCols = 8;
inline constexpr uint32_t kScRows = 10;
inline constexpr uint32_t kScTileCols = 12;
inline constexpr uint32_t kScTileRows = 14;
inline constexpr uint32_t kScWidth = 16;
inline constexpr uint32_t kScHeight = 18;
inline constexpr uint32_t kScClearMode = 20;
inline constexpr uint32_t kScTableKey = 21;
inline constexpr uint32_t kScMirrorX = 22;
inline constexpr uint32_t kScMirrorY = 23;
inline constexpr uint32_t kScTranspose = 24;
inline constexpr uint32_t kScScale = 25;
inline constexpr uint32_t kScChunked = 26;
inline constexpr uint32_t kScBudget = 28;
inline constexpr uint32_t kScParamsSize = 38;

inline constexpr uint32_t kScalerWorkBytes = 3520;
inline constexpr uint32_t kScalerLineBytes = 640;
inline constexpr uint32_t kScalerWorkTag = 0x1FC6BE;
inline constexpr uint32_t kScalerResumeAddress = 0x1FD480;
inline constexpr uint32_t kScalerBandRows = 32;
inline constexpr uint16_t kScalerAllBandsFull = 1000;
inline constexpr uint32_t kScalerRegs = 13;
// ScalerImage: a 38-byte header whose bytes +2 to +5 are the box, then one byte per pixel.
inline constexpr uint32_t kImageBox = 2;
inline constexpr uint32_t kImagePixels = 38;

inline constexpr uint32_t kRomPixelPairs = 0x1FBFCC;      // 256 words: an art byte as two pixel bytes
inline constexpr uint32_t kRomMirrorStart = 0x1FC462;     // 4 bytes by cells - 1: a mirrored piece's start
inline constexpr uint32_t kRomGridWidthBits = 0x1FD58C;   // 4 bytes by cells - 1: width bits of a size
inline constexpr uint32_t kRomGridTileCounts = 0x1FD590;  // 16 bytes by size: tiles of a sprite
