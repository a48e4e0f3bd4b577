/*
 * Owns the SDL window, its renderer and the textures that pictures are streamed into, and draws
 * each picture letterboxed with any on-screen message painted in. Every function reads and writes
 * the one host_window, so present_open_window must run before present_show or present_frame_end
 * can draw anything. present_show uploads to the 512 x 480 texture, or to a texture k times larger
 * when an HD picture exists, then remembers what it copied so present_redraw_last can repeat it.
 * present_make_renderer rebuilds the renderer and textures after a device reset or a run of failed
 * presents. present_frame_end logs the frame and passes it to display or content-time pacing.
 */
#include "platform/host_window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hd/hd_renderer.h"
#include "machine/audio/audio_device.h"
#include "machine/run_loop.h"
#include "oslayer/whole_file.h"
#include "platform/osd.h"
#include "platform/pacing.h"
#include "platform/pads.h"
#include "platform/platform_clock.h"
#include "platform/present.h"
#include "runner/options/options.h"
#include "runner/options/options_display.h"
#include "runtime/arena.h"

// The single instance every function in this file works on.
HostWindow host_window;

namespace {

// Sized for the largest picture; a smaller one fills only the top-left corner, and the src
// rectangle picks just that part.
constexpr int kTextureWidth = 512;
constexpr int kTextureHeight = 480;
// A fixed content step per frame (not the exact period of 16,688.15 us).
constexpr double kContentFrameUs = 16688.9;
// Game variables that tell a gameplay picture: the level loop runs and no
// palette fade is under way.
constexpr uint32_t kInLevelLoop = 0xC942;
// Both are read as single bytes with zn::peek8, and only while zn::ram_base is set.
constexpr uint32_t kPalFadeActive = 0xC7FE;

// Resetting last_texture too means present_redraw_last never copies a texture that has been
// destroyed. hd_scale returns to 0 so the next HD picture makes a new texture.
void destroy_textures() {
    HostWindow& w = host_window;
    if (w.texture) SDL_DestroyTexture(w.texture);
    if (w.hd_texture) SDL_DestroyTexture(w.hd_texture);
    w.texture = nullptr;
    w.hd_texture = nullptr;
    w.hd_scale = 0;
    w.last_texture = nullptr;
}

// SDL answers a negative index on error, and there is no window before present_open_window; both
// cases fall back to display 0.
int window_display() {
    int d = host_window.window ? SDL_GetWindowDisplayIndex(host_window.window) : 0;
    return d < 0 ? 0 : d;
}

// ZARN2_OSD_TEST "N:TEXT": the N-th present shows TEXT and saves that
// picture as osd.bmp in ZARN2_DUMP_DIR.
bool osd_test_step() {
    // The variable is read only once. Example "3:HELLO": atol stops at the colon and gives 3, so
    // the third present_show shows HELLO. A value without a leading number gives 0, and the count,
    // which starts at 1, never matches it.
    HostWindow& w = host_window;
    if (!w.osd_test_read) {
        w.osd_test_read = true;
        const char* v = std::getenv("ZARN2_OSD_TEST");
        w.osd_test_set = v != nullptr;
        w.osd_test = v ? v : "";
    }
    if (!w.osd_test_set) return false;
    ++w.osd_test_count;
    size_t colon = w.osd_test.find(':');
    if (w.osd_test_count != std::atol(w.osd_test.c_str()) || colon == std::string::npos) return false;
    osd_show(w.osd_test.c_str() + colon + 1);
    return true;
}

// The columns follow the header that present_open_window writes. vblank and period are 0 when
// pacing has no display timing, and the doubles are cut to whole microseconds.
void write_trace_row(uint64_t pre, uint64_t post) {
    HostWindow& w = host_window;
    double vblank = 0, period = 0;
    if (!pacing_display_timing(&vblank, &period)) vblank = period = 0;
    Uint32 flags = SDL_GetWindowFlags(w.window);
    int fullscreen = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) ? 1 : 0;
    std::fprintf(w.trace, "%.1f,%llu,%llu,%llu,%llu,%llu,%d,%d\n", pacing.trace_content_us,
                 static_cast<unsigned long long>(pacing.trace_due),
                 static_cast<unsigned long long>(pre), static_cast<unsigned long long>(post),
                 static_cast<unsigned long long>(vblank), static_cast<unsigned long long>(period),
                 fullscreen, opt_high_fps);
}

}  // namespace

