// The picture menu's main screen: the chosen stage blurred behind everything,
// the title, the hero large on the left with its name, text and abilities,
// the panel on the right with the stage picker, lives and the two switches,
// the row of hero cards with PLAY beside it, and the language pill.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/menu_ui.h"

namespace {

// These sizes are in units of u. kRowW is the width of seven cards and six gaps: 7 × 11.6 + 6 ×
// 1.3 = 89.
constexpr float kCardW = 11.6f, kCardH = 14.5f, kCardGap = 1.3f, kRowW = 89.0f;

ImU32 rgba(int r, int g, int b, int a) { return IM_COL32(r, g, b, a); }

// Keeps the RGB bytes and replaces the alpha byte with a, clamped to 0..255 and truncated; a =
// 127.5 gives 127.
ImU32 with_alpha(ImU32 c, float a) {
    return (c & ~IM_COL32_A_MASK) | (ImU32(std::clamp(a, 0.0f, 255.0f)) << IM_COL32_A_SHIFT);
}

// Cubic ease-out over t clamped to 0..1: it moves fast at first and slows to rest. For example,
// ease(0.5) = 0.875.
float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
}

// Fills the single %s of pattern, so "char_%s.png" with "varko" gives "char_varko.png". snprintf
// cuts off results longer than 127 characters.
std::string picture(const char* pattern, const char* value) {
    char name[128];
    std::snprintf(name, sizeof name, pattern, value);
    return name;
}

// The small "HD" tag: a filled box with the two letters; its width.
float hd_tag(ImDrawList* dl, float x, float y, ImU32 accent, float u) {
    // The box is the text's width plus 0.8u on each side, and 3u tall. The caller places whatever
    // follows using the returned width.
    const float box_w = menu_text_size(2.1f * u, "HD").x + 1.6f * u;
    dl->AddRectFilled(ImVec2(x, y), ImVec2(x + box_w, y + 3.0f * u), accent, 0.8f * u);
    menu_text(dl, 2.1f * u, ImVec2(x + 0.8f * u, y + 0.42f * u), rgba(20, 14, 0, 255), "HD", 0.0f, true);
    return box_w;
}

// Draws on the upper layer of the window's list (the arrow buttons).
bool arrow_on_top(ImDrawList* dl, const char* id, ImVec2 c, float r, int d, ImU32 accent) {
    // Channel 1 is merged above channel 0, so the arrows stay above the hero art and stage picture
    // drawn later in channel 0. The draw list must already be split into two channels, which
    // menu_main_screen does before any block draws.
    dl->ChannelsSetCurrent(1);
    const bool clicked = menu_arrow_button(dl, id, c, r, d, accent);
    dl->ChannelsSetCurrent(0);
    return clicked;
}

// Holds the choices gathered while drawing; -1 means none. They are applied only after every block
// has drawn, so a whole frame is drawn with one hero and one stage.
struct Requests {
    int hero = -1;
    int stage = -1;
};

