// The game window: SDL window, renderer and the streaming textures the
// pictures are uploaded to, letterboxed presentation, the present trace and
// the end-of-frame entry that hands the frame's picture to pacing.
//
// Pictures are 32-bit ARGB (0xAARRGGBB) of the width and height the VDP
// produced (at most 512 x 480), `stride` pixels a row.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

struct PresentRect {
    int x, y, w, h;
};

struct HostWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;      // none when making it failed
    SDL_Texture* texture = nullptr;        // 512 x 480 ARGB8888, streaming, nearest
    SDL_Texture* hd_texture = nullptr;     // (k x 512) x (k x 480), linear; made on first HD picture
    int hd_scale = 0;                      // the scale hd_texture was made for
    SDL_Texture* last_texture = nullptr;   // what the last present copied
    PresentRect last_src{}, last_dst{};
    uint8_t vsync_ok = 0;                  // pacing "display" and vsync could be switched on
    uint8_t vsync_on = 0;                  // vsync is switched on right now
    uint8_t device_reset = 0;              // the render device was reset; re-make at next present
    int32_t present_failures = 0;          // presents in a row whose upload or copy failed
    int audio_ready = 0;                   // the audio device opened
    std::FILE* trace = nullptr;            // ZARN2_PRESENT_TRACE
    std::vector<uint32_t> hd_scratch;      // the HD picture with the message painted in
    bool osd_test_read = false;
    std::string osd_test;                  // ZARN2_OSD_TEST, read on the first present
    bool osd_test_set = false;
    int osd_test_count = 0;
    int display_hz = 0;                    // refresh rate the window opened with
    uint64_t renderer_makes = 0;           // renderers made so far
};

extern HostWindow host_window;

// Starts SDL (video, audio, controllers, events), makes the window with its
// renderer and texture, opens the controllers and the audio device and sets
// up the pacing clock.  1 on success; 0 after printing the reason.
int present_open_window(const char* title);
// (Re)makes the renderer and its texture; 1 made, 0 failed.
int present_make_renderer();
// Shows the picture now (letterboxed, with the on-screen message).
void present_show(const uint32_t* pixels, int stride, int width, int height);
// Draws the last copy again and presents it.
void present_redraw_last();
// End of frame: logs the picture and presents it under display or
// content-time pacing; false when the caller should use timer pacing.
bool present_frame_end(uint64_t frame, const uint32_t* pixels, int stride, int width, int height,
                       bool has_window);
// Closes the present trace (exit work).
void present_close_trace();
// Switches vsync on the renderer; 0 when it could not be done.
int present_set_vsync(int on);
// Writes a picture as a 32-bit BMP file; a message and false when it cannot.
bool present_save_bmp(const char* path, const uint32_t* pixels, int stride, int width, int height);

// The window scale for a usable display area: the first of 3 and 2 that
// leaves 20 pixels across and 50 down, else 1.  The base width is 400 with
// the 16:9 view, else 320; the height 224.
int present_window_scale(int usable_width, int usable_height, bool widescreen);
// Where a width x height picture goes in an output of out_w x out_h: scaled
// by the largest real factor that fits, centred (no integer snapping).
PresentRect present_letterbox(int out_w, int out_h, int width, int height);
// ZARN2_DISPLAY_TEST "W,H,HZ"; anything else gives three zeros and false.
bool present_parse_display_test(const char* text, int* width, int* height, int* refresh);
