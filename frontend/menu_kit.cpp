// The picture menu's drawing kit: its Dear ImGui set-up (font, style, glow
// texture), the picture cache, and the hand-drawn pieces every screen is made
// of.  Each control is an invisible button that gives the input, drawn over
// with shapes, gradients and pictures on a draw list.
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "frontend/menu_ui.h"
#include "frontend/ui_imgui.h"
#include "oslayer/png_file.h"

// Pixels per menu unit, one hundredth of the output height. menu_init_style, menu_begin_surface
// and the card prompts each reset it.
float menu_scale = 1.0f;
ImFont* menu_font = nullptr;
// Stays null when there is no renderer or texture creation fails. menu_glow then draws nothing.
SDL_Texture* menu_glow_texture = nullptr;

namespace {

constexpr int kGlowSize = 128;

// Maps picture file names to textures. A failed load is stored as null, so the file is not read
// again every frame until menu_clear_textures empties the cache.
std::map<std::string, SDL_Texture*> picture_cache;

float u() { return menu_scale; }

ImU32 rgba(int r, int g, int b, int a) { return IM_COL32(r, g, b, a); }

int alpha_of(ImU32 c) { return int((c >> IM_COL32_A_SHIFT) & 0xFF); }

ImU32 with_alpha(ImU32 c, int a) {
    // Replaces only the alpha byte, clamping the new alpha to 0..255.
    return (c & ~IM_COL32_A_MASK) | (ImU32(std::clamp(a, 0, 255)) << IM_COL32_A_SHIFT);
}

// Recolours the vertices from `first` on by their height between y0 and y1:
// the gradient's colour, its alpha scaled by the vertex's own (so the
// anti-aliased fringe of a shape stays transparent).
void shade_vertices(ImDrawList* dl, int first, float y0, float y1, ImU32 top, ImU32 bottom, bool keep_alpha) {
    // The span is at least one pixel, so a flat range does not divide by zero.
    const float span = std::max(y1 - y0, 1.0f);
    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
        ImDrawVert& v = dl->VtxBuffer[i];
        const float t = std::clamp((v.pos.y - y0) / span, 0.0f, 1.0f);
        const ImU32 c = colour_lerp(top, bottom, t);
        const int own = alpha_of(v.col);
        // With keep_alpha, the vertex keeps its own alpha, as text does. Otherwise the two alphas
        // multiply: a gradient alpha of 128 gives 128 on an opaque vertex but 32 on a fringe
        // vertex of 64.
        const int a = keep_alpha ? own : int(alpha_of(c) * own / 255.0f + 0.5f);
        v.col = with_alpha(c, a);
    }
}

ImVec2 floor2(ImVec2 p) { return ImVec2(std::floor(p.x), std::floor(p.y)); }

}  // namespace

// Places an invisible button over the box, at least one pixel each way. held reports whether the
// button is being pressed this frame.
bool menu_hit_box(const char* id, ImVec2 p0, ImVec2 p1, bool* held) {
    ImGui::SetCursorScreenPos(p0);
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(std::max(p1.x - p0.x, 1.0f), std::max(p1.y - p0.y, 1.0f)));
    if (held) *held = ImGui::IsItemActive();
    return clicked;
}

// ---- Set-up ----------------------------------------------------------------

uint8_t menu_glow_alpha(int i, int j) {
    // Maps texel centres to -1..1 and clamps the distance at 1, so the corners are fully
    // transparent. A smoothstep is then squared for a soft falloff: at distance 0.5, f is 0.5, the
    // smoothstep stays 0.5, and the squared value gives alpha 64.
    const float x = (float(j) + 0.5f) / kGlowSize * 2.0f - 1.0f;
    const float y = (float(i) + 0.5f) / kGlowSize * 2.0f - 1.0f;
    const float d = std::min(std::sqrt(x * x + y * y), 1.0f);
    float f = 1.0f - d;
    f = f * f * (3.0f - 2.0f * f);
    return uint8_t(std::trunc(f * f * 255.0f + 0.5f));
}

