// The picture menu's pieces: its working record and choice tables, the
// drawing kit (every control is drawn by hand on Dear ImGui draw lists over
// invisible buttons), the picture cache, the texts in six languages, and the
// screens (main screen, pack and update cards, language pill and menu).
//
// Sizes on screen are in menu units: one hundredth of the output height,
// `menu_scale`, recomputed every frame.  Colours are packed like IM_COL32.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <optional>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

// ---- The menu's record and its choices --------------------------------------

struct MenuChoice {
    const char* label;  // what the screen shows (less " (HD)", see menu_split_hd)
    const char* value;  // the option value handed on
};
extern const MenuChoice menu_hero_choices[7];   // start_char values
extern const MenuChoice menu_stage_choices[8];  // start_stage values
extern const MenuChoice menu_lives_choices[4];  // lives values
constexpr int kMenuHeroCount = 7, kMenuStageCount = 8, kMenuLivesCount = 4;

struct MenuState {
    int32_t hero = 0;
    int32_t stage = 0;
    int32_t lives = 0;
    bool hd = true;
    bool widescreen = false;
    float clock = 0.0f;       // seconds since the menu opened
    float hero_anim = 1.0f;   // 0 at a hero change, 1 when its slide is over
    float stage_anim = 1.0f;  // 0 at a stage change, 1 when its fade is over
    float hd_anim = 1.0f;     // eased knob of the HD switch
    float wide_anim = 0.0f;   // eased knob of the widescreen switch
    int32_t hero_dir = 1;     // side the new hero slides in from
    int32_t prev_hero = -1;
    int32_t prev_stage = -1;
};

// The option string PLAY hands to the game (at most 255 characters).
std::string menu_option_string(const MenuState& state);

// ---- Shared state of one run of the menu ------------------------------------

extern std::string menu_ui_dir;        // the picture folder
extern int menu_language;              // 0..5
extern bool menu_lang_open;            // the language menu is shown
extern SDL_Renderer* menu_renderer;    // the window's renderer (the picture loader's)
extern float menu_scale;               // u: output height / 100
extern ImFont* menu_font;              // Roboto Medium, the one font
extern SDL_Texture* menu_glow_texture;

// ---- Drawing kit -----------------------------------------------------------

// Font, style and glow texture for a new context (the renderer may be null:
// then there is no glow texture).
void menu_init_style(SDL_Renderer* renderer, float output_height);
void menu_free_glow();
// The alpha of the glow texture's pixel in row i, column j (0..127).
uint8_t menu_glow_alpha(int i, int j);

// A picture of the picture folder, decoded once per run and cached by name
// (a failure too); w and h receive its size when it exists.
SDL_Texture* menu_texture(const std::string& name, int* w = nullptr, int* h = nullptr);
// Destroys every cached picture and empties the cache.
void menu_clear_textures();
// How a screen asks for pictures (menu_texture, or a test's own).
using MenuPictureLoader = SDL_Texture* (*)(const std::string& name, int* w, int* h);

// An invisible button over the box: true when clicked (pressed and
// released); *held tells whether it is the active item.
bool menu_hit_box(const char* id, ImVec2 p0, ImVec2 p1, bool* held);

ImU32 colour_lerp(ImU32 a, ImU32 b, float t);
// The colour with its alpha multiplied by f.
ImU32 menu_fade(ImU32 colour, float f);

void menu_begin_surface(int W, int H);
void menu_backdrop(ImDrawList* dl, int W, int H, SDL_Texture* current, SDL_Texture* previous, float alpha);
void menu_shade(ImDrawList* dl, int W, int H);
void menu_title(ImDrawList* dl, float x, float y);
void menu_panel(ImDrawList* dl, ImVec2 p0, ImVec2 p1, ImU32 accent);
void menu_gradient_rect(ImDrawList* dl, ImVec2 p0, ImVec2 p1, ImU32 top, ImU32 bottom, float rounding,
                        ImDrawFlags flags = 0);
void menu_glow(ImDrawList* dl, ImVec2 centre, ImVec2 half, ImU32 colour);
void menu_image_cover(ImDrawList* dl, SDL_Texture* texture, ImVec2 p0, ImVec2 p1, ImU32 tint, float rounding,
                      ImDrawFlags flags = 0);
void menu_badge(ImDrawList* dl, ImVec2 pos, const char* text, ImU32 colour);
// The width and height of a text at a size (wrapped when wrap > 0).
ImVec2 menu_text_size(float size, const char* text, float wrap = 0.0f);
void menu_text(ImDrawList* dl, float size, ImVec2 pos, ImU32 colour, const char* text, float align = 0.0f,
               bool bold = false, bool shadow = false, float wrap = 0.0f);
