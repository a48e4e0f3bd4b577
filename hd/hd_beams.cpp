// Beams: the rough segments the sprite-table pass finds from the sprites'
// boxes are fitted to the red pixels actually drawn, pointed away from the
// character that fires them, started at the front of the character's own
// sprite and given the bright hit spot at their start.  Each composed line
// then shows them as a red glow with a near-white core that shimmers with
// the frame count, and a pulsing spot; the light pass uses the same glow.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "hd/hd_beams.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/run_loop.h"

namespace {

// Sprite tiles numbered 1900 or higher are never counted as beam pixels.
constexpr int kFirstHudTile = 1900;
// Starting value for the front search. It is only used when has_front is set, and it is what the
// beam log prints when no front was found.
constexpr float kNoFront = -1.0e9f;

// Returns one 8-bit channel of a 0xRRGGBB colour: shift 16 gives red, 8 gives green, 0 gives blue.
int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

// A beam's frame: start, unit direction and normal.
struct Frame {
    // along is the distance in the beam's direction and across is the signed distance along the
    // normal (-dy, dx). Example: with direction (1, 0), the point (sx + 3, sy + 2) gives along 3
    // and across 2.
    float sx, sy, dx, dy;
    float along(float x, float y) const { return (x - sx) * dx + (y - sy) * dy; }
    float across(float x, float y) const { return (x - sx) * -dy + (y - sy) * dx; }
};

// Calls f(column, line, tag, colour) for the recorded pixels of lines
// first..last (clamped) whose active-area column lies in left..right.
template <class F>
void for_pixels(int first, int last, int left, int right, F&& f) {
    // With no line records there is nothing to visit. The clamp keeps y inside kHdLines.
    if (hd_lines.empty()) return;
    for (int y = std::max(first, 0); y <= std::min(last, kHdLines - 1); ++y) {
        if (!hd_line_recorded(y)) continue;
        const HdLine& L = hd_lines[y];
        // The active area sits centred in the stored line, so stored index i is active column i -
        // c. Example: width 320 and active width 256 give c = 32. The callback receives pixel
        // centres (+0.5).
        const int c = (L.width - L.active_width) / 2;
        const int width = std::min(L.width, kHdLineWidth);
        for (int i = std::max(left + c, 0); i <= std::min(right + c, width - 1); ++i)
            f(float(i - c) + 0.5f, float(y) + 0.5f, L.tag[i], L.colour[i]);
    }
}

// Fits one beam; false when it is to be dropped.
bool refine(BeamSegment& b) {
    // Orientation comes first, so that the fit below measures from the end nearest the character.
    const HdPlayerState& player = hd_player;
    if (player.noted) {
        // For a level beam (ends less than half a pixel apart in y), x1 is put on the side away
        // from the player. If the midpoint lies right of player.x, x1 must be the larger end;
        // otherwise the ends are swapped.
        if (std::fabs(b.y0 - b.y1) < 0.5f) {
            if ((b.x1 >= b.x0) != ((b.x0 + b.x1) * 0.5f >= float(player.x))) std::swap(b.x0, b.x1);
        } else {
            // For any other beam, the end nearer the player becomes (x0, y0).
            const float px = float(player.x), py = float(player.y);
            if (std::hypot(b.x0 - px, b.y0 - py) > std::hypot(b.x1 - px, b.y1 - py)) {
                std::swap(b.x0, b.x1);
                std::swap(b.y0, b.y1);
            }
        }
    }
    const float len = std::hypot(b.x1 - b.x0, b.y1 - b.y0);
    Frame f{b.x0, b.y0, 1.0f, 0.0f};
    // A segment shorter than half a pixel has no usable direction, so it keeps (1, 0).
    if (len > 0.5f) {
        f.dx = (b.x1 - b.x0) / len;
        f.dy = (b.y1 - b.y0) / len;
    }

    // The search rectangle: 16 behind the start to len + 24 ahead, 16 to
    // either side.
    float min_x = std::numeric_limits<float>::max(), max_x = -min_x, min_y = min_x, max_y = -min_x;
    // Takes the four corners of the beam-frame rectangle and builds its screen bounding box.
    // Example: a level beam of length 40 from (100, 50) gives x 84..164 and y 34..66.
    for (float a : {-16.0f, len + 24.0f}) {
        for (float n : {-16.0f, 16.0f}) {
            const float x = f.sx + a * f.dx - n * f.dy, y = f.sy + a * f.dy + n * f.dx;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
        }
    }
    int count = 0;
    // These track the extent of the accepted pixels along and across the axis, and their summed
    // offset from it.
    float most_along = 0.0f, least_along = 0.0f, sum_across = 0.0f, least_across = 0.0f, most_across = 0.0f;
    for_pixels(int(std::floor(min_y)), int(std::ceil(max_y)), int(std::floor(min_x)), int(std::ceil(max_x)),
               [&](float x, float y, HdTag t, uint32_t colour) {
                   const int tile = hd_tag::tile(t);
                   // Only sprite pixels count here, and never HUD tiles or the player's own tiles.
                   if (hd_tag::layer(t) != hd_tag::kSprite || tile >= kFirstHudTile || player.in_range(tile)) return;
                   const float a = f.along(x, y), n = f.across(x, y);
                   if (a < -16.0f || a > len + 24.0f || std::fabs(n) > 16.0f || !hd_beam_red(colour)) return;
                   // Each contributing tile is marked even if the beam is later dropped.
                   // hd_compose_line draws the background under sprite pixels of marked tiles.
                   hd_sprite_art_tiles[tile] = 1;
                   // The first accepted pixel sets the extremes, so the starting zeros cannot
                   // widen the range.
                   if (count == 0) {
                       most_along = least_along = a;
                       least_across = most_across = n;
                   }
                   ++count;
                   most_along = std::max(most_along, a);
                   least_along = std::min(least_along, a);
                   least_across = std::min(least_across, n);
                   most_across = std::max(most_across, n);
                   sum_across += n;
               });
    // Fewer than 8 red pixels drops the beam.
    if (count < 8) return false;

    // The mean across offset moves the axis onto the drawn pixels. The ends extend half a pixel
    // past the outermost pixel centres. Example: pixels along 3..40 give a start at 2.5 and an end
    // at 40.5.
    const float mean = sum_across / float(count);
    const float nx = -f.dy, ny = f.dx;
    const float start_x = f.sx + (least_along - 0.5f) * f.dx + mean * nx;
    const float start_y = f.sy + (least_along - 0.5f) * f.dy + mean * ny;
    b.x1 = f.sx + (most_along + 0.5f) * f.dx + mean * nx;
    b.y1 = f.sy + (most_along + 0.5f) * f.dy + mean * ny;
    b.x0 = start_x;
    b.y0 = start_y;
    // Width is 0.6 times the across extent, clamped to 4..7. Example: pixels from -2 to 2 give 5 *
    // 0.6 = 3, which becomes 4.
    b.width = std::clamp((most_across - least_across + 1.0f) * 0.6f, 4.0f, 7.0f);
    // A spot radius of 0 means no spot, and hd_beam_line then skips the spot drawing.
    b.spot_x = b.spot_y = b.spot_radius = 0.0f;
    // Without a noted player there is no front or spot to look for.
    if (!player.noted) return true;

    // The character's front: the farthest of its own pixels near the axis.
    f.sx = b.x0;
    f.sy = b.y0;
    float front = kNoFront;
    bool has_front = false;
    const int ty = int(b.y0), tx = int(b.x0);
    // Searches player sprite pixels within 6 of the axis, in a 96 x 128 window around the start.
    // The largest along value under 48 becomes the front.
    for_pixels(ty - 48, ty + 48, tx - 64, tx + 64, [&](float x, float y, HdTag t, uint32_t) {
        if (hd_tag::layer(t) != hd_tag::kSprite || !player.in_range(hd_tag::tile(t))) return;
        if (std::fabs(f.across(x, y)) > 6.0f) return;
        const float a = f.along(x, y);
        if (a < 48.0f && (!has_front || a > front)) {
            front = a;
            has_front = true;
        }
    });
    // The start moves to 2 pixels short of the front, but only if at least 8 pixels of beam
    // remain. Example: front 10 on a beam 50 long moves the start 8 along.
    if (has_front && front > 2.0f && front - 2.0f < std::hypot(b.x1 - b.x0, b.y1 - b.y0) - 8.0f) {
        b.x0 += (front - 2.0f) * f.dx;
        b.y0 += (front - 2.0f) * f.dy;
    }
    // The environment is read on every call.
    if (std::getenv("ZARN2_BEAM_LOG"))
        std::fprintf(stderr, "[beamA] f%llu A=%.0f,%.0f front=%.0f pd.x=%d\n",
                     static_cast<unsigned long long>(machine_frame()), b.x0, b.y0, front, player.x);

    // The hit spot: bright red or near-white pixels of the character at the
    // beam's start.
    f.sx = b.x0;
    f.sy = b.y0;
    int hits = 0;
    float hit_x = 0.0f, hit_y = 0.0f;
    const int hy = int(b.y0), hx = int(b.x0);
    // The spot samples the player's pixels from 14 behind to 4 ahead of the new start, within 9 of
    // the axis.
    for_pixels(hy - 16, hy + 16, hx - 16, hx + 16, [&](float x, float y, HdTag t, uint32_t colour) {
        if (hd_tag::layer(t) != hd_tag::kSprite || !player.in_range(hd_tag::tile(t))) return;
        const float a = f.along(x, y);
        if (a < -14.0f || a > 4.0f || std::fabs(f.across(x, y)) > 9.0f) return;
        const int r = channel(colour, 16), g = channel(colour, 8), bl = channel(colour, 0);
        if (!((r >= 180 && r > g + 60) || (r >= 200 && g >= 180 && bl >= 160))) return;
        ++hits;
        hit_x += x;
        hit_y += y;
    });
    // The radius is that of a disc with the hit area, times 1.35, clamped to 4..9. Example: 30
    // hits give sqrt(9.55) * 1.35 ≈ 4.2.
    if (hits >= 6) {
        b.spot_x = hit_x / float(hits);
        b.spot_y = hit_y / float(hits);
        b.spot_radius = std::clamp(std::sqrt(float(hits) / 3.14159f) * 1.35f, 4.0f, 9.0f);
    }
    return true;
}

}  // namespace