// Scales the font to 3 units of the given height and removes window padding and borders. It also
// stops Dear ImGui from writing its ini and log files, then builds the glow texture when a
// renderer is given.
void menu_init_style(SDL_Renderer* renderer, float output_height) {
    menu_scale = output_height / 100.0f;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    menu_font = ui_add_font(ui_font_roboto_medium(), 3.0f * menu_scale);
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(0, 0);
    style.WindowBorderSize = 0.0f;
    // Dear ImGui 1.86 applies every input of a frame in that frame (it has
    // no event queue to trickle), and its SDL backend keeps a press that was
    // released before the frame began as "down" for that frame, so a tap
    // whose press and release arrive together still clicks.

    menu_glow_texture = nullptr;
    if (!renderer) return;
    std::vector<uint32_t> pixels(kGlowSize * kGlowSize);
    for (int i = 0; i < kGlowSize; ++i)
        for (int j = 0; j < kGlowSize; ++j) pixels[size_t(i) * kGlowSize + j] = uint32_t(menu_glow_alpha(i, j)) << 24 | 0xFFFFFF;
    menu_glow_texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kGlowSize, kGlowSize);
    if (!menu_glow_texture) return;
    SDL_UpdateTexture(menu_glow_texture, nullptr, pixels.data(), kGlowSize * 4);
    SDL_SetTextureBlendMode(menu_glow_texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(menu_glow_texture, SDL_ScaleModeLinear);
}

void menu_free_glow() {
    if (menu_glow_texture) SDL_DestroyTexture(menu_glow_texture);
    menu_glow_texture = nullptr;
}

// ---- Pictures --------------------------------------------------------------

SDL_Texture* menu_texture(const std::string& name, int* w, int* h) {
    // Loads each picture from menu_ui_dir on first request. The decoded pixels are freed whether
    // or not a texture was made.
    auto it = picture_cache.find(name);
    if (it == picture_cache.end()) {
        SDL_Texture* texture = nullptr;
        const std::string path = menu_ui_dir + "/" + name;
        int pw = 0, ph = 0;
        if (uint8_t* pixels = os_png_load(path, &pw, &ph, nullptr)) {
            if (menu_renderer)
                texture = SDL_CreateTexture(menu_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, pw, ph);
            if (texture) {
                SDL_UpdateTexture(texture, nullptr, pixels, pw * 4);
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            }
            os_png_free(pixels);
        }
        // Null is cached too, so a missing or unloadable file is tried only once.
        it = picture_cache.emplace(name, texture).first;
    }
    // The size is written only for a real texture; otherwise w and h are left as they were.
    if (it->second && (w || h)) SDL_QueryTexture(it->second, nullptr, nullptr, w, h);
    return it->second;
}

void menu_clear_textures() {
    for (auto& [name, texture] : picture_cache)
        if (texture) SDL_DestroyTexture(texture);
    picture_cache.clear();
}

// ---- Colours and shapes ----------------------------------------------------

ImU32 colour_lerp(ImU32 a, ImU32 b, float t) {
    ImU32 out = 0;
    // Blends each 8-bit channel, alpha included, and rounds. Halfway between 0 and 255 gives 128.
    // A t outside 0..1 is clamped per channel to 0..255.
    for (int shift = 0; shift < 32; shift += 8) {
        const float x = float((a >> shift) & 0xFF), y = float((b >> shift) & 0xFF);
        const float v = std::trunc(x * (1.0f - t) + y * t + 0.5f);
        out |= ImU32(std::clamp(v, 0.0f, 255.0f)) << shift;
    }
    return out;
}

// Scales the alpha and truncates: f=0.85 on 255 gives 216.
ImU32 menu_fade(ImU32 colour, float f) { return with_alpha(colour, int(alpha_of(colour) * f)); }

// Creates one window covering the output, with no padding, background, saved settings or
// bring-to-front. All of a screen's invisible buttons and drawing then share one window.
void menu_begin_surface(int W, int H) {
    menu_scale = float(H) / 100.0f;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(float(W), float(H)));
    // Padding is read when the window begins, so it is pushed only around Begin.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##menu", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleVar();
}

void menu_backdrop(ImDrawList* dl, int W, int H, SDL_Texture* current, SDL_Texture* previous, float alpha) {
    const ImVec2 p0{0, 0}, p1{float(W), float(H)};
    dl->AddRectFilled(p0, p1, rgba(8, 10, 20, 255));
    // While fading, the previous picture is drawn opaque beneath the current one. It is skipped
    // once alpha reaches 1.
    if (previous && alpha < 1.0f) menu_image_cover(dl, previous, p0, p1, rgba(255, 255, 255, 255), 0.0f);
    // Without a previous picture, the current one is opaque whatever alpha is; otherwise alpha 0.5
    // gives 127.
    const int a = previous ? int(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) : 255;
    menu_image_cover(dl, current, p0, p1, rgba(255, 255, 255, a), 0.0f);
}

