/*
 * Draws a short-lived one-line message over the game picture, and the loading screen shown while
 * art is awaited. osd_show stores the text with an expiry 2,000 ms ahead. osd_draw, called per
 * picture, copies the frame into a fixed 512 x 256 buffer, darkens a band, stamps the 8 x 8 glyphs
 * and returns that buffer in place of the input. present_loading_screen draws straight through
 * SDL's renderer: the last picture faded towards black by osd_loading_fade, then a ring of dots
 * and an animated label, all scaled to the output size.
 */
#include "platform/osd.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/host_window.h"
#include "platform/platform_clock.h"

OsdMessage osd_message{};
float osd_loading_fade = 1.0f;

namespace {

constexpr uint64_t kShowMs = 2000;
constexpr int kPictureWidth = 512;   // the message picture: 512 x 256, rows of 2,048 bytes
constexpr int kPictureHeight = 256;

// The buffer osd_draw returns; a picture it returned stays valid only until the next call that
// draws a message.
uint32_t message_picture[kPictureWidth * kPictureHeight];

// Printable ASCII 32 to 126 maps to a row of osd_font, e.g. 'A' (65) gives row 33; any other byte
// gives nullptr, which osd_draw leaves blank.
const uint8_t* glyph(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 32 && u <= 126) ? osd_font[u - 32] : nullptr;
}

}  // namespace

// A null text becomes empty, which osd_draw treats as no message; calling again restarts the 2,000
// ms from now.
void osd_show(const char* text) {
    std::snprintf(osd_message.text, sizeof osd_message.text, "%s", text ? text : "");
    osd_message.expiry_ms = platform_clock.ticks_ms() + kShowMs;
}

const uint32_t* osd_draw(const uint32_t* pixels, int* stride, int width, int height) {
    // Empty or oversized frames, and frames after the expiry, pass through untouched with the
    // caller's stride.
    if (osd_message.text[0] == 0 || platform_clock.ticks_ms() >= osd_message.expiry_ms ||
        width > kPictureWidth || height > kPictureHeight || width <= 0 || height <= 0)
        return pixels;
    // The caller's pixels are only read: each row advances by the caller's stride in the source
    // and by 512 in the copy.
    for (int r = 0; r < height; ++r)
        std::memcpy(message_picture + r * kPictureWidth, pixels + static_cast<ptrdiff_t>(r) * *stride,
                    sizeof(uint32_t) * width);

    const int len = static_cast<int>(std::strlen(osd_message.text));
    // E.g. width 320 and 10 characters: x0 = (320 - 80) / 2 = 120, so the text spans columns 120
    // to 199.
    const int x0 = (width - 8 * len) / 2;  // negative when the text is wider than the picture

    // A darkened band behind the text: rows 5 to 18, four pixels left of it
    // and three right of it.
    const int band_lo = std::max(x0 - 4, 0), band_hi = std::min(x0 + 8 * len + 2, width - 1);
    // With x0 = 120 and 10 characters the band runs from column 116 to 202, clamped to the
    // picture.
    for (int y = 5; y <= 18 && y < height; ++y) {
        uint32_t* row = message_picture + y * kPictureWidth;
        for (int x = band_lo; x <= band_hi; ++x) {
            uint32_t p = row[x];
            // Each colour channel is divided by 3 and alpha kept, e.g. 0x00FF9030 becomes
            // 0x00553010.
            uint32_t r = ((p >> 16) & 0xFF) / 3, g = ((p >> 8) & 0xFF) / 3, b = (p & 0xFF) / 3;
            row[x] = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
        }
    }
    // White text in rows 8 to 15.
    for (int j = 0; j < len; ++j) {
        const uint8_t* g = glyph(osd_message.text[j]);
        if (!g) continue;
        for (int k = 0; k < 8; ++k) {
            int y = 8 + k;
            if (y >= height) break;
            for (int b = 0; b < 8; ++b) {
                int x = x0 + 8 * j + b;
                // Bit b of row k is column b from the left; columns off either edge are skipped,
                // which also covers a negative x0.
                if ((g[k] >> b & 1) && x >= 0 && x < width)
                    message_picture[y * kPictureWidth + x] = 0xFFFFFFFFu;
            }
        }
    }
    *stride = kPictureWidth;
    return message_picture;
}

