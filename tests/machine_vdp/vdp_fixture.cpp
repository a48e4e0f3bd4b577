/*
 * Builds small VDP scenes for tests and checks rendered pictures against golden PNGs.
 * reset_machine zeroes the shared machine block and then restores the VDP callbacks, renderer
 * settings and game memory, so it must run before any helper. The put_* helpers then fill VRAM,
 * CRAM and VSRAM, mostly through the VDP's own write functions. render_picture renders one frame
 * and copies it out, and matches_golden compares that copy with the PNG under golden_dir, writing
 * the produced picture under golden_out_dir when the golden is missing or differs.
 */
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/machine_vdp/golden_paths.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <stb_image.h>
#include <stb_image_write.h>

#include "runtime/arena.h"
#include "tests/support/game_memory.h"

namespace vt {

void reset_machine() {
    // The memset also zeroes dma_read_cb and cram_changed_cb, so both must be set again below.
    std::memset(&machine, 0, sizeof machine);
    vdp_reset(&machine.vdp);
    vdp_port_reset();
    machine.vdp.dma_read_cb = bus_dma_read_word;
    machine.vdp.cram_changed_cb = machine_cram_changed;
    // Runs after the CRAM callback is installed, so the palette matches the zeroed CRAM.
    machine_palette_rebuild();
    bus_io_reset();
    hw_reads = 0;
    status_toggle = 0;
    session_live = 0;
    session_seed = 0;
    frame_counter = 0;
    sync_counter = 0;
    zt::reset_game_memory();
    vdp_set_side_margin(0);
    vdp_set_min_width(0);
    vdp_set_bar_fill(0);
    vdp_set_unlimited_sprites(0);
    vdp_set_line_hook(nullptr, nullptr);
    vdp_set_tag_line(nullptr);
    vdp_set_layer2_lines(nullptr, nullptr);
    vdp_set_frame_hooks(nullptr);
    // render_picture reads frame_picture, so the render target must point back at it.
    render_target = &frame_picture;
}

// Writes regs directly rather than through the control port, leaving every other register as the
// reset left it; r[15] = 2 sets an auto-increment of 2 bytes.
void standard_mode(bool wide) {
    uint8_t* r = machine.vdp.regs;
    r[1] = 0x44;          // display on, mode 5
    r[2] = 0x30;          // plane A at $C000
    r[3] = 0x2C;          // window at $B000
    r[4] = 0x07;          // plane B at $E000
    r[5] = 0x7C;          // sprites at $F800
    r[7] = 0x00;
    r[11] = 0x00;
    r[12] = wide ? 0x81 : 0x00;
    r[13] = 0x3F;         // h-scroll at $FC00
    r[15] = 2;
    r[16] = 0x01;         // 64 x 32 cells
    r[17] = 0;
    r[18] = 0;
}

// Each level uses 3 bits and sits one bit up in its nibble: set_colour(4, 1, 2, 5) gives
// (5<<9)|(2<<5)|(1<<1) = 0x0A42 at CRAM byte 8.
void set_colour(int index, int red, int green, int blue) {
    vdp_cram_write(&machine.vdp, static_cast<uint16_t>(index * 2),
                   static_cast<uint16_t>((blue << 9) | (green << 5) | (red << 1)));
}

void distinct_palette() {
    // For example, i = 13 gives red 5, green 1 and blue 2.
    for (int i = 0; i < 64; ++i) set_colour(i, i & 7, (i >> 3) & 7, 7 - (i & 7));
}

// Accepts 0-9 and a-f in either case, because | 0x20 lowers the letter.
static int hex(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Each tile is 32 bytes: 4 bytes per row, two pens per byte, with the left pen in the high nibble.
// It writes vram directly, not through vdp_vram_write_word.
void put_tile(int tile, const char* const rows[8]) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; x += 2) {
            machine.vdp.vram[tile * 32 + y * 4 + x / 2] =
                static_cast<uint8_t>((hex(rows[y][x]) << 4) | hex(rows[y][x + 1]));
        }
    }
}

void fill_tile(int tile, int pen) {
    // pen * 0x11 puts the pen in both nibbles: pen 9 fills with 0x99.
    std::memset(machine.vdp.vram + tile * 32, pen * 0x11, 32);
}

void put_name(uint16_t table, int cells, int cx, int cy, uint16_t word) {
    // For example, table 0xC000, 64 cells wide, cell (3, 2) is at 0xC000 + (2*64 + 3)*2 = 0xC106.
    vdp_vram_write_word(&machine.vdp, static_cast<uint16_t>(table + (cy * cells + cx) * 2), word);
}