void menu_shade(ImDrawList* dl, int W, int H) {
    const float w = float(W), h = float(H);
    const ImU32 left = rgba(4, 6, 16, 190), right = rgba(4, 6, 16, 70);
    // Darkens the left side more than the right. A 16-unit band then fades down from the top, and
    // the bottom third darkens toward the foot.
    dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, h), left, right, right, left);
    const ImU32 dark = rgba(0, 0, 0, 190), clear = rgba(0, 0, 0, 0);
    dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, 16 * u()), dark, dark, clear, clear);
    const ImU32 foot = rgba(0, 0, 0, 225);
    dl->AddRectFilledMultiColor(ImVec2(0, 0.66f * h), ImVec2(w, h), clear, clear, foot, foot);
}

void menu_title(ImDrawList* dl, float x, float y) {
    const float d = 8.2f * u();
    const char* name = "ZARN 2";
    menu_text(dl, d, ImVec2(x + 0.35f * u(), y + 0.5f * u()), rgba(0, 0, 0, 150), name, 0.0f, true);
    // Only vertices added after this point get the gold gradient, so the shadow drawn just before
    // stays black.
    const int first = dl->VtxBuffer.Size;
    menu_text(dl, d, ImVec2(x, y), rgba(255, 255, 255, 255), name, 0.0f, true);
    // The gradient runs from 20 to 95 percent of the text size, roughly the glyphs' body.
    // keep_alpha preserves the glyph edges.
    shade_vertices(dl, first, y + 0.2f * d, y + 0.95f * d, rgba(255, 238, 150, 255), rgba(255, 150, 20, 255), true);

    const float tw = menu_text_size(d, name).x;
    // The second column starts 2.2 units past the title, with a thin divider bar just before it.
    const float bx = x + tw + 2.2f * u();
    dl->AddRectFilled(ImVec2(bx - 1.1f * u(), y + 0.22f * d), ImVec2(bx - 0.8f * u(), y + 0.92f * d),
                      rgba(255, 196, 40, 200));
    menu_spaced_text(dl, 3.4f * u(), ImVec2(bx, y + 0.2f * d), rgba(240, 244, 255, 255), "VORTHANE", 0.55f * u());
    menu_spaced_text(dl, 2.3f * u(), ImVec2(bx, y + 0.2f * d + 3.9f * u()), rgba(255, 200, 70, 230), "HD REMASTER",
                     0.62f * u());
}

void menu_panel(ImDrawList* dl, ImVec2 p0, ImVec2 p1, ImU32 accent) {
    const float r = 2.4f * u();
    // A shadow 0.8 units lower, then the gradient body and a faint outline. Last comes an accent
    // stripe along the top that fades out by 80 percent of the width.
    dl->AddRectFilled(ImVec2(p0.x, p0.y + 0.8f * u()), ImVec2(p1.x, p1.y + 0.8f * u()), rgba(0, 0, 0, 90), r);
    menu_gradient_rect(dl, p0, p1, rgba(14, 18, 36, 215), rgba(6, 8, 18, 230), r);
    dl->AddRect(p0, p1, rgba(255, 255, 255, 30), r, 0, std::max(0.14f * u(), 1.0f));
    const float cx = (p0.x + p1.x) / 2.0f, width = p1.x - p0.x;
    dl->AddRectFilledMultiColor(ImVec2(p0.x + r, p0.y), ImVec2(cx + 0.3f * width, p0.y + std::max(0.32f * u(), 2.0f)),
                                accent, with_alpha(accent, 0), with_alpha(accent, 0), accent);
}

void menu_gradient_rect(ImDrawList* dl, ImVec2 p0, ImVec2 p1, ImU32 top, ImU32 bottom, float rounding,
                        ImDrawFlags flags) {
    const int first = dl->VtxBuffer.Size;
    // AddRectFilled takes a single colour, so the rectangle is filled white and recoloured by
    // height. Multiplying alpha keeps the anti-aliased rounded edges soft.
    dl->AddRectFilled(p0, p1, rgba(255, 255, 255, 255), rounding, flags);
    shade_vertices(dl, first, p0.y, p1.y, top, bottom, false);
}

void menu_glow(ImDrawList* dl, ImVec2 c, ImVec2 half, ImU32 colour) {
    if (!menu_glow_texture) return;
    dl->AddImage(menu_glow_texture, ImVec2(c.x - half.x, c.y - half.y), ImVec2(c.x + half.x, c.y + half.y),
                 ImVec2(0, 0), ImVec2(1, 1), colour);
}

