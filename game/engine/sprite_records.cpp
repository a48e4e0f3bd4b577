// Sprite records, frame tables and how a frame's tiles reach VRAM.
//
// A frame table is a 36-byte header (format, frame count), one 20-byte
// record per frame (box, hit boxes, piece count and tile count, piece-list
// offset) and the pieces.  Formats 24 (raw tiles per piece), 25 (Nemesis-
// packed tiles per piece) and 20 (raw tile blocks in an upload list) keep
// only the current frame's tiles in VRAM: a record uploads its frame again
// whenever the frame differs from the one it loaded last (flag bit 5 says
// the loaded one is current).  Format 32 is resident art: a table converted
// once into the game heap, whose pieces name fixed VRAM tiles, all of them
// uploaded at once.
#include <algorithm>
#include <vector>

#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/sprite_frames.h"
#include "game/engine/sprite_routines.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/fatal.h"
#include "runtime/mem_helpers.h"

namespace {

using spr::frame_record;
using spr::piece_count;
using zn::host;

constexpr uint32_t kTileBytes = 32;

// A write of `tiles` raw tiles to VRAM through the data port: the VRAM
// write command for the tile, then the words.
void copy_now(uint8_t* source, uint32_t tile, uint32_t tiles) {
    const uint32_t a = (tile * kTileBytes) & 0xFFFF;
    vdp_control_write_long(0x40000000u | (a & 0x3FFF) << 16 | a >> 14);
    Vdp_CopyWords(source, static_cast<uint16_t>(tiles * 16));
}

// The tile count of a size code (the cartridge's byte table, indexed by the
// code as a signed word).
uint8_t tile_count(uint32_t code) { return zn::load8(host(kRomTileCounts + static_cast<uint32_t>(m68k::sx16(code)))); }

// A tile block of an upload list; a reference names the real block.
uint8_t* resolve_block(uint8_t* table, uint32_t offset) {
    uint8_t* block = table + offset;
    if (zn::load16(block) & kBlockReference) block = table + zn::load16(block + 2);
    return block;
}

// The Nemesis code list of a packed table.
void build_codes(uint8_t* table, uint8_t* codes) { Nem_BuildTable(table + zn::load16(table + kTableCodes), codes); }

// Format 24 and 25: each piece with tile data brings (bits 4-7 of its info
// word) + 1 tiles, raw or packed; marker pieces bring none.  A packed
// frame is unpacked at once, as there is no queued unpacking: the tiles
// are in VRAM before the frame's sprites are drawn either way.
void upload_pieces(uint8_t* table, const uint8_t* fr, uint32_t tile, bool now) {
    const bool packed = zn::load8(table + kTableFormat) == kFormatPacked;
    uint8_t codes[512];
    if (packed) build_codes(table, codes);
    const uint8_t* piece = spr::piece_list(table, fr);
    for (int32_t k = 0; k < piece_count(fr); ++k, piece += kPiece24Size) {
        const uint32_t data = zn::load16(piece + kP24Data);
        if (data == 0) continue;
        const uint32_t n = ((zn::load16(piece + kP24Info) >> 4) & 0xF) + 1;
        if (packed) {
            Sys_IntsOff();
            Nem_Decode(table + data, codes, static_cast<uint16_t>(n * 8), 1, tile * kTileBytes, nullptr);
            Sys_IntsOn();
        } else if (now) {
            Sys_IntsOff();
            copy_now(table + data, tile, n);
            Sys_IntsOn();
        } else {
            Dma_Queue(zn::addr(table + data), static_cast<uint16_t>(tile * kTileBytes),
                      static_cast<uint16_t>(n * kTileBytes));
        }
        tile += n;
    }
}

// Format 20: the upload list names a tile block per piece; a block's code
// word gives its tile count and the tiles follow it.
void upload_blocks(uint8_t* table, const uint8_t* fr, uint32_t tile, bool now) {
    const uint8_t* entry = spr::piece_list(table, fr) + kUploadListSkip;
    for (int32_t k = 0; k < piece_count(fr); ++k, entry += kUploadEntrySize) {
        const uint32_t offset = zn::load16(entry);
        if (offset == 0) continue;
        uint8_t* block = resolve_block(table, offset);
        const uint32_t n = tile_count(zn::load16(block));
        if (now) {
            Sys_IntsOff();
            copy_now(block + 2, tile, n);
            Sys_IntsOn();
        } else {
            Dma_Queue(zn::addr(block + 2), static_cast<uint16_t>(tile * kTileBytes),
                      static_cast<uint16_t>(n * kTileBytes));
        }
        tile += n;
    }
}

}  // namespace

