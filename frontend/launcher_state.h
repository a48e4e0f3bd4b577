// The desktop launcher's working record, the settings it keeps in
// "zarn2.ini" ([launcher] and [netplay]) and the launch plan a press of PLAY,
// HOST GAME or JOIN GAME turns into.  Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/launcher.h"
#include "oslayer/net_interfaces.h"

// One of this machine's IPv4 addresses as the Online page lists it.
struct LocalAddress {
    std::string address;       // dotted, "%u.%u.%u.%u"
    std::string description;   // the kind of network and the interface's name
};

enum LauncherPage : int32_t { kLauncherPagePlay = 0, kLauncherPageOptions = 1, kLauncherPageOnline = 2 };
enum LauncherAction : int32_t {
    kLauncherNoAction = 0,
    kLauncherPlay = 1,
    kLauncherHost = 2,
    kLauncherJoin = 3,
    kLauncherQuit = 4,
};

struct LauncherState {
    int32_t page = kLauncherPagePlay;
    int32_t tab_request = -1;     // the tab to bring to the front next frame, -1 none
    int32_t join = 0;             // Online page: 0 host a game, 1 join one
    int32_t host_players = 2;     // 2 to 4
    int32_t join_players = 2;     // 2 to 4
    int32_t seat = 1;             // the guest's seat, 1 to join_players - 1
    int32_t connection = 0;       // 0 direct (UDP), 1 ICE
    char port[8] = "7000";        // UDP port text
    char host[128] = {};          // the host's address as a guest typed it
    char folder[512] = {};        // shared folder of the ICE signal files
    char rom_path[4096] = {};
    std::string rom_status;       // empty: verified; else why not
    bool show = true;             // [launcher] show
    std::string hovered_option;   // the option last pointed at or focused
    std::string notice;           // the last refusal of a press
    int32_t action = kLauncherNoAction;
    std::vector<LocalAddress> addresses;
};

// Texts the window shows.
inline constexpr char kLauncherRomEmpty[] = "Choose your ROM of the game (the USA/Europe cartridge): Browse...";
inline constexpr char kLauncherRomUnreadable[] = "That file can't be opened.";
inline constexpr char kLauncherRomWrong[] =
    "That file isn't Zarn 2: Vorthane (USA/Europe). A zipped ROM has to be unzipped first; other versions of the "
    "cartridge aren't supported.";
inline constexpr char kLauncherNoticeFolder[] = "Choose the shared folder both players can reach.";
inline constexpr char kLauncherNoticePort[] = "The port is a number from 1 to 65535 (7000 if unsure).";
inline constexpr char kLauncherNoticeHost[] = "Type the host's address (the host's launcher lists it).";

// Copies `text` into a fixed, zero-terminated field, cut to fit.
void launcher_set_field(char* field, size_t size, std::string_view text);
template <size_t N>
void launcher_set_field(char (&field)[N], std::string_view text) {
    launcher_set_field(field, N, text);
}
// A text's leading decimal number (spaces and a sign allowed before it), 0
// when there is none; clamped to the 32-bit range.
int32_t launcher_number(std::string_view text);

// Fills the state when the launcher opens: the ROM field and its status, the
// settings as "zarn2.ini" was read, and the address list.
void launcher_load_settings(LauncherState& state, const std::string& rom_path);
// Sets the ROM status from the ROM field.
void launcher_check_rom(LauncherState& state);
// Turns the pending press into the plan; false (with the notice set) when the
// press is refused.
bool launcher_build_plan(LauncherState& state, LaunchPlan& plan);
// Writes [options], [launcher], [netplay] (host and join only) and [rom];
// false when any of them was not written.
bool launcher_save_settings(const LauncherState& state);

// This machine's addresses that other players could reach.
std::vector<LocalAddress> launcher_local_addresses();
// The same list made from interface addresses as os_ipv4_interfaces gives them.
std::vector<LocalAddress> launcher_addresses_from(const std::vector<OsInterfaceAddress>& interfaces);
// Classifies one address (first octet in the top byte) of the interface
// `name` and appends it, unless it is a loopback or link-local address.
void launcher_add_address(std::vector<LocalAddress>& list, uint32_t ipv4, const std::string& name);
// True for the names of virtual adapters (containers, virtual machines,
// bridges, loopback), whose addresses no other player can reach.
bool launcher_is_virtual_adapter(std::string_view name);
