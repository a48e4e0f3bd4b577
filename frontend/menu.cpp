// The picture menu's gate and run: whether the menu shows at all, its window
// and frame loop (the main screen, or the pack worker's cards in front of
// it), and the words PLAY hands to the rest of start-up.
#include "frontend/menu.h"

#include <SDL.h>
#include <imgui.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/hdpack.h"
#include "frontend/menu_ui.h"
#include "frontend/ui_imgui.h"
#include "platform/dialogs.h"

const MenuChoice menu_hero_choices[7] = {
    {"Varko (HD)", "varko"}, {"Optrel", "optrel"},   {"Brunok", "brunok"}, {"Tessan", "tessan"},
    {"Porvine", "porvine"},  {"Mindra", "mindra"},   {"Ferrox", "ferrox"},
};
const MenuChoice menu_stage_choices[8] = {
    {"Sibéria (HD)", "0"},  {"Tarnids", "tarnids"},      {"Tarnids B1", "tarnids_b1"}, {"Halcyra", "halcyra"},
    {"Umbra Si", "umbrasi"}, {"Thornwild Land", "thornwild"}, {"Espaço", "space"},        {"Mirrane Factory", "mirrane"},
};
const MenuChoice menu_lives_choices[4] = {{"Normal", "0"}, {"5", "5"}, {"20", "20"}, {"Infinitas", "inf"}};

std::string menu_ui_dir;
SDL_Renderer* menu_renderer = nullptr;

namespace {

// The rewritten command line, alive for the rest of the process.
std::vector<std::string> menu_words;
std::vector<char*> menu_word_pointers;

bool is_folder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_skip_word(const char* w) {
    static const char* const whole[] = {"--benchmark", "--input-script", "--no-launcher",
                                        "--launcher",  "--options",      "--session"};
    for (const char* s : whole)
        if (!std::strcmp(w, s)) return true;
    return !std::strncmp(w, "--netplay", 9);
}

// A card is up: the pack card (offer, download, failure) or the update card.
bool card_up(HdPackPhase phase) {
    return phase == kHdPackOffer || phase == kHdPackDownloading || phase == kHdPackFailed ||
           hdpack_release_tag().has_value();
}

void open_in_browser(const std::string& address) {
    if (!address.empty() && SDL_OpenURL(address.c_str()) != 0)
        std::fprintf(stderr, "[menu] cannot open %s: %s\n", address.c_str(), SDL_GetError());
}

// One pass's screen; true when it asks for PLAY.  An offer starts the
// download by itself while `auto_download` holds; the player's Cancel ends
// that for the rest of the run (the offer it returns to stays up).
bool run_screen(int W, int H, MenuState& state, bool& card_shown, bool& auto_download) {
    const HdPackPhase phase = hdpack_phase();
    card_shown = true;
    if (phase == kHdPackOffer || phase == kHdPackDownloading || phase == kHdPackFailed) {
        int mode = 0;
        if (phase == kHdPackOffer) {
            if (auto_download) hdpack_start_download();
        } else {
            mode = phase == kHdPackDownloading ? 1 : 2;
        }
        switch (menu_pack_prompt(W, H, mode, hdpack_bytes_to_fetch(), hdpack_art_present(), hdpack_progress())) {
        case 1: hdpack_start_download(); break;
        case 2: hdpack_skip(); break;
        case 3:
            hdpack_cancel();
            auto_download = false;
            break;
        default: break;
        }
        return false;
    }
    if (std::optional<std::string> tag = hdpack_release_tag()) {
        switch (menu_update_prompt(W, H, *tag)) {
        case 1:
            open_in_browser(hdpack_release_page());
            hdpack_take_update();
            break;
        case 2: hdpack_take_update(); break;
        default: break;
        }
        return false;
    }
    card_shown = false;
    return menu_main_screen(W, H, state, menu_texture, menu_hero_choices, kMenuHeroCount, menu_stage_choices,
                            kMenuStageCount, menu_lives_choices, kMenuLivesCount);
}

// The language at start: the system's, unless the language file names one.
int starting_language() {
    const int from_file = menu_read_lang_file(menu_lang_file());
    return from_file >= 0 ? from_file : menu_system_lang();
}

// Whether the renderer SDL picks for `flags` is its OpenGL one: the driver
// the SDL_RENDER_DRIVER hint names, else the first one listed that offers
// them.
bool gl_renderer_chosen(Uint32 flags) {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
        if (hint && *hint ? SDL_strcasecmp(hint, info.name) == 0 : (info.flags & flags) == flags)
            return std::strcmp(info.name, "opengl") == 0;
    }
    return false;
}

}  // namespace