// Sets a record up for a frame table: palette, frame, and (unless the art
// is resident) a VRAM area of its own from `tile`, sized for the frame or,
// with frame -1, for all frames.  Returns the next free tile.
uint16_t Spr_InitRecord_body(uint8_t* rec, uint8_t, uint8_t* table, int16_t frame, uint16_t palette, uint16_t tile,
                             uint8_t now) {
    zn::store8(rec + kRecFlags, 0);
    zn::store8(rec + kRecSpare, 0);
    zn::store8(rec + kRecLoaded, kNoFrame);
    zn::or8(rec + kRecFlags, palette & kFlagPalette);
    zn::store8(rec + kRecFrame, static_cast<uint16_t>(frame));
    zn::store_addr32(rec + kRecTable, table);
    if (!table) {
        zn::store16(rec + kRecTile, 0xFFFF);
    } else if (zn::load8(table + kTableFormat) != kFormatResident) {
        uint32_t n;
        if (frame == -1) {
            n = zn::load8(table + kTableReserve);
            if (n == 0) {
                for (int32_t f = 0; f < m68k::sx8(zn::load8(table + kTableFrames)); ++f)
                    n = std::max(n, uint32_t{zn::load8(frame_record(table, f) + kFrameTileCount)});
            }
        } else {
            n = zn::load8(frame_record(table, static_cast<uint16_t>(frame)) + kFrameTileCount);
        }
        zn::store16(rec + kRecTile, tile);
        zn::store16(rec + kRecTiles, n);
        zn::or8(rec + kRecFlags, kFlagOwnArea);
        tile = static_cast<uint16_t>(tile + n);
    }
    if (now) Spr_UploadFrame(rec, 1);
    return tile;
}

// A new frame: its tiles count as loaded only when it is the frame loaded last.
void Spr_SetFrame_body(uint8_t* rec, uint16_t frame) {
    zn::store8(rec + kRecFrame, frame);
    zn::and8(rec + kRecFlags, static_cast<uint8_t>(~kFlagLoaded));
    if (frame != kNoFrame && frame == zn::load8(rec + kRecLoaded)) zn::or8(rec + kRecFlags, kFlagLoaded);
}

// The next draw uploads the frame again.
void Spr_InvalidateFrame_body(uint8_t* rec) {
    zn::and8(rec + kRecFlags, static_cast<uint8_t>(~kFlagLoaded));
    zn::store8(rec + kRecLoaded, kNoFrame);
}

// Brings the record's frame into its VRAM area, through the DMA queue or,
// with `now`, at once.  The frame becomes the loaded one in any case;
// resident art, no frame and a frame past the end of the table upload
// nothing, and a frame already loaded is not uploaded again.
void Spr_UploadFrame_body(uint8_t* rec, uint8_t now) {
    uint8_t* table = spr::table_of(rec);
    const uint32_t frame = zn::load8(rec + kRecFrame);
    zn::store8(rec + kRecLoaded, frame);
    if (zn::load8(rec + kRecFlags) & kFlagLoaded) return;
    if (frame == kNoFrame || zn::load8(table + kTableFormat) == kFormatResident) return;
    if (!spr::frame_in_table(table, static_cast<int32_t>(frame))) return;
    zn::or8(rec + kRecFlags, kFlagLoaded);
    const uint8_t* fr = frame_record(table, frame);
    const uint32_t tile = zn::load16(rec + kRecTile);
    const uint8_t format = zn::load8(table + kTableFormat);
    if (format == kFormatRaw || format == kFormatPacked)
        upload_pieces(table, fr, tile, now != 0);
    else
        upload_blocks(table, fr, tile, now != 0);
}

