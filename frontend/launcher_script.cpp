/*
 * Reads a script and applies it one line at a time to a LauncherState and to the runner options.
 * Each line is a command word, a first argument and the rest; unknown commands and unknown field
 * names do nothing. The commands only set fields such as tab_request, action and hovered_option,
 * the same fields the window's controls set.
 */
#include "frontend/launcher_script.h"

#include <cstdio>

#include "frontend/launcher_state.h"
#include "runner/options/options.h"

// Returns true even when the file has no command lines; a line holding only "\r\n" ends up empty
// and is skipped.
bool launcher_test_read(const char* path, std::vector<std::string>& lines) {
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    // A line longer than the buffer arrives in pieces, each taken as a line.
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, f)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        // Only a '#' in the first column marks a comment.
        if (line.empty() || line[0] == '#') continue;
        lines.push_back(line);
    }
    std::fclose(f);
    return true;
}

namespace {

// Splits at the first space: the part before it, and the rest after it
// (empty when there is no space).
void split(const std::string& text, std::string& head, std::string& rest) {
    // "set players 3" gives head "set" and rest "players 3"; the second split gives "players" and
    // "3".
    const size_t space = text.find(' ');
    head = text.substr(0, space);
    rest = space == std::string::npos ? std::string() : text.substr(space + 1);
}

void set_field(LauncherState& state, const std::string& field, const std::string& value) {
    if (field == "players") {
        // Both counts take the value as parsed, with no check of the 2 to 4 range.
        state.host_players = state.join_players = launcher_number(value);
    } else if (field == "connection") {
        // Any value but "ice" means direct.
        state.connection = value == "ice" ? 1 : 0;
    } else if (field == "port") {
        launcher_set_field(state.port, value);
    } else if (field == "host") {
        launcher_set_field(state.host, value);
    } else if (field == "seat") {
        state.seat = launcher_number(value);
    } else if (field == "dir") {
        launcher_set_field(state.folder, value);
    }
}

}  // namespace

void launcher_test_step(LauncherState& state, const std::string& line, std::string& shot) {
    std::string command, rest, first, second;
    split(line, command, rest);
    split(rest, first, second);
    if (command == "tab") {
        // Any tab name but options or online selects Play.
        state.tab_request = first == "options" ? kLauncherPageOptions
                            : first == "online" ? kLauncherPageOnline
                                                : kLauncherPagePlay;
    } else if (command == "mode") {
        state.join = first == "join" ? 1 : 0;
    } else if (command == "set") {
        for (int i = 0; i < options_count(); ++i) {
            if (first != options_name(i)) continue;
            // A refused value is reported on stderr and the script goes on.
            if (!options_set(i, second))
                std::fprintf(stderr, "[launcher] test: %s=%s refused\n", first.c_str(), second.c_str());
        }
    } else if (command == "field") {
        set_field(state, first, second);
    } else if (command == "rom") {
        // Takes the whole rest, so a path with spaces survives; the status is rechecked at once.
        launcher_set_field(state.rom_path, rest);
        launcher_check_rom(state);
    } else if (command == "show") {
        // Any word but "0", an absent word included, shows the launcher.
        state.show = first != "0";
    } else if (command == "focus") {
        state.hovered_option = first;
    } else if (command == "shot") {
        shot = rest;
    } else if (command == "press") {
        // An unknown or absent word becomes Quit.
        state.action = first == "play"   ? kLauncherPlay
                       : first == "host" ? kLauncherHost
                       : first == "join" ? kLauncherJoin
                                         : kLauncherQuit;
    }
}