void menu_image_cover(ImDrawList* dl, SDL_Texture* texture, ImVec2 p0, ImVec2 p1, ImU32 tint, float rounding,
                      ImDrawFlags flags) {
    if (!texture) return;
    int tw = 1, th = 1;
    // If the size query fails, the texture is treated as square.
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw < 1 || th < 1) tw = th = 1;
    const float bw = p1.x - p0.x, bh = p1.y - p0.y;
    // Crops the texture around its centre so it covers the box without stretching. A 1000x1000
    // texture in a 1920x1080 box gives k=1.92, ex=0.5 and ey=0.28125, so the V range is
    // 0.21875..0.78125.
    const float k = std::max(bw / float(tw), bh / float(th));
    const float ex = bw / k / float(tw) / 2.0f, ey = bh / k / float(th) / 2.0f;
    const ImVec2 uv0(0.5f - ex, 0.5f - ey), uv1(0.5f + ex, 0.5f + ey);
    if (rounding > 0.0f)
        dl->AddImageRounded(texture, p0, p1, uv0, uv1, tint, rounding, flags);
    else
        dl->AddImage(texture, p0, p1, uv0, uv1, tint);
}

// ---- Texts -----------------------------------------------------------------

ImVec2 menu_text_size(float size, const char* text, float wrap) {
    // Needs menu_font, which menu_init_style loads. A wrap of 0 measures without wrapping.
    return menu_font->CalcTextSizeA(size, FLT_MAX, wrap, text);
}

void menu_badge(ImDrawList* dl, ImVec2 pos, const char* text, ImU32 colour) {
    dl->AddRectFilled(ImVec2(pos.x, pos.y + 0.35f * u()), ImVec2(pos.x + 0.45f * u(), pos.y + 2.35f * u()), colour,
                      0.2f * u());
    menu_spaced_text(dl, 2.3f * u(), ImVec2(pos.x + 1.2f * u(), pos.y), rgba(205, 212, 235, 255), text, 0.35f * u());
}

void menu_text(ImDrawList* dl, float size, ImVec2 pos, ImU32 colour, const char* text, float align, bool bold,
               bool shadow, float wrap) {
    // align shifts by a share of the width measured with the same wrap: 0 left, 0.5 centre, 1
    // right.
    if (align != 0.0f) pos.x -= align * menu_text_size(size, text, wrap).x;
    // Whole-pixel positions keep the glyphs sharp.
    pos = floor2(pos);
    if (shadow) {
        // The shadow's alpha is 170/255 of the colour's, and its offset grows with the text size.
        const int a = int(std::trunc(alpha_of(colour) / 255.0f * 170.0f));
        dl->AddText(menu_font, size, ImVec2(pos.x + 0.04f * size, pos.y + 0.06f * size), rgba(0, 0, 0, a), text,
                    nullptr, wrap);
    }
    dl->AddText(menu_font, size, pos, colour, text, nullptr, wrap);
    // Bold is a second pass shifted at least one pixel to the right.
    if (bold) dl->AddText(menu_font, size, ImVec2(pos.x + std::max(0.035f * size, 1.0f), pos.y), colour, text, nullptr, wrap);
}

void menu_spaced_text(ImDrawList* dl, float size, ImVec2 pos, ImU32 colour, const char* text, float spacing) {
    float x = pos.x;
    for (const char* p = text; *p;) {
        // One UTF-8 character: its lead byte and the continuation bytes after it.
        const char* end = p + 1;
        while (*end && (static_cast<unsigned char>(*end) & 0xC0) == 0x80) ++end;
        dl->AddText(menu_font, size, ImVec2(std::floor(x), std::floor(pos.y)), colour, p, end);
        // Moves right by the character's width plus the extra spacing, so the spacing falls
        // between every pair of characters.
        x += menu_font->CalcTextSizeA(size, FLT_MAX, 0.0f, p, end).x + spacing;
        p = end;
    }
}

float menu_fit_size(float size, const char* text, float width) {
    // Leaves a 4 percent margin and scales linearly. For example, text 200 pixels wide at size 30
    // in a width of 150 gives w=208 and a size of about 21.6.
    const float w = menu_text_size(size, text).x * 1.04f;
    return width < w ? size * width / w : size;
}

// ---- Controls --------------------------------------------------------------

