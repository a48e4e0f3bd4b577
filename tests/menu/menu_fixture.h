// The picture menu's screens on a Dear ImGui context of their own, without
// a window: a software renderer on a surface makes the pictures and the glow
// texture, each frame gets a synthetic mouse, and what a frame drew is read
// back from its draw lists.
#pragma once

#include <SDL.h>
#include <imgui.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frontend/menu_ui.h"

namespace mt {

struct Rect {
    float x0, y0, x1, y1;
    float cx() const { return (x0 + x1) / 2.0f; }
    float cy() const { return (y0 + y1) / 2.0f; }
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
};

class MenuContext {
public:
    MenuContext(int W, int H);
    ~MenuContext();

    // One frame: the mouse at `mouse`, the left button down or up, `dt`
    // seconds since the last frame; `draw` runs between its start and end.
    void frame(ImVec2 mouse, bool down, const std::function<void()>& draw, float dt = 1.0f / 60.0f);
    // A click at a place: a frame to hover, one pressed, one released;
    // `draw` runs in each.
    void click(ImVec2 at, const std::function<void()>& draw);

    // The quads the last frame drew with a texture (each AddImage is one).
    std::vector<Rect> quads(SDL_Texture* texture) const;
    // Whether the last frame drew anything with a texture.
    bool drew(SDL_Texture* texture) const;
    // The vertices of the last frame in a colour (alpha included).
    std::vector<ImVec2> vertices_in(ImU32 colour) const;

    int W, H;
    float u;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ImGuiContext* context = nullptr;
};

// A picture loader for the screens: the pictures named in `sizes` exist
// (real textures of those sizes), every other one is missing; every
// request is recorded.
class Pictures {
public:
    static void use(SDL_Renderer* renderer, std::map<std::string, std::pair<int, int>> sizes);
    static SDL_Texture* load(const std::string& name, int* w, int* h);
    static SDL_Texture* texture(const std::string& name);
    static std::vector<std::string> requested;
    static void clear();

private:
    static std::map<std::string, SDL_Texture*> textures;
};

// Where the main screen puts its controls in a W x H output (the centres).
struct Places {
    Places(int W, int H);
    ImVec2 hero_arrow(bool right) const;
    ImVec2 stage_arrow(bool right) const;
    ImVec2 lives_cell(int i) const;
    ImVec2 toggle(bool wide) const;
    ImVec2 card(int j) const;
    ImVec2 play() const;
    ImVec2 pill(float margin) const;  // the language pill, right edge at W - margin
    ImVec2 lang_row(float margin, int i) const;
    ImVec2 stage_picture() const;
    float u, W, H;
    MenuHeroLayout L;
};

// Writes a w x h PNG of one colour (RGBA) with a darker diagonal.
void write_png(const std::string& path, int w, int h, uint32_t rgba);

}  // namespace mt
