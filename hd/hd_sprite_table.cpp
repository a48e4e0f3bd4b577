// The sprite-table pass: once per HD frame, after every line is stored and
// before the lines are composed, the VDP's sprite table is walked.  Red
// strips and red squares of the beam character's beam become beam segments;
// every other sprite is keyed by its size, palette line and tiles, and
// where "_hw" holds whole-sprite art for the key, the art goes on the list
// the line composer draws and the sprite's tiles are left to it.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "hd/hd_art.h"
#include "hd/hd_beams.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "runtime/big_endian.h"

namespace {

// The walk follows at most 80 entries, so a link chain that loops back on itself still ends.
constexpr int kMaxSprites = 80;
// Tiles from 1900 up count as the HUD's: beam_job gives up on any sprite whose tiles reach past
// this, art_job marks such sprites as HUD (flag 0x100, which keeps the light off them), and
// diagonal_beam ignores their pixels.
constexpr int kFirstHudTile = 1900;
// Work RAM $FFEB88: non-zero while the beam character fires.
constexpr uint32_t kBeamFiringOffset = 0xEB88;
// 64-bit FNV-1a constants; art_job and hd_hw_sprite_key fold size, palette and tiles with them in
// the same order, so a key built one way matches a key built the other.
constexpr uint64_t kFnvBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

// Tested on the first scan after a reset; 0 means there is no "_hw" folder, and every later scan
// then stops right after clearing its outputs.
int hw_folder_state = -1;  // "_hw" is a folder: -1 not yet tested
// Per tile, whether it belongs to one of this scan's beam pieces; only diagonal_beam uses it, and
// it rebuilds it on each call.
uint8_t piece_tiles[kHdTiles];
// Red squares found by beam_job during the current scan; cleared at the start of each scan.
std::vector<HdBeamPiece> pieces;

struct Switches {
    bool beam = true;      // ZARN2_HD_BEAM unless it begins with "0"
    bool beam_log = false;  // ZARN2_BEAM_LOG
    bool sat_log = false;   // ZARN2_SAT_LOG "from,to"
    // With the defaults the range 0 to -1 is empty, so "[sat]" lines appear only when both numbers
    // were read; if only "from" parses, nothing is logged.
    long long sat_from = 0, sat_to = -1;
};
bool switches_read = false;
Switches switches;

// Reads the environment once; hd_beams_reset clears switches_read so the next call reads it again.
const Switches& settings() {
    if (!switches_read) {
        switches_read = true;
        switches = Switches{};
        const char* beam = std::getenv("ZARN2_HD_BEAM");
        switches.beam = !(beam && beam[0] == '0');
        switches.beam_log = std::getenv("ZARN2_BEAM_LOG") != nullptr;
        if (const char* sat = std::getenv("ZARN2_SAT_LOG")) {
            switches.sat_log = true;
            std::sscanf(sat, "%lld,%lld", &switches.sat_from, &switches.sat_to);
        }
    }
    return switches;
}

// Takes a first tile and a count; each tile number is wrapped to 11 bits, as in the sprite table.
void mark_tiles(int first, int count) {
    for (int i = 0; i < count; ++i) hd_sprite_art_tiles[(first + i) & 0x7FF] = 1;
}

using Sprite = HdVdpSprite;

// A red strip or square of the beam.
void beam_job(const Sprite& s) {
    // A strip is at least 3 tiles long and at most 2 thick, either way round (4x1 or 2x3); a
    // square is 2x2 or 3x3.
    const bool strip = (s.width >= 3 && s.height <= 2) || (s.height >= 3 && s.width <= 2);
    const bool square = s.width == s.height && (s.width == 2 || s.width == 3);
    const int end = s.first_tile + s.width * s.height;
    if (end > kFirstHudTile || (!strip && !square)) return;

    // Counts sprite-layer pixels inside the sprite's box, widened by 3 lines above and below, on
    // valid lines only; o moves the active area to where it is centred in the stored line.
    int on = 0, red = 0;
    if (!hd_lines.empty()) {
        for (int y = std::max(s.y - 3, 0); y < std::min(s.y + 8 * s.height + 3, kHdLines); ++y) {
            const HdLine& L = hd_lines[y];
            if (!L.valid) continue;
            const int o = (L.width - L.active_width) / 2;
            for (int i = std::max(o + s.x, 0); i < std::min(o + s.x + 8 * s.width, L.width); ++i) {
                const HdTag t = L.tag[i];
                if (hd_tag::layer(t) != hd_tag::kSprite) continue;
                const int tile = hd_tag::tile(t);
                // The player's own tiles count only when they lie within 8 tiles of this sprite's
                // range.
                if (hd_player.in_range(tile) && (tile < s.first_tile - 8 || tile > end + 7)) continue;
                ++on;
                red += hd_beam_red(L.colour[i]);
            }
        }
    }
    if (settings().beam_log)
        std::fprintf(stderr, "[beamc] f%llu x=%d y=%d %dx%d red=%d on=%d\n",
                     static_cast<unsigned long long>(machine_frame()), s.x, s.y, s.width, s.height, red, on);
    // Needs at least 17 sprite pixels, with red at least 60% of them: with on = 20, red = 12
    // passes (120 is not below 120) and red = 11 fails.
    if (on < 17 || 10 * red < 6 * on) return;

    // A square is only recorded here: its tiles stay with the line composer unless diagonal_beam
    // later finds a slanted line through the pieces.
    if (square) {
        pieces.push_back({float(s.x + 4 * s.width), float(s.y + 4 * s.height), s.width, s.first_tile, s.x, s.y});
        return;
    }
    mark_tiles(s.first_tile, s.width * s.height);
    // 8 pixels for each tile of the strip's thin side: a 1x4 strip gives 8, a 2x5 strip gives 16.
    const float thickness = float(8 * (s.height < s.width ? s.height : s.width));
    // A vertical strip joins the first vertical segment whose x lies within 10 pixels and whose
    // extent lies within 40 pixels of the strip; the merged segment covers both spans, its x is
    // the mean of the two, and its width is the larger one.
    if (s.height >= 3) {
        const float cx = float(s.x + 4 * s.width), top = float(s.y), bottom = float(s.y + 8 * s.height);
        for (BeamSegment& b : hd_beams) {
            if (std::fabs(b.x0 - b.x1) < 0.5f && std::fabs(b.y0 - b.y1) >= 0.5f && std::fabs(b.x0 - cx) < 10.0f &&
                top <= std::max(b.y0, b.y1) + 40.0f && bottom >= std::min(b.y0, b.y1) - 40.0f) {
                const float low = std::min(top, std::min(b.y0, b.y1)), high = std::max(bottom, std::max(b.y0, b.y1));
                b.x0 = b.x1 = (b.x0 + cx) * 0.5f;
                b.y0 = low;
                b.y1 = high;
                b.width = std::max(b.width, thickness);
                return;
            }
        }
        hd_beams.push_back({cx, top, cx, bottom, thickness, 0.0f, 0.0f, 0.0f});
    } else {
        const float cy = float(s.y + 4 * s.height), left = float(s.x), right = float(s.x + 8 * s.width);
        // A horizontal strip joins the first horizontal segment whose y lies within 8 pixels; only
        // y is compared, and the merged segment spans both x ranges.
        for (BeamSegment& b : hd_beams) {
            if (std::fabs(b.y0 - b.y1) < 0.5f && std::fabs(b.y0 - cy) < 8.0f) {
                const float low = std::min(left, std::min(b.x0, b.x1)), high = std::max(right, std::max(b.x0, b.x1));
                b.x0 = low;
                b.x1 = high;
                b.width = std::max(b.width, thickness);
                return;
            }
        }
        hd_beams.push_back({left, cy, right, cy, thickness, 0.0f, 0.0f, 0.0f});
    }
}

// The mean luma of a picture, weighted by alpha; 1 for a picture without
// any opaque pixel.
double mean_luminance(const HdSpriteArt& art) {
    // Uses the weights 0.3, 0.59 and 0.11; a picture holding one opaque white pixel among
    // transparent ones gives 255.
    double sum = 0.0, weight = 0.0;
    for (uint32_t p : art.pixels) {
        const double a = double(p >> 24) / 255.0;
        sum += (0.3 * double((p >> 16) & 0xFF) + 0.59 * double((p >> 8) & 0xFF) + 0.11 * double(p & 0xFF)) * a;
        weight += a;
    }
    return weight == 0.0 ? 1.0 : sum / weight;
}

// Whole-sprite art for a sprite recognised by its key.
void art_job(const Sprite& s) {
    const int count = s.width * s.height;
    const int end = s.first_tile + count;
    // A sprite is HUD when its tiles pass 1900 or when it sits in the lower-left corner (x below
    // 88, y below 136 from the top... more than 136).
    const bool hud = end > kFirstHudTile || (s.x < 88 && s.y > 136);
    // Region sprites are the HUD sprites past tile 1900 that sit low (y at least 150) near the
    // left or right edge; they are keyed by hd_region_hash instead, when that returns non-zero.
    const bool region = hud && end > kFirstHudTile && s.y >= 150 && (s.x < 110 || s.x >= 190);

    uint64_t k = uint64_t(s.width * 16 + s.height) ^ (uint64_t(s.palette) << 8) ^ kFnvBasis;
    bool mine = false;
    for (int i = 0; i < count; ++i) {
        const int tile = (s.first_tile + i) & 0x7FF;
        // Tiles of the player or of another whole picture: drawn elsewhere.
        if (tile < kFirstHudTile && (hd_player.in_range(tile) || hd_sprite_art_tiles[tile])) {
            mine = true;
            break;
        }
        k = (k ^ hd_tile_key(tile)) * kFnvPrime;
    }
    const Switches& sw = settings();
    const long long frame = static_cast<long long>(machine_frame());
    if (sw.sat_log && sw.sat_from <= frame && frame <= sw.sat_to)
        std::fprintf(stderr, "[sat] f%lld key=%016" PRIx64 " x=%d y=%d w=%d h=%d tile=%d pal=%d mine=%d\n", frame, k,
                     s.x, s.y, 8 * s.width, 8 * s.height, s.first_tile, s.palette, mine ? 1 : 0);

    float drawn = 0.0f;
    if (region) {
        const uint64_t hash = hd_region_hash(s.x, s.y, s.width, s.height, s.first_tile, &drawn);
        if (hash != 0) k = hash;
    }
    if (mine) return;
    HdSpriteArt* art = hd_hw_art(k);
    if (!art) return;
    // The mean luminance is worked out once, while the field is negative; the factor is the
    // luminance the game drew divided by it, capped at 1.25. Example: drawn 100 and mean 200 give
    // 0.5.
    if (region) {
        // A HUD corner sprite is drawn as bright as the game draws it now.
        if (art->mean_luminance < 0.0f) art->mean_luminance = float(mean_luminance(*art));
        const float factor = std::min(drawn / std::max(art->mean_luminance, 1.0f), 1.25f);
        art->brightness = factor > 0.0f ? factor : 0.0f;
    }
    mark_tiles(s.first_tile, count);
    HwSpritePlacement placement;
    // When flipped, the placement names the sprite's far edge: an hflipped sprite 2 tiles wide at
    // x = 40 is placed at 56.
    placement.x = s.hflip ? s.x + 8 * s.width : s.x;
    placement.y = s.vflip ? s.y + 8 * s.height : s.y;
    placement.flags = (s.hflip ? 0x10u : 0u) | (s.vflip ? 0x08u : 0u) | (hud ? 0x100u : 0u);
    placement.art = art;
    hd_hw_sprite_art.push_back(placement);
}

// A diagonal beam drawn from red square pieces: the red pixels of the
// pieces' tiles lie along one slanted line.
void diagonal_beam() {
    // Collects the red sprite pixels that lie on the pieces' tiles, over all recorded lines, as
    // pixel centres in active-area coordinates.
    std::memset(piece_tiles, 0, sizeof piece_tiles);
    for (const HdBeamPiece& p : pieces)
        for (int i = 0; i < p.size * p.size; ++i) piece_tiles[(p.first_tile + i) & 0x7FF] = 1;

    std::vector<float> xs, ys;
    for (int y = 0; y < kHdLines; ++y) {
        if (!hd_line_recorded(y)) continue;
        const HdLine& L = hd_lines[y];
        const int o = (L.width - L.active_width) / 2;
        for (int i = 0; i < std::min(L.width, kHdLineWidth); ++i) {
            const HdTag t = L.tag[i];
            const int tile = hd_tag::tile(t);
            if (hd_tag::layer(t) != hd_tag::kSprite || tile >= kFirstHudTile || !piece_tiles[tile] ||
                hd_player.in_range(tile) || !hd_beam_red(L.colour[i]))
                continue;
            xs.push_back(float(i - o) + 0.5f);
            ys.push_back(float(y) + 0.5f);
        }
    }
    const int n = int(xs.size());
    // At least 40 such pixels are needed before a line is fitted.
    if (n < 40) return;
    double mx = 0.0, my = 0.0;
    for (int i = 0; i < n; ++i) {
        mx += xs[i];
        my += ys[i];
    }
    mx /= n;
    my /= n;
    double sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (int i = 0; i < n; ++i) {
        const double dx = xs[i] - mx, dy = ys[i] - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    // Fits the principal axis of the points' spread: theta is twice the axis angle, l1 and l2 are
    // the larger and smaller spreads, and (ux, uy) points along the axis; e and d, the lowest and
    // highest projections on it, become the ends.
    const double theta = std::atan2(2.0 * sxy, sxx - syy);
    const double trace = sxx + syy;
    const double l1 = std::sqrt(std::max(trace * trace * 0.25 - (sxx * syy - sxy * sxy), 0.0)) + 0.5 * trace;
    const double l2 = trace - l1;
    const double ux = std::cos(theta / 2.0), uy = std::sin(theta / 2.0);
    double e = 0.0, d = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = (xs[i] - mx) * ux + (ys[i] - my) * uy;
        if (i == 0 || t < e) e = t;
        if (i == 0 || t > d) d = t;
    }
    if (settings().beam_log)
        std::fprintf(stderr, "[beamd] f%llu px=%d L=%.0f u=%.2f,%.2f elong=%.1f\n",
                     static_cast<unsigned long long>(machine_frame()), n, d - e, ux, uy, l1 / std::max(l2, 0.001));
    // Kept only when at least 24 pixels long, with l1 more than 8 times l2, and truly slanted:
    // |ux| and |uy| both at least 0.3, which rules out axes within about 17.5 degrees of
    // horizontal or vertical.
    if (d - e < 24.0 || l1 <= 8.0 * std::max(l2, 0.001) || std::fabs(ux) < 0.3 || std::fabs(uy) < 0.3) return;

    // The pieces' tiles go to the beam, and any whole-sprite placement at a piece's corner is
    // dropped; the corner may be either edge, because a flipped placement names the far edge.
    for (const HdBeamPiece& p : pieces) {
        mark_tiles(p.first_tile, p.size * p.size);
        const int right = p.x + 8 * p.size, bottom = p.y + 8 * p.size;
        std::erase_if(hd_hw_sprite_art, [&](const HwSpritePlacement& a) {
            return (a.x == p.x || a.x == right) && (a.y == p.y || a.y == bottom);
        });
    }
    // Any strip segments made earlier in the scan are replaced by the one 8-pixel-wide diagonal
    // segment.
    hd_beams.clear();
    hd_beams.push_back({float(mx + e * ux), float(my + e * uy), float(mx + d * ux), float(my + d * uy), 8.0f, 0.0f,
                        0.0f, 0.0f});
}

}  // namespace

