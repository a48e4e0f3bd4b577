// The sprite scaler: a source image drawn at another size (optionally
// mirrored or transposed) into a buffer of 4-bit tiles laid out for a grid
// of hardware sprites, over as many frames as its row budget needs.
//
// A job is started once (Scaler_StartJob) and advanced by Scaler_Step every
// frame.  The pass draws destination rows until the frame's budget (+28 of
// the parameters) runs out; it is then suspended with its working
// registers in g_ScalerRegSave and continued in the next frame.  Everything
// a suspended pass needs is in game memory (the job variables, the step
// tables in the work block, the saved registers), so a snapshot taken
// between two frames of a pass resumes it exactly.
//
// Step tables replace all multiplication and division in the row loop:
//   line 0  per destination column: source pixels to the next column
//   line 1  per destination row: source bytes to the next row
//   line 2  per output byte of a row in a full band: destination byte step
//   line 3  the same for a last, shorter band
//   line 4  per destination row: destination step to the next row's start
//   line 5  one packed source row unpacked to one byte per pixel
// The destination is cut into bands of up to 4 tile rows (32 pixel rows)
// whose tiles run down each column first, the tile order of a row of
// sprites 4 cells tall.  A tile row is 4 bytes, the left pixel in the high
// nibble.  Pixels are read as bytes carrying their colour in both nibbles,
// so a destination byte is (left & $F0) | (right & $0F).
//
// Source and destination are followed as 68000 addresses, so a parameter
// record that reaches outside game memory ends the program at the first
// such access instead of reading the host's memory.
#include <algorithm>

#include "game/engine/frame_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "runtime/cpu_context.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

using zn::host;

uint32_t param16(uint32_t field) { return zn::load16(g_ScalerParams + field); }
uint32_t param8(uint32_t field) { return zn::load8(g_ScalerParams + field); }
uint32_t line(uint32_t n) { return zn::load32(g_ScalerLine0 + 4 * n); }

uint32_t peek8(uint32_t a) { return zn::load8(host(a)); }
int32_t peek16s(uint32_t a) { return m68k::sx16(zn::load16(host(a))); }
void poke8(uint32_t a, uint32_t v) { zn::store8(host(a), v); }
void poke16(uint32_t a, uint32_t v) { zn::store16(host(a), v); }

// The next entry of a step table whose cursor is a game variable.
int32_t take_step(uint8_t* cursor) {
    const uint32_t at = zn::load32(cursor);
    zn::store32(cursor, at + 2);
    return peek16s(at);
}

// An art byte (two 4-bit pixels) as two pixel bytes, left one high.
uint32_t pixel_pair(uint32_t packed) { return zn::load16(host(kRomPixelPairs + 2 * packed)); }

// The working registers of a pass, as 13 longs in the register block.
enum Slot : uint32_t {
    kSrcOffset = 0,
    kColumnWords = 1,
    kColumnAccum = 2,
    kRowSource = 3,   // start of the source row just drawn
    kMaskHigh = 4,
    kMaskLow = 5,
    kRowDest = 6,     // start of the destination row just drawn
    kRun = 7,         // low word: rows of the current run still to draw
    kNextSource = 8,  // where the next source row starts
    kNextDest = 9,    // where the next destination row starts
    kRowTableEnd = 10,
    kColumnTableEnd = 11,
    kLine1 = 12,
};

struct Registers {
    uint32_t r[kScalerRegs];
    void load(const uint8_t* block) {
        for (uint32_t i = 0; i < kScalerRegs; ++i) r[i] = zn::load32(block + 4 * i);
    }
    void store(uint8_t* block) const {
        for (uint32_t i = 0; i < kScalerRegs; ++i) zn::store32(block + 4 * i, r[i]);
    }
    uint32_t run() const { return r[kRun] & 0xFFFF; }
    void set_run(uint32_t rows) { r[kRun] = m68k::set16(r[kRun], rows); }
};