// Example: a usable area of 1,280 x 720 without widescreen. At 3 the height 672 exceeds 720 - 50 =
// 670, so it fails; at 2 the size 640 x 448 fits, so the result is 2.
int present_window_scale(int usable_width, int usable_height, bool widescreen) {
    const int base = widescreen ? 400 : 320;
    for (int s = 3; s >= 2; --s)
        if (base * s <= usable_width - 20 && 224 * s <= usable_height - 50) return s;
    return 1;
}

// Example: an output of 1,920 x 1,080 and a picture of 320 x 224. f = min(6, 4.82) = 4.82, so the
// picture is 1,542 x 1,080 at x = 188, y = 0. Fractions are cut off, not rounded.
PresentRect present_letterbox(int out_w, int out_h, int width, int height) {
    double fx = static_cast<double>(out_w) / width, fy = static_cast<double>(out_h) / height;
    double f = fx < fy ? fx : fy;
    return {static_cast<int>((out_w - width * f) / 2), static_cast<int>((out_h - height * f) / 2),
            static_cast<int>(width * f), static_cast<int>(height * f)};
}

// Three integers must parse. Characters after the third number are ignored, and a null text fails.
bool present_parse_display_test(const char* text, int* width, int* height, int* refresh) {
    int w = 0, h = 0, r = 0;
    bool ok = text && std::sscanf(text, "%d,%d,%d", &w, &h, &r) == 3;
    *width = ok ? w : 0;
    *height = ok ? h : 0;
    *refresh = ok ? r : 0;
    return ok;
}

// The video, controller and event subsystems must start, or the function fails. The window, the
// renderer, HD output, the pads, audio, pacing and the trace then follow in that order.
int present_open_window(const char* title) {
    HostWindow& w = host_window;
    SDL_SetMainReady();
    // Audio is started on its own below: a host whose sound system cannot
    // start (no sound server, an SDL_AUDIODRIVER that is not there) plays
    // silent rather than losing the window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "[native] SDL: %s\n", SDL_GetError());
        return 0;
    }

    // All three stay 0 when SDL cannot report the desktop mode.
    int dw = 0, dh = 0, dhz = 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        dw = mode.w;
        dh = mode.h;
        dhz = mode.refresh_rate;
    }
    // A malformed test value zeroes all three numbers rather than keeping the desktop mode.
    if (const char* test = std::getenv("ZARN2_DISPLAY_TEST"))
        present_parse_display_test(test, &dw, &dh, &dhz);
    options_set_display(dw, dh, dhz, true);

    // Used when the usable bounds are unknown.
    int scale = 3;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale = present_window_scale(usable.w, usable.h, opt_widescreen != 0);
    const int base = opt_widescreen ? 400 : 320;
    // At scale 3 and 320 wide this is 960 x 672.
    w.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, base * scale,
                                224 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) {
        std::fprintf(stderr, "[native] SDL window: %s\n", SDL_GetError());
        return 0;
    }
    // Any value, even an empty one, makes the window fill the desktop.
    if (std::getenv("ZARN2_FULLSCREEN")) SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!present_make_renderer()) return 0;

    hd_enable_output();
    pad_open_controllers();

    // Audio failing never fails the window: audio_ready stays 0, and the game runs silent.
    bool audio_started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audio_started) std::fprintf(stderr, "audio: SDL audio: %s\n", SDL_GetError());
    if (audio_started && audio_open(kAudioInternalRate) == 0) {
        w.audio_ready = 1;
        audio_set_running(1);
    } else {
        w.audio_ready = 0;
        std::fputs("[native] no audio device: playing silent\n", stderr);
    }

    w.display_hz = dhz;
    // dhz is 0 when no mode was found; it is passed on as it is.
    pacing_init(dhz);

    const char* trace = std::getenv("ZARN2_PRESENT_TRACE");
    if (trace && *trace) {
        w.trace = std::fopen(trace, "w");
        if (!w.trace) {
            std::fprintf(stderr, "[native] cannot write ZARN2_PRESENT_TRACE %s\n", trace);
        } else {
            // A 1 MiB buffer keeps the per-present row writes off the disk. The atexit handler
            // flushes and closes the file.
            std::setvbuf(w.trace, nullptr, _IOFBF, 1 << 20);
            SDL_DisplayMode wm;
            int hz = SDL_GetDesktopDisplayMode(window_display(), &wm) == 0 ? wm.refresh_rate : 0;
            SDL_RendererInfo info;
            const char* name = (w.renderer && SDL_GetRendererInfo(w.renderer, &info) == 0) ? info.name : "?";
            std::fprintf(w.trace, "# freq %llu display_hz %d renderer %s high_fps %d\n",
                         static_cast<unsigned long long>(platform_clock.frequency()), hz, name,
                         opt_high_fps);
            std::fputs("content_us,due,pre,post,vblank,period,fullscreen,high_fps\n", w.trace);
            std::atexit(present_close_trace);
        }
    }
    return 1;
}