// The key art_job gives a sprite that is neither a region sprite nor stopped short; width and
// height are in tiles.
uint64_t hd_hw_sprite_key(int width, int height, int palette_line, int first_tile) {
    uint64_t k = uint64_t(width * 16 + height) ^ (uint64_t(palette_line) << 8) ^ kFnvBasis;
    for (int i = 0; i < width * height; ++i) k = (k ^ hd_tile_key((first_tile + i) & 0x7FF)) * kFnvPrime;
    return k;
}

const std::vector<HdBeamPiece>& hd_beam_pieces() { return pieces; }

// One 8-byte table entry. Example: a size byte of 0x0E gives width ((0x0E >> 2) & 3) + 1 = 4 and
// height (0x0E & 3) + 1 = 3; y and x have 128 taken off them.
HdVdpSprite hd_read_sprite_entry(const uint8_t* vram, uint32_t at) {
    const int size = zn::vram16(vram, at + 2) >> 8;
    HdVdpSprite s;
    s.y = (zn::vram16(vram, at) & 0x3FF) - 128;
    s.width = ((size >> 2) & 3) + 1;
    s.height = (size & 3) + 1;
    s.link = zn::vram16(vram, at + 2) & 0x7F;
    const int word = zn::vram16(vram, at + 4);
    s.first_tile = word & 0x7FF;
    s.palette = (word >> 13) & 3;
    s.hflip = word & 0x800;
    s.vflip = word & 0x1000;
    s.x = (zn::vram16(vram, at + 6) & 0x1FF) - 128;
    return s;
}