// Draws the hero half: the art with its glows, then the badge, name, HD note and blurb, and,
// outside the compact layout, the two ability icons. eh is the eased hero animation and ta the
// text alpha. Hero changes are only requested, through want.
void hero_block(ImDrawList* dl, const MenuHeroLayout& L, MenuState& s, MenuPictureLoader load,
                const MenuChoice& choice, int hero_count, ImU32 accent, float eh, float ta, Requests& want) {
    const float u = L.u;
    SDL_Texture* art = load(picture("char_%s.png", choice.value), nullptr, nullptr);

    // Adding hero_count before the modulo keeps the index non-negative. With 7 heroes, pressing
    // left from hero 0 asks for hero 6.
    if (arrow_on_top(dl, "##hl", L.left_arrow, L.arrow_radius, -1, accent))
        want.hero = (s.hero - 1 + hero_count) % hero_count;
    if (arrow_on_top(dl, "##hr", L.right_arrow, L.arrow_radius, 1, accent)) want.hero = (s.hero + 1) % hero_count;
    float dx = 0.0f;
    // The swipe area is the whole hero column. A non-zero return is the swipe's direction, and dx
    // receives the current drag offset.
    if (int swipe = menu_swipe_area("##hswipe", ImVec2(L.m, 13.5f * u), ImVec2(L.X1, 81.0f * u), &dx))
        want.hero = (s.hero + swipe + hero_count) % hero_count;

    // fy is the floor line the art stands on, 1.2u above the bottom of the hero column.
    const float fy = 81.0f * u - 1.2f * u, w = L.art_w, h = L.art_h;
    // The art slides in from the side it came from. At eh = 0 it is offset 14u along hero_dir;
    // when the raw animation is half done, eh is 0.875 and the offset is only 1.75u. Half of the
    // live drag is added on top.
    const float hx = L.cx + float(s.hero_dir) * (1.0f - eh) * 14.0f * u + dx / 2.0f;
    // Two soft glows sit behind the figure, with a dark ellipse at its feet as a shadow.
    menu_glow(dl, ImVec2(L.cx, fy - 0.5f * h), ImVec2(0.62f * h, 0.6f * h), menu_fade(accent, 0.55f));
    menu_glow(dl, ImVec2(L.cx, fy - 0.55f * h), ImVec2(0.3f * h, 0.36f * h), rgba(255, 255, 255, 40));
    menu_glow(dl, ImVec2(hx, fy), ImVec2(0.55f * w, 2.6f * u), rgba(0, 0, 0, 220));
    // Art alpha runs from 25% (63) at the start of a change to 100% when the animation ends. A
    // null texture is skipped.
    if (art)
        dl->AddImage(art, ImVec2(hx - w / 2.0f, fy - h), ImVec2(hx + w / 2.0f, fy), ImVec2(0, 0), ImVec2(1, 1),
                     rgba(255, 255, 255, int((0.25f + 0.75f * eh) * 255.0f)));

    char badge[96];
    // Shows the 1-based position, for example "HERO  3 / 7" in English.
    std::snprintf(badge, sizeof badge, "%s  %d / %d", menu_str(3), s.hero + 1, hero_count);
    menu_badge(dl, ImVec2(L.tx, L.ty), badge, accent);

    bool has_hd = false;
    // Strips " (HD)" from the label, noting whether it was there, then upper-cases the rest.
    const std::string name = menu_upper(menu_split_hd(choice.label, &has_hd));
    const float base = L.compact ? 8.0f * u : 9.5f * u;
    // In the compact layout the arrows sit at the top right of the hero column. The name must
    // therefore end 1.5u before the left arrow's edge (its radius is 5.2u); otherwise it gets 46u.
    const float limit = L.compact ? L.left_arrow.x - 5.2f * u - 1.5f * u - L.tx : 46.0f * u;
    const float size = menu_fit_size(base, name.c_str(), limit);
    const ImU32 text_white = rgba(255, 255, 255, int(ta * 255.0f));
    // The name trails the art: it starts 3u against hero_dir and settles as eh reaches 1.
    menu_text(dl, size, ImVec2(L.tx - float(s.hero_dir) * (1.0f - eh) * 3.0f * u, L.ty + 3.2f * u), text_white,
              name.c_str(), 0.0f, true, true);
    // The next line starts 1.08 name heights below the name.
    float y = L.ty + 3.2f * u + 1.08f * size;

    if (has_hd) {
        const float box_w = hd_tag(dl, L.tx, y, accent, u);
        // Text entry 6 ("Remastered sprites" in English) goes beside the tag.
        menu_text(dl, 2.3f * u, ImVec2(L.tx + box_w + 1.2f * u, y + 0.3f * u), rgba(220, 225, 240, 230), menu_str(6));
        y += 4.4f * u;
    }

    const float wrap = L.compact ? L.X1 - L.m - 1.0f * u : 46.0f * u;
    const uint32_t blurb_entry = menu_hero_entry(choice.value).blurb;
    // An out-of-range blurb entry gives an empty text instead of indexing past the table.
    const char* blurb = blurb_entry < kUiStringCount ? menu_str(int(blurb_entry)) : "";
    // The colour is built with alpha 0 and with_alpha puts ta in, so the blurb fades in with the
    // name.
    menu_text(dl, 2.9f * u, ImVec2(L.tx, y), with_alpha(rgba(200, 206, 226, 0), ta * 255.0f), blurb, 0.0f, false,
              true, wrap);
    // y moves only when there is text, and then by the text's wrapped height.
    if (*blurb) y += menu_text_size(2.9f * u, blurb, wrap).y;

    // The compact layout has no room for the ability icons.
    if (L.compact) return;
    // The icons' centre row lies 2.2u below the text plus their 3.4u radius.
    const float cy = y + 2.2f * u + 3.4f * u;
    float cx = L.tx + 3.4f * u;
    const char* kinds[2] = {"attack", "power"};
    for (int i = 0; i < 2; ++i) {
        dl->AddCircleFilled(ImVec2(cx, cy), 3.75f * u, menu_fade(accent, ta * 0.5f), 40);
        char icon[128];
        // The icon files are icon_<value>_attack.png and icon_<value>_power.png.
        std::snprintf(icon, sizeof icon, "icon_%s_%s.png", choice.value, kinds[i]);
        menu_image_cover(dl, load(icon, nullptr, nullptr), ImVec2(cx - 3.4f * u, cy - 3.4f * u),
                         ImVec2(cx + 3.4f * u, cy + 3.4f * u), rgba(255, 255, 255, int(ta * 255.0f)), 3.4f * u);
        const char* label = menu_str(7 + i);
        menu_text(dl, 2.4f * u, ImVec2(cx + 4.6f * u, cy - 1.4f * u), with_alpha(rgba(230, 234, 245, 0), ta * 255.0f),
                  label, 0.0f, true);
        // The next icon's centre comes after this label, a 3.2u gap and one icon radius.
        cx = cx + 4.6f * u + menu_text_size(2.4f * u, label).x + 3.2f * u + 3.4f * u;
    }
}

