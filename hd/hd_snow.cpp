// Snow on stage Siberia B1 (when its plane B has position art): 3,300
// particles in three depth layers, seeded once per run from a fixed seed,
// fall and sway every frame and follow the camera through the plane scroll
// values; each composed line then gets the flakes that touch it as soft
// discs (back flakes stay off the game's sprites), a drifting haze, and
// everything mixed towards snow white.
#include "hd/hd_snow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hd/hd_position.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_render.h"

// hd_snow_step fills this each frame and hd_snow_line reads it for every composed line.
HdSnowFrame hd_snow;

namespace {

// For each layer: particle count, size range in source pixels, parallax against the camera, fall
// in source pixels a frame, alpha factor, and whether its flakes lie in front of sprites.
struct SnowLayer {
    int32_t count;
    float min_size, max_size, parallax, fall_speed, alpha;
    int32_t front;
};
// 3,300 particles in all. The 200 large front flakes move 1.7 times the camera, faster than the
// picture itself.
constexpr SnowLayer kLayers[3] = {
    {2200, 0.35f, 0.6f, 0.7f, 1.0f, 0.8f, 0},
    {900, 0.8f, 1.4f, 1.0f, 1.6f, 0.9f, 0},
    {200, 2.0f, 3.8f, 1.7f, 2.6f, 0.5f, 1},
};
constexpr uint32_t kSeed = 0x9E3779B9u;
// Sprite tiles from this number on are taken as the HUD and are never snowed over.
constexpr int kFirstHudTile = 1900;
// The colour every painted pixel is mixed towards.
constexpr int kWhite[3] = {238, 245, 255};
// Lines at the top where the margin around sprites is left alone.
constexpr int kTopLines = 40;

std::vector<SnowParticle> particles[3];

// A value starting with '0' turns snow off; any other value, or none, leaves it on.
int snow_setting = -1;  // ZARN2_HD_SNOW: -1 not yet read
// The plane art key the camera values belong to. A different key restarts the camera and the time.
std::string saved_key;
// Scroll values and the machine frame of the last step, used to turn scrolling into camera
// movement.
int last_hs = -1, last_vs = -1;
int64_t last_frame = -1;

bool snow_on() {
    if (snow_setting < 0) {
        const char* v = std::getenv("ZARN2_HD_SNOW");
        snow_setting = !(v && v[0] == '0');
    }
    return snow_setting == 1;
}

// The composing thread's buffers.
struct LineBuffers {
    std::vector<uint8_t> back, front, near;
};
// thread_local gives each composing thread its own scratch buffers.
thread_local LineBuffers buffers;

void add_saturating(uint8_t& v, int amount) { v = uint8_t(std::min(int(v) + amount, 255)); }

}  // namespace

const std::vector<SnowParticle>& hd_snow_particles(int layer) { return particles[layer]; }

void hd_snow_seed() {
    // The same fixed seed gives every run the same particles. Each value is the low 24 bits of the
    // state, scaled into [0, 1).
    uint32_t s = kSeed;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s & 0xFFFFFF) * (1.0f / 16777216.0f);
    };
    for (int l = 0; l < 3; ++l) {
        const SnowLayer& layer = kLayers[l];
        particles[l].clear();
        for (int i = 0; i < layer.count; ++i) {
            SnowParticle p;
            p.x0 = next();
            p.y0 = next();
            // Layer 0 sizes fall in 0.35..0.6 source pixels, layer 2 sizes in 2.0..3.8.
            p.size = next() * (layer.max_size - layer.min_size) + layer.min_size;
            p.alpha = (next() * 0.4f + 0.6f) * layer.alpha;
            // The back layers sway 0.21..0.84 source pixels and the front layer 0.48..1.92.
            p.sway = (next() * 0.9f + 0.3f) * (l == 2 ? 1.6f : 0.7f);
            p.sway_speed = next() * 0.05f + 0.02f;
            p.phase = next() * 6.2831855f;
            particles[l].push_back(p);
        }
    }
}