// Register 5 times 512; in H40 mode (register 12 bits 0x81) the lowest of those bits is dropped,
// so regs[5] = 0x7F gives 0xFE00 in H32 and 0xFC00 in H40.
uint32_t hd_sprite_table_base() {
    const uint8_t* regs = machine.vdp.regs;
    return ((regs[12] & 0x81) ? 0xFC00u : 0xFE00u) & (uint32_t(regs[5]) << 9);
}

// The outputs are cleared first, so a scan that stops early leaves no art or beams from the frame
// before.
void hd_sprite_table_scan() {
    hd_hw_sprite_art.clear();
    hd_beams.clear();
    pieces.clear();
    if (hw_folder_state < 0) {
        std::error_code error;
        hw_folder_state = std::filesystem::is_directory(hd_folder() + "/_hw", error);
    }
    if (!hw_folder_state || !hd_vram || opt_hd_textures <= 0) return;

    const uint32_t base = hd_sprite_table_base();
    const bool beam_character = hd_player.noted && hd_player.def == kBeamCharacterTable;
    // Beams are looked for only while the noted player is the beam character and the firing byte
    // in work RAM is non-zero.
    const bool beams = settings().beam && beam_character && zn::peek8(kBeamFiringOffset) != 0;

    int index = 0;
    for (int n = 0; n < kMaxSprites; ++n) {
        const Sprite s = hd_read_sprite_entry(hd_vram, base + 8u * uint32_t(index));
        // x = -128 (raw 0) masks sprites on the console; nothing to draw.
        if (s.x != -128) {
            if (beams) beam_job(s);
            art_job(s);
        }
        // Link 0 ends the chain, after entry 0's own sprite has been handled.
        if (s.link == 0) break;
        index = s.link;
    }
    // A diagonal beam needs at least three squares.
    if (pieces.size() >= 3 && !hd_lines.empty()) diagonal_beam();
}

void hd_sprite_table_pass() {
    hd_sprite_table_scan();
    if (!hd_beams.empty()) HdBeam_Mark();
}

// The "_hw" test and the switches are done again on the next scan.
void hd_beams_reset() {
    hw_folder_state = -1;
    pieces.clear();
    switches_read = false;
}
