// The eighteen user options: cheats, tweaks of the game's behaviour, and
// video and sound choices.  Each option is one record of a fixed table that
// holds its allowed values (the first is the default), its help text and its
// current value as text.  The rest of the program never reads the texts: it
// reads the effective values below, which options_apply derives from them.
//
// Where the texts come from, in order: the defaults, "zarn2.ini" and
// `--options` (options_startup), the launcher (options_set), a netplay host
// (options_apply_shared), and while the game runs the display and the F9/F10
// hotkeys.  Main thread (and the game fiber while the main thread waits) only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine_settings.h"

struct OptionRecord {
    const char* name;          // lower snake case
    const char* values[32];    // allowed values, the first is the default; ends at the first null
    const char* help;          // one line for the launcher and the schema
    std::string value;         // current value as text
};

inline constexpr int kOptionCount = 18;
extern OptionRecord options_table[kOptionCount];

// Effective values, read directly by every subsystem.  Those the console
// model reads are its settings' fields under the options' names.
extern int32_t opt_full_rate_2p;        // 1: two players at the full 60 Hz
inline int32_t& opt_high_fps = machine_settings.high_fps;  // presentation rate in Hz, 0 = off
extern int32_t opt_pacing_display;      // 1: present on the display's refreshes
inline int32_t& opt_widescreen = machine_settings.widescreen;  // 1: 16:9 view
extern int32_t opt_widescreen_gameplay; // 1: the 16:9 view widens the game itself
extern int32_t opt_lives;               // -1 = never spent, 0 = the game's own 9, else 1-99
extern int32_t opt_ferrox;              // 1: Ferrox selectable from the start
extern int32_t opt_start_char;          // 0 = at random, 1 brunok .. 7 ferrox
extern int32_t opt_ferrox_flight;       // 1: Ferrox moves while hovering
extern int32_t opt_select_idles;        // 1: idle animations on the player select
inline int32_t& opt_players = machine_settings.players;  // 2, 3 or 4
inline int32_t& opt_music_voices = machine_settings.music_voices;  // 2 full, 1 with the game's arrangement, 0 one chip set
inline int32_t& opt_sample_retime = machine_settings.sample_retime;  // 1: DAC samples at a steady rate
inline int32_t& opt_sample_smooth = machine_settings.sample_smooth;  // 1: DAC samples joined by straight lines
inline int32_t& opt_fm_chip = machine_settings.fm_chip;  // 0 YM2612, 1 YM3438
extern int32_t opt_hd_textures;         // 0 off, else the HD scale (F6 switches it)
extern int32_t opt_hd_dump;             // 1: tile dumps for making HD art

int options_count();
const char* options_name(int index);
const char* options_help(int index);
std::string options_value(int index);
std::vector<std::string> options_values(int index);
// The record named exactly `name`, or null.
OptionRecord* options_find(std::string_view name);
// True when `text` may be stored in the record: one of its listed values, or
// a whole decimal number 61-1000 for high_fps and 1-99 for lives.
bool options_value_ok(const OptionRecord& record, std::string_view text);
// The launcher's setter: stores a checked value and applies the options.
bool options_set(int index, std::string_view text);
// Derives every effective value from the texts ("auto" from the display).
void options_apply();
// The value as the JSON forms, the shared string and the display line show
// it: "auto" of high_fps and widescreen resolved, everything else as stored.
std::string options_effective_value(const OptionRecord& record);
