/*
 * Keeps the launcher's working record in step with the ini file and turns a press into a
 * LaunchPlan of command-line words. launcher_load_settings fills the state when the launcher
 * opens, clamping counts read from the file; launcher_build_plan checks the ROM again and the
 * network fields, and sets a notice when it refuses. launcher_save_settings writes [netplay] only
 * when state.action is Host or Join, so the action must be set before it is called.
 */
#include "frontend/launcher_state.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "runner/options/options.h"
#include "runner/startup/rom.h"
#include "runner/options/settings_file.h"

// Cuts to size - 1 bytes and always terminates: the 8-byte port field keeps "123456789" as
// "1234567".
void launcher_set_field(char* field, size_t size, std::string_view text) {
    if (size == 0) return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

int32_t launcher_number(std::string_view text) {
    // The copy supplies the terminator strtoll needs; with no digits strtoll yields 0, and
    // "99999999999" clamps to INT32_MAX.
    std::string s(text);
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

void launcher_check_rom(LauncherState& state) {
    if (state.rom_path[0] == 0) {
        state.rom_status = kLauncherRomEmpty;
        return;
    }
    // An empty answer means the ROM passed; an answer starting with "cannot" (rfind at 0 is a
    // prefix test) means unreadable, anything else the wrong file.
    std::string answer = rom_check_file(state.rom_path);
    if (answer.empty()) state.rom_status.clear();
    else if (answer.rfind("cannot", 0) == 0) state.rom_status = kLauncherRomUnreadable;
    else state.rom_status = kLauncherRomWrong;
}

void launcher_load_settings(LauncherState& state, const std::string& rom_path) {
    launcher_set_field(state.rom_path, rom_path);
    launcher_check_rom(state);

    state.show = options_ini_get("launcher", "show", "1") != "0";
    state.join = options_ini_get("netplay", "mode", "host") == "join";
    int32_t players = launcher_number(options_ini_get("netplay", "players", "2"));
    // A count outside 2 to 4 falls back to 2; the seat must then lie in 1 to players - 1, so
    // players 3 with seat 3 gives seat 1.
    if (players < 2 || players > 4) players = 2;
    state.host_players = state.join_players = players;
    int32_t seat = launcher_number(options_ini_get("netplay", "seat", "1"));
    state.seat = seat < 1 || seat >= players ? 1 : seat;
    state.connection = options_ini_get("netplay", "connection", "direct") == "ice" ? 1 : 0;
    launcher_set_field(state.port, options_ini_get("netplay", "port", "7000"));
    launcher_set_field(state.host, options_ini_get("netplay", "host", ""));
    launcher_set_field(state.folder, options_ini_get("netplay", "folder", ""));

    state.addresses = launcher_local_addresses();
}

namespace {

// Sets the notice and returns false, so a check can end with "return refuse(...)".
bool refuse(LauncherState& state, const char* notice) {
    state.notice = notice;
    return false;
}

// Spaces (not tabs) cut from the end, then from the start.
std::string trim_spaces(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    size_t start = 0;
    while (start < end && text[start] == ' ') ++start;
    return std::string(text.substr(start, end - start));
}

// Hosting three or four: the game itself must take that many players, so a
// smaller `players` option is raised (a larger one stays).
void raise_players_option(int32_t players) {
    for (int i = 0; i < options_count(); ++i) {
        if (std::strcmp(options_name(i), "players") != 0) continue;
        if (launcher_number(options_value(i)) < players) options_set(i, std::to_string(players));
    }
}

}  // namespace

bool launcher_build_plan(LauncherState& state, LaunchPlan& plan) {
    state.notice.clear();
    launcher_check_rom(state);
    if (!state.rom_status.empty()) {
        state.notice = state.rom_status;
        return false;
    }
    plan.rom_path = state.rom_path;
    plan.netplay_words.clear();
    if (state.action == kLauncherPlay) return true;

    const bool joining = state.action == kLauncherJoin;
    const int32_t players = joining ? state.join_players : state.host_players;
    const int32_t seat = joining ? state.seat : 0;
    const int32_t port = launcher_number(state.port);
    std::vector<std::string>& w = plan.netplay_words;

    if (state.connection == 1) {
        if (state.folder[0] == 0) return refuse(state, kLauncherNoticeFolder);
        // ICE ignores the player count, the port and the host field: it always passes two seats.
        w = {"--netplay", "ice", "--seat", std::to_string(seat), "--seats", "2", "--ice-signal-dir", state.folder};
        return true;
    }
    // A guest binds the port plus its seat, so that seats on one machine do
    // not collide; that port must exist too.
    const int64_t bind_port = int64_t(port) + (joining ? seat : 0);
    // Port 65535 passes alone but fails for a guest on seat 1, whose bind port would be 65536.
    if (port < 1 || port > 65535 || bind_port > 65535) return refuse(state, kLauncherNoticePort);
    w = {"--netplay", players > 2 ? "hub" : "lan", "--seat", std::to_string(seat), "--seats", std::to_string(players),
         "--bind", "0.0.0.0:" + std::to_string(bind_port)};
    if (joining) {
        std::string host = trim_spaces(state.host);
        if (host.empty()) return refuse(state, kLauncherNoticeHost);
        if (host.find(':') == std::string::npos) host += ":7000";
        w.push_back("--peer");
        w.push_back(host);
        return true;
    }
    // Only the host raises the option, after the words are built.
    if (players > 2) raise_players_option(players);
    return true;
}

bool launcher_save_settings(const LauncherState& state) {
    bool ok = options_save();
    // Each write comes before "&& ok", so a failed earlier write never skips a later one.
    ok = options_ini_write("launcher", {{"show", state.show ? "1" : "0"}},
                           "show = 0: the game starts without the launcher (start it with --launcher to see it "
                           "again)") &&
         ok;
    if (state.action == kLauncherHost || state.action == kLauncherJoin) {
        const bool joining = state.action == kLauncherJoin;
        ok = options_ini_write("netplay",
                               {{"mode", joining ? "join" : "host"},
                                {"players", std::to_string(joining ? state.join_players : state.host_players)},
                                {"seat", std::to_string(state.seat)},
                                {"connection", state.connection == 1 ? "ice" : "direct"},
                                {"port", state.port},
                                {"host", state.host},
                                {"folder", state.folder}},
                               "the launcher's online settings, as last used") &&
             ok;
    }
    ok = options_save_rom_path(state.rom_path) && ok;
    return ok;
}