void hd_snow_step() {
    const HdPlaneArt& art = hd_plane_art(0);
    // When snow does not apply, last_frame is reset, so no camera movement is added across the gap
    // when snow comes back.
    if (!snow_on() || art.patches.empty() || art.key.rfind("SiberiaB1", 0) != 0 || art.cognara ||
        hd_cognara_screen) {
        hd_siberia_b = false;
        last_frame = -1;
        return;
    }
    hd_siberia_b = true;
    // The particles are seeded on the first snowy step.
    if (particles[0].empty()) hd_snow_seed();
    const int d = hd_scale();

    // The camera follows plane A's scroll (the 10-bit steps taken as -512..511).
    const VdpState& vdp = machine.vdp;
    const int64_t frame = int64_t(machine_frame());
    // Camera and time advance once a machine frame; further calls in the same frame only place the
    // flakes again.
    if (frame != last_frame) {
        const uint32_t at = (uint32_t(vdp.regs[13]) * 1024 + ((vdp.regs[11] & 3) ? 448 : 0)) % 65536;
        // The first word of the horizontal scroll table, read at register 13 times 1024 (plus 448
        // when register 11's low two bits are set), keeping 10 bits.
        const int hs = (vdp.vram[at] * 256 + vdp.vram[(at + 1) & 0xFFFF]) & 0x3FF;
        const int vs = vdp.vsram[0] & 0x3FF;
        // Movement is added only between consecutive frames on the same art, so a skipped frame or
        // new art adds nothing.
        if (last_frame != -1 && frame == last_frame + 1 && last_hs >= 0 && art.key == saved_key) {
            // The difference is wrapped into -512..511: from 1020 to 4 it gives ((4 - 1020 - 512)
            // & 0x3FF) - 512 = 8 steps.
            hd_snow.cam_x += double(((hs - last_hs - 512) & 0x3FF) - 512);
            hd_snow.cam_y -= double(((vs - last_vs - 512) & 0x3FF) - 512);
        }
        if (art.key != saved_key) {
            saved_key = art.key;
            hd_snow.cam_x = hd_snow.cam_y = 0.0;
            hd_snow.time = 1.0;
        } else {
            hd_snow.time += 1.0;
        }
        last_hs = hs;
        last_vs = vs;
        last_frame = frame;
    }

    // The picture size in HD pixels.
    const double W = double(d * vdp_active_width(&vdp)), H = double(d * vdp_picture_height());
    hd_snow.flakes.clear();
    hd_snow.lines.resize(kHdLines);
    for (std::vector<uint32_t>& l : hd_snow.lines) l.clear();
    for (int l = 0; l < 3; ++l) {
        const SnowLayer& layer = kLayers[l];
        for (const SnowParticle& p : particles[l]) {
            // Sway plus camera parallax in source pixels, times d, plus the start fraction of W,
            // wrapped into the width. fmod keeps the sign, so a negative result gets W added.
            double x = std::fmod((std::sin(double(p.phase) + double(p.sway_speed) * hd_snow.time) * double(p.sway) +
                                  double(layer.parallax) * hd_snow.cam_x) * d + W * double(p.x0),
                                 W);
            if (x < 0.0) x += W;
            double y = std::fmod((double(layer.fall_speed) * hd_snow.time + double(layer.parallax) * hd_snow.cam_y) * d +
                                     H * double(p.y0),
                                 H);
            if (y < 0.0) y += H;
            const double radius = double(d) * double(p.size);
            const uint32_t i = uint32_t(hd_snow.flakes.size());
            hd_snow.flakes.push_back(
                {float(x), float(y), float(radius), p.alpha, layer.front, int32_t(W), int32_t(H)});
            const int top = std::max(int(y - radius - 1.0), 0);
            const int bottom = std::min(int(y + radius + 1.0), int(H) - 1);
            // Each flake is filed under every source line its disc, widened by one pixel, touches;
            // an HD row divided by d gives its source line.
            for (int line = top / d; line <= bottom / d && line < kHdLines; ++line) hd_snow.lines[line].push_back(i);
        }
    }
}