// Textures belong to a renderer, so they go before it is destroyed. The vsync flags restart at 0
// because the new renderer starts without vsync.
int present_make_renderer() {
    HostWindow& w = host_window;
    destroy_textures();
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    w.renderer = nullptr;
    w.vsync_ok = w.vsync_on = 0;

    // The hint names the renderer of the program's first home; where it does
    // not exist, any accelerated renderer, then any renderer at all.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "direct3d11");
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    // The hint is cleared first so these tries may pick any driver.
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.renderer) {
        std::fprintf(stderr, "[native] SDL renderer: %s\n", SDL_GetError());
        return 0;
    }
    // Counts every successful make, including remakes after a reset or after failures.
    ++w.renderer_makes;

    // A new renderer gives vsync a fresh chance in pacing.
    pacing.vsync_retry_at = 0;
    // vsync is asked for only under display pacing; when it cannot be had, both flags stay 0 and
    // the timer paces.
    if (opt_pacing_display) {
        if (SDL_RenderSetVSync(w.renderer, 1) == 0) {
            w.vsync_ok = w.vsync_on = 1;
        } else {
            std::fprintf(stderr, "[native] pacing=display: no vsync (%s), the timer paces\n",
                         SDL_GetError());
        }
    }

    // This hint gives the base texture nearest-neighbour scaling; the HD texture is set to linear
    // on its own.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  kTextureWidth, kTextureHeight);
    if (!w.texture) {
        std::fprintf(stderr, "[native] SDL texture: %s\n", SDL_GetError());
        return 0;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w.renderer, &info) == 0)
        std::fprintf(stderr, "[native] renderer: %s\n", info.name);
    // Clearing these stops present_show from remaking the renderer again on its next call.
    w.device_reset = 0;
    w.present_failures = 0;
    return 1;
}

// Only vsync_on follows this switch; vsync_ok keeps what present_make_renderer found.
int present_set_vsync(int on) {
    HostWindow& w = host_window;
    if (!w.renderer) return 0;
    if (SDL_RenderSetVSync(w.renderer, on ? 1 : 0) != 0) return 0;
    w.vsync_on = on ? 1 : 0;
    return 1;
}