// One destination row: its pixels from the source row through the column
// steps, the zero bytes after the image, and the next row's starts.
void draw_row(Registers& regs) {
    const uint32_t source = regs.r[kNextSource], dest = regs.r[kNextDest];
    regs.r[kRowSource] = source;
    regs.r[kRowDest] = dest;
    uint32_t read = source;
    if (zn::load8(g_ScalerHalfWidth)) {
        read = line(5);
        const uint32_t stride = zn::load16(g_ScalerSrcStride);
        for (uint32_t i = 0; i < stride; ++i) poke16(read + 2 * i, pixel_pair(peek8(source + i)));
    }
    const int16_t row_count = static_cast<int16_t>(zn::load16(g_ScalerRowCount) - 1);
    zn::store16(g_ScalerRowCount, static_cast<uint16_t>(row_count));
    uint32_t step = line(row_count < 0 ? 3 : 2);
    uint32_t column = line(0);
    uint32_t out = dest;
    const auto put = [&](uint32_t byte) {
        poke8(out, byte);
        out += static_cast<uint32_t>(peek16s(step));
        step += 2;
    };
    const auto next_pixel = [&] {
        const uint32_t pixel = peek8(read);
        read += static_cast<uint32_t>(peek16s(column));
        column += 2;
        return pixel;
    };
    const uint32_t width = param16(kScWidth);
    for (uint32_t pair = 0; pair < width / 2; ++pair) {
        const uint32_t left = next_pixel();
        const uint32_t right = next_pixel();
        put((left & 0xF0) | (right & 0x0F));
    }
    if (width & 1) put(peek8(read) & 0xF0);
    for (uint32_t i = zn::load16(g_ScalerOffsetX); i > 0; --i) put(0);
    regs.r[kNextSource] = source + static_cast<uint32_t>(take_step(g_ScalerColStep));
    regs.r[kNextDest] = dest + static_cast<uint32_t>(take_step(g_ScalerRowStep));
}

// A chunk of the chunked mode: up to one band of the rows not drawn yet,
// and the rows that fill its band up after them.
void begin_chunk(Registers& regs, uint32_t rows) {
    const uint32_t f = std::min(rows, kScalerBandRows);
    zn::store16(g_ScalerChunkRow, f);
    zn::store16(g_ScalerChunkLeft, rows - f);
    zn::store16(g_ScalerRowsLeft, kScalerBandRows - f);
    regs.set_run(f);
}

// The bytes written since the buffer's start go to VRAM at the cursor,
// which moves on; the next row starts at the buffer's start again.
void send_chunk(Registers& regs) {
    const uint32_t buffer = zn::load32(g_ScalerDest);
    const uint32_t bytes = (regs.r[kNextDest] - buffer) & 0xFFFF;
    const uint32_t vram = zn::load16(g_ScalerVramCursor);
    Dma_TransferNow(buffer, static_cast<uint16_t>(vram), static_cast<uint16_t>(bytes));
    zn::store16(g_ScalerVramCursor, vram + bytes);
    regs.r[kNextDest] = buffer;
}

void clear_rows(Registers& regs, uint32_t rows) {
    uint16_t count = static_cast<uint16_t>(rows);
    Scaler_ClearRows(&count, &regs.r[kNextDest]);
}

}  // namespace

// Starts a job: the parameters (0: keep the current ones), a packed source
// (two pixels a byte) and/or a one-byte-per-pixel source, the destination
// buffer and its VRAM byte address.  With both sources the packed one is
// unpacked into the other first; with the packed one alone each row is
// unpacked as it is drawn.  Returns g_ScalerParams when a job is ready.
uint8_t* Scaler_StartJob_body(uint8_t* params, uint8_t* packed, uint8_t* unpacked, uint8_t* dest, uint16_t vram) {
    if (zn::load32(g_ScalerWork) == 0) {
        uint8_t* work = Heap_Alloc(kScalerWorkBytes, kScalerWorkTag);
        zn::store_addr32(g_ScalerWork, work);
        for (uint32_t n = 0; n < 6; ++n) zn::store_addr32(g_ScalerLine0 + 4 * n, work + kScalerLineBytes * n);
    }
    uint8_t* current = g_ScalerParams;
    if (params && params != current && params != current - zn::kRamSize)
        for (uint32_t i = 0; i < kScParamsSize; ++i) zn::copy8(current + i, params + i);
    zn::store_addr32(g_ScalerSrcA, packed);
    zn::store_addr32(g_ScalerSrcB, unpacked);
    zn::store_addr32(g_ScalerDest, dest);
    zn::store16(g_ScalerVram, vram);
    zn::store8(g_ScalerHalfWidth, 0);
    zn::store8(g_ScalerReady, 0);
    if (packed) {
        if (unpacked) {
            Scaler_UnpackSource();
            zn::store32(g_ScalerSrcA, 0);
        } else {
            zn::store8(g_ScalerHalfWidth, 255);
        }
        zn::store8(g_ScalerReady, 255);
    } else if (unpacked) {
        zn::store8(g_ScalerReady, 255);
    }
    return zn::load8(g_ScalerReady) ? current : nullptr;
}

