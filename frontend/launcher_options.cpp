/*
 * Builds the Options tab from the runner's option list and a fixed table of labels, groups and
 * help texts, joined by option name. The table is made once; a runner option with no row falls
 * into "Other" under its own name and help, and a row naming no runner option is dropped. Each
 * frame launcher_options_page draws the groups, every row writes straight through options_set, and
 * pointing at a row stores its name in state.hovered_option, which the help box below it reads.
 * The star mark, the changed list and the reset all take an option's first allowed value as its
 * default.
 */
#include "frontend/launcher_options.h"

#include <cctype>
#include <cstring>

#include "frontend/launcher_state.h"
#include "frontend/launcher_ui.h"
#include "runner/options/options.h"

namespace {

// Rows appear on the page in this order within their group. A row with check_box set and no value
// labels becomes an On/Off box; a value missing from value_labels falls back to
// launcher_value_label's composed text, so high_fps "144" shows as "144 Hz".
std::vector<OptionInfo> make_option_infos() {
    return {
        {"widescreen", "Picture", "Aspect ratio",
         "A 16:9 view in the stages; the game plays as in 4:3 (the Cognara screens stay 4:3). Auto: 16:9 on a "
         "display wider than 3:2. F10 switches it while playing.",
         {{"auto", "Auto (follow the display)"}, {"0", "4:3 (original)"}, {"16:9", "16:9"}}},
        {"high_fps", "Picture", "Frame rate",
         "Frames in between the game's own for a 120/144/165/240 Hz display. Auto: the display's rate when it is "
         "over 60 Hz. F9 switches it while playing.",
         {{"auto", "Auto (display's refresh rate)"}, {"0", "60 (original)"}}},
        {"pacing", "Picture", "Frame pacing",
         "Experimental: show pictures on the display's refreshes (vsync). Timer: by the PC's clock, as before.",
         {{"timer", "Timer (default)"}, {"display", "Display refresh (experimental)"}, {"auto", "Auto (display refresh)"}}},
        {"hd_textures", "Picture", "HD textures",
         "The picture at 2, 3 or 4 times the original's resolution, with your own PNG art in the hdtex folder in "
         "place of the game's tiles (the original's pixels, enlarged, where there is none). Off: the original "
         "picture. F6 switches the remaster on and off while playing, F5 its light effects.",
         {{"0", "Off (original)"}, {"2", "2x"}, {"3", "3x"}, {"4", "4x"}}},
        {"music_voices", "Sound", "Music voices",
         "The music on sound chips of its own, so no part or sound effect takes its notes, and each player's part "
         "plays in full. The cartridge has one set of chips, and with two players or more the game thins each part.",
         {{"full", "Full (default)"}, {"1", "Own chips, the game's thinned parts"}, {"0", "One set of chips (original)"}}},
        {"sample_retime", "Sound", "Steady sample timing",
         "The sampled sounds (in the music and the effects) reach the chip at a steady rate, each up to 4 ms late, "
         "where the sound driver gets them there unevenly. Off: as the cartridge.",
         {}, true},
        {"sample_smooth", "Sound", "Smooth samples",
         "A straight line from one sample value to the next, where the cartridge holds each value until the next "
         "(a stair-step that adds high frequencies). Off: as the cartridge.",
         {}, true},
        {"fm_chip", "Sound", "FM sound chip",
         "The YM3438 is the later version of the Mega Drive's sound chip, without the YM2612's DAC \"ladder\" "
         "distortion (clearest in quiet passages).",
         {{"ym2612", "YM2612 (original)"}, {"ym3438", "YM3438"}}},
        {"players", "Gameplay", "Players",
         "Three or four players, a controller each (in the order they are plugged in): players 3 and 4 join at the "
         "player select, with their own panels, and the camera keeps everyone in view.",
         {{"2", "1-2 (original)"}, {"3", "Up to 3"}, {"4", "Up to 4"}}},
        {"full_rate_2p", "Gameplay", "Two players at 60 fps",
         "Two players at the full 60 frames a second; the original halves it.", {}, true},
        {"widescreen_gameplay", "Gameplay", "Wide gameplay",
         "With the 16:9 view: enemies wake and appear across the wide view, and the camera keeps it inside the "
         "stage.",
         {}, true},
        {"ferrox_flight", "Gameplay", "Ferrox steers while hovering",
         "Ferrox moves left and right at his walking speed while hovering (the original: he can only turn).", {},
         true},
        {"select_idles", "Gameplay", "Idle animations on the select",
         "On the player select, characters play their idle animations now and then, and Ferrox's pick is his "
         "standing shot with the flux bomb's sound. Tessan's idle also plays when he stands in the stages.",
         {}, true},
        {"start_stage", "Cheats", "Start at",
         "A level select: every new game, and power-on, starts here. A world starts at its Cognara briefing, a "
         "later stage at the player select before it. From there the game carries on as usual.",
         {{"0", "Siberia (original)"}}},
        {"lives", "Cheats", "Lives", "Lives at a new game, or infinite (never spent).",
         {{"0", "9 (original)"}, {"inf", "Infinite"}}},
        {"ferrox", "Cheats", "Ferrox from the start",
         "Ferrox can be chosen from the start (the original: from Umbra Si).", {}, true},
        {"start_char", "Cheats", "Siberia character",
         "The character you start Siberia with (the original: at random).",
         {{"0", "Random (original)"},
          {"brunok", "Brunok"},
          {"optrel", "Optrel"},
          {"tessan", "Tessan"},
          {"porvine", "Porvine"},
          {"mindra", "Mindra"},
          {"varko", "Varko"},
          {"ferrox", "Ferrox"}}},
    };
}

// Sets the order of the groups on the page; a table row whose group is not listed here is never
// drawn.
const char* const kGroups[] = {"Picture", "Sound", "Gameplay", "Cheats", "Other"};

// Null when the option has no row in the table.
const OptionInfo* info_of(int option_index) { return launcher_option_info(options_name(option_index)); }

// Every group other than Picture and Sound, "Other" included, gets the note that its options
// change the game.
const char* group_note(const char* group) {
    if (std::strcmp(group, "Picture") == 0) return "Only how it looks, never the game. Online, each player's own.";
    if (std::strcmp(group, "Sound") == 0) return "Only how it sounds, never the game. Online, each player's own.";
    return "These change the game.   * = changed from the cartridge.   Online, the host's apply to everyone.";
}

}  // namespace

