// Composing one HD line: each source pixel of a recorded line becomes a
// scale x scale block, chosen per pixel (position art, tile art, the plane
// beneath a sprite drawn as a whole picture, or the plain colour);
// checkerboard pixels are taken out for the dither glow.  Then the
// whole-sprite pictures and the line's effects are drawn over it.
#include <algorithm>

#include "hd/hd_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/run_loop.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// Sprite tiles from here on are the HUD's, never dither.
constexpr int kFirstHudTile = 1900;

thread_local HdLineContext context;

int red(uint32_t c) { return int((c >> 16) & 0xFF); }
int green(uint32_t c) { return int((c >> 8) & 0xFF); }
int blue(uint32_t c) { return int(c & 0xFF); }
bool strongly_green(uint32_t c) { return green(c) > red(c) + 60 && green(c) > blue(c) + 60; }
bool strongly_red(uint32_t c) { return red(c) > green(c) + 70 && red(c) > blue(c) + 50; }

// A tile drawn with these 16 colours shows a strongly green or red pixel.
bool has_strong_colour(int tile, const uint32_t* colours) {
    const uint8_t* p = hd_vram + size_t(tile) * 32;
    for (int i = 0; i < 32; ++i) {
        const int hi = p[i] >> 4, lo = p[i] & 15;
        if (hi && (strongly_green(colours[hi]) || strongly_red(colours[hi]))) return true;
        if (lo && (strongly_green(colours[lo]) || strongly_red(colours[lo]))) return true;
    }
    return false;
}

void fill_block(uint32_t* out, int stride, int scale, uint32_t colour) {
    for (int i = 0; i < scale; ++i, out += stride) std::fill_n(out, scale, colour);
}

}  // namespace

HdLineContext& hd_line_context() { return context; }