// The packed source as one byte per pixel: ((width + 1) / 2) x height bytes.
void Scaler_UnpackSource_body() {
    const uint32_t bytes = ((param16(kScSrcWidth) + 1) / 2 * param16(kScSrcHeight)) & 0xFFFF;
    const uint32_t from = zn::load32(g_ScalerSrcA), to = zn::load32(g_ScalerSrcB);
    for (uint32_t i = 0; i < bytes; ++i) poke16(to + 2 * i, pixel_pair(peek8(from + i)));
}

// Default parameters, and new step tables for the next pass.  The job it
// leaves ready has no size: its callers start their real job first.
void Scaler_ResetParams_body() {
    for (uint32_t field = kScSrcWidth; field <= kScHeight; field += 2) zn::store16(g_ScalerParams + field, 0);
    const uint8_t flags[] = {1, 1, 0, 0, 0, 1, 0};  // +20 clear mode ... +26 chunked
    for (uint32_t i = 0; i < std::size(flags); ++i) zn::store8(g_ScalerParams + kScClearMode + i, flags[i]);
    zn::store16(g_ScalerParams + kScBudget, 0);
    zn::store8(g_ScalerTableKey, 255);
    uint8_t* job = Scaler_StartJob(g_ScalerParams, nullptr, host(10), zn::load_ptr(g_ScaleTileBuf), 10);
    zn::store_addr32(g_ScaleParamsPtr, job);
}

// One frame of the job: its pass begins, or a suspended pass goes on.
void Scaler_Step_body() {
    const uint8_t ready = zn::load8(g_ScalerReady);
    if (ready & 0x80)
        zn::store8(g_ScalerReady, Scaler_BeginPass());
    else if (ready)
        zn::store8(g_ScalerReady, Scaler_Resume());
}