// Linear search by exact name.
int launcher_option_index(const std::string& name) {
    for (int i = 0; i < options_count(); ++i)
        if (name == options_name(i)) return i;
    return -1;
}

// Built on the first call and kept for the program's life, so pointers from launcher_option_info
// stay valid.
const std::vector<OptionInfo>& launcher_option_infos() {
    static const std::vector<OptionInfo> infos = make_option_infos();
    return infos;
}

// Returns the first row with that name, pointing into the static table.
const OptionInfo* launcher_option_info(const std::string& name) {
    for (const OptionInfo& info : launcher_option_infos())
        if (info.name == name) return &info;
    return nullptr;
}

// Splits the value at its first '_': "halcyra_a4" gives the world "Halcyra", the stage "A4" and
// the suffix, so "Halcyra A4 (Ferrox)"; "umbrasi" with no '_' gives "Umbra Si (from its
// briefing)".
std::string launcher_stage_label(const std::string& value) {
    static const std::pair<const char*, const char*> kWorlds[] = {
        {"tarnids", "Tarnids"}, {"halcyra", "Halcyra"}, {"umbrasi", "Umbra Si"},
        {"thornwild", "Thornwild Land"}, {"space", "Space"}, {"mirrane", "Mirrane factory"}};
    static const std::pair<const char*, const char*> kSuffixes[] = {
        {"halcyra_a4", " (Ferrox)"}, {"umbrasi_a2", " (Dravorn)"}, {"mirrane_a5", " (last stage)"}};
    // With no '_', cut is npos and substr takes the whole value as the key.
    const size_t cut = value.find('_');
    const std::string key = value.substr(0, cut);
    std::string label = value;
    for (const auto& [k, world] : kWorlds)
        if (key == k) label = world;
    if (cut == std::string::npos) return label + " (from its briefing)";
    std::string stage = value.substr(cut + 1);
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char& c : stage) c = char(std::toupper(static_cast<unsigned char>(c)));
    label += " " + stage;
    // Suffixes match the whole value and go after the stage, after the uppercasing.
    for (const auto& [whole, suffix] : kSuffixes)
        if (value == whole) label += suffix;
    return label;
}

// The table is tried first, so start_stage "0" reads "Siberia (original)" and high_fps "auto"
// reads from its row; only values without a table label reach the composed stage or rate text.
std::string launcher_value_label(int option_index, const std::string& value) {
    if (const OptionInfo* info = info_of(option_index))
        for (const auto& [v, label] : info->value_labels)
            if (v == value) return label;
    const std::string name = options_name(option_index);
    if (name == "start_stage") return launcher_stage_label(value);
    if (name == "high_fps") return value + " Hz";
    return value;
}

// Falls back to the runner's raw option name.
std::string launcher_option_label(int option_index) {
    const OptionInfo* info = info_of(option_index);
    return info ? info->label : options_name(option_index);
}

// The default is the first allowed value, so lives "inf" against "0" counts as changed; an option
// with no allowed list always counts as changed.
bool launcher_option_changed(int option_index) {
    std::vector<std::string> allowed = options_values(option_index);
    return allowed.empty() || options_value(option_index) != allowed[0];
}

// Appending a current value that the allowed list lacks lets the open list still show and
// highlight it.
std::vector<std::string> launcher_option_items(int option_index) {
    std::vector<std::string> items = options_values(option_index);
    const std::string value = options_value(option_index);
    bool listed = false;
    for (const std::string& item : items) listed = listed || item == value;
    if (!listed) items.push_back(value);
    return items;
}

