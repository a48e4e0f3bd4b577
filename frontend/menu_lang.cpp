// The language pill at the top right of every menu screen, the language menu
// it opens, and the small flags drawn beside the language names.
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "frontend/menu_ui.h"

namespace {

// Every length in this file is a multiple of menu_scale, which menu_main_screen sets each frame to
// a hundredth of the window height, so 1.0f * u() is one percent of the screen height.
float u() { return menu_scale; }

// Builds a fully opaque colour from three 0-255 channels.
ImU32 rgb(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

// The language menu keeps this one accent whatever hero is shown. It equals the first hero's
// colour in menu_heroes.
constexpr ImU32 kAmber = IM_COL32(255, 196, 40, 255);

// Band k of n across the box, horizontal (top to bottom) or vertical.
void band(ImDrawList* dl, ImVec2 p0, ImVec2 p1, int k, int n, bool horizontal, ImU32 colour) {
    // Each edge is computed as h / n * k from the same origin, so neighbouring bands share an edge
    // exactly. With n = 3 and h = 30, band 1 fills y from p0.y + 10 to p0.y + 20.
    if (horizontal) {
        const float h = p1.y - p0.y;
        dl->AddRectFilled(ImVec2(p0.x, p0.y + h / n * k), ImVec2(p1.x, p0.y + h / n * (k + 1)), colour);
    } else {
        const float w = p1.x - p0.x;
        dl->AddRectFilled(ImVec2(p0.x + w / n * k, p0.y), ImVec2(p0.x + w / n * (k + 1), p1.y), colour);
    }
}

}  // namespace

// Draws a small flag for a language index in the row order of UiStrings. Indexes 0 to 4 have their
// own case, and every other value, 5 included, takes the default branch. Proportions come from the
// box height, so the caller chooses the box's aspect.
void menu_flag(ImDrawList* dl, int language, ImVec2 p0, ImVec2 p1) {
    const float w = p1.x - p0.x, h = p1.y - p0.y;
    const ImVec2 c((p0.x + p1.x) / 2.0f, (p0.y + p1.y) / 2.0f);
    const ImU32 white = rgb(255, 255, 255);
    // Clipping to the box keeps the thick diagonal strokes and the circle inside it. The last
    // argument intersects the box with the window's own clip rectangle.
    dl->PushClipRect(p0, p1, true);
    switch (language) {
    case 0: {  // Brazil
        dl->AddRectFilled(p0, p1, rgb(0, 156, 59));
        // The diamond's points sit 9% of the width in from the sides and 12% of the height in from
        // the top and bottom.
        const ImVec2 diamond[4] = {ImVec2(p0.x + 0.09f * w, c.y), ImVec2(c.x, p0.y + 0.12f * h),
                                   ImVec2(p1.x - 0.09f * w, c.y), ImVec2(c.x, p1.y - 0.12f * h)};
        dl->AddConvexPolyFilled(diamond, 4, rgb(255, 223, 0));
        dl->AddCircleFilled(c, 0.24f * h, rgb(0, 39, 118), 24);
        break;
    }
    case 1: {  // United Kingdom
        dl->AddRectFilled(p0, p1, rgb(1, 33, 105));
        // Order matters here. White diagonals 0.2h wide go down first, with thinner red ones of
        // 0.07h over them. A white cross 0.34h wide and a red cross 0.2h wide are drawn last, so
        // they cover the diagonals at the centre.
        dl->AddLine(p0, p1, white, 0.2f * h);
        dl->AddLine(ImVec2(p0.x, p1.y), ImVec2(p1.x, p0.y), white, 0.2f * h);
        dl->AddLine(p0, p1, rgb(200, 16, 46), 0.07f * h);
        dl->AddLine(ImVec2(p0.x, p1.y), ImVec2(p1.x, p0.y), rgb(200, 16, 46), 0.07f * h);
        dl->AddRectFilled(ImVec2(c.x - 0.17f * h, p0.y), ImVec2(c.x + 0.17f * h, p1.y), white);
        dl->AddRectFilled(ImVec2(p0.x, c.y - 0.17f * h), ImVec2(p1.x, c.y + 0.17f * h), white);
        dl->AddRectFilled(ImVec2(c.x - 0.1f * h, p0.y), ImVec2(c.x + 0.1f * h, p1.y), rgb(200, 16, 46));
        dl->AddRectFilled(ImVec2(p0.x, c.y - 0.1f * h), ImVec2(p1.x, c.y + 0.1f * h), rgb(200, 16, 46));
        break;
    }
    case 2: {  // Spain
        // Four equal bands whose middle two share one colour give a 1:2:1 stripe pattern.
        const ImU32 bands[4] = {rgb(170, 21, 27), rgb(241, 191, 0), rgb(241, 191, 0), rgb(170, 21, 27)};
        for (int k = 0; k < 4; ++k) band(dl, p0, p1, k, 4, true, bands[k]);
        break;
    }
    case 3: {  // France
        const ImU32 bands[3] = {rgb(0, 35, 149), white, rgb(237, 41, 57)};
        // Vertical bands, left to right.
        for (int k = 0; k < 3; ++k) band(dl, p0, p1, k, 3, false, bands[k]);
        break;
    }
    case 4: {  // Germany
        const ImU32 bands[3] = {rgb(20, 20, 20), rgb(221, 0, 0), rgb(255, 206, 0)};
        for (int k = 0; k < 3; ++k) band(dl, p0, p1, k, 3, true, bands[k]);
        break;
    }
    default: {  // Italy
        const ImU32 bands[3] = {rgb(0, 146, 70), white, rgb(206, 43, 55)};
        for (int k = 0; k < 3; ++k) band(dl, p0, p1, k, 3, false, bands[k]);
        break;
    }
    }
    // The outline is drawn after the clip is popped, so the half of its stroke that lies outside
    // the box stays visible. Its width never drops below one pixel.
    dl->PopClipRect();
    dl->AddRect(p0, p1, IM_COL32(255, 255, 255, 90), 0.0f, 0, std::max(0.12f * u(), 1.0f));
}

// Draws the pill with its right edge at a and its top at b, and toggles menu_lang_open on a press.
// It is laid out from the right because its width depends on the current language's code.
void menu_lang_pill(ImDrawList* dl, float a, float b) {
    const char* code = menu_str(1);
    const float size = 2.8f * u(), height = 7.2f * u();
    const float code_w = menu_text_size(size, code).x;
    // The pill's width is 13.4u plus the code's width: padding 1.8u, flag 5u, gap 1.3u, the code,
    // gap 1.3u, chevron 1.8u and right padding 2.2u.
    const float l = a - (1.8f * u() + 5.0f * u() + 1.3f * u() + code_w + 1.3f * u() + 2.2f * u() + 1.8f * u());
    bool held = false;
    // The press area reaches 1.5u beyond the drawn pill on the left, top and bottom, and 0.5u on
    // the right, so a slightly missed tap still counts.
    if (menu_hit_box("##langpill", ImVec2(l - 1.5f * u(), b - 1.5f * u()), ImVec2(a + 0.5f * u(), b + 8.7f * u()), &held))
        menu_lang_open = !menu_lang_open;
    const float r = 3.6f * u();
    dl->AddRectFilled(ImVec2(l, b), ImVec2(a, b + height),
                      (held || menu_lang_open) ? IM_COL32(40, 46, 70, 230) : IM_COL32(10, 14, 28, 190), r);
    dl->AddRect(ImVec2(l, b), ImVec2(a, b + height), IM_COL32(255, 255, 255, 60), r, 0, std::max(0.15f * u(), 1.0f));
    const float c = b + height / 2.0f;
    menu_flag(dl, menu_language, ImVec2(l + 1.8f * u(), c - 1.7f * u()), ImVec2(l + 6.8f * u(), c + 1.7f * u()));
    menu_text(dl, size, ImVec2(l + 8.1f * u(), c - 1.68f * u()), rgb(255, 255, 255), code, 0.0f, true);
    const float D = l + 8.1f * u() + code_w + 1.3f * u();
    // Flipping k's sign flips the chevron. While the menu is closed, the chevron's middle point
    // lies below its ends and it points down; while open, it points up.
    const float k = menu_lang_open ? -0.45f * u() : 0.45f * u();
    const ImVec2 chevron[3] = {ImVec2(D, c - k), ImVec2(D + 0.9f * u(), c + k), ImVec2(D + 1.8f * u(), c - k)};
    dl->AddPolyline(chevron, 3, rgb(220, 225, 240), 0, std::max(0.35f * u(), 1.5f));
}

// Does nothing while menu_lang_open is false. Otherwise it opens its own full-screen window,
// focused so it comes above the surface window, dims the screen and lists the languages. It closes
// after a pick, or when the full-screen hit box reports a press.
void menu_lang_menu(int W, int H, float m) {
    if (!menu_lang_open) return;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(float(W), float(H)));
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##lang", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(float(W), float(H)), IM_COL32(0, 0, 0, 150));