// Draws the right panel: the stage picture with its arrows, swipe, crossfade and name, one mark
// per stage, the lives row and the two switches. es is the eased stage animation. Stage changes go
// into want, while lives and the switches change s at once.
void stage_panel(ImDrawList* dl, const MenuHeroLayout& L, MenuState& s, MenuPictureLoader load,
                 const MenuChoice* stages, int stage_count, const MenuChoice* lives, int lives_count, ImU32 accent,
                 float es, Requests& want) {
    const float u = L.u;
    // x0 and x1 are the panel's inner edges, 2.4u in from each side; iw is the width between them.
    const float x0 = L.R0 + 2.4f * u, x1 = L.R1 - 2.4f * u, iw = x1 - x0;
    menu_panel(dl, ImVec2(L.R0, 13.5f * u), ImVec2(L.R1, 81.0f * u), accent);
    menu_badge(dl, ImVec2(x0, 15.9f * u), menu_str(4), accent);
    char count[32];
    std::snprintf(count, sizeof count, "%d / %d", s.stage + 1, stage_count);
    // The count is right-aligned (alignment 1.0) at the inner right edge.
    menu_text(dl, 2.3f * u, ImVec2(x1, 15.9f * u), rgba(170, 178, 200, 255), count, 1.0f);

    // The stage picture with its arrows and swipe.
    const ImVec2 f0(x0, 19.5f * u), f1(x1, 48.1f * u);
    // The arrows sit 5.8u in from the picture's sides, at its vertical middle: (19.5u + 48.1u) / 2
    // = 33.8u.
    if (arrow_on_top(dl, "##sl", ImVec2(x0 + 5.8f * u, 33.8f * u), 5.0f * u, -1, accent))
        want.stage = (s.stage - 1 + stage_count) % stage_count;
    if (arrow_on_top(dl, "##sr", ImVec2(x1 - 5.8f * u, 33.8f * u), 5.0f * u, 1, accent))
        want.stage = (s.stage + 1) % stage_count;
    float sx = 0.0f;
    if (int swipe = menu_swipe_area("##sswipe", f0, f1, &sx))
        want.stage = (s.stage + swipe + stage_count) % stage_count;

    const float r = 1.6f * u;
    dl->AddRectFilled(f0, f1, rgba(0, 0, 0, 255), r);
    // While the stage animation runs after a change, the previous picture is drawn opaque and the
    // new one over it with alpha es, which gives a crossfade.
    const bool fading = s.stage_anim < 1.0f && s.prev_stage >= 0;
    if (fading)
        menu_image_cover(dl, load(picture("stage_%s.png", stages[s.prev_stage].value), nullptr, nullptr), f0, f1,
                         rgba(255, 255, 255, 255), r);
    menu_image_cover(dl, load(picture("stage_%s.png", stages[s.stage].value), nullptr, nullptr), f0, f1,
                     rgba(255, 255, 255, fading ? int(es * 255.0f) : 255), r);
    const float fh = f1.y - f0.y;
    // The bottom 45% of the picture darkens downward so the name stays readable. The last r is a
    // separate rounded strip, because the gradient is drawn without rounding.
    menu_gradient_rect(dl, ImVec2(x0, f1.y - 0.45f * fh), ImVec2(x1, f1.y - r), rgba(0, 0, 0, 0), rgba(0, 0, 0, 200), 0);
    dl->AddRectFilled(ImVec2(x0, f1.y - r), f1, rgba(0, 0, 0, 200), r, ImDrawFlags_RoundCornersBottom);
    dl->AddRect(f0, f1, menu_fade(accent, 0.55f), r, 0, std::max(0.2f * u, 1.0f));

    bool has_hd = false;
    // Only has_hd is needed here; the shown name comes from menu_stage_name.
    menu_split_hd(stages[s.stage].label, &has_hd);
    const std::string name = menu_stage_name(stages[s.stage]);
    const float size = menu_fit_size(4.6f * u, name.c_str(), iw - 14.0f * u);
    // The name moves with a fifth of the live drag.
    menu_text(dl, size, ImVec2(x0 + 2.0f * u + 0.2f * sx, f1.y - r - size), rgba(255, 255, 255, 255), name.c_str(),
              0.0f, true, true);
    if (has_hd) hd_tag(dl, x0 + 2.0f * u + menu_text_size(size, name.c_str()).x + 1.8f * u, f1.y - r - 0.82f * size, accent, u);

    // One mark per stage: a bar for the chosen one, dots for the others.
    float mx = (x0 + x1) / 2.0f - (float(stage_count - 1) * 2.4f * u + 4.2f * u) / 2.0f;
    // The marks are centred. The bar is 4.2u wide and each dot 1.1u, with 1.3u between marks, so n
    // stages take (n - 1) × 2.4u + 4.2u; 5 stages take 13.8u.
    const float my = 52.7f * u;
    for (int i = 0; i < stage_count; ++i) {
        if (i == s.stage) {
            dl->AddRectFilled(ImVec2(mx, my - 0.55f * u), ImVec2(mx + 4.2f * u, my + 0.55f * u), accent, 0.55f * u);
            mx += 5.5f * u;
        } else {
            dl->AddCircleFilled(ImVec2(mx + 0.55f * u, my), 0.55f * u, rgba(255, 255, 255, 70), 12);
            mx += 2.4f * u;
        }
    }
    menu_badge(dl, ImVec2(x0, 52.7f * u), menu_str(5), accent);

    // Lives: four cells in one row; a press chooses at once.
    const ImVec2 l0(x0, 56.3f * u), l1(x1, 66.3f * u);
    dl->AddRectFilled(l0, l1, rgba(255, 255, 255, 16), 1.8f * u);
    dl->AddRect(l0, l1, rgba(255, 255, 255, 30), 1.8f * u, 0, std::max(0.14f * u, 1.0f));
    // The cells split the inner width equally.
    const float cw = iw / float(lives_count);
    for (int i = 0; i < lives_count; ++i) {
        const ImVec2 c0(x0 + cw * float(i), l0.y), c1(x0 + cw * float(i + 1), l1.y);
        char id[16];
        std::snprintf(id, sizeof id, "##lv%d", i);
        bool held = false;
        // A press sets the lives choice directly, since it needs no animation.
        if (menu_hit_box(id, c0, c1, &held)) s.lives = i;
        const bool chosen = s.lives == i;
        const float in = 0.6f * u;
        if (chosen) {
            menu_glow(dl, ImVec2((c0.x + c1.x) / 2.0f, (c0.y + c1.y) / 2.0f), ImVec2(0.6f * cw, 8.0f * u),
                      menu_fade(accent, 0.35f));
            menu_gradient_rect(dl, ImVec2(c0.x + in, c0.y + in), ImVec2(c1.x - in, c1.y - in),
                               colour_lerp(accent, rgba(255, 255, 255, 255), 0.25f), accent, 1.35f * u);
        } else if (held) {
            dl->AddRectFilled(ImVec2(c0.x + in, c0.y + in), ImVec2(c1.x - in, c1.y - in), rgba(255, 255, 255, 30),
                              1.35f * u);
        } else if (i > 0 && i != s.lives + 1) {
            dl->AddLine(ImVec2(c0.x, c0.y + 2.5f * u), ImVec2(c0.x, c1.y - 2.5f * u), rgba(255, 255, 255, 30),
                        std::max(0.12f * u, 1.0f));
        }
        const char* value = lives[i].value;
        // Lives values "0" and "inf" show text entries 9 and 10 (Normal and Infinite in English).
        // Any other value shows its label.
        const char* text = !std::strcmp(value, "0") ? menu_str(9) : !std::strcmp(value, "inf") ? menu_str(10) : lives[i].label;
        const float ts = menu_fit_size(3.0f * u, text, cw - 2.2f * u);
        // The text is centred both ways: alignment 0.5 horizontally, and half the text height
        // above the cell's middle.
        menu_text(dl, ts, ImVec2((c0.x + c1.x) / 2.0f, (c0.y + c1.y) / 2.0f - menu_text_size(ts, text).y / 2.0f),
                  chosen ? rgba(20, 14, 0, 255) : rgba(220, 226, 240, 255), text, 0.5f, chosen);
    }

    // The two switches.
    const float sw = (iw - 1.6f * u) / 2.0f, sy0 = 68.1f * u, sy1 = sy0 + 10.5f * u;
    // Each switch takes half the inner width less a 1.6u gap. Its caption follows its state, and
    // its knob follows the smoothed hd_anim or wide_anim.
    if (menu_toggle(dl, "##hd", ImVec2(x0, sy0), ImVec2(x0 + sw, sy1), menu_str(11), menu_str(s.hd ? 12 : 13),
                    s.hd_anim, accent))
        s.hd = !s.hd;
    if (menu_toggle(dl, "##wide", ImVec2(x1 - sw, sy0), ImVec2(x1, sy1), menu_str(14), menu_str(s.widescreen ? 15 : 16),
                    s.wide_anim, accent))
        s.widescreen = !s.widescreen;
}