void present_show(const uint32_t* pixels, int stride, int width, int height) {
    HostWindow& w = host_window;
    // While HD art loads, the last picture is shown again instead of the new one.
    if (w.renderer && hd_art_loading()) {
        present_redraw_last();
        return;
    }
    // Thirty failed presents in a row count as a lost device, the same as a reset.
    if (w.device_reset || w.present_failures > 29) {
        if (!present_make_renderer()) return;
    }
    if (!w.renderer || !w.texture) return;

    // This must run before osd_draw so that a test message appears in this very picture.
    const bool save_osd = osd_test_step();
    int shown_stride = stride;
    // Returns pixels unchanged when there is no message; otherwise it returns a copy with the
    // message and its own stride.
    const uint32_t* shown = osd_draw(pixels, &shown_stride, width, height);
    if (save_osd) {
        if (const char* dir = std::getenv("ZARN2_DUMP_DIR")) {
            std::string path = std::string(dir) + "/osd.bmp";
            present_save_bmp(path.c_str(), shown, shown_stride, width, height);
        }
    }

    SDL_Rect src{0, 0, width, height};
    SDL_Texture* tex = w.texture;
    bool ok = true;

    const uint32_t* hd = nullptr;
    int k = 0;
    if (hd_picture_for(pixels, &hd, &k)) {
        // A change of scale needs a texture of another size. last_texture is cleared first so a
        // redraw cannot use the one being destroyed.
        if (w.hd_texture && w.hd_scale != k) {
            if (w.last_texture == w.hd_texture) w.last_texture = nullptr;
            SDL_DestroyTexture(w.hd_texture);
            w.hd_texture = nullptr;
            w.hd_scale = 0;
        }
        if (!w.hd_texture) {
            w.hd_texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, k * kTextureWidth,
                                             k * kTextureHeight);
            if (w.hd_texture) {
                SDL_SetTextureScaleMode(w.hd_texture, SDL_ScaleModeLinear);
                w.hd_scale = k;
            } else {
                std::fprintf(stderr, "[native] hd_textures: SDL texture: %s\n", SDL_GetError());
            }
        }
        if (w.hd_texture) {
            const int hd_stride = k * kTextureWidth;
            const uint32_t* upload = hd;
            if (shown != pixels) {
                // Paint the message into a copy of the HD picture, as blocks
                // of k x k wherever the message copy differs.
                size_t n = static_cast<size_t>(height) * k * hd_stride;
                w.hd_scratch.assign(hd, hd + n);
                hd_upscale_changes(pixels, shown, shown_stride, width, height, w.hd_scratch.data(),
                                   hd_stride);
                upload = w.hd_scratch.data();
            }
            // The source rectangle grows by k to match the HD upload.
            src = SDL_Rect{0, 0, width * k, height * k};
            ok &= SDL_UpdateTexture(w.hd_texture, &src, upload, hd_stride * 4) == 0;
            tex = w.hd_texture;
        }
    }
    // The base texture is uploaded only when no HD texture took the picture.
    if (tex == w.texture) ok &= SDL_UpdateTexture(w.texture, &src, shown, shown_stride * 4) == 0;

    int ow = 0, oh = 0;
    // An output size that is unknown or empty counts as a failed present and skips drawing.
    if (SDL_GetRendererOutputSize(w.renderer, &ow, &oh) != 0 || ow < 1 || oh < 1) {
        ++w.present_failures;
        return;
    }
    PresentRect d = present_letterbox(ow, oh, width, height);
    SDL_Rect dst{d.x, d.y, d.w, d.h};
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    ok &= SDL_RenderCopy(w.renderer, tex, &src, &dst) == 0;
    // Kept for present_redraw_last, which draws the same copy without a new picture.
    w.last_texture = tex;
    w.last_src = {src.x, src.y, src.w, src.h};
    w.last_dst = d;

    if (w.trace) {
        uint64_t pre = platform_clock.counter();
        SDL_RenderPresent(w.renderer);
        uint64_t post = platform_clock.counter();
        write_trace_row(pre, post);
    } else {
        SDL_RenderPresent(w.renderer);
    }
    // Under vsync, the moment the present returned is what pacing sees.
    if (w.vsync_on) pacing.vsync_present = platform_clock.counter();
    w.present_failures = ok ? 0 : w.present_failures + 1;
}