bool hd_line_recorded(int y) { return hd_lines[y].valid || hd_lines[y].width != 0; }

void HdBeam_Mark() {
    std::vector<BeamSegment> refined;
    refined.reserve(hd_beams.size());
    // Each beam is refined as a copy. Kept beams stay in their original order, and the swap
    // replaces the list.
    for (BeamSegment b : hd_beams)
        if (refine(b)) refined.push_back(b);
    hd_beams.swap(refined);
}

// Returns the outer glow strength and writes the white-core strength to *core. h is the clamped
// projection onto the segment, so l is the distance to the nearest point. e makes the half-width f
// shimmer by up to 8% along the axis. g is a pulsing blob at the start. Example: width 5 and e = 0
// give f = 2.5, and at l = 1 the core is exp(-1) ≈ 0.37 while the glow is exp(-0.18) ≈ 0.84.
float HdBeam_Glow(const BeamSegment& beam, float x, float y, float* core) {
    const float frame = float(machine_frame());
    const float dx = beam.x1 - beam.x0, dy = beam.y1 - beam.y0;
    const float c = dx * dx + dy * dy, L = std::sqrt(c), w = beam.width;
    const float e = std::sin(frame * 1.7f + 0.21f * (L > 0.5f ? (std::fabs(dx) * x + std::fabs(dy) * y) / L : x));
    const float h = c > 0.01f ? std::clamp(((y - beam.y0) * dy + (x - beam.x0) * dx) / c, 0.0f, 1.0f) : 0.0f;
    const float l = std::hypot(x - (beam.x0 + h * dx), y - (beam.y0 + h * dy));
    const float f = 0.5f * w * (1.0f + 0.08f * e);
    float k = std::exp(-l * l / (0.16f * f * f));
    const float g = (1.35f + 0.12f * std::sin(frame * 2.3f)) * w;
    const float r = std::hypot(x - beam.x0, y - beam.y0);
    k = std::max(k, std::exp(-r * r / (0.1f * g * g)));
    *core = k;
    return std::max(std::exp(-r * r / (0.8f * g * g)), std::exp(-l * l / (0.9f * f * f)));
}