void hd_snow_line(int y, int width, const HdTag* tags, uint32_t* out, int stride, int scale) {
    // Nothing is painted until a step has sized the line lists.
    if (y < 0 || y >= kHdLines || width < 1 || hd_snow.lines.size() != size_t(kHdLines)) return;
    width = std::min(width, kHdLineWidth);
    const int hd_width = width * scale;
    LineBuffers& b = buffers;
    // back and front hold flake coverage for the scale HD rows of this source line; near marks
    // source columns close to sprites.
    b.back.assign(size_t(hd_width) * scale, 0);
    b.front.assign(size_t(hd_width) * scale, 0);
    b.near.assign(size_t(width), 0);

    // The flakes touching the line, with their copies across the picture.
    for (uint32_t index : hd_snow.lines[y]) {
        const SnowSprite& f = hd_snow.flakes[index];
        std::vector<uint8_t>& bytes = f.front == 0 ? b.back : b.front;
        // Copies at offsets of one picture width, so a flake wrapping off the right edge also
        // shows at the left. Below a width of 2 the step is 1.
        const int step = f.wrap_width < 2 ? 1 : f.wrap_width;
        const float r = f.radius;
        const int row_first = std::max(y * scale, int(f.y - r - 1.0f));
        // Rows are limited to this source line's HD rows and to the picture.
        const int row_last = std::min(int(f.y + r + 1.0f), std::min(scale * (y + 1), f.wrap_height) - 1);
        for (int k = -1; k <= hd_width / step + 1; ++k) {
            const float cx = float(step * k) + f.x;
            const int col_first = std::max(int(cx - r - 1.0f), 0);
            const int col_last = std::min(int(cx + r + 1.0f), hd_width - 1);
            for (int j = row_first; j <= row_last; ++j) {
                const float dy = float(j) + 0.5f - f.y;
                uint8_t* row = bytes.data() + size_t(j - y * scale) * hd_width;
                for (int c = col_first; c <= col_last; ++c) {
                    const float dx = float(c) + 0.5f - cx;
                    const float D = (dy * dy + dx * dx) / (r * r);
                    // Falloff is (1 - D) squared times alpha: full at the centre, 0.5625 of it at
                    // half the radius, 0 at the rim. The sum saturates at 255.
                    if (D < 1.0f) add_saturating(row[c], int((1.0f - D) * (1.0f - D) * f.alpha * 255.0f));
                }
            }
        }
    }

    // A margin of two pixels around the game's own sprites (not the HUD's,
    // not those drawn as whole pictures, not the player's).
    auto plain_sprite = [](HdTag t) {
        const int tile = hd_tag::tile(t);
        return hd_tag::layer(t) == hd_tag::kSprite && tile < kFirstHudTile && !hd_sprite_art_tiles[tile] &&
               !hd_player.in_range(tile);
    };
    // Lines above and below are scanned, so the margin reaches one source line up and down as well
    // as two columns to each side.
    for (int line = y - 1; line <= y + 1; ++line) {
        if (line < 0 || line >= kHdLines || hd_lines.empty()) continue;
        const HdLine& L = hd_lines[line];
        if (!L.valid && L.width == 0) continue;
        for (int x = 0; x < std::min(L.width, kHdLineWidth); ++x) {
            if (!plain_sprite(L.tag[x])) continue;
            for (int m = std::max(x - 2, 0); m <= std::min(x + 2, width - 1); ++m) b.near[m] = 1;
        }
    }

    // The haze drifts at 0.35 of the camera's movement.
    const int drift = int(hd_snow.cam_x * 0.35);
    const double time = hd_snow.time;
    const bool has_coverage = !hd_line_context().coverage.empty();
    const uint8_t* coverage = has_coverage ? hd_line_context().coverage.data() : nullptr;
    for (int x = 0; x < width; ++x) {
        const HdTag t = tags[x];
        // HUD sprite pixels are left untouched.
        if (hd_tag::layer(t) == hd_tag::kSprite && hd_tag::tile(t) >= kFirstHudTile) continue;
        const bool near = b.near[x] || plain_sprite(t);
        // Near sprites, the top 40 lines get no snow at all.
        if (near && y < kTopLines) continue;
        int u = 0, v = 0;
        if (hd_snow.haze) {
            const int K = x + drift;
            // The product of sines times 0.5 lies in -0.5..0.5, so T lies in 0..1, giving u in
            // 34..74 and v in 16..30. Without haze both are 0.
            const double T = std::sin(K * 0.035 + y * 0.012 + time * 0.02) * 0.5 *
                                 std::sin(K * 0.011 - y * 0.02 - time * 0.02 * 0.7) +
                             0.5;
            u = int(T * 40.0 + 34.0);
            v = int(T * 14.0 + 16.0);
        }
        for (int i = 0; i < scale; ++i) {
            uint32_t* px = out + size_t(i) * stride + size_t(x) * scale;
            const size_t at = size_t(i) * hd_width + size_t(x) * scale;
            for (int j = 0; j < scale; ++j) {
                const int front = b.front[at + j];
                int w;
                if (near) {
                    // w is the weight kept of the original colour, 0..255. Near sprites only front
                    // flakes and the weaker haze v apply; back flakes are skipped.
                    w = (255 - front) * (255 - v) / 255;
                } else {
                    // Sprite coverage c hides back flakes and moves the haze from u towards v.
                    // With no flakes, c = 0 and u = 50, w is 205.
                    const int c = coverage ? coverage[at + j] : 0;
                    const int a = b.back[at + j] * (255 - c) / 255;
                    w = ((255 - a) * (255 - front) / 255) * (255 - u - (v - u) * c / 255) / 255;
                }
                const uint32_t p = px[j];
                const int ch[3] = {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
                uint32_t result = 0xFF000000u;
                for (int k = 0; k < 3; ++k)
                    result |= uint32_t((ch[k] * w + kWhite[k] * (255 - w)) / 255) << (16 - 8 * k);
                px[j] = result;
            }
        }
    }
}

void hd_snow_reset() {
    for (std::vector<SnowParticle>& p : particles) p.clear();
    // Also forgets the camera, the time and the flake lists, so the next snowy step starts afresh.
    hd_snow = HdSnowFrame{};
    snow_setting = -1;
    saved_key.clear();
    last_hs = last_vs = -1;
    last_frame = -1;
}
