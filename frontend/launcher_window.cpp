// The desktop launcher: its own SDL window and renderer, drawn with Dear
// ImGui, with the tabs Play, Options and Online and a bottom bar whose main
// button starts the game.  Runs on the main thread before the game window
// exists; its result is the launch plan.
#include "frontend/launcher_window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/launcher.h"
#include "frontend/launcher_options.h"
#include "frontend/launcher_script.h"
#include "frontend/launcher_state.h"
#include "frontend/launcher_ui.h"
#include "frontend/ui_imgui.h"
#include "platform/dialogs.h"
#include "platform/host_window.h"

namespace {

// Font for the title line, set by launcher_set_title_font; while it stays null, launcher_draw
// draws the title in the current font.
ImFont* title_font = nullptr;

// Section headings on every page share the accent green.
void heading(const char* text) { ImGui::TextColored(kLauncherAccentGreen, "%s", text); }

// A form row's label; the field drawn next sits at x = 300.
void row(const char* label) {
    launcher_row_label(label);
    ImGui::SameLine(kLauncherFieldX);
    // Applies only to the next item, so each row() call must come right before the field it
    // labels.
    ImGui::SetNextItemWidth(kLauncherFieldWidth);
}

// The Play and Options tabs both show PLAY; only the Online tab names the network role, from
// state.join.
const char* main_button_label(const LauncherState& state) {
    if (state.page != kLauncherPageOnline) return "PLAY";
    return state.join ? "JOIN GAME" : "HOST GAME";
}

// Must stay in step with main_button_label: the action stored on a press is the one the button's
// text announces.
int32_t main_button_action(const LauncherState& state) {
    if (state.page != kLauncherPageOnline) return kLauncherPlay;
    return state.join ? kLauncherJoin : kLauncherHost;
}

// The notice is hidden when it repeats rom_status, which the Play page already prints in red, so
// the same text never shows twice.
bool notice_shown(const LauncherState& state) { return !state.notice.empty() && state.notice != state.rom_status; }

void launcher_bottom_bar(LauncherState& state) {
    const float height = ImGui::GetWindowHeight(), width = ImGui::GetWindowWidth();
    if (notice_shown(state)) {
        // A notice needs 30 px more than the plain bar (88 against 58), the same 30 px that
        // launcher_draw takes off the page body when notice_shown holds.
        ImGui::SetCursorPosY(height - 88);
        ImGui::TextColored(kLauncherErrorRed, "%s", state.notice.c_str());
    } else {
        ImGui::SetCursorPosY(height - 58);
    }
    ImGui::Separator();
    ImGui::Checkbox("Show this launcher when the game starts", &state.show);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "Off: the game starts straight away with these settings. Start it with --launcher to see this again.");

    // 328 = Quit's 110 + ItemSpacing 10 + main button's 190 + WindowPadding 18, so the main button
    // ends at the window's right padding edge.
    ImGui::SameLine(width - 328);
    if (ImGui::Button("Quit", ImVec2(110, 0))) state.action = kLauncherQuit;

    ImGui::SameLine();
    // An empty rom_status means the ROM check passed (the Play page then shows "Verified"), and
    // only then can the game be started.
    const bool ready = state.rom_status.empty();
    ImGui::PushStyleColor(ImGuiCol_Button, kLauncherAccentGreen);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kLauncherBrightGreen);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, kLauncherBrightGreen);
    ImGui::PushStyleColor(ImGuiCol_Text, kLauncherDarkGreen);
    ImGui::BeginDisabled(!ready);
    if (ImGui::Button(main_button_label(state), ImVec2(190, 0))) state.action = main_button_action(state);
    ImGui::EndDisabled();
    // Four colours were pushed just above; popping a different count would unbalance ImGui's style
    // stack.
    ImGui::PopStyleColor(4);
    // Still refers to the main button, the last item drawn; AllowWhenDisabled is needed because a
    // disabled item reports no hover otherwise.
    if (!ready && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Choose your ROM first (Play page).");
}

