// The cards the picture menu shows in place of its main screen while the
// pack worker offers, downloads or failed to download the HD pack, and while
// a newer release of the program is offered.  Each is drawn in one call per
// frame and returns what was pressed; the menu loop acts on it.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "frontend/menu_ui.h"

// The card's rectangle and side margin, shared by the helpers below. menu_modal_card sets it each
// frame. card_texts, offer_buttons, the progress row and menu_end_surface then read it, so it must
// be set before any of them runs.
MenuCardRect menu_card{};

namespace {

constexpr ImU32 kAmber = IM_COL32(255, 196, 40, 255);
constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kBodyColour = IM_COL32(190, 198, 220, 255);

// The inner margin between the card's edge and its contents, in units of one hundredth of the
// window height like every other size here.
float pad() { return 4.5f * menu_scale; }

// The body text's wrap width and height for a window width.
float body_wrap(int W) {
    const float u = menu_scale;
    // This uses the same side margin and 100-unit cap as menu_modal_card, less both pads, so the
    // body wraps inside the card. Worked: W=1920, H=1080 gives u=10.8. The margin is max(57.6,
    // 37.8)=57.6, min(1804.8, 1080)=1080, and 1080-97.2 gives a wrap of 982.8 pixels.
    return std::min(float(W) - 2.0f * std::max(0.03f * float(W), 3.5f * u), 100.0f * u) - 2.0f * pad();
}

// Sums the card from top to bottom: pad, the 10-unit badge and title block, the body, a 6-unit
// gap, the 12-unit button row, then pad. card_texts and the button rows use the same 10 and 12
// unit offsets, so changing one side alone makes the buttons overlap the text.
float content_height(float body_h) { return 10.0f * menu_scale + pad() + body_h + 6.0f * menu_scale + 12.0f * menu_scale + pad(); }

// The card's badge, title and body; returns the badge's y.
float card_texts(ImDrawList* dl, const char* badge, const char* title, const char* body, ImU32 body_colour, float wrap) {
    const float u = menu_scale;
    const float x0 = menu_card.x0 + pad(), iw = menu_card.x1 - pad() - x0;
    // The badge sits half a unit above the padded top; the title follows 3.8 units lower and the
    // body 10 units lower.
    const float yb = menu_card.y0 + pad() - 0.5f * u;
    menu_badge(dl, ImVec2(x0, yb), badge, kAmber);
    // The title shrinks to fit the inner width instead of wrapping.
    menu_text(dl, menu_fit_size(4.4f * u, title, iw), ImVec2(x0, yb + 3.8f * u), kWhite, title, 0.0f, true);
    // Draws the body unshadowed at the wrap width the caller measured, so its drawn height matches
    // the height passed to content_height.
    menu_text(dl, 2.9f * u, ImVec2(std::floor(x0), std::floor(yb + 10.0f * u)), body_colour, body, 0.0f, false, false,
              wrap);
    return yb;
}

// The two buttons of an offer: the primary one on the left, the other on the right.
int offer_buttons(ImDrawList* dl, const char* get_id, const char* get_label, const char* later_id,
                  const char* later_label) {
    const float u = menu_scale;
    const float x0 = menu_card.x0 + pad(), x1 = menu_card.x1 - pad(), iw = x1 - x0;
    // The button row fills the card's bottom 12 units inside the padding.
    const float row_bottom = menu_card.y1 - pad(), row_top = row_bottom - 12.0f * u;
    // The primary button takes 60 percent of the inner width, with a 3-unit gap split around the
    // dividing line. The clock drives its pulsing glow.
    const bool get = menu_primary_button(dl, get_id, ImVec2(x0, row_top), ImVec2(x0 + 0.6f * iw - 1.5f * u, row_bottom),
                                         get_label, 4.2f * u, float(ImGui::GetTime()), false);
    const bool later = menu_secondary_button(dl, later_id, ImVec2(x0 + 0.6f * iw + 1.5f * u, row_top),
                                             ImVec2(x1, row_bottom), later_label, 3.6f * u);
    return menu_offer_result(get, later);
}

}  // namespace