uint8_t Scaler_BeginPass_body() {
    zn::copy16(g_ScalerBudget, g_ScalerParams + kScBudget);
    // Without scaling the image is shown as it is, with the caller's
    // arguments as they lie on the game's stack.
    if (param8(kScScale) == 0) {
        const uint32_t sp = zn::a7_get();
        const auto arg = [&](uint32_t offset) { return zn::load32(host(sp + offset)); };
        return static_cast<uint8_t>(Scaler_EmitSprites(static_cast<int16_t>(arg(4)), static_cast<int16_t>(arg(8)),
                                                       static_cast<uint16_t>(arg(12)), static_cast<uint8_t>(arg(16))));
    }
    if (param8(kScTableKey) != zn::load8(g_ScalerTableKey)) {
        zn::copy8(g_ScalerTableKey, g_ScalerParams + kScTableKey);
        zn::store32(g_ScalerSizeKey, 0xFFFFFFFF);
        zn::store8(g_ScalerUnusedFlag, 0);
    }
    zn::copy16(g_ScalerVramCursor, g_ScalerVram);

    const uint32_t tile_cols = param16(kScTileCols), tile_rows = param16(kScTileRows);
    const uint32_t width = param16(kScWidth), height = param16(kScHeight);
    const uint32_t dest = zn::load32(g_ScalerDest);
    uint32_t offset_x = 0, clear = 0;
    if (param8(kScClearMode) == 1) {
        for (uint32_t a = dest + tile_cols * tile_rows * 32; a != dest;) poke8(--a, 0);
    } else if (param8(kScClearMode) != 0) {
        offset_x = ((tile_cols * 8 - width) & 0xFFFF) / 2;
        clear = (tile_rows * 8 - height) & 0xFFFF;
    }
    zn::store16(g_ScalerOffsetX, offset_x);
    zn::store16(g_ScalerRowsLeft, clear);

    const bool half = zn::load8(g_ScalerHalfWidth) != 0;
    const uint32_t stride = half ? (param16(kScSrcWidth) + 1) / 2 : param16(kScSrcWidth);
    zn::store16(g_ScalerSrcStride, stride);

    // The row steps: source rows (times the stride) per destination row, or
    // per destination column when transposed.
    const bool transpose = param8(kScTranspose) != 0;
    const uint32_t row_line = line(transpose ? 0 : 1);
    const uint32_t n = transpose ? width : height;
    const uint32_t s = m68k::divu_l(param16(kScRows) << 16, n).quotient;
    const int32_t k = param8(kScMirrorY) ? -static_cast<int32_t>(stride) : static_cast<int32_t>(stride);
    uint32_t a = 0;
    int32_t previous = 0;
    for (uint32_t i = 0; i < n; ++i) {
        a += s;
        const int32_t value = k * static_cast<int32_t>(a >> 16);
        poke16(row_line + 2 * i, static_cast<uint32_t>(value - previous));
        previous = value;
    }
    // The column steps: source columns per destination column (per
    // destination row when transposed); mirrored, the first step is 0 so
    // that the last selected column is read twice.
    const bool mirror_x = param8(kScMirrorX) != 0;
    const uint32_t column_line = line(transpose ? 1 : 0);
    const uint32_t m = transpose ? height : width;
    uint32_t t = m68k::divu_l(param16(kScCols) << 16, m).quotient;
    if (mirror_x) t = 0u - t;
    uint32_t b = 0;
    int32_t last = mirror_x ? -1 : 0, entry = 0;
    for (uint32_t j = 0; j < m; ++j) {
        b += t;
        const int32_t value = static_cast<int32_t>(b) >> 16;
        entry = value - last;
        poke16(column_line + 2 * j, static_cast<uint32_t>(entry));
        last = value;
    }
    Scaler_BuildStepTables();

    const uint32_t r0 = param16(kScFirstRow) + (param8(kScMirrorY) ? param16(kScRows) - 1 : 0);
    const uint32_t c0 = param16(kScFirstCol) + (mirror_x ? param16(kScCols) - 1 : 0);
    const uint32_t offset = m68k::mulu(r0, stride) + c0;
    const uint32_t source = zn::load32(half ? g_ScalerSrcA : g_ScalerSrcB) + offset;
    zn::store32(g_ScalerRowStep, line(4));
    zn::store32(g_ScalerColStep, line(1));

    Registers regs{};
    regs.r[kSrcOffset] = offset & 0xFFFF;
    regs.r[kColumnWords] = b << 16 | (static_cast<uint32_t>(entry) & 0xFFFF);
    regs.r[kColumnAccum] = b;
    regs.r[kRowSource] = source;
    regs.r[kMaskHigh] = 0xFFFFFFF0;
    regs.r[kMaskLow] = 0x0000000F;
    regs.r[kRowDest] = dest;
    regs.r[kRun] = tile_cols << 16 | height;
    regs.r[kNextSource] = source;
    regs.r[kNextDest] = dest;
    regs.r[kRowTableEnd] = row_line + 2 * n;
    regs.r[kColumnTableEnd] = column_line + 2 * m;
    regs.r[kLine1] = line(1);
    uint8_t block[4 * kScalerRegs];
    regs.store(block);
    return Scaler_RowBlocks(block, param8(kScChunked) ? -3 : -2);
}

// A suspended pass goes on with a fresh budget.
uint8_t Scaler_Resume_body() {
    uint8_t block[4 * kScalerRegs];
    for (uint32_t i = 0; i < kScalerRegs; ++i) zn::store32(block + 4 * i, zn::load32(g_ScalerRegSave + 4 * i));
    zn::copy16(g_ScalerBudget, g_ScalerParams + kScBudget);
    return Scaler_RowBlocks(block, -4);
}

