// Dear ImGui on an SDL window and renderer, shared by the windows that run
// before the game (the desktop launcher and the picture menu): the context
// and both backends, the fonts built into the program, one frame's start and
// end, and a picture of the renderer's output.
#pragma once

#include <cstddef>

struct SDL_Window;
struct SDL_Renderer;
struct ImFont;
struct ImVec4;
union SDL_Event;

// A font's file as built into the program.
struct UiFontData {
    const unsigned char* data;
    size_t size;
};
// Karla Regular (the launcher's body text) and Roboto Medium (titles, the
// picture menu's text).
UiFontData ui_font_karla_regular();
UiFontData ui_font_roboto_medium();

// Creates the UI context for a window and renderer and makes it the current
// one (the caller keeps any earlier one to restore): no settings or log file,
// keyboard and gamepad navigation on.  Add fonts and set the style before
// the first frame; the backends start with ui_start_backends.
void ui_create_context();
// Adds a built-in font at a pixel size; the atlas does not own the data.
// The first font added is the default one.
ImFont* ui_add_font(UiFontData font, float pixels);
// Starts the SDL platform backend and the SDL-renderer backend.
bool ui_start_backends(SDL_Window* window, SDL_Renderer* renderer);
// Hands one SDL event to the platform backend.
void ui_process_event(const SDL_Event& event);
// Starts a UI frame (after the frame's events were handed to the backend).
void ui_new_frame();
// Ends the frame: clears the renderer with `clear` and draws the UI (no present).
void ui_render(SDL_Renderer* renderer, const ImVec4& clear);
// Stops both backends and destroys the context.
void ui_shutdown();
// Reads the renderer's whole output as 32-bit ARGB and saves it as a BMP
// file; false when it cannot be read or written.
bool ui_save_screenshot(SDL_Renderer* renderer, const char* path);