// Returns 0 when nothing was pressed, 1 for the primary button and 2 for the secondary one. If
// both report a click in the same frame, the secondary wins.
int menu_offer_result(bool get, bool later) { return later ? 2 : get ? 1 : 0; }

std::string menu_size_text(int64_t bytes) {
    char text[32];
    // Sizes under 1 GiB show as whole MB, the rest as GB with one decimal. For example, 734003200
    // bytes gives "700 MB" and 1610612736 gives "1.5 GB".
    if (bytes < (int64_t(1) << 30))
        std::snprintf(text, sizeof text, "%.0f MB", double(bytes) / double(1 << 20));
    else
        std::snprintf(text, sizeof text, "%.1f GB", double(bytes) / double(1 << 30));
    return text;
}

int menu_progress_percent(float progress) {
    const float p = std::clamp(progress, 0.0f, 1.0f);
    // Clamps, then rounds half up: 0.994 gives 99, 0.996 gives 100, and -0.2 gives 0.
    return int(p * 100.0f + 0.5f);
}

std::string menu_update_badge(const std::string& tag) {
    char text[64];
    // Joins a fixed string and the release tag with two spaces; snprintf cuts anything past 63
    // bytes.
    std::snprintf(text, sizeof text, "%s  %s", menu_str(85), tag.c_str());
    return text;
}

// Opens the full-window surface, hides whatever was behind it under an opaque dark base, then
// draws the shade and title. It then places the card, centred horizontally, with height c. Each
// call must be followed by menu_end_surface in the same frame.
ImDrawList* menu_modal_card(int W, int H, float c) {
    menu_begin_surface(W, H);
    const float u = menu_scale, fw = float(W), fh = float(H);
    ImDrawList* bg = ImGui::GetBackgroundDrawList();
    bg->AddRectFilled(ImVec2(0, 0), ImVec2(fw, fh), IM_COL32(8, 10, 20, 255));
    bg->AddRectFilled(ImVec2(0, 0), ImVec2(fw, fh), IM_COL32(4, 6, 16, 120));
    menu_shade(bg, W, H);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float f = std::max(0.03f * fw, 3.5f * u);
    menu_title(dl, f, 3.0f * u);
    const float cw = std::min(100.0f * u, fw - 2.0f * f);
    menu_card.x0 = (fw - cw) / 2.0f;
    // Centres the card vertically, shifted 6 units down, but never lets its top rise above 22
    // units, which keeps it below the title drawn at 3 units.
    menu_card.y0 = std::max((fh - c) / 2.0f + 6.0f * u, 22.0f * u);
    menu_card.x1 = menu_card.x0 + cw;
    menu_card.y1 = menu_card.y0 + c;
    // Keeps the side margin so menu_end_surface can hand it to menu_close_surface.
    menu_card.f = f;
    menu_panel(dl, ImVec2(menu_card.x0, menu_card.y0), ImVec2(menu_card.x1, menu_card.y1), kAmber);
    return dl;
}