void launcher_play_page(LauncherState& state) {
    heading("Your game");
    // Leaves 150 px at the right; the Browse button's -FLT_MIN width then fills whatever remains
    // up to the edge.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 150);
    // InputText returns true on each edit, so the ROM is checked again after every keystroke.
    if (ImGui::InputText("##rom", state.rom_path, sizeof state.rom_path)) launcher_check_rom(state);
    ImGui::SameLine();
    if (ImGui::Button("Browse...", ImVec2(-FLT_MIN, 0))) {
        char picked[4096];
        // Nothing changes when the dialog is cancelled or fails; a picked path is copied into the
        // fixed-size field and then checked like typed text.
        if (rom_pick_file(picked, sizeof picked)) {
            launcher_set_field(state.rom_path, picked);
            launcher_check_rom(state);
        }
    }
    if (!state.rom_status.empty()) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextColored(kLauncherErrorRed, "%s", state.rom_status.c_str());
        ImGui::PopTextWrapPos();
    } else {
        ImGui::TextColored(kLauncherAccentGreen, "Verified: Zarn 2: Vorthane, USA/Europe cartridge");
    }

    ImGui::Spacing();
    heading("Changed from the defaults");
    const std::vector<std::string> changed = launcher_changed_lines();
    for (const std::string& line : changed) ImGui::BulletText("%s", line.c_str());
    if (changed.empty()) launcher_note("Nothing: the game plays exactly like the cartridge.");
    // Takes effect on the next frame: launcher_draw selects the requested tab with SetSelected,
    // then clears the request.
    if (ImGui::Button("Change options...")) state.tab_request = kLauncherPageOptions;
    ImGui::SameLine();
    if (ImGui::Button("Reset everything to the defaults")) launcher_reset_options();

    ImGui::Spacing();
    heading("Controls");
    // Row 0 holds the column headings and column 0 the row names; both are drawn grey by the loop
    // below, every other cell in plain text.
    static const char* const kControls[][3] = {
        {"", "Keyboard (player 1)", "Controller (players 1-4)"},
        {"Move", "Arrow keys", "D-pad or left stick"},
        {"A  B  C", "Z  X  C", "X  A  B"},
        {"X  Y  Z", "A  S  D", "LB  Y  RB"},
        {"Start / Mode", "Enter / Q", "Start / Back"},
        {"While playing", "F9 frame rate, F10 16:9, F11 fullscreen, Esc quit", ""},
    };
    if (ImGui::BeginTable("controls", 3, ImGuiTableFlags_SizingFixedFit)) {
        // Widths given up front, so that even the first frame lays them out.
        ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 140);
        ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 400);
        ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 260);
        for (size_t r = 0; r < std::size(kControls); ++r) {
            ImGui::TableNextRow();
            for (int c = 0; c < 3; ++c) {
                ImGui::TableSetColumnIndex(c);
                if (r == 0 || c == 0) launcher_note(kControls[r][c]);
                else ImGui::TextUnformatted(kControls[r][c]);
            }
        }
        ImGui::EndTable();
    }
}