// Makes the record's art resident in the game heap in a block of its own
// (owner tag kResidentTag) that spans the converted table.
uint16_t Spr_UploadDefTiles_body(uint8_t* rec, uint16_t tile) {
    uint8_t* block = host(zn::load32(g_HeapTop));
    Heap_Alloc(0, kResidentTag);
    const uint16_t next = Spr_MakeResident(rec, tile);
    zn::copy32(block, g_HeapTop);
    return next;
}

namespace {

// The bytes a resident copy of `src` takes from its start: the header and
// frame records, the 6-byte pieces from frame 0's piece-list offset on,
// then every frame's word list with its 0 word.
uint32_t resident_bytes(uint8_t* src) {
    const int32_t frames = m68k::sx8(zn::load8(src + kTableFrames));
    uint32_t end = zn::load16(frame_record(src, 0) + kFramePieceList);
    for (int32_t f = 0; f < frames; ++f) end += kPiece32Size * std::max(piece_count(frame_record(src, f)), 0);
    for (int32_t f = 0; f < frames; ++f) {
        const uint32_t words = zn::load16(frame_record(src, f) + kFrameWords);
        if (words == 0) continue;
        for (const uint8_t* w = src + words;; w += 2) {
            end += 2;
            if (zn::load16(w) == 0) break;
        }
    }
    return std::max(end, kTableHeader + kFrameRecordSize * static_cast<uint32_t>(std::max(frames, 0)));
}

}  // namespace