// Mode 1 shows a progress bar and a cancel button that returns 3. Mode 2 tints the body red. Any
// other mode shows the two offer buttons with menu_offer_result's codes. The result is 0 when
// nothing was pressed.
int menu_pack_prompt(int W, int H, int mode, int64_t bytes, bool art_present, float progress) {
    // The scale is set before measuring so the body height uses the units the surface will draw
    // with.
    menu_scale = float(H) / 100.0f;
    const float u = menu_scale;
    const char* body = menu_str(mode == 1 ? 82 : mode == 2 ? 83 : 77);
    const float bw = body_wrap(W);
    // The body is measured before the card opens because the card's height depends on it.
    const float bh = menu_text_size(2.9f * u, body, bw).y;
    ImDrawList* dl = menu_modal_card(W, H, content_height(bh));
    const char* title = menu_str(mode == 1 ? 81 : art_present ? 76 : 75);
    const float yb = card_texts(dl, menu_str(74), title, body, mode == 2 ? IM_COL32(255, 140, 120, 255) : kBodyColour, bw);
    const std::string size = menu_size_text(bytes);

    const float x0 = menu_card.x0 + pad(), x1 = menu_card.x1 - pad(), iw = x1 - x0;
    const float row_bottom = menu_card.y1 - pad(), row_top = row_bottom - 12.0f * u;
    int result = 0;
    if (mode == 1) {
        // The bar sits 3.5 units below the end of the body, inside the space content_height
        // reserves for the gap and button row. The cancel button starts 2 units lower than the
        // offer buttons would.
        const float top = yb + 10.0f * u + bh + 3.5f * u, h = 2.4f * u;
        dl->AddRectFilled(ImVec2(x0, top), ImVec2(x1, top + h), IM_COL32(255, 255, 255, 22), 1.2f * u);
        const float p = std::clamp(progress, 0.0f, 1.0f);
        const float xe = x0 + iw * p;
        // The fill has round caps inset 1.2 units at each end, so it is drawn only once it is
        // longer than the bar is tall. With u=10.8 and iw=982.8, progress 0.02 gives 19.7 pixels,
        // which is under 25.9, so no fill is drawn yet.
        if (xe > x0 + 2.4f * u) {
            const ImU32 left = IM_COL32(255, 150, 20, 255), right = IM_COL32(255, 222, 92, 255);
            dl->AddRectFilledMultiColor(ImVec2(x0 + 1.2f * u, top), ImVec2(xe - 1.2f * u, top + h), left, right, right,
                                        left);
            dl->AddCircleFilled(ImVec2(x0 + 1.2f * u, top + h / 2.0f), 1.2f * u, left, 24);
            dl->AddCircleFilled(ImVec2(xe - 1.2f * u, top + h / 2.0f), 1.2f * u, right, 24);
        }
        char line[64];
        std::snprintf(line, sizeof line, "%d%%  -  %s", menu_progress_percent(progress), size.c_str());
        // Right-aligned to the bar's end and placed 4 units above it.
        menu_text(dl, 2.8f * u, ImVec2(x1, top - 4.0f * u), IM_COL32(255, 210, 90, 255), line, 1.0f, true);
        if (menu_secondary_button(dl, "##pack_cancel", ImVec2(x0 + 0.3f * iw, row_top + 2.0f * u),
                                  ImVec2(x1 - 0.3f * iw, row_bottom), menu_str(84), 3.6f * u))
            result = 3;
    } else {
        // The primary label carries the pack size in parentheses.
        const std::string label = std::string(menu_str(78)) + "  (" + size + ")";
        result = offer_buttons(dl, "##pack_get", label.c_str(), "##pack_skip", menu_str(art_present ? 80 : 79));
    }
    menu_end_surface(W, H);
    return result;
}

int menu_update_prompt(int W, int H, const std::string& tag) {
    menu_scale = float(H) / 100.0f;
    const float u = menu_scale;
    const char* body = menu_str(87);
    const float bw = body_wrap(W);
    const float bh = menu_text_size(2.9f * u, body, bw).y;
    ImDrawList* dl = menu_modal_card(W, H, content_height(bh));
    card_texts(dl, menu_update_badge(tag).c_str(), menu_str(86), body, kBodyColour, bw);
    // Returns the same codes as the pack offer: 1 to get the release, 2 for later, 0 for neither.
    const int result = offer_buttons(dl, "##upd_get", menu_str(88), "##upd_later", menu_str(80));
    menu_end_surface(W, H);
    return result;
}

// Closes the surface opened by menu_modal_card, using the margin stored in menu_card that frame.
void menu_end_surface(int W, int H) { menu_close_surface(W, H, menu_card.f); }