void host_form(LauncherState& state) {
    heading("Host");
    row("Players");
    launcher_players_combo("##host_players", state.host_players);
    row("Connection");
    launcher_connection_combo(state, state.host_players);
    // Connection 1 is the folder-based link; every other value takes the direct branch with a UDP
    // port.
    if (state.connection == 1) {
        row("Shared folder");
        ImGui::InputText("##folder", state.folder, sizeof state.folder);
        launcher_note("A folder both players can reach (a network share or a synced folder): the two games swap");
        launcher_note("their connection details there, then connect through a public STUN server.");
    } else {
        row("Port (UDP)");
        ImGui::SetNextItemWidth(120);
        ImGui::InputText("##port", state.port, sizeof state.port, ImGuiInputTextFlags_CharsDecimal);
        ImGui::Spacing();
        heading("Give the other players one of your addresses");
        if (state.addresses.empty()) ImGui::TextUnformatted("No network address found.");
        const float width = ImGui::GetWindowWidth();
        for (size_t i = 0; i < state.addresses.size(); ++i) {
            const LocalAddress& a = state.addresses[i];
            const std::string text = a.address + ":" + state.port;
            // Each row has a button labelled "Copy"; without a per-row ID they would share one
            // ImGui ID and would not work apart.
            ImGui::PushID(int(i));
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(text.c_str());
            ImGui::SameLine(250);
            launcher_note(a.description.c_str());
            // Puts the Copy button 120 px from the right edge, whatever the window's width.
            ImGui::SameLine(width - 120);
            if (ImGui::Button("Copy")) SDL_SetClipboardText(text.c_str());
            ImGui::PopID();
        }
        // snprintf cuts the text to 159 characters if the port string makes it longer, and always
        // ends it with a null.
        char forward[160];
        std::snprintf(forward, sizeof forward,
                      "Over the internet without a VPN: forward UDP %s on your router to this PC, and give out your",
                      state.port);
        launcher_note(forward);
        launcher_note("public address (a \"what is my IP\" web page shows it).");
    }
    ImGui::Spacing();
    // Seats are only worth explaining with three or four players; in a two-player game the other
    // player is always seat 1.
    if (state.host_players > 2) launcher_note("Seats: player 2 joins as seat 1, player 3 as seat 2, player 4 as seat 3.");
    launcher_note("Your game options (Gameplay, Cheats) apply to every player; picture and sound stay each player's own.");
    launcher_note("Start yours first; the others then have a minute to join.");
}