// Draws the hero cards and the PLAY button, and returns whether PLAY was pressed this frame. A
// card press asks for that hero through want.
bool bottom_row(ImDrawList* dl, const MenuHeroLayout& L, int W, MenuState& s, MenuPictureLoader load,
                const MenuChoice* heroes, int hero_count, Requests& want) {
    const float u = L.u, fw = float(W);
    // PLAY is as wide as the panel above it, or narrower when the cards would not otherwise fit.
    // At 1280×720 (u = 7.2, m = 28.16, pw = 601.6) the room is 1223.68 − 640.8 − 18 = 564.88, so
    // P0 = 1251.84 − 564.88 = 686.96.
    const float P0 = (fw - L.m) - std::min(fw - 2.0f * L.m - kRowW * u - 2.5f * u, L.pw);
    // Any width left between the row and PLAY is split to centre the row. In the example above it
    // is zero, so the cards start at the margin.
    const float start = L.m + std::max(0.0f, (P0 - 2.5f * u - L.m - kRowW * u) / 2.0f);
    const float cw = kCardW * u, ch = kCardH * u;
    for (int j = 0; j < hero_count; ++j) {
        const MenuHero& E = menu_hero_entry(heroes[j].value);
        const float x = start + float(j) * (kCardW + kCardGap) * u;
        char id[16];
        std::snprintf(id, sizeof id, "##c%d", j);
        bool held = false;
        // The press box includes the 1.2u above the card, so the raised chosen card is covered
        // over its whole height.
        if (menu_hit_box(id, ImVec2(x, 84.0f * u - 1.2f * u), ImVec2(x + cw, 84.0f * u + ch), &held)) want.hero = j;
        const bool chosen = s.hero == j;
        const float top = 84.0f * u - (chosen ? 1.2f * u : 0.0f);
        const ImVec2 p0(x, top), p1(x + cw, top + ch);
        if (chosen)
            menu_glow(dl, ImVec2(x + cw / 2.0f, top + ch / 2.0f), ImVec2(0.95f * cw, cw), menu_fade(E.colour, 0.6f));
        const float r = 1.5f * u;
        menu_gradient_rect(dl, p0, p1, rgba(24, 28, 48, 255),
                           colour_lerp(rgba(16, 18, 32, 255), E.colour, chosen ? 0.55f : 0.25f), r);
        menu_image_cover(dl, load(picture("portrait_%s.png", heroes[j].value), nullptr, nullptr), p0, p1,
                         chosen ? rgba(255, 255, 255, 255) : rgba(150, 150, 165, 255), r);
        menu_gradient_rect(dl, ImVec2(x, p1.y - 0.4f * ch), ImVec2(x + cw, p1.y - r), rgba(0, 0, 0, 0),
                           rgba(0, 0, 0, 210), 0);
        dl->AddRectFilled(ImVec2(x, p1.y - r), p1, rgba(0, 0, 0, 210), r, ImDrawFlags_RoundCornersBottom);
        const std::string name = menu_upper(menu_split_hd(heroes[j].label));
        const float ns = menu_fit_size(1.9f * u, name.c_str(), cw - 1.0f * u);
        menu_text(dl, ns, ImVec2(x + cw / 2.0f, p1.y - 0.9f * u - ns),
                  chosen ? rgba(255, 255, 255, 255) : rgba(190, 195, 210, 255), name.c_str(), 0.5f, chosen);
        if (chosen)
            dl->AddRect(p0, p1, E.colour, r, 0, std::max(0.42f * u, 2.0f));
        else
            dl->AddRect(p0, p1, held ? rgba(255, 255, 255, 120) : rgba(255, 255, 255, 36), r, 0,
                        std::max(0.14f * u, 1.0f));
    }
    // PLAY spans from P0 to the right margin, and from 83.6u to 97.9u vertically.
    return menu_primary_button(dl, "##play", ImVec2(P0, 83.6f * u), ImVec2(fw - L.m, 97.9f * u), menu_str(17),
                               6.4f * u, s.clock, true);
}

}  // namespace

