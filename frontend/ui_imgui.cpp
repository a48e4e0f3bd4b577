/*
 * Wraps Dear ImGui's SDL2 platform and SDL-renderer backends behind a few calls, in the order
 * ui_create_context, ui_add_font, ui_start_backends, then per frame ui_process_event, ui_new_frame
 * and ui_render, and finally ui_shutdown. Two file-level flags remember which backends started,
 * and ui_save_screenshot reads the finished frame back from the renderer.
 */
#include "frontend/ui_imgui.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <vector>

namespace {
// Set by ui_start_backends so ui_shutdown stops only the backends whose init succeeded.
bool platform_started = false;
bool renderer_started = false;
}  // namespace

void ui_create_context() {
    IMGUI_CHECKVERSION();
    ImGui::SetCurrentContext(ImGui::CreateContext());
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing an ini or log file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
}

ImFont* ui_add_font(UiFontData font, float pixels) {
    ImFontConfig config;
    // The atlas must not free the built-in font bytes.
    config.FontDataOwnedByAtlas = false;
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(font.data), int(font.size), pixels,
                                                      &config);
}

bool ui_start_backends(SDL_Window* window, SDL_Renderer* renderer) {
    platform_started = ImGui_ImplSDL2_InitForSDLRenderer(window);
    // Short-circuits, so the renderer backend never starts if the platform one failed.
    renderer_started = platform_started && ImGui_ImplSDLRenderer_Init(renderer);
    return renderer_started;
}

void ui_process_event(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void ui_new_frame() {
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void ui_render(SDL_Renderer* renderer, const ImVec4& clear) {
    ImGui::Render();
    // Maps each 0..1 channel to 0..255 with rounding, so 0.5 gives 128.
    SDL_SetRenderDrawColor(renderer, Uint8(clear.x * 255.0f + 0.5f), Uint8(clear.y * 255.0f + 0.5f),
                           Uint8(clear.z * 255.0f + 0.5f), Uint8(clear.w * 255.0f + 0.5f));
    SDL_RenderClear(renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

void ui_shutdown() {
    if (renderer_started) ImGui_ImplSDLRenderer_Shutdown();
    if (platform_started) ImGui_ImplSDL2_Shutdown();
    // Cleared so that a later context starts from both flags false.
    renderer_started = platform_started = false;
    ImGui::DestroyContext();
}

bool ui_save_screenshot(SDL_Renderer* renderer, const char* path) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    // One 32-bit value per pixel, with a row pitch of w*4 bytes; 1280x720 gives 921600 entries.
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) return false;
    // The surface borrows the vector's pixels, so it is freed before the vector goes.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    const bool ok = SDL_SaveBMP(surface, path) == 0;
    SDL_FreeSurface(surface);
    return ok;
}