// Draws rows until the pass is complete (0) or the frame's budget is used
// up (1: the registers saved in g_ScalerRegSave).  Entry -3 starts the
// chunked mode, -2 the plain one; -1 and -4 go on with the current run.
uint8_t Scaler_RowBlocks_body(uint8_t* block, int16_t entry) {
    Registers regs;
    regs.load(block);
    const bool chunked = param8(kScChunked) != 0;
    if (entry == -3) begin_chunk(regs, param16(kScHeight));
    if (entry == -2) regs.set_run(param16(kScHeight));
    for (;;) {
        while (regs.run() > 0) {
            draw_row(regs);
            regs.set_run(regs.run() - 1);
            const uint16_t budget = static_cast<uint16_t>(zn::load16(g_ScalerBudget) - 1);
            zn::store16(g_ScalerBudget, budget);
            if (budget == 0) {
                regs.store(block);
                regs.store(g_ScalerRegSave);
                zn::store32(g_ScalerResumePC, kScalerResumeAddress);
                return 1;
            }
        }
        if (!chunked) {
            if (const uint32_t rows = zn::load16(g_ScalerRowsLeft)) clear_rows(regs, rows);
            regs.store(block);
            return 0;
        }
        if (const uint32_t rest = zn::load16(g_ScalerChunkLeft)) {
            send_chunk(regs);
            begin_chunk(regs, rest);
            continue;
        }
        // The last chunk: its band filled up with cleared rows, then sent.
        do {
            if (const uint32_t rows_left = zn::load16(g_ScalerRowsLeft)) {
                const uint32_t rows = std::min(kScalerBandRows - zn::load16(g_ScalerChunkRow), rows_left);
                clear_rows(regs, rows);
                zn::store16(g_ScalerRowsLeft, rows_left - rows);
                zn::store16(g_ScalerChunkRow, 0);
            }
            send_chunk(regs);
        } while (zn::load16(g_ScalerRowsLeft) != 0);
        regs.store(block);
        return 0;
    }
}

// The destination steps for the parameters' tile size, rebuilt only when
// the size changed (or a new table key asked for it).
void Scaler_BuildStepTables_body() {
    const uint32_t cols = param16(kScTileCols), rows = param16(kScTileRows);
    const uint32_t key = cols << 16 | rows;
    if (key != zn::load32(g_ScalerSizeKey)) {
        zn::store32(g_ScalerSizeKey, key);
        // Line 4: the next pixel row of the same tiles (4 bytes on), and from
        // a band's last row to the next band's first.
        uint32_t at = line(4);
        for (uint32_t left = rows; left > 0; left -= std::min(left, 4u)) {
            const uint32_t h = std::min(left, 4u);
            for (uint32_t i = 0; i < h * 8 - 1; ++i, at += 2) poke16(at, 4);
            poke16(at, cols * 128 - 124);
            at += 2;
        }
        // Lines 2 and 3: three bytes within a tile row, then on to the same
        // row of the next tile column of a band h tiles tall.
        const auto byte_steps = [&](uint32_t to, uint32_t h) {
            for (uint32_t c = 0; c < cols; ++c, to += 8) {
                poke16(to, 1);
                poke16(to + 2, 1);
                poke16(to + 4, 1);
                poke16(to + 6, h * 32 - 3);
            }
        };
        byte_steps(line(2), rows <= 4 ? rows : 4);
        if (rows % 4 == 0) {
            zn::store16(g_ScalerFullRows, kScalerAllBandsFull);
        } else {
            zn::store16(g_ScalerFullRows, (rows & ~3u) * 8);
            byte_steps(line(3), rows % 4);
        }
    }
    zn::copy16(g_ScalerRowCount, g_ScalerFullRows);
}

// Clears `count` destination rows from the pointer on (four zero bytes in
// each tile column), moving the pointer on row by row.  Both are written
// back; the count as -1.
void Scaler_ClearRows_body(uint16_t* count, uint32_t* dest) {
    const int16_t row_count = static_cast<int16_t>(zn::load16(g_ScalerRowCount));
    const uint32_t steps = line(row_count < 1 ? 3 : 2);
    zn::store16(g_ScalerRowCount, static_cast<uint16_t>(row_count - *count));
    const uint32_t cols = param16(kScTileCols);
    for (uint32_t row = 0; row < *count; ++row) {
        uint32_t at = *dest;
        for (uint32_t c = 0; c < cols; ++c) {
            for (uint32_t i = 0; i < 4; ++i) poke8(at + i, 0);
            at += static_cast<uint32_t>(peek16s(steps + 8 * c + 6) + 3);
        }
        *dest += static_cast<uint32_t>(take_step(g_ScalerRowStep));
    }
    *count = 0xFFFF;
}