// Does a linear search by name. A null or unknown value gives the first hero, so callers always
// get an entry.
const MenuHero& menu_hero_entry(const char* value) {
    for (const MenuHero& hero : menu_heroes)
        if (value && !std::strcmp(hero.name, value)) return hero;
    return menu_heroes[0];
}

// Removes the first " (HD)" (five characters) and reports through hd whether it was found. hd may
// be null, and a null label gives an empty string. "Siberia (HD)" gives "Siberia" with hd true.
std::string menu_split_hd(const char* label, bool* hd) {
    std::string text = label ? label : "";
    const size_t at = text.find(" (HD)");
    if (hd) *hd = at != std::string::npos;
    if (at != std::string::npos) text.erase(at, 5);
    return text;
}

// Values "0" and "space" use the translated names in entries 18 and 19. Other stages show their
// label without " (HD)".
std::string menu_stage_name(const MenuChoice& stage) {
    if (!std::strcmp(stage.value, "0")) return menu_str(18);
    if (!std::strcmp(stage.value, "space")) return menu_str(19);
    return menu_split_hd(stage.label);
}

// Upper-cases ASCII letters and the two-byte UTF-8 Latin-1 small letters; all other bytes are
// copied unchanged. For example, "é" (C3 A9) becomes "É" (C3 89).
std::string menu_upper(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = char(c - 'a' + 'A');
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // Latin-1 small letters U+00E0..U+00FE (less the division sign)
            // have their capitals 0x20 lower, in the same two-byte row.
            const unsigned char d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = char(d - 0x20);
            // Skipping the second byte keeps it from being read as a character of its own.
            ++i;
        }
    }
    return out;
}