// Draws and presents directly, without osd_draw; does nothing without a renderer or with an
// unreadable or empty output size.
void present_loading_screen() {
    SDL_Renderer* rd = host_window.renderer;
    if (!rd) return;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(rd, &ow, &oh) != 0 || ow < 1 || oh < 1) return;
    const float W = static_cast<float>(ow), H = static_cast<float>(oh);
    const float F = osd_loading_fade;
    const double t = static_cast<double>(platform_clock.ticks_ms());

    SDL_SetRenderDrawBlendMode(rd, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(rd, 0, 0, 0, 255);
    SDL_RenderClear(rd);
    // While fading, the last frame is drawn again and covered with black of alpha floor(F * 255),
    // e.g. F = 0.5 gives 127.
    if (F < 1.0f && host_window.last_texture) {
        const PresentRect& s = host_window.last_src;
        const PresentRect& d = host_window.last_dst;
        SDL_Rect src{s.x, s.y, s.w, s.h}, dst{d.x, d.y, d.w, d.h};
        SDL_RenderCopy(rd, host_window.last_texture, &src, &dst);
        SDL_SetRenderDrawColor(rd, 0, 0, 0, static_cast<Uint8>(std::floor(F * 255.0f)));
        SDL_RenderFillRect(rd, nullptr);
    }

    // Twelve dots on a circle, the brightest one running clockwise.
    const float radius = H * 0.075f;
    const float cx = W * 0.5f, cy = H * 0.46f;
    for (int i = 0; i < 12; ++i) {
        // p runs from 1 at the dot the sweep has just reached down towards 0 behind it; the sweep
        // goes round 1.6 times a second, and the added 10 keeps fmod's argument positive.
        double p = 1.0 - std::fmod(t / 1000.0 * 1.6 - i / 12.0 + 10.0, 1.0);
        SDL_SetRenderDrawColor(rd, 255, static_cast<Uint8>(std::floor(p * 60 + 150)), 30,
                               static_cast<Uint8>(std::floor((p * 205 * p + 50) * F)));
        float a = static_cast<float>(i) / 12.0f * 6.2831855f - 1.5708f;
        // Half the dot's side, 0.6% to 1.6% of the height, so brighter dots are larger as well as
        // more opaque.
        float h = static_cast<float>((p * 0.01 + 0.006) * H);
        SDL_FRect dot{std::cos(a) * radius + cx - h, std::sin(a) * radius + cy - h, 2 * h, 2 * h};
        SDL_RenderFillRectF(rd, &dot);
    }

    // "CARREGANDO" and zero to three dots (one more every 0.4 s), placed as
    // if the text were ten characters wide.
    static const char kText[] = "CARREGANDO...";
    // Font pixel size, 1/150 of the output height and at least 2, e.g. 1,080 rows give 7.
    const int s = std::max(oh / 150, 2);
    // E.g. t = 1,300 ms: floor(3.25) = 3, 3 mod 4 = 3, so all three dots show.
    const int shown = 10 + static_cast<int>(static_cast<uint64_t>(std::floor(t / 1000.0 * 2.5)) % 4);
    const float left = W * 0.5f - static_cast<float>(s) * 80.0f * 0.5f;
    const float top = radius + cy + H * 0.07f;
    const float fs = static_cast<float>(s);
    for (int i = 0; i < shown; ++i) {
        const uint8_t* g = glyph(kText[i]);
        for (int j = 0; j < 8; ++j)
            for (int k = 0; k < 8; ++k) {
                if (!(g[j] >> k & 1)) continue;
                float x = left + static_cast<float>(8 * i + k) * fs;
                float y = top + static_cast<float>(j) * fs;
                // The shadow sits half a font pixel down and right and is drawn first, so the
                // white pixel covers its overlap.
                SDL_FRect shadow{x + fs / 2, y + fs / 2, fs, fs};
                SDL_SetRenderDrawColor(rd, 0, 0, 0, static_cast<Uint8>(std::floor(F * 200.0f)));
                SDL_RenderFillRectF(rd, &shadow);
                SDL_FRect px{x, y, fs, fs};
                SDL_SetRenderDrawColor(rd, 240, 244, 255, static_cast<Uint8>(std::floor(F * 255.0f)));
                SDL_RenderFillRectF(rd, &px);
            }
    }
    SDL_RenderPresent(rd);
}