// Two passes: table rows first, in table order, then every runner option without a row goes to
// "Other", except hd_dump, which never gets a row. The rows are then gathered group by group in
// kGroups order, and empty groups are left out.
std::vector<LauncherOptionGroup> launcher_option_groups() {
    std::vector<std::pair<std::string, int>> rows;   // group, option index
    for (const OptionInfo& info : launcher_option_infos())
        if (int i = launcher_option_index(info.name); i >= 0) rows.emplace_back(info.group, i);
    for (int i = 0; i < options_count(); ++i)
        if (!launcher_option_info(options_name(i)) && std::strcmp(options_name(i), "hd_dump") != 0)
            rows.emplace_back("Other", i);
    std::vector<LauncherOptionGroup> groups;
    for (const char* g : kGroups) {
        LauncherOptionGroup group{g, {}};
        for (const auto& [name, i] : rows)
            if (name == g) group.options.push_back(i);
        if (!group.options.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

// Keeps the last index whose name matches; -1 when nothing has been pointed at yet or the stored
// name is no option's.
int launcher_help_option(const LauncherState& state) {
    int found = -1;
    for (int i = 0; i < options_count(); ++i)
        if (state.hovered_option == options_name(i)) found = i;
    return found;
}

std::vector<std::string> launcher_changed_lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < options_count(); ++i) {
        if (!launcher_option_changed(i)) continue;
        const OptionInfo* info = info_of(i);
        const std::string value = options_value(i);
        // Check boxes read "on" only for "1"; any other value shows "off".
        const std::string shown = info && info->check_box ? (value == "1" ? "on" : "off")
                                                         : launcher_value_label(i, value);
        lines.push_back(launcher_option_label(i) + ": " + shown);
    }
    return lines;
}

void launcher_reset_options() {
    for (int i = 0; i < options_count(); ++i) {
        // An option with no allowed list has no default and is left as it is.
        std::vector<std::string> allowed = options_values(i);
        if (!allowed.empty()) options_set(i, allowed[0]);
    }
}

void launcher_option_row(LauncherState& state, int option_index) {
    const OptionInfo* info = info_of(option_index);
    const std::string value = options_value(option_index);
    // Scopes the "##value" and "###value" ids per option, so every row's widget is distinct.
    ImGui::PushID(option_index);
    launcher_row_label(launcher_option_label(option_index).c_str());
    if (launcher_option_changed(option_index)) {
        ImGui::SameLine();
        ImGui::TextColored(kLauncherTitleYellow, "*");
    }
    // Every field starts at the same x, whatever the label's length.
    ImGui::SameLine(kLauncherFieldX);
    ImGui::SetNextItemWidth(kLauncherFieldWidth);
    bool pointed = false;
    if (info && info->check_box) {
        // Any value but "1" shows Off; a click writes back "1" or "0".
        bool on = value == "1";
        // "###" keeps one widget id whichever caption shows.
        if (ImGui::Checkbox(on ? "On###value" : "Off###value", &on)) options_set(option_index, on ? "1" : "0");
        pointed = ImGui::IsItemHovered() || ImGui::IsItemFocused();
    } else {
        const bool open = ImGui::BeginCombo("##value", launcher_value_label(option_index, value).c_str());
        // While the list is open the player is choosing this option's value.
        pointed = open || ImGui::IsItemHovered() || ImGui::IsItemFocused();
        if (open) {
            for (const std::string& item : launcher_option_items(option_index)) {
                const bool current = item == value;
                // A pick writes through options_set at once.
                if (ImGui::Selectable(launcher_value_label(option_index, item).c_str(), current))
                    options_set(option_index, item);
                // When the list opens, keyboard and controller navigation starts on the current
                // value.
                if (current) ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
    }
    // Nothing clears hovered_option when the pointer leaves, so the help box keeps the last
    // option's text.
    if (pointed) state.hovered_option = options_name(option_index);
    ImGui::PopID();
}

void launcher_options_page(LauncherState& state, float height) {
    // 96 leaves room for the 84-pixel help box below plus 12 pixels of spacing.
    ImGui::BeginChild("options", ImVec2(0, height - 96), false);
    for (const LauncherOptionGroup& group : launcher_option_groups()) {
        ImGui::Spacing();
        ImGui::TextColored(kLauncherAccentGreen, "%s", group.name);
        launcher_note(group_note(group.name));
        for (int i : group.options) launcher_option_row(state, i);
    }
    ImGui::EndChild();

    ImGui::BeginChild("help", ImVec2(0, 84), true, ImGuiWindowFlags_NoScrollbar);
    if (int i = launcher_help_option(state); i >= 0) {
        const OptionInfo* info = info_of(i);
        ImGui::TextColored(kLauncherAccentGreen, "%s", launcher_option_label(i).c_str());
        ImGui::PushTextWrapPos(0.0f);
        // The table's help first, else the runner's own help text.
        ImGui::TextUnformatted(info ? info->help.c_str() : options_help(i));
        ImGui::PopTextWrapPos();
    } else {
        launcher_note("Point at an option (or move to it with the arrow keys or a controller) to see what it does.");
    }
    ImGui::EndChild();
}