// u is a hundredth of the height. The margin is 2.2% of the width but at least 3.2u, and the panel
// is 47% of the width, held within 58u..86u. The layout is compact when room, the width left for
// art beside the 52u text column and an arrow, is under 46u. At 1280×720 room is 147.6 px (20.5u),
// so that layout is compact.
MenuHeroLayout menu_hero_layout(int W, int H, int iw, int ih) {
    MenuHeroLayout L{};
    const float u = float(H) / 100.0f, fw = float(W);
    L.u = u;
    L.m = std::max(0.022f * fw, 3.2f * u);
    L.pw = std::clamp(0.47f * fw, 58.0f * u, 86.0f * u);
    L.R0 = fw - L.m - L.pw;
    L.R1 = fw - L.m;
    L.X1 = L.R0 - 2.5f * u;
    // Art aspect ratio, with a zero width and heights of 0 or 1 taken as 1, so it never divides by
    // zero.
    const float a = float(std::max(iw, 1)) / float(ih < 2 ? 1 : ih);
    L.room = L.X1 - 10.4f * u - 1.0f * u - (52.0f * u + L.m);
    L.compact = L.room < 46.0f * u;
    if (!L.compact) {
        L.art_h = 66.0f * u;
        L.art_w = L.art_h * a;
        // Art that is too wide is shrunk to the room, keeping its aspect ratio.
        if (L.art_w > L.room) {
            L.art_w = L.room;
            L.art_h = L.room / a;
        }
        L.cx = L.m + 52.0f * u + L.room / 2.0f;
        L.arrow_radius = 5.2f * u;
        L.left_arrow = ImVec2(L.m + 5.2f * u, 49.25f * u);
        L.right_arrow = ImVec2(L.X1 - 5.2f * u, 49.25f * u);
        L.tx = L.m + 12.0f * u;
        L.ty = 34.25f * u;
    } else {
        L.art_h = 50.0f * u;
        L.art_w = L.art_h * a;
        // In the compact layout the art may take up to 94% of the hero column's width.
        const float most = 0.94f * (L.X1 - L.m);
        if (L.art_w > most) {
            L.art_w = most;
            L.art_h = most / a;
        }
        L.cx = L.m + (L.X1 - L.m) / 2.0f;
        L.arrow_radius = 5.2f * u;
        // In the compact layout the arrows sit together at the top right, 11.6u apart.
        L.left_arrow = ImVec2(L.X1 - 16.8f * u, 19.3f * u);
        L.right_arrow = ImVec2(L.X1 - 5.2f * u, 19.3f * u);
        L.tx = L.m + 0.5f * u;
        L.ty = 14.0f * u;
    }
    return L;
}