bool menu_arrow_button(ImDrawList* dl, const char* id, ImVec2 c, float r, int d, ImU32 accent) {
    bool held = false;
    // d gives the chevron's direction: +1 points right, -1 points left. While held, the disc
    // shrinks slightly and takes the accent colour.
    const bool clicked = menu_hit_box(id, ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), &held);
    if (held)
        dl->AddCircleFilled(c, 0.92f * r, menu_fade(accent, 0.85f), 40);
    else
        dl->AddCircleFilled(c, r, rgba(10, 14, 28, 170), 40);
    dl->AddCircle(c, r, rgba(255, 255, 255, 70), 40, std::max(0.18f * u(), 1.0f));
    const float k = 0.34f * r, fd = float(d);
    const ImVec2 chevron[3] = {ImVec2(c.x - fd * 0.45f * k, c.y - k), ImVec2(c.x + fd * 0.65f * k, c.y),
                               ImVec2(c.x - fd * 0.45f * k, c.y + k)};
    dl->AddPolyline(chevron, 3, rgba(255, 255, 255, 255), 0, std::max(0.55f * u(), 2.0f));
    return clicked;
}

// Swings between 70 and 140 with a period of about 1.96 seconds.
float menu_pulse_alpha(float clock) { return (std::sin(3.2f * clock) * 0.5f + 0.5f) * 70.0f + 70.0f; }

bool menu_primary_button(ImDrawList* dl, const char* id, ImVec2 p0, ImVec2 p1, const char* label, float s,
                         float clock, bool play_mark) {
    bool held = false;
    const bool clicked = menu_hit_box(id, p0, p1, &held);
    const ImVec2 centre((p0.x + p1.x) / 2.0f, (p0.y + p1.y) / 2.0f);
    // The glow pulses behind the button even when it is not pressed, and it reaches beyond the
    // button's edges.
    menu_glow(dl, centre, ImVec2(0.75f * (p1.x - p0.x), 1.25f * (p1.y - p0.y)),
              rgba(255, 170, 30, int(menu_pulse_alpha(clock))));
    if (held) {
        // While pressed, the face shrinks by 0.4 units on each side over its fixed shadow, which
        // makes it look pushed in.
        const float in = 0.4f * u();
        p0 = ImVec2(p0.x + in, p0.y + in);
        p1 = ImVec2(p1.x - in, p1.y - in);
    }
    const float r = 2.2f * u();
    dl->AddRectFilled(ImVec2(p0.x, p0.y + 0.6f * u()), ImVec2(p1.x, p1.y + 0.6f * u()), rgba(120, 50, 0, 200), r);
    if (held)
        menu_gradient_rect(dl, p0, p1, rgba(240, 170, 40, 255), rgba(220, 110, 10, 255), r);
    else
        menu_gradient_rect(dl, p0, p1, rgba(255, 222, 92, 255), rgba(255, 140, 22, 255), r);
    // A white shine fades out over the face's upper half.
    menu_gradient_rect(dl, ImVec2(p0.x + 0.5f * u(), p0.y + 0.35f * u()), ImVec2(p1.x - 0.5f * u(), (p0.y + p1.y) / 2.0f),
                       rgba(255, 255, 255, 90), rgba(255, 255, 255, 0), 1.76f * u());
    dl->AddRect(p0, p1, rgba(255, 245, 200, 160), r, 0, std::max(0.2f * u(), 1.0f));

    const ImU32 ink = rgba(40, 18, 0, 255);
    // Leaves 3 units of padding, plus 1.6 times the nominal size when a play mark is drawn.
    float size = menu_fit_size(s, label, (p1.x - p0.x) - 3.0f * u() - (play_mark ? 1.6f * s : 0.0f));
    const float label_w = menu_text_size(size, label).x, label_h = menu_text_size(size, label).y;
    const float cy = (p0.y + p1.y) / 2.0f;
    float x = (p0.x + p1.x) / 2.0f - label_w / 2.0f;
    if (play_mark) {
        const float mw = 0.62f * size, mh = 0.95f * 0.62f * size, gap = 0.45f * size;
        // Centres the play triangle, the gap and the label together as one group.
        x = (p0.x + p1.x) / 2.0f - (mw + gap + label_w) / 2.0f;
        dl->AddTriangleFilled(ImVec2(x, cy - mh / 2.0f), ImVec2(x + mw, cy), ImVec2(x, cy + mh / 2.0f), ink);
        x += mw + gap;
    }
    menu_text(dl, size, ImVec2(x, cy - label_h / 2.0f), ink, label, 0.0f, true);
    return clicked;
}