void hd_compose_line(int y) {
    const HdLine& L = hd_lines[y];
    const int scale = hd_scale();
    const int stride = kHdLineWidth * scale;
    const int w = L.width;
    uint32_t* const row = hd_targets[hd_current_slot].pixels.data() + size_t(y) * scale * stride;

    HdLineContext& ctx = context;
    ctx.regs = &L;
    ctx.layer2_index = L.has_layer2 ? L.layer2_index : nullptr;
    ctx.layer2_tag = L.layer2_tag;
    HdPaletteKey keys[4];
    for (int p = 0; p < 4; ++p) keys[p] = hd_palette_key(L.cram + 16 * p);
    if (hd_siberia_b) ctx.coverage.assign(size_t(w) * scale * scale, 0);
    else ctx.coverage.clear();
    ctx.masks_kept = true;
    ctx.masks_made[0] = ctx.masks_made[1] = false;

    const bool art_on = hd_art_enabled();
    const bool layer2 = L.has_layer2;
    const bool sweep = hd_pose_sweep_bank >= 0;
    const bool player_overlay = hd_player.noted && hd_player.overlay;
    const uint64_t frame = machine_frame();
    // The patch step draws nothing on a plane without position art.
    const bool patches_b = hd_plane_has_patches(0);
    const bool patches = patches_b || hd_plane_has_patches(1);
    auto patch = [&](int x, uint32_t colour, HdTag tag, uint32_t* block, int forced) {
        return patches && hd_patch_block(y, x, w, colour, tag, block, stride, scale, forced);
    };
    auto take_dither = [&](int x, uint32_t colour) {
        hd_line_has_dither[y] = 1;
        hd_dither_colour[size_t(y) * kHdLineWidth + x] = colour;
        hd_dither_mark[size_t(y) * kHdLineWidth + x] = 1;
    };
    // The Cognara box: 256 x 164 pixels of the active area from (34, 20).
    const int box_left = (w - L.active_width) / 2 + 34;
    const bool box_line = unsigned(y - 20) < 164u;

    uint32_t run = ~0u, strong_run = ~0u;
    const uint32_t* run_art = nullptr;
    bool strong = false;
    for (int x = 0; x < w; ++x) {
        const HdTag t = L.tag[x];
        const int layer = hd_tag::layer(t);
        const int tile = hd_tag::tile(t);
        const uint32_t c = L.colour[x] | kOpaqueBlack;
        uint32_t* const block = row + size_t(x) * scale;
        const bool in_box = box_line && unsigned(x - box_left) < 256u;

        // The Cognara player select shows only its strongly green and red
        // plane-A pixels inside the box.
        if (hd_cognara_select && layer != hd_tag::kSprite && in_box) {
            const bool keep = layer == hd_tag::kPlaneA && (strongly_green(c) || strongly_red(c));
            fill_block(block, stride, scale, keep ? c : kOpaqueBlack);
            continue;
        }

        // Tile art, looked up once per run of equal (tile, palette line).
        const uint32_t* art = nullptr;
        if (t == 0) {
            if (patches_b) {
                ctx.cognara = hd_cognara_screen;
                const bool drawn = patch(x, c, 0, block, 1);
                ctx.cognara = 0;
                if (drawn) continue;
            }
        } else {
            if (hd_tag::tile_palette(t) != run) {
                run = hd_tag::tile_palette(t);
                run_art = art_on ? hd_tile_art_pixels(tile, hd_tag::palette(t), L.cram, keys) : nullptr;
            }
            art = run_art;
        }

        // A sprite drawn as a whole picture: the background here, the
        // picture comes after the pixels.
        if (layer2 && layer == hd_tag::kSprite &&
            ((player_overlay && hd_player.in_range(tile)) || hd_sprite_art_tiles[tile])) {
            if (hd_player.in_range(tile)) {
                const HdTag u = L.layer2_tag[x];
                const int ul = hd_tag::layer(u);
                if ((ul == hd_tag::kPlaneB || ul == hd_tag::kPlaneA) && hd_tag::priority(u))
                    hd_over_priority_stamp.store(frame, std::memory_order_relaxed);
            }
            hd_background_block(y, x, w, L.tag, block, stride, scale, L.cram, keys, art_on);
            continue;
        }

        // What lies under plane A (Siberia B, or a pose sweep).
        if (layer == hd_tag::kPlaneA && layer2 && (hd_siberia_b || sweep)) {
            const HdTag u = L.layer2_tag[x];
            const int ul = hd_tag::layer(u);
            const uint32_t o = L.cram[L.layer2_index[x] & 63] | kOpaqueBlack;
            if (ul == hd_tag::kSprite) {
                if (hd_is_sprite_art_tile(hd_tag::tile(u))) {
                    if (!patch(x, o, 0, block, 1)) fill_block(block, stride, scale, o);
                } else {
                    const uint32_t* a =
                        art_on ? hd_tile_art_pixels(hd_tag::tile(u), hd_tag::palette(u), L.cram, keys) : nullptr;
                    hd_blit_tile_block(block, stride, scale, o, u, a);
                }
                continue;
            }
            if (hd_siberia_b) {
                if (!patch(x, o, u, block, 1)) {
                    const uint32_t* a = art_on && (ul == hd_tag::kPlaneB || ul == hd_tag::kPlaneA)
                                            ? hd_tile_art_pixels(hd_tag::tile(u), hd_tag::palette(u), L.cram, keys)
                                            : nullptr;
                    hd_blit_tile_block(block, stride, scale, o, a ? u : 0, a);
                }
                continue;
            }
        }

        // Cognara screens: plane A from position art, and inside the box
        // even where the tile has no strongly coloured pixel.
        if (hd_cognara_screen && layer == hd_tag::kPlaneA) {
            if (patch(x, c, t, block, 0)) continue;
            if (hd_tag::tile_palette(t) != strong_run) {
                strong_run = hd_tag::tile_palette(t);
                strong = has_strong_colour(tile, L.cram + 16 * hd_tag::palette(t));
            }
            if (!strong && in_box) {
                ctx.cognara = 1;
                ctx.box = 1;
                const bool drawn = patch(x, c, t, block, 1);
                ctx.cognara = 0;
                ctx.box = 0;
                if (drawn) continue;
            }
        }

        // Checkerboard pixels are taken out for the dither glow.
        const int dither = t ? hd_dither_tile_colour[tile] : -1;
        if (layer == hd_tag::kPlaneB && hd_tag::priority(t) && dither >= 0) {
            ctx.plane_a = 1;
            const bool drawn = patch(x, c, t, block, 1);
            ctx.plane_a = 0;
            if (drawn) {
                take_dither(x, c);
                continue;
            }
        }
        if (layer == hd_tag::kSprite && layer2) {
            if (dither > 0 && tile < kFirstHudTile) {
                hd_background_block(y, x, w, L.tag, block, stride, scale, L.cram, keys, art_on);
                take_dither(x, c);
                continue;
            }
            if (art) {
                hd_background_block(y, x, w, L.tag, block, stride, scale, L.cram, keys, art_on);
                hd_overlay_tile_block(block, stride, scale, t, art);
                continue;
            }
        }

        if (!patch(x, c, t, block, 0)) hd_blit_tile_block(block, stride, scale, c, t, art);
    }

    // Whole-sprite pictures over the line: the noted sprites, the hardware
    // sprites, then the player.
    if (!sweep) {
        for (size_t i = hd_sprite_notes.size(); i-- > 0;) {
            const HdSpriteNote& n = hd_sprite_notes[i];
            if (n.art)
                hd_draw_sprite_art(*n.art, n.x - hd_view_shift, n.y, n.flags, y, w, L.tag, row, stride, scale, false);
        }
    }
    for (size_t i = hd_hw_sprite_art.size(); i-- > 0;) {
        const HwSpritePlacement& p = hd_hw_sprite_art[i];
        if (p.art) hd_draw_sprite_art(*p.art, p.x, p.y, int(p.flags), y, w, L.tag, row, stride, scale, false);
    }
    if (hd_player.overlay && (hd_overlay_pixels_previous > 0 || hd_player.noted_stamp + 1 >= frame)) {
        const uint64_t stamp = hd_over_priority_stamp.load(std::memory_order_relaxed);
        const bool over = stamp != 0 && stamp + 30 >= frame;
        hd_draw_sprite_art(*hd_player.overlay, hd_player.x - hd_view_shift, hd_player.y, hd_player.flags, y, w, L.tag,
                           row, stride, scale, over);
    }

    ctx.masks_kept = false;

    if (!hd_beams.empty()) hd_beam_line(y, w, row, stride, scale);
    if (hd_fx_on) hd_light_sources_line(y, w, L.tag, row, stride, scale);
    if (hd_siberia_b) hd_snow_line(y, w, L.tag, row, stride, scale);
}