void menu_spaced_text(ImDrawList* dl, float size, ImVec2 pos, ImU32 colour, const char* text, float spacing);
float menu_fit_size(float size, const char* text, float width);
bool menu_arrow_button(ImDrawList* dl, const char* id, ImVec2 centre, float radius, int direction, ImU32 accent);
// The primary button's glow alpha at a clock (it pulses between 70 and 140).
float menu_pulse_alpha(float clock);
bool menu_primary_button(ImDrawList* dl, const char* id, ImVec2 p0, ImVec2 p1, const char* label, float text_size,
                         float clock, bool play_mark);
bool menu_secondary_button(ImDrawList* dl, const char* id, ImVec2 p0, ImVec2 p1, const char* label,
                           float text_size);
bool menu_toggle(ImDrawList* dl, const char* id, ImVec2 p0, ImVec2 p1, const char* title, const char* subtitle,
                 float knob, ImU32 accent);
// +1 (to the next), -1 (to the previous) or 0; dx: the drag while held.
int menu_swipe_area(const char* id, ImVec2 p0, ImVec2 p1, float* dx);

// ---- Texts and languages ---------------------------------------------------

constexpr int kMenuLanguages = 6, kUiStringCount = 89;
extern const char* const UiStrings[kMenuLanguages][kUiStringCount];
// Entry i in the current language.
const char* menu_str(int entry);

struct MenuHero {
    const char* name;  // start_char value
    uint32_t blurb;    // UiStrings entry
    ImU32 colour;      // the accent
};
extern const MenuHero menu_heroes[7];

const char* menu_lang_code(int index);
int menu_lang_index(const char* text);
int menu_system_lang();
// The language a language file names (its first line), or -1.
int menu_read_lang_file(const std::string& path);
// Writes the language's code (no line end) as the language file at path,
// whole (os_replace_file: a write that fails leaves the older file as it
// was); failures are ignored.
void menu_write_lang_file(const std::string& path, int language);
// The language file's path in the user's preference folder.
std::string menu_lang_file();

void menu_lang_pill(ImDrawList* dl, float right, float top);
void menu_lang_menu(int W, int H, float margin);
void menu_flag(ImDrawList* dl, int language, ImVec2 p0, ImVec2 p1);
// The language pill at the top right, end of the surface, language menu.
void menu_close_surface(int W, int H, float margin);

// ---- Main screen -----------------------------------------------------------

const MenuHero& menu_hero_entry(const char* value);
// The label without " (HD)"; *hd tells whether it had it.
std::string menu_split_hd(const char* label, bool* hd = nullptr);
std::string menu_stage_name(const MenuChoice& stage);
// Upper case, accented Latin letters included.
std::string menu_upper(const std::string& text);

// The hero block's places for an output size and a hero picture of iw x ih.
struct MenuHeroLayout {
    float u, m, pw, R0, R1, X1;
    float room;
    bool compact;
    float art_w, art_h, cx;
    ImVec2 left_arrow, right_arrow;
    float arrow_radius;
    float tx, ty;
};
MenuHeroLayout menu_hero_layout(int W, int H, int iw, int ih);

bool menu_main_screen(int W, int H, MenuState& state, MenuPictureLoader load, const MenuChoice* heroes,
                      int hero_count, const MenuChoice* stages, int stage_count, const MenuChoice* lives,
                      int lives_count);

// ---- Pack and update cards -------------------------------------------------

struct MenuCardRect {
    float x0, y0, x1, y1, f;
};
extern MenuCardRect menu_card;  // the last card's rectangle and side margin
ImDrawList* menu_modal_card(int W, int H, float content_height);
// "%.0f MB" below 2^30 bytes, else "%.1f GB".
std::string menu_size_text(int64_t bytes);
// The progress line's percentage and whether its bar shows a fill.
int menu_progress_percent(float progress);
// What an offer's two buttons mean together: 2 when the second (skip,
// later) was pressed, else 1 when the first (download) was, else 0.
int menu_offer_result(bool get, bool later);
int menu_pack_prompt(int W, int H, int mode, int64_t bytes, bool art_present, float progress);
int menu_update_prompt(int W, int H, const std::string& tag);
// The update card's badge text ("NEW VERSION  tag", at most 63 bytes).
std::string menu_update_badge(const std::string& tag);
void menu_end_surface(int W, int H);

// ---- The run ---------------------------------------------------------------

enum class MenuRunResult { play, closed, unavailable };
MenuRunResult menu_run(std::string& options);
std::string menu_find_ui_dir();
// The window for a usable display area (known or not).
void menu_window_size(bool known, int usable_w, int usable_h, int* w, int* h);
// Whether the gate shows the menu for these words and environment.
bool menu_wanted(int argc, char** argv, bool dryrun_set);
// The words after PLAY: the old ones less every "--mobile-menu", then
// "--no-launcher", "--options" and the option string.  Without an option
// string (the menu stepped aside) only the "--mobile-menu" words go.
void menu_rewrite_words(int& argc, char**& argv, const std::string* options);
// The pack folder the check works on: ZARN2_HD_DIR when set and not empty,
// else "hdtex" in the program's folder; none when that folder is unknown.
std::optional<std::string> menu_pack_folder(const char* hd_dir, const char* base_path);