// Clears to black even when nothing has been copied yet, so a present always happens once a
// renderer exists.
void present_redraw_last() {
    HostWindow& w = host_window;
    if (!w.renderer) return;
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    if (w.last_texture) {
        SDL_Rect src{w.last_src.x, w.last_src.y, w.last_src.w, w.last_src.h};
        SDL_Rect dst{w.last_dst.x, w.last_dst.y, w.last_dst.w, w.last_dst.h};
        SDL_RenderCopy(w.renderer, w.last_texture, &src, &dst);
    }
    SDL_RenderPresent(w.renderer);
}

bool present_frame_end(uint64_t frame, const uint32_t* pixels, int stride, int width, int height,
                       bool has_window) {
    // Display pacing needs a window. Without it, high fps, or a present log, the caller paces by
    // timer.
    const bool display = has_window && present_display_pacing_ok();
    if (!present_log_active() && opt_high_fps == 0 && !display) return false;

    // 1 only when RAM is mapped, the level loop flag is set and no fade is under way.
    const int gameplay = (zn::ram_base && zn::peek8(kInLevelLoop) != 0 && zn::peek8(kPalFadeActive) == 0) ? 1 : 0;
    // Hashing costs a pass over the picture, so it is done only while logging, and only when
    // machine_pixels_on.
    const uint64_t hash = (present_log_active() && machine_pixels_on())
                              ? present_hash_frame(pixels, stride, width, height)
                              : 0;
    present_log_row(frame, static_cast<double>(frame) * kContentFrameUs, 1, gameplay, hash);

    // Pacing aims at content time shifted by the lag. Example: frame 60 with 2 lag frames gives 62
    // x 16,688.9 = 1,034,711.8 us.
    const double t = static_cast<double>(frame + present_lag_frames()) * kContentFrameUs;
    // Display pacing wins over high fps when both apply.
    if (display) {
        present_pace_display(pixels, stride, width, height, t);
        return true;
    }
    if (has_window && opt_high_fps != 0) {
        present_pace_at(pixels, stride, width, height, t);
        return true;
    }
    return false;
}

// Setting the pointer to null after closing makes a second call, such as the atexit one, do
// nothing.
void present_close_trace() {
    if (host_window.trace) std::fclose(host_window.trace);
    host_window.trace = nullptr;
}

bool present_save_bmp(const char* path, const uint32_t* pixels, int stride, int width, int height) {
    // The surface wraps the caller's pixels, with a pitch of stride x 4 bytes. It is freed before
    // returning, so pixels need only live through this call.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height,
                                                        32, stride * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        std::fprintf(stderr, "[native] screenshot %s: %s\n", path, SDL_GetError());
        return false;
    }
    // The file is made whole in memory by SDL (its headers take at most
    // 138 bytes before the pixels), then written to its path by
    // os_replace_file, whose failure gives the system's reason.
    std::vector<uint8_t> picture(138 + size_t(width) * size_t(height) * 4);
    // The memory stream has a fixed size: 138 header bytes plus width x height x 4 bytes of
    // pixels.
    SDL_RWops* stream = SDL_RWFromMem(picture.data(), int(picture.size()));
    const bool made = stream && SDL_SaveBMP_RW(s, stream, 0) == 0;
    if (stream) {
        // SDL leaves the stream at the file's end.
        if (made) picture.resize(size_t(SDL_RWtell(stream)));
        SDL_RWclose(stream);
    }
    if (!made) std::fprintf(stderr, "[native] screenshot %s: %s\n", path, SDL_GetError());
    SDL_FreeSurface(s);
    if (!made) return false;
    // A BMP file is whole or not there: a picture that cannot be finished
    // (a full disk) leaves an older one at the path as it was.
    if (int error = os_replace_file(path, picture.data(), picture.size())) {
        std::fprintf(stderr, "[native] screenshot %s: %s\n", path, std::strerror(error));
        return false;
    }
    return true;
}
