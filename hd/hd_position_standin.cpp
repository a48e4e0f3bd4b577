// Stand-ins for position art (art by map, position patches and their
// composition), the snow, the beams and the level and plane dumps until they
// are built: no plane has position art, so the patch step never draws and
// the background step draws the second-layer pixel from its tile art or
// plain; no stage has snow, no beam is drawn and no map can be dumped.
#include "hd/hd_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"

void hd_art_by_map(int) {}

bool hd_plane_has_patches(int) { return false; }

bool hd_position_loading() { return false; }

bool hd_patch_block(int, int, int, uint32_t, HdTag, uint32_t*, int, int, int) { return false; }

// The pixel beneath a sprite pixel: the second layer's tile art (for a
// plane) or its plain colour.
void hd_background_block(int, int x, int, const HdTag*, uint32_t* out, int stride, int scale,
                         const uint32_t* cram, const HdPaletteKey* palette_keys, bool art_enabled) {
    const HdLineContext& ctx = hd_line_context();
    const HdTag u = ctx.layer2_tag ? ctx.layer2_tag[x] : 0;
    const int layer = hd_tag::layer(u);
    const uint32_t under = cram[ctx.layer2_index ? ctx.layer2_index[x] & 63 : 0] | 0xFF000000u;
    const uint32_t* art = nullptr;
    if (art_enabled && (layer == hd_tag::kPlaneB || layer == hd_tag::kPlaneA))
        art = hd_tile_art_pixels(hd_tag::tile(u), hd_tag::palette(u), cram, palette_keys);
    hd_blit_tile_block(out, stride, scale, under, layer != 0 ? u : 0, art);
}

void hd_snow_step() {}

void hd_snow_line(int, int, const HdTag*, uint32_t*, int, int) {}

void hd_beam_line(int, int, uint32_t*, int, int) {}

bool hd_beam_span(const BeamSegment&, int, float, float, float*, float*) { return false; }

float HdBeam_Glow(const BeamSegment&, float, float, float* core) {
    *core = 0.0f;
    return 0.0f;
}

bool hd_level_dump(const std::string&, int, int) { return false; }

void hd_plane_dump() {}