bool hd_beam_span(const BeamSegment& beam, int line, float margin, float widen, float* x0, float* x1) {
    const float a = float(line), b = margin;
    if (std::min(beam.y0, beam.y1) - b > a + 1.0f || a > std::max(beam.y0, beam.y1) + b) return false;
    float lo = beam.x0, hi = beam.x1;
    // A level beam covers its whole x range on any line it touches.
    if (std::fabs(beam.y1 - beam.y0) >= 0.5f) {
        float t0 = (a - b - beam.y0) / (beam.y1 - beam.y0);
        float t1 = (a + 1.0f + b - beam.y0) / (beam.y1 - beam.y0);
        if (t0 > t1) std::swap(t0, t1);
        t0 = std::clamp(t0, 0.0f, 1.0f);
        t1 = std::clamp(t1, 0.0f, 1.0f);
        if (t0 > t1) t1 = t0;
        lo = beam.x0 + (beam.x1 - beam.x0) * t0;
        hi = beam.x0 + (beam.x1 - beam.x0) * t1;
    }
    *x0 = std::min(lo, hi) - widen;
    *x1 = std::max(lo, hi) + widen;
    return true;
}

void hd_beam_line(int y, int width, uint32_t* out, int stride, int scale) {
    const HdLineContext& ctx = hd_line_context();
    // The active-area offset comes from the line context that hd_compose_line sets; with no
    // registers it is 0.
    const int o = ctx.regs ? (width - ctx.regs->active_width) / 2 : 0;
    const float frame = float(machine_frame());
    for (const BeamSegment& beam : hd_beams) {
        const bool spot = beam.spot_radius > 0.0f;
        // The margin grows with the spot's distance from the start and its drawn extent of 2.4
        // radii, so the whole spot is visited.
        const float reach = spot ? std::hypot(beam.spot_x - beam.x0, beam.spot_y - beam.y0) + 2.4f * beam.spot_radius
                                 : 0.0f;
        const float g = 2.8f * beam.width + reach;
        float lo, hi;
        if (!hd_beam_span(beam, y, g, g, &lo, &hi)) continue;
        // These are output columns at scale. Example: scale 2, o 32, lo 10 and hi 20 give columns
        // 84..105.
        const int first = o + int(lo) < 1 ? 0 : scale * (o + int(lo));
        const int last = scale * (std::min(o + int(hi), width - 1) + 1) - 1;
        for (int i = 0; i < scale; ++i) {
            const float py = float(y) + (float(i) + 0.5f) / float(scale);
            uint32_t* row = out + size_t(i) * stride;
            for (int j = first; j <= last; ++j) {
                // Sample centres are mapped back to active-area coordinates, the same space the
                // beams use.
                const float px = (float(j) + 0.5f) / float(scale) - float(o);
                float C;
                const float A = HdBeam_Glow(beam, px, py, &C);
                const float to_spot = spot ? std::hypot(px - beam.spot_x, py - beam.spot_y) : 0.0f;
                // Near-transparent glow is skipped, except inside the spot's disc.
                if (A < 0.01f && !(spot && to_spot <= 2.4f * beam.spot_radius)) continue;
                const uint32_t p = row[j];
                // Red light is added by A, then blended toward (255, 235, 200) by the core C.
                float R = (float(channel(p, 16)) + 170.0f * A) * (1.0f - C) + 255.0f * C;
                float G = (float(channel(p, 8)) + 18.0f * A) * (1.0f - C) + 235.0f * C;
                float B = (float(channel(p, 0)) + 14.0f * A) * (1.0f - C) + 200.0f * C;
                if (spot) {
                    const float q = to_spot / beam.spot_radius;
                    if (q < 2.4f) {
                        const float H =
                            std::min(1.35f * std::exp(-0.55f * q * q / (1.0f + 0.06f * std::sin(frame * 2.3f))), 1.0f);
                        const float I = std::exp(-2.2f * q * q);
                        R = std::min(R, 255.0f) * (1.0f - H) + 255.0f * H;
                        G = (70.0f + 175.0f * I) * H + std::min(G, 255.0f) * (1.0f - H);
                        B = (50.0f + 170.0f * I) * H + std::min(B, 255.0f) * (1.0f - H);
                    }
                }
                // Channels are clamped to 255 and the pixel is written opaque.
                row[j] = 0xFF000000u | uint32_t(std::min(R, 255.0f)) << 16 | uint32_t(std::min(G, 255.0f)) << 8 |
                         uint32_t(std::min(B, 255.0f));
            }
        }
    }
}