bool menu_secondary_button(ImDrawList* dl, const char* id, ImVec2 p0, ImVec2 p1, const char* label, float s) {
    bool held = false;
    const bool clicked = menu_hit_box(id, p0, p1, &held);
    const float r = 2.2f * u();
    dl->AddRectFilled(p0, p1, held ? rgba(255, 255, 255, 40) : rgba(255, 255, 255, 16), r);
    dl->AddRect(p0, p1, rgba(200, 210, 235, 140), r, 0, std::max(0.2f * u(), 1.0f));
    const float size = menu_fit_size(s, label, (p1.x - p0.x) - 3.0f * u());
    const float h = menu_text_size(size, label).y;
    menu_text(dl, size, ImVec2((p0.x + p1.x) / 2.0f, (p0.y + p1.y) / 2.0f - h / 2.0f), rgba(225, 230, 245, 255),
              label, 0.5f, true);
    return clicked;
}

bool menu_toggle(ImDrawList* dl, const char* id, ImVec2 p0, ImVec2 p1, const char* title, const char* subtitle,
                 float p, ImU32 accent) {
    bool held = false;
    const bool clicked = menu_hit_box(id, p0, p1, &held);
    const float r = 1.8f * u();
    dl->AddRectFilled(p0, p1, held ? rgba(255, 255, 255, 40) : rgba(255, 255, 255, 16), r);
    // p is a 0..1 position. The border, track, knob place and subtitle colour all move from
    // neutral toward the accent as p rises. The caller owns both the state and p.
    const ImU32 g = colour_lerp(rgba(255, 255, 255, 40), accent, p);
    dl->AddRect(p0, p1, with_alpha(g, int((0.4f + 0.5f * p) * alpha_of(g))), r, 0, std::max(0.16f * u(), 1.0f));

    const float tw = 7.4f * u(), th = 4.0f * u();
    const float tr = p1.x - 1.6f * u(), tl = tr - tw, tm = (p0.y + p1.y) / 2.0f;
    dl->AddRectFilled(ImVec2(tl, tm - th / 2.0f), ImVec2(tr, tm + th / 2.0f), colour_lerp(rgba(60, 66, 86, 255), accent, p),
                      2.0f * u());
    // The knob travels tw-th, which is 3.4 units, from its resting place 2 units inside the track.
    const ImVec2 knob(tl + 2.0f * u() + (tw - th) * p, tm);
    dl->AddCircleFilled(ImVec2(knob.x, knob.y + 0.15f * u()), 1.56f * u(), rgba(0, 0, 0, 70), 30);
    dl->AddCircleFilled(knob, 1.56f * u(), rgba(255, 255, 255, 255), 30);

    // Room for the texts, between the left padding and a one-unit gap before the track.
    const float room = tl - p0.x - 1.6f * u() - 1.0f * u();
    const float ts = menu_fit_size(3.1f * u(), title, room), ss = menu_fit_size(2.2f * u(), subtitle, room);
    const float title_h = menu_text_size(ts, title).y, sub_h = menu_text_size(ss, subtitle).y;
    const float top = tm - (title_h + 0.5f * u() + sub_h) / 2.0f;
    menu_text(dl, ts, ImVec2(p0.x + 1.6f * u(), top), rgba(255, 255, 255, 255), title, 0.0f, true);
    menu_text(dl, ss, ImVec2(p0.x + 1.6f * u(), top + title_h + 0.5f * u()),
              colour_lerp(rgba(170, 178, 200, 255), accent, 0.6f * p), subtitle);
    return clicked;
}

int menu_swipe_area(const char* id, ImVec2 p0, ImVec2 p1, float* dx) {
    menu_hit_box(id, p0, p1, nullptr);
    // Lets items drawn later over the swipe area take input.
    ImGui::SetItemAllowOverlap();
    const ImGuiIO& io = ImGui::GetIO();
    // dx is the live horizontal drag while the area is held, and 0 otherwise.
    if (dx) *dx = ImGui::IsItemActive() ? ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0.0f).x : 0.0f;
    if (!ImGui::IsItemDeactivated()) return 0;
    // Uses the whole drag since the press. Once released, a drag past 6 units returns 1 when it
    // went left and -1 when it went right. With u=10.8 the threshold is 64.8 pixels, so a
    // 100-pixel leftward swipe returns 1.
    const float drag = io.MousePos.x - io.MouseClickedPos[0].x;
    if (std::fabs(drag) <= 6.0f * u()) return 0;
    return drag < 0.0f ? 1 : -1;
}