void join_form(LauncherState& state) {
    heading("Join");
    row("Players in the game");
    launcher_players_combo("##join_players", state.join_players);
    // Valid seats run from 1 to join_players - 1 (seat 0 is the host); for example, a seat of 3
    // left over when the count drops from 4 to 3 is reset to 1.
    if (state.seat >= state.join_players) state.seat = 1;
    row("Connection");
    launcher_connection_combo(state, state.join_players);
    if (state.connection == 1) {
        row("Shared folder");
        ImGui::InputText("##folder", state.folder, sizeof state.folder);
    } else {
        row("Host's address");
        ImGui::InputTextWithHint("##host", "for example 192.168.1.20:7000", state.host, sizeof state.host);
    }
    if (state.join_players > 2) {
        row("Your seat");
        char face[40];
        // Seat s is player s + 1, e.g. seat 2 reads "Seat 2 (player 3)".
        std::snprintf(face, sizeof face, "Seat %d (player %d)", state.seat, state.seat + 1);
        if (ImGui::BeginCombo("##seat", face)) {
            // Lists seats 1 to join_players - 1 only; the host's seat 0 cannot be picked.
            for (int32_t s = 1; s < state.join_players; ++s) {
                char item[40];
                std::snprintf(item, sizeof item, "Seat %d (player %d)", s, s + 1);
                if (ImGui::Selectable(item, s == state.seat)) state.seat = s;
                if (s == state.seat) ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
        launcher_note("Ask the host which seat is yours: each player needs a different one.");
    }
    ImGui::Spacing();
    launcher_note("The host's game options apply; your picture and sound options stay yours.");
    char same[96];
    std::snprintf(same, sizeof same, "Everyone needs the same version of the game%s%s%s.", "", "", "");
    launcher_note(same);
}

void launcher_online_page(LauncherState& state) {
    // join is kept as 0 or 1; any non-zero value shows the Join form below.
    if (ImGui::RadioButton("Host a game", state.join == 0)) state.join = 0;
    ImGui::SameLine(0, 30);
    if (ImGui::RadioButton("Join a game", state.join == 1)) state.join = 1;
    ImGui::Spacing();
    if (state.join) join_form(state);
    else host_form(state);
}

// Dear ImGui lets a tab (an item that may be overlapped) take a click only
// when, in the frame before, the pointer hovered nothing or that tab.  A
// pointer that arrives on the tab row and clicks within one frame (a warp,
// a touch screen, a click right after typing into a field the pointer
// rested on) still counts as hovering the item it left, and the tabs would
// miss the click.  For a click on the tab row that stale record is dropped.
void forget_stale_hover_for_tabs() {
    // Works only when called just before BeginTabBar: the checked rectangle is one frame height
    // tall at the current cursor, exactly where the tab row is about to be laid out.
    if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return;
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const ImVec2 end(row.x + ImGui::GetContentRegionAvail().x, row.y + ImGui::GetFrameHeight());
    // Reaches into ImGui's internal context; clearing the previous frame's hovered ID lets this
    // frame's click land on the tab.
    if (ImGui::IsMouseHoveringRect(row, end, false)) ImGui::GetCurrentContext()->HoveredIdPreviousFrame = 0;
}

// Rounded outlines around the whole window and three small bars at the top
// right, over everything else.
void launcher_draw_frame() {
    // The foreground list is drawn after all windows, so these lines sit on top of the launcher
    // window's content.
    ImDrawList* d = ImGui::GetForegroundDrawList();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    auto outline = [&](float inset, float thickness, float radius, int r, int g, int b) {
        d->AddRect(ImVec2(inset, inset), ImVec2(size.x - inset, size.y - inset), IM_COL32(r, g, b, 255), radius, 0,
                   thickness);
    };
    // Three stacked outlines: a thick 8 px band 4 px in, then thin lines at 9 px and 1 px in.
    outline(4, 8, 10, 87, 87, 119);
    outline(9, 2, 8, 119, 119, 146);
    outline(1, 2, 10, 49, 49, 87);
    for (int i = 0; i < 3; ++i) {
        // At a width of 1,100 the bars start at x = 980, 1002 and 1024, each 14 x 6 px; only the
        // first is bright green.
        const float x = size.x - 120 + 22.0f * float(i);
        d->AddRectFilled(ImVec2(x, 14), ImVec2(x + 14, 20), i == 0 ? IM_COL32(0, 206, 0, 255) : IM_COL32(0, 119, 0, 255),
                         2);
    }
}

}  // namespace

void launcher_window_size(bool usable_known, int usable_width, int usable_height, int* width, int* height) {
    *width = 1100;
    *height = 760;
    // Example: a usable area of 1,024 x 700 gives 1,004 x 650; a larger area keeps 1,100 x 760.
    if (!usable_known) return;
    *width = std::min(usable_width - 20, 1100);
    *height = std::min(usable_height - 50, 760);
}

// Kept only as a pointer; the font must stay alive for as long as launcher_draw may use it.
void launcher_set_title_font(ImFont* font) { title_font = font; }

void launcher_style() {
    // Starts from ImGui's dark theme, so any colour not set below keeps its dark value; needs a
    // current context, which launcher_run creates first.
    ImGui::StyleColorsDark();
    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowPadding = ImVec2(18, 16);
    s.WindowBorderSize = 0;
    s.FramePadding = ImVec2(10, 6);
    s.ItemSpacing = ImVec2(10, 9);
    s.FrameBorderSize = 1;
    s.FrameRounding = 3;
    s.GrabRounding = 2;
    s.TabRounding = 4;
    s.ChildRounding = 4;
    s.PopupRounding = 3;
    s.ScrollbarRounding = 4;
    ImVec4* c = s.Colors;
    c[ImGuiCol_WindowBg] = kLauncherBackground;
    c[ImGuiCol_ChildBg] = kLauncherBackground;
    c[ImGuiCol_PopupBg] = launcher_rgba(32, 32, 58);
    c[ImGuiCol_Border] = launcher_rgba(87, 87, 119);
    c[ImGuiCol_FrameBg] = launcher_rgba(49, 49, 87);
    c[ImGuiCol_FrameBgHovered] = launcher_rgba(87, 87, 119);
    c[ImGuiCol_FrameBgActive] = launcher_rgba(119, 119, 146);
    c[ImGuiCol_Button] = launcher_rgba(49, 49, 87);
    c[ImGuiCol_ButtonHovered] = launcher_rgba(87, 87, 119);
    c[ImGuiCol_ButtonActive] = launcher_rgba(119, 119, 146);
    c[ImGuiCol_Header] = launcher_rgba(49, 49, 87);
    c[ImGuiCol_HeaderHovered] = launcher_rgba(87, 87, 119);
    c[ImGuiCol_HeaderActive] = launcher_rgba(119, 119, 146);
    c[ImGuiCol_Tab] = launcher_rgba(49, 49, 87);
    c[ImGuiCol_TabHovered] = launcher_rgba(87, 87, 119);
    c[ImGuiCol_TabActive] = launcher_rgba(119, 119, 146);
    c[ImGuiCol_TabUnfocused] = launcher_rgba(49, 49, 87);
    c[ImGuiCol_TabUnfocusedActive] = launcher_rgba(87, 87, 119);
    c[ImGuiCol_CheckMark] = kLauncherAccentGreen;
    c[ImGuiCol_SliderGrab] = kLauncherAccentGreen;
    c[ImGuiCol_SliderGrabActive] = kLauncherBrightGreen;
    c[ImGuiCol_TextSelectedBg] = launcher_rgba(0, 206, 0, 90);
    c[ImGuiCol_NavHighlight] = kLauncherAccentGreen;
    c[ImGuiCol_SeparatorHovered] = kLauncherAccentGreen;
    c[ImGuiCol_SeparatorActive] = kLauncherBrightGreen;
    c[ImGuiCol_ResizeGripHovered] = kLauncherAccentGreen;
    c[ImGuiCol_ResizeGripActive] = kLauncherBrightGreen;
    // Disabled text, such as the greyed main button's label, takes the same grey as the notes.
    c[ImGuiCol_TextDisabled] = kLauncherNoteGrey;
}

void launcher_players_combo(const char* id, int32_t& count) {
    // Any count other than 2 or 3 gets the "three others" wording, e.g. 3 reads "3 (you and two
    // others)".
    const char* others = count == 2 ? " (you and one other)" : count == 3 ? " (you and two others)"
                                                                          : " (you and three others)";
    char face[48];
    std::snprintf(face, sizeof face, "%d%s", count, others);
    if (ImGui::BeginCombo(id, face)) {
        // Only 2, 3 and 4 players are offered; choosing one writes it straight into the caller's
        // count.
        for (int32_t n = 2; n <= 4; ++n) {
            const std::string item = std::to_string(n);
            if (ImGui::Selectable(item.c_str(), n == count)) count = n;
            if (n == count) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
}

void launcher_connection_combo(LauncherState& state, int32_t players) {
    static const char kDirect[] = "Direct (LAN, VPN or forwarded port)";
    static const char kIce[] = "Through routers (ICE, two players)";
    // ICE links two games only.
    if (players > 2) state.connection = 0;
    // The closed combo names the folder link only for connection 1; any other value shows Direct.
    if (ImGui::BeginCombo("##connection", state.connection == 1 ? kIce : kDirect)) {
        if (ImGui::Selectable(kDirect, state.connection == 0)) state.connection = 0;
        // The folder entry is listed only for two players, matching the reset above.
        if (players == 2 && ImGui::Selectable(kIce, state.connection == 1)) state.connection = 1;
        ImGui::EndCombo();
    }
}

// One ImGui window covers the whole display; NoSavedSettings keeps ImGui from remembering its
// position or size.
void launcher_draw(LauncherState& state) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("Zarn 2: Vorthane", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);

    if (title_font) ImGui::PushFont(title_font);
    ImGui::TextColored(kLauncherTitleYellow, "ZARN 2: VORTHANE");
    if (title_font) ImGui::PopFont();
    ImGui::SameLine();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 12);
    ImGui::TextColored(kLauncherNoteGrey, "for PC%s%s", "", "");

    // 110 px are kept for the tab row and the bottom bar; the pages' children get the rest.
    float body = ImGui::GetWindowHeight() - ImGui::GetCursorPosY() - 110;
    if (notice_shown(state)) body -= 30;

    static const char* const kTabs[] = {"Play", "Options", "Online"};
    forget_stale_hover_for_tabs();
    if (ImGui::BeginTabBar("tabs")) {
        for (int32_t t = 0; t < 3; ++t) {
            // A pending tab_request forces that tab open this frame, e.g. the Play page's "Change
            // options..." button.
            const ImGuiTabItemFlags flags = state.tab_request == t ? ImGuiTabItemFlags_SetSelected : 0;
            // BeginTabItem returns true only for the tab on show, so state.page always follows the
            // visible tab.
            if (!ImGui::BeginTabItem(kTabs[t], nullptr, flags)) continue;
            state.page = t;
            if (t == kLauncherPagePlay) {
                ImGui::BeginChild("play", ImVec2(0, body));
                launcher_play_page(state);
                ImGui::EndChild();
            } else if (t == kLauncherPageOptions) {
                // The Options page is handed the body height rather than wrapped here in a child.
                launcher_options_page(state, body);
            } else {
                ImGui::BeginChild("online", ImVec2(0, body));
                launcher_online_page(state);
                ImGui::EndChild();
            }
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    // Cleared every frame, so a request selects its tab once and the player can then switch tabs
    // freely.
    state.tab_request = -1;

    launcher_bottom_bar(state);
    ImGui::End();
    // Drawn after End so the frame decorations cover the window, not the other way round.
    launcher_draw_frame();
}

namespace {

// What the window needs while it runs.
struct LauncherWindow {
    // Owned here and released by close_window in reverse order: renderer first, then window.
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Whether the renderer really presents with vsync; the run loop sleeps each frame when it does
    // not.
    bool vsync = false;
};

// Without SDL or a window the game starts with the ROM it was given.
LauncherRunResult start_without_launcher(const std::string& rom_path, LaunchPlan& plan) {
    // Any netplay words from an earlier plan are dropped, so the game starts alone with the given
    // ROM.
    plan.rom_path = rom_path;
    plan.netplay_words.clear();
    // With no ROM to fall back on, start-up ends instead of starting the game.
    return rom_path.empty() ? LauncherRunResult::quit : LauncherRunResult::plan;
}

bool open_window(LauncherWindow& lw, bool scripted) {
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    int uw = 0, uh = 0, hz = 0;
    SDL_Rect usable;
    // SDL returns 0 on success; otherwise the launcher keeps its full default size.
    bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (known) {
        uw = usable.w;
        uh = usable.h;
    }
    // When this variable's text parses, the sizes it gives stand in for the display's usable area.
    if (const char* test = std::getenv("ZARN2_DISPLAY_TEST"); test && present_parse_display_test(test, &uw, &uh, &hz))
        known = true;
    int w = 0, h = 0;
    launcher_window_size(known, uw, uh, &w, &h);
    lw.window = SDL_CreateWindow("Zarn 2: Vorthane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 SDL_WINDOW_RESIZABLE | (scripted ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN));
    if (!lw.window) return false;
    lw.renderer = SDL_CreateRenderer(lw.window, -1,
                                     scripted ? SDL_RENDERER_SOFTWARE
                                              : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Falls back to software when no accelerated renderer can be made, so the launcher still
    // opens.
    if (!lw.renderer) lw.renderer = SDL_CreateRenderer(lw.window, -1, SDL_RENDERER_SOFTWARE);
    if (!lw.renderer) return false;
    SDL_RendererInfo info;
    // Checks the flags the renderer actually got, since the request for vsync may not have been
    // granted.
    lw.vsync = SDL_GetRendererInfo(lw.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    SDL_SetWindowMinimumSize(lw.window, 900, 620);
    return true;
}

void close_window(LauncherWindow& lw) {
    if (lw.renderer) SDL_DestroyRenderer(lw.renderer);
    if (lw.window) SDL_DestroyWindow(lw.window);
    // Resets both pointers, so a second call does nothing; it also copes with a window that opened
    // without a renderer.
    lw = {};
}

}  // namespace

LauncherRunResult launcher_run(const std::string& rom_path, LaunchPlan& plan) {
    std::vector<std::string> script;
    const char* script_path = std::getenv("ZARN2_LAUNCHER_TEST");
    if (script_path && *script_path) {
        // A script that was asked for but cannot be read ends the process with code 2, without a
        // window.
        if (!launcher_test_read(script_path, script)) {
            std::fprintf(stderr, "[launcher] cannot read %s\n", script_path);
            std::exit(2);
        }
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    // An empty script file leaves the run interactive, though the software driver hint above stays
    // set.
    const bool scripted = !script.empty();
    // A scripted window is drawn by the CPU alone: its hidden surface is not
    // handed to a GPU renderer either.
    if (scripted) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "[launcher] SDL: %s; starting the game without it\n", SDL_GetError());
        if (rom_path.empty()) {
            std::fputs("[launcher] no ROM\n", stderr);
            // The whole plan is reset here, not just the ROM and netplay words.
            plan = {};
            return LauncherRunResult::quit;
        }
        return start_without_launcher(rom_path, plan);
    }
    // A window nobody can see would wait for ever: start-up goes on as
    // without the launcher, to the ROM search and its clear messages.
    if (!host_display_shown()) {
        // Quits the same subsystems that SDL_Init started above.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return LauncherRunResult::no_display;
    }
    LauncherWindow lw;
    if (!open_window(lw, scripted)) {
        std::fprintf(stderr, "[launcher] no window: %s; starting the game without it\n", SDL_GetError());
        // Releases whatever part of the window and renderer open_window managed to create.
        close_window(lw);
        return start_without_launcher(rom_path, plan);
    }

    // Order matters: the context first, then fonts and style, and last the backends bound to this
    // window and renderer.
    ui_create_context();
    ui_add_font(ui_font_karla_regular(), 19.0f);
    launcher_set_title_font(ui_add_font(ui_font_roboto_medium(), 30.0f));
    launcher_style();
    ui_start_backends(lw.window, lw.renderer);

    LauncherState state;
    // Saved settings fill the state before the first frame; the ROM from the command line is
    // passed along.
    launcher_load_settings(state, rom_path);

    // Close events from other windows are ignored; only this window's close or an application quit
    // end the launcher.
    const Uint32 window_id = SDL_GetWindowID(lw.window);
    size_t next_line = 0;
    bool result = false, running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Every event goes to ImGui first, so clicks and keys reach the widgets.
            ui_process_event(e);
            if (e.type == SDL_QUIT ||
                (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE && e.window.windowID == window_id))
                state.action = kLauncherQuit;
        }
        std::string shot;
        if (scripted) {
            if (next_line < script.size()) {
                // One script line per frame, applied before drawing so its effect and any
                // requested screenshot show in that frame.
                launcher_test_step(state, script[next_line++], shot);
            } else if (state.action == kLauncherNoAction) {
                std::fputs("[launcher] test script ended without a press\n", stderr);
                // A script that ends without any button press quits, so a test never waits for
                // ever.
                state.action = kLauncherQuit;
            }
        }

        ui_new_frame();
        launcher_draw(state);
        ui_render(lw.renderer, kLauncherBackground);
        // Captured after rendering and before the present, while the frame is still in the
        // renderer.
        if (!shot.empty()) ui_save_screenshot(lw.renderer, shot.c_str());
        SDL_RenderPresent(lw.renderer);

        if (state.action == kLauncherQuit) {
            running = false;
        } else if (state.action != kLauncherNoAction) {
            // If no plan can be built the launcher stays open: the action is cleared below and the
            // next frame runs as before.
            if (launcher_build_plan(state, plan)) {
                // A failed write only logs a message; the game still starts with the plan.
                if (!launcher_save_settings(state))
                    std::fputs("[launcher] could not write zarn2.ini beside the program\n", stderr);
                result = true;
                running = false;
            }
        }
        // Actions last one frame, so each press is handled once.
        state.action = kLauncherNoAction;

        // Scripted runs never sleep, so a test goes through its lines as fast as frames can be
        // drawn.
        if (!scripted) {
            // A minimized window sleeps 50 ms a frame; without vsync each frame waits 15 ms.
            if (SDL_GetWindowFlags(lw.window) & SDL_WINDOW_MINIMIZED) SDL_Delay(50);
            else if (!lw.vsync) SDL_Delay(15);   // a renderer without vsync would spin
        }
    }

    // The UI backends are shut down while the renderer and window they use still exist.
    ui_shutdown();
    close_window(lw);
    // Quit, closing the window and a script that ends without a press all report quit; only a
    // built plan reports plan.
    return result ? LauncherRunResult::plan : LauncherRunResult::quit;
}