void put_sprite(int entry, int x, int y, int w_cells, int h_cells, int link, uint16_t pattern) {
    VdpState* s = &machine.vdp;
    uint16_t a = static_cast<uint16_t>(vdp_reg::sprite_table(*s) + entry * 8);
    vdp_vram_write_word(s, a, static_cast<uint16_t>(y + 128));
    // The size goes in bits 8-11 and the link in the low byte: 2 x 3 cells with link 1 gives
    // 0x0601. y and x are offset by 128.
    vdp_vram_write_word(s, a + 2,
                        static_cast<uint16_t>((((w_cells - 1) << 2 | (h_cells - 1)) << 8) | link));
    vdp_vram_write_word(s, a + 4, pattern);
    vdp_vram_write_word(s, a + 6, static_cast<uint16_t>(x + 128));
}

void put_hscroll(int entry, int a, int b) {
    // Register 13 counts 1 KB units, so 0x3F gives 0xFC00. Each entry takes 4 bytes: A, then B.
    uint16_t base = static_cast<uint16_t>(machine.vdp.regs[13] * 0x400 + entry * 4);
    vdp_vram_write_word(&machine.vdp, base, static_cast<uint16_t>(a));
    vdp_vram_write_word(&machine.vdp, base + 2, static_cast<uint16_t>(b));
}

void put_vscroll(int index, int value) {
    vdp_vsram_write(&machine.vdp, static_cast<uint16_t>(index * 2), static_cast<uint16_t>(value));
}

Picture render_picture() {
    machine_render_frame();
    Picture p;
    p.width = vdp_picture_width();
    p.height = vdp_picture_height();
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    // Copies row by row so the Picture is packed at exactly width pixels per row.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.pixels[static_cast<size_t>(y) * p.width], frame_picture.row(y),
                    sizeof(uint32_t) * p.width);
    return p;
}

uint32_t colour(int index) { return vdp_palette.entries[index]; }

static void write_png(const std::filesystem::path& path, const Picture& p) {
    std::filesystem::create_directories(path.parent_path());
    std::vector<uint8_t> rgba(p.pixels.size() * 4);
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        uint32_t c = p.pixels[i];
        // Pixels are 0xAARRGGBB; the PNG needs bytes in R, G, B, A order.
        rgba[i * 4 + 0] = static_cast<uint8_t>(c >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(c >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(c);
        rgba[i * 4 + 3] = static_cast<uint8_t>(c >> 24);
    }
    stbi_write_png(path.c_str(), p.width, p.height, 4, rgba.data(), p.width * 4);
}

::testing::AssertionResult matches_golden(const Picture& picture, const std::string& name) {
    const std::filesystem::path golden = std::filesystem::path(golden_dir()) / (name + ".png");
    const std::filesystem::path produced = std::filesystem::path(golden_out_dir()) / (name + ".png");
    const char* update = std::getenv("ZARN2_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites the golden; any other value falls through to the
    // comparison.
    if (update && std::strcmp(update, "1") == 0) {
        write_png(golden, picture);
        return ::testing::AssertionSuccess();
    }
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes data RGBA whatever the file stores, so the i * 4 indexing below
    // holds.
    uint8_t* data = stbi_load(golden.c_str(), &w, &h, &n, 4);
    if (!data) {
        write_png(produced, picture);
        return ::testing::AssertionFailure()
               << "no golden picture " << golden << "; produced " << produced;
    }
    std::string problem;
    if (w != picture.width || h != picture.height) {
        problem = "size " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                  ", golden " + std::to_string(w) + "x" + std::to_string(h);
    } else {
        // Stops at the first differing pixel. With w = 320, i = 650 reports (10, 2).
        for (int i = 0; i < w * h && problem.empty(); ++i) {
            uint32_t c = picture.pixels[i];
            uint32_t g = (uint32_t(data[i * 4 + 3]) << 24) | (uint32_t(data[i * 4]) << 16) |
                         (uint32_t(data[i * 4 + 1]) << 8) | data[i * 4 + 2];
            if (c != g) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, golden %08X", i % w, i / w,
                              c, g);
                problem = text;
            }
        }
    }
    // Freed on both the matching and the failing path before returning.
    stbi_image_free(data);
    if (problem.empty()) return ::testing::AssertionSuccess();
    write_png(produced, picture);
    return ::testing::AssertionFailure() << name << ": " << problem << "; produced " << produced;
}

}  // namespace vt