std::string menu_option_string(const MenuState& s) {
    const char* hero = menu_hero_choices[s.hero].value;
    char text[256];
    std::snprintf(text, sizeof text,
                  "start_char=%s,start_stage=%s,lives=%s,hd_textures=%s,widescreen=%s,high_fps=0,ferrox=%s", hero,
                  menu_stage_choices[s.stage].value, menu_lives_choices[s.lives].value, s.hd ? "4" : "0",
                  s.widescreen ? "16:9" : "0", std::strcmp(hero, "ferrox") ? "0" : "1");
    return text;
}

std::string menu_find_ui_dir() {
    if (const char* dir = std::getenv("ZARN2_UI_DIR"); dir && is_folder(dir)) return dir;
    char* base_path = SDL_GetBasePath();
    const std::string base = base_path ? base_path : "";
    SDL_free(base_path);
    for (const char* place : {"ui", "../../../android/ui", "../../../../android/ui", "../../android/ui"})
        if (is_folder(base + place)) return base + place;
    return {};
}

std::optional<std::string> menu_pack_folder(const char* hd_dir, const char* base_path) {
    if (hd_dir && *hd_dir) return std::string(hd_dir);
    std::string base = base_path ? base_path : "";
    while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    // Without the program's folder there is no pack folder to name: the pack
    // is not put anywhere else (the file system's root least of all).
    if (base.empty()) return std::nullopt;
    return base + "/hdtex";
}

void menu_window_size(bool known, int uw, int uh, int* w, int* h) {
    *w = 1600;
    *h = 900;
    if (!known) return;
    *h = std::min(uh - 50, 900);
    *w = std::min(uw - 20, 1600);
    if (*h * 16 < *w * 9)
        *w = *h * 16 / 9;
    else
        *h = *w * 9 / 16;
}

bool menu_wanted(int argc, char** argv, bool dryrun_set) {
    bool forced = false, skip = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mobile-menu")) forced = true;
        if (is_skip_word(argv[i])) skip = true;
    }
    if (skip && !forced) return false;
    return !dryrun_set;
}

void menu_rewrite_words(int& argc, char**& argv, const std::string* options) {
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--mobile-menu")) words.emplace_back(argv[i]);
    if (options) {
        words.emplace_back("--no-launcher");
        words.emplace_back("--options");
        words.push_back(*options);
    }
    menu_words = std::move(words);
    menu_word_pointers.clear();
    for (std::string& word : menu_words) menu_word_pointers.push_back(word.data());
    menu_word_pointers.push_back(nullptr);
    argc = int(menu_words.size());
    argv = menu_word_pointers.data();
}