    // The panel is right-aligned to the margin and 64u wide. When the screen width less both
    // margins is smaller, the panel narrows to that.
    const float right = float(W) - m, width = std::min(float(W) - 2.0f * m, 64.0f * u());
    const float left = right - width, top = 12.5f * u();
    // Top padding, badge line, six rows of 10.2u and bottom padding give 70.2u in all.
    const float height = 2.2f * u() + 4.6f * u() + 6 * 10.2f * u() + 2.2f * u();
    dl->AddRectFilled(ImVec2(left, top), ImVec2(right, top + height), IM_COL32(8, 10, 22, 255), 2.4f * u());
    menu_panel(dl, ImVec2(left, top), ImVec2(right, top + height), kAmber);
    menu_badge(dl, ImVec2(left + 2.2f * u(), top + 2.2f * u()), menu_str(2), kAmber);

    int chosen = -1;
    for (int i = 0; i < kMenuLanguages; ++i) {
        // Rows start 6.8u below the panel top with a pitch of 10.2u and a height of 9.6u, leaving
        // 0.6u between them. Row 2 thus starts at top + 27.2u.
        const ImVec2 r0(left + 1.32f * u(), top + 6.8f * u() + float(i) * 10.2f * u());
        const ImVec2 r1(right - 1.32f * u(), r0.y + 9.6f * u());
        const float mid = (r0.y + r1.y) / 2.0f;
        char id[16];
        // Each row needs a distinct ID, so %d turns them into ##lang0, ##lang1 and so on.
        std::snprintf(id, sizeof id, "##lang%d", i);
        bool held = false;
        if (menu_hit_box(id, r0, r1, &held)) chosen = i;
        const bool current = i == menu_language;
        if (current || held)
            dl->AddRectFilled(r0, r1, current ? IM_COL32(255, 196, 40, 46) : IM_COL32(255, 255, 255, 26), 1.4f * u());
        if (current) dl->AddRect(r0, r1, IM_COL32(255, 196, 40, 150), 1.4f * u(), 0, std::max(0.18f * u(), 1.0f));
        menu_flag(dl, i, ImVec2(r0.x + 1.8f * u(), mid - 2.15f * u()), ImVec2(r0.x + 8.2f * u(), mid + 2.15f * u()));
        // Names come from column 0 of each language's own row, not through menu_str. Each language
        // is therefore listed in its own name, whatever language is current.
        const char* name = UiStrings[i][0];
        // 16.4u of the row is kept for the flag on the left and the check mark on the right.
        const float size = menu_fit_size(3.3f * u(), name, (r1.x - r0.x) - 16.4f * u());
        menu_text(dl, size, ImVec2(r0.x + 10.4f * u(), mid - 0.6f * size),
                  current ? rgb(255, 255, 255) : rgb(205, 212, 232), name, 0.0f, current);
        if (current) {
            const float x = r1.x - 5.0f * u();
            const ImVec2 check[3] = {ImVec2(x, mid), ImVec2(x + 1.04f * u(), mid + 1.04f * u()),
                                     ImVec2(x + 2.86f * u(), mid - 1.17f * u())};
            dl->AddPolyline(check, 3, kAmber, 0, std::max(0.5f * u(), 2.0f));
        }
        // The pick takes effect at once, so menu_str answers in the new language for the rest of
        // this frame.
        if (chosen == i) menu_language = i;
    }
    bool held = false;
    const bool outside = menu_hit_box("##langout", ImVec2(0, 0), ImVec2(float(W), float(H)), &held);
    ImGui::SetItemAllowOverlap();
    ImGui::End();
    // The menu is closed only after End, so its window is still finished in the frame the choice
    // is made.
    if (chosen >= 0 || outside) menu_lang_open = false;
}

// Draws the pill into the still-open surface window, 3.2u from the top at the right margin. It
// then ends that window, and only then opens the language menu, so the menu is a later window that
// is drawn above and takes focus.
void menu_close_surface(int W, int H, float margin) {
    menu_lang_pill(ImGui::GetWindowDrawList(), float(W) - margin, 3.2f * u());
    ImGui::End();
    menu_lang_menu(W, H, margin);
}
