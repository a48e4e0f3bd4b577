// The settings file "zarn2.ini" beside the program: what the player chose
// between runs.  Text of section lines "[name]", pair lines "key = value" and
// comment lines ("#" or ";").  Read once at start-up into named sections;
// rewritten one section at a time (by the ROM search and the launcher) with
// every other line of the file kept as it stands.
//
// Sections: [options] (the option values that differ from their defaults; the
// only section that is checked), [rom] path, [launcher] show and [netplay]
// (mode, players, seat, connection, port, host, folder).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Section name -> key -> value, as read at start plus every section written since.
using SettingsSections = std::map<std::string, std::map<std::string, std::string>>;
using SettingsEntries = std::vector<std::pair<std::string, std::string>>;

// The file's path: the program's folder + "/zarn2.ini".  Set by the options step.
extern std::string options_ini_path;

// Reads the file at options_ini_path and sets the options of [options];
// an unknown option or a value not allowed there ends the program with 2.
// A missing file is no error.  Replaces whatever an earlier read kept.
void options_ini_read();
// The same read without the ending: the refusal's message (and the options
// left as they were), or the empty text.
std::string options_ini_load();
// True once the file was opened at start or written.
bool options_ini_found();
const SettingsSections& options_ini_sections();
std::string options_ini_get(std::string_view section, std::string_view key, std::string_view fallback);
// The [rom] path as read (or as last saved).
std::string options_ini_rom_path();

// Rewrites the file with `section` holding exactly `entries` (after the
// comment line when one is given), moved to the end of the file; no entries
// remove the section.  The file is replaced only by the complete new content.
// A section name, comment, key or value holding a CR or LF is refused
// (false, nothing written): the file keeps one entry per line.
bool options_ini_write(std::string_view section, const SettingsEntries& entries, const char* comment);
// Whether a text can stand in the file: it holds no CR or LF.
bool settings_text_ok(std::string_view text);
// [options] with every option that differs from its default.
bool options_save();
// [rom] path.
bool options_save_rom_path(const std::string& path);

// Sets an option's text from outside (the settings file, --options): an
// unknown name or a value not allowed prints the refusal naming `source` and
// ends the program with 2.  Does not apply the options.
void options_set_checked(std::string_view name, std::string_view value, std::string_view source);
// That refusal's message line, or the empty text when the pair is taken.
std::string options_refusal(std::string_view name, std::string_view value, std::string_view source);