// Converts the record's frame table (format 24 or 25) into a format-32 copy
// at the heap top: the header and frame records, 6-byte pieces that name
// VRAM tiles, and the frames' word lists.  Each piece's tiles are placed
// from tile0 on and uploaded at once; pieces that share tile data share
// their tiles.  The record then names the copy and its tile area.  The heap
// top moves past the copy (to an even address); a copy that would reach the
// game's variables ends the program instead.
uint16_t Spr_MakeResident_body(uint8_t* rec, uint16_t tile0) {
    uint8_t* src = spr::table_of(rec);
    const uint32_t dst_addr = zn::load32(g_HeapTop);
    const uint32_t bytes = resident_bytes(src);
    if ((dst_addr & 0xFFFFFF) + bytes > kHeapLimit)
        native_fatal("Spr_MakeResident: a resident copy of %u bytes at $%06X would reach the game's variables at $%06X",
                     bytes, dst_addr & 0xFFFFFF, kHeapLimit);
    uint8_t* dst = host(dst_addr);
    for (uint32_t i = 0; i < kTableHeader; ++i) zn::copy8(dst + i, src + i);
    zn::store8(dst + kTableFormat, kFormatResident);
    const uint8_t format = zn::load8(src + kTableFormat);
    uint8_t codes[512];
    if (format == kFormatPacked) build_codes(src, codes);

    const int32_t frames = m68k::sx8(zn::load8(src + kTableFrames));
    uint8_t* cursor = dst + zn::load16(frame_record(src, 0) + kFramePieceList);
    std::vector<uint8_t*> pieces;
    for (int32_t f = 0; f < frames; ++f) {
        const uint8_t* from = frame_record(src, f);
        uint8_t* to = frame_record(dst, f);
        for (uint32_t i = 0; i < kFrameRecordSize; ++i) zn::copy8(to + i, from + i);
        zn::store16(to + kFramePieceList, static_cast<uint32_t>(cursor - dst));
        const uint8_t* piece = spr::piece_list(src, from);
        for (int32_t k = 0; k < piece_count(from); ++k, piece += kPiece24Size, cursor += kPiece32Size) {
            zn::store8(cursor + kP32Dx, zn::load16(piece + kP24Dx));
            zn::store8(cursor + kP32Dy, zn::load16(piece + kP24Dy));
            zn::store16(cursor + kP32Info, 0);
            zn::store16(cursor + kP32Attr, 0);
            const int32_t data = m68k::sx16(zn::load16(piece + kP24Data));
            if (data > 0) {
                zn::store16(cursor + kP32Info, (zn::load16(piece + kP24Info) & (kPieceFlips | kPieceSize)) | kPieceNotOwn);
                zn::store16(cursor + kP32Attr, static_cast<uint32_t>(data));
            }
            pieces.push_back(cursor);
        }
    }
    for (int32_t f = 0; f < frames; ++f) {
        const uint8_t* from = frame_record(src, f);
        const uint32_t words = zn::load16(from + kFrameWords);
        if (words == 0) continue;
        zn::store16(frame_record(dst, f) + kFrameWords, static_cast<uint32_t>(cursor - dst));
        const uint8_t* w = src + words;
        uint32_t word;
        do {
            word = zn::load16(w);
            zn::store16(cursor, word);
            w += 2;
            cursor += 2;
        } while (word != 0);
    }

    uint32_t tile = tile0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!(zn::load16(pieces[i] + kP32Info) & kPieceNotOwn)) continue;
        const uint32_t data = zn::load16(pieces[i] + kP32Attr);
        const uint32_t size = zn::load16(pieces[i] + kP32Info) & 0xFF;
        for (size_t j = i; j < pieces.size(); ++j) {
            uint8_t* p = pieces[j];
            if ((zn::load16(p + kP32Info) & kPieceNotOwn) && zn::load16(p + kP32Attr) == data) {
                zn::and16(p + kP32Info, static_cast<uint16_t>(~kPieceNotOwn));
                zn::store16(p + kP32Attr, tile);
            }
        }
        const int32_t n = m68k::sx8(tile_count(size));
        if (format == kFormatPacked)
            Nem_Decode(src + data, codes, static_cast<uint16_t>(n * 8), 1, tile * kTileBytes, nullptr);
        else
            copy_now(src + data, tile, static_cast<uint32_t>(n));
        tile = (tile + static_cast<uint32_t>(n)) & 0xFFFF;
    }

    zn::store32(rec + kRecTable, dst_addr);
    const uint32_t end = dst_addr + static_cast<uint32_t>(cursor - dst);
    zn::store32(g_HeapTop, end + (end & 1));
    zn::store16(rec + kRecTiles, tile - tile0);
    zn::store16(rec + kRecTile, tile0);
    return static_cast<uint16_t>(tile);
}

// An art entry loaded with three pens replaced: raw tiles (kind 1: +6 the
// tile count, the tiles from +8) are copied as they are; Nemesis-packed
// tiles (kind 4: +2 the row count, the code list from +4) are unpacked with
// pens 0, 14 and 15 of the code list given the new colours.
void Vdp_LoadArtRecoloured_body(uint8_t* entry, uint16_t tile, uint16_t pen0, uint16_t pen14, uint16_t pen15) {
    const uint16_t kind = zn::load16(entry);
    if (kind == kArtRaw) {
        copy_now(entry + 8, tile, zn::load16(entry + 6));
    } else if (kind == kArtPacked) {
        uint8_t codes[512];
        uint8_t* stream = Nem_BuildTable(entry + 4, codes);
        for (uint32_t i = 0; i < 256; ++i) {
            const uint16_t code = zn::load16(codes + 2 * i);
            const uint32_t pen = code & 0xF;
            if (pen == 0 || pen == 14 || pen == 15)
                zn::store16(codes + 2 * i, (code & 0xFFF0u) | (pen == 0 ? pen0 : pen == 14 ? pen14 : pen15));
        }
        Sys_IntsOff();
        Nem_Decode(stream, codes, zn::load16(entry + 2), 1, tile * kTileBytes, nullptr);
        Sys_IntsOn();
    }
}