// Draws one frame of the main screen and returns true when PLAY was pressed. It advances the
// timers, lays out from the hero art's size and draws the backdrop. It then draws the blocks into
// a two-channel list and closes the surface with the language pill and menu. Only then are the
// hero and stage requests applied.
bool menu_main_screen(int W, int H, MenuState& s, MenuPictureLoader load, const MenuChoice* heroes, int hero_count,
                      const MenuChoice* stages, int stage_count, const MenuChoice* lives, int lives_count) {
    // Set before anything else, since every helper reads its sizes from menu_scale.
    menu_scale = float(H) / 100.0f;
    const float u = menu_scale;

    // Time, animations and the switches' knobs.
    const float dt = std::min(ImGui::GetIO().DeltaTime, 0.1f);
    // dt is capped at 0.1 s, so one slow frame cannot jump an animation forward.
    s.clock += dt;
    // A negative prev_hero marks the first frame, and both previous values are then seeded with
    // the current ones.
    if (s.prev_hero < 0) {
        s.prev_hero = s.hero;
        s.prev_stage = s.stage;
    }
    // Each animation runs from 0 to 1: over 0.32 s for a hero and 0.35 s for a stage.
    s.hero_anim = std::min(s.hero_anim + dt / 0.32f, 1.0f);
    s.stage_anim = std::min(s.stage_anim + dt / 0.35f, 1.0f);
    // Each frame the knobs move a fraction k of the way to their target; at 60 fps k is about
    // 0.23.
    const float k = std::min(14.0f * dt, 1.0f);
    s.hd_anim += ((s.hd ? 1.0f : 0.0f) - s.hd_anim) * k;
    s.wide_anim += ((s.widescreen ? 1.0f : 0.0f) - s.wide_anim) * k;
    const MenuChoice& hero = heroes[s.hero];
    const ImU32 accent = menu_hero_entry(hero.value).colour;
    const float eh = ease(s.hero_anim), es = ease(s.stage_anim);
    // Text opacity starts at 35% and reaches 100% along with the hero animation.
    const float ta = 0.35f + 0.65f * eh;

    int iw = 1, ih = 1;
    // The hero art is loaded here only for its size, which sets the layout. iw and ih start at 1.
    load(picture("char_%s.png", hero.value), &iw, &ih);
    const MenuHeroLayout L = menu_hero_layout(W, H, iw, ih);

    menu_begin_surface(W, H);
    ImDrawList* bg = ImGui::GetBackgroundDrawList();
    const bool fading = s.stage_anim < 1.0f && s.prev_stage >= 0;
    // The blurred backdrop crossfades under the same condition and with the same factor as the
    // stage picture.
    menu_backdrop(bg, W, H, load(picture("menu_blur_%s.png", stages[s.stage].value), nullptr, nullptr),
                  fading ? load(picture("menu_blur_%s.png", stages[s.prev_stage].value), nullptr, nullptr) : nullptr,
                  es);
    menu_shade(bg, W, H);

    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Two channels: 0 for most of the screen and 1 for the arrow buttons.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(0);
    // Four slanted beams of faint accent light go on the background list, each shifting 30u left
    // from top to bottom. Their widths alternate between 2.5u and 7u.
    for (int i = 0; i < 4; ++i) {
        const float c = (L.X1 + L.m) / 2.0f - 30.0f * u + 17.0f * u * float(i);
        const float w = (2.5f + 4.5f * float(i % 2)) * u;
        const ImVec2 quad[4] = {ImVec2(c + 22.0f * u, 8.0f * u), ImVec2(c + 22.0f * u + w, 8.0f * u),
                                ImVec2(c - 8.0f * u + w, 85.0f * u), ImVec2(c - 8.0f * u, 85.0f * u)};
        bg->AddConvexPolyFilled(quad, 4, menu_fade(accent, 0.05f + 0.025f * float(i % 3)));
    }
    menu_title(dl, L.m, 2.6f * u);

    Requests want;
    hero_block(dl, L, s, load, hero, hero_count, accent, eh, ta, want);
    stage_panel(dl, L, s, load, stages, stage_count, lives, lives_count, accent, es, want);
    const bool play = bottom_row(dl, L, W, s, load, heroes, hero_count, want);
    // The channels must be merged before menu_close_surface ends the window.
    dl->ChannelsMerge();
    menu_close_surface(W, H, L.m);

    // The direction takes the shorter way round. With 7 heroes, going from 0 to 6 gives hero_dir
    // −1, because 6 is more than 7 / 2 = 3.
    if (want.hero >= 0 && want.hero != s.hero) {
        const int n = want.hero, c = s.hero;
        s.hero_dir = n > c ? 1 : -1;
        if (std::abs(n - c) > hero_count / 2) s.hero_dir = -s.hero_dir;
        s.prev_hero = c;
        s.hero = n;
        s.hero_anim = 0.0f;
    }
    // A stage change keeps the old stage for the crossfade and restarts the stage animation.
    if (want.stage >= 0 && want.stage != s.stage) {
        s.prev_stage = s.stage;
        s.stage = want.stage;
        s.stage_anim = 0.0f;
    }
    return play;
}