MenuRunResult menu_run(std::string& options) {
    // The pictures first: without them the platform's video is not even
    // started (on a machine without a display that alone prints messages).
    menu_ui_dir = menu_find_ui_dir();
    if (menu_ui_dir.empty()) {
        std::fputs("[menu] no ui/ folder: the mobile menu needs its pictures\n", stderr);
        return MenuRunResult::unavailable;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return MenuRunResult::unavailable;
    // Without a display SDL falls back to drivers whose windows nobody sees:
    // a menu there would wait for a press that can never come.
    if (!host_display_shown()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return MenuRunResult::unavailable;
    }
    menu_language = starting_language();
    const int first_language = menu_language;
    menu_lang_open = false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");

    int w = 0, h = 0;
    SDL_Rect usable;
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    menu_window_size(known, known ? usable.w : 0, known ? usable.h : 0, &w, &h);
    // A window made for OpenGL from the start: the OpenGL renderer would
    // otherwise hide it, destroy it and make it again while GL starts, which
    // a slow machine shows as a window that appears, vanishes and comes
    // back.  Where GL cannot be loaded the window is made without it.
    const Uint32 renderer_flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    const Uint32 window_flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = nullptr;
    if (gl_renderer_chosen(renderer_flags))
        window = SDL_CreateWindow("Zarn 2 HD", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  window_flags | SDL_WINDOW_OPENGL);
    if (!window)
        window = SDL_CreateWindow("Zarn 2 HD", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, window_flags);
    if (!window) return MenuRunResult::unavailable;
    menu_renderer = SDL_CreateRenderer(window, -1, renderer_flags);
    if (!menu_renderer) {
        SDL_DestroyWindow(window);
        return MenuRunResult::unavailable;
    }

    ImGuiContext* outer = ImGui::GetCurrentContext();
    ui_create_context();
    ImGui::GetIO().ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
    ui_start_backends(window, menu_renderer);
    int out_w = w, out_h = h;
    SDL_GetRendererOutputSize(menu_renderer, &out_w, &out_h);
    menu_init_style(menu_renderer, float(out_h));

    MenuState state;
    const char* check = std::getenv("ZARN2_PACK_CHECK");
    if (!(check && check[0] == '0')) {
        char* base = SDL_GetBasePath();
        const std::optional<std::string> folder = menu_pack_folder(std::getenv("ZARN2_HD_DIR"), base);
        SDL_free(base);
        if (folder) hdpack_start_check(*folder);
    }

    bool quit = false, play = false;
    bool auto_download = std::getenv("ZARN2_PACK_AUTO") != nullptr;
    while (!quit && !play) {
        bool play_key = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ui_process_event(event);
            if (event.type == SDL_QUIT) quit = true;
            if (event.type == SDL_KEYDOWN) {
                const SDL_Keycode key = event.key.keysym.sym;
                if (key == SDLK_ESCAPE) quit = true;
                if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && !card_up(hdpack_phase())) play_key = true;
            }
        }
        ui_new_frame();
        int W = 1, H = 1;
        SDL_GetRendererOutputSize(menu_renderer, &W, &H);
        bool card_shown = false;
        const bool pressed = run_screen(W, H, state, card_shown, auto_download);
        ui_render(menu_renderer, ImVec4(8 / 255.0f, 10 / 255.0f, 20 / 255.0f, 1.0f));
        SDL_RenderPresent(menu_renderer);
        // A pass that showed a card never starts the game.
        if (!card_shown && (pressed || play_key)) play = true;
        // The quit raised in this pass ends the loop at the next one's start.
    }

    if (hdpack_phase() == kHdPackDownloading) hdpack_cancel();
    if (menu_language != first_language) menu_write_lang_file(menu_lang_file(), menu_language);
    if (play) options = menu_option_string(state);

    menu_free_glow();
    menu_clear_textures();
    ui_shutdown();
    ImGui::SetCurrentContext(outer);
    SDL_DestroyRenderer(menu_renderer);
    menu_renderer = nullptr;
    SDL_DestroyWindow(window);
    return play ? MenuRunResult::play : MenuRunResult::closed;
}

bool menu_gate(int& argc, char**& argv) {
    if (!menu_wanted(argc, argv, std::getenv("ZARN2_LAUNCHER_DRYRUN") != nullptr)) return true;
    std::string options;
    switch (menu_run(options)) {
    case MenuRunResult::closed: return false;
    // Without its pictures, a display or a window the menu steps aside and
    // start-up goes on as if it had been skipped: a "--mobile-menu" that
    // asked for it has had its turn.
    case MenuRunResult::unavailable: menu_rewrite_words(argc, argv, nullptr); return true;
    case MenuRunResult::play: break;
    }
    std::fprintf(stderr, "[menu] play %s\n", options.c_str());
    menu_rewrite_words(argc, argv, &options);
    return true;
}
