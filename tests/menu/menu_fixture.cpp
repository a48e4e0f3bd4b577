/*
 * Runs the menu's screens headless: a software renderer over an ARGB surface takes the place of a
 * window, each frame gets a synthetic mouse, and the draw data from the last ImGui::Render is
 * walked to find textured quads, texture use and vertices of one colour. Pictures is a static map
 * of named textures plus a log of every request. The destructor clears it before destroying the
 * renderer, so the textures go first. Places turns menu_hero_layout and the unit u into control
 * centres, and write_png makes test images.
 */
#include "tests/menu/menu_fixture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>

namespace mt {

// Static, so it outlives each context; use() and clear() reset both the map and the log.
std::vector<std::string> Pictures::requested;
std::map<std::string, SDL_Texture*> Pictures::textures;

// u is a hundredth of the height: 600 pixels give u = 6.
MenuContext::MenuContext(int w, int h) : W(w), H(h), u(float(h) / 100.0f) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    menu_renderer = renderer;
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(W), float(H));
    menu_init_style(renderer, float(H));
    // The font atlas must be built before the first NewFrame, and its texture ID is set to a
    // nonzero value.
    unsigned char* pixels = nullptr;
    int aw = 0, ah = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &aw, &ah);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(intptr_t(1)));
    // Each context starts in language 1 with the language list closed, so a test does not inherit
    // an earlier test's choice.
    menu_language = 1;
    menu_lang_open = false;
}

// The textures and glow are freed while their renderer still exists; the renderer and surface go
// last.
MenuContext::~MenuContext() {
    Pictures::clear();
    menu_free_glow();
    ImGui::DestroyContext(context);
    menu_renderer = nullptr;
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// The io fields are read by NewFrame, so they are set before it; the draw data stays readable
// until the next frame.
void MenuContext::frame(ImVec2 mouse, bool down, const std::function<void()>& draw, float dt) {
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = dt;
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    draw();
    ImGui::Render();
}

// ImGui counts a button click when the button is released over the item it was pressed on. The
// press therefore needs a hover frame before it and a release frame after it.
void MenuContext::click(ImVec2 at, const std::function<void()>& draw) {
    frame(at, false, draw);
    frame(at, true, draw);
    frame(at, false, draw);
}

namespace {

template <typename Visit>
void each_command(Visit visit) {
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) visit(*list, cmd);
    }
}

}  // namespace

// Each quad is six indices (two triangles), and its Rect is the bounding box of those six
// vertices; an AddImage from (10,20) to (30,40) yields {10,20,30,40}. Any index count that does
// not fill a whole quad is ignored, and callback commands are skipped.
std::vector<Rect> MenuContext::quads(SDL_Texture* texture) const {
    std::vector<Rect> out;
    each_command([&](const ImDrawList& list, const ImDrawCmd& cmd) {
        if (cmd.TextureId != texture || cmd.UserCallback) return;
        for (unsigned q = 0; q + 6 <= cmd.ElemCount; q += 6) {
            Rect r{1e9f, 1e9f, -1e9f, -1e9f};
            for (unsigned i = 0; i < 6; ++i) {
                // Indices are relative to the command's VtxOffset.
                const ImVec2 p = list.VtxBuffer[int(cmd.VtxOffset + list.IdxBuffer[int(cmd.IdxOffset + q + i)])].pos;
                r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
            }
            out.push_back(r);
        }
    });
    return out;
}

// A command bound to the texture but with no elements does not count.
bool MenuContext::drew(SDL_Texture* texture) const {
    bool found = false;
    each_command([&](const ImDrawList&, const ImDrawCmd& cmd) { found |= cmd.TextureId == texture && cmd.ElemCount; });
    return found;
}

// The packed colour must match exactly, alpha included, across every draw list.
std::vector<ImVec2> MenuContext::vertices_in(ImU32 colour) const {
    std::vector<ImVec2> out;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
            if (v.col == colour) out.push_back(v.pos);
    return out;
}

// The textures get no pixel data.
void Pictures::use(SDL_Renderer* renderer, std::map<std::string, std::pair<int, int>> sizes) {
    clear();
    for (const auto& [name, size] : sizes)
        textures[name] =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, size.first, size.second);
}

// Missing names are logged too; in that case *w and *h are left untouched.
SDL_Texture* Pictures::load(const std::string& name, int* w, int* h) {
    requested.push_back(name);
    SDL_Texture* t = texture(name);
    if (t && (w || h)) SDL_QueryTexture(t, nullptr, nullptr, w, h);
    return t;
}

SDL_Texture* Pictures::texture(const std::string& name) {
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second;
}

void Pictures::clear() {
    for (auto& [name, t] : textures) SDL_DestroyTexture(t);
    textures.clear();
    requested.clear();
}

Places::Places(int w, int h) : u(float(h) / 100.0f), W(float(w)), H(float(h)), L(menu_hero_layout(w, h, 1, 1)) {}

ImVec2 Places::hero_arrow(bool right) const { return right ? L.right_arrow : L.left_arrow; }

ImVec2 Places::stage_arrow(bool right) const {
    return ImVec2(right ? L.R1 - 2.4f * u - 5.8f * u : L.R0 + 2.4f * u + 5.8f * u, 33.8f * u);
}

ImVec2 Places::lives_cell(int i) const {
    const float x0 = L.R0 + 2.4f * u, x1 = L.R1 - 2.4f * u;
    return ImVec2(x0 + (x1 - x0) / 4.0f * (float(i) + 0.5f), 61.3f * u);
}

ImVec2 Places::toggle(bool wide) const {
    const float x0 = L.R0 + 2.4f * u, x1 = L.R1 - 2.4f * u;
    return ImVec2(wide ? x1 - 5 * u : x0 + 5 * u, 73.0f * u);
}

ImVec2 Places::card(int j) const {
    // The 89u card row is centred in whatever room lies left of P0 - 2.5u. Cards are 12.9u apart,
    // with their centres 5.8u in from each slot's start.
    const float P0 = (W - L.m) - std::min(W - 2 * L.m - 89 * u - 2.5f * u, L.pw);
    const float start = L.m + std::max(0.0f, (P0 - 2.5f * u - L.m - 89 * u) / 2.0f);
    return ImVec2(start + float(j) * 12.9f * u + 5.8f * u, 91.0f * u);
}

ImVec2 Places::play() const { return ImVec2(W - L.m - 10 * u, 90.0f * u); }

ImVec2 Places::pill(float margin) const { return ImVec2(W - margin - 2.0f * u, 6.8f * u); }

ImVec2 Places::lang_row(float margin, int i) const {
    return ImVec2(W - margin - 20.0f * u, 12.5f * u + 6.8f * u + float(i) * 10.2f * u + 4.8f * u);
}

ImVec2 Places::stage_picture() const { return ImVec2((L.R0 + L.R1) / 2.0f, 40.0f * u); }

void write_png(const std::string& path, int w, int h, uint32_t rgba) {
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Bytes R, G, B, A in memory: the value is read little-endian.
            const uint32_t c = __builtin_bswap32(rgba);
            // On the diagonal (48 x 27: x = 16 gives y = 16*27/48 = 9), alpha is kept and each
            // colour byte keeps only its 0x40 bit.
            pixels[size_t(y) * w + x] = (x * h / w == y) ? (c & 0xFF404040u) : c;
        }
    stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
}

}  // namespace mt
