// The options step of start-up and the JSON forms of the options.
#pragma once

#include <string>
#include <string_view>

// Finds the program's folder and the settings file, reads it, takes every
// "--options K=V,..." pair out of the word list (argc shrinks, a null entry
// follows the last word) and applies the options.  "--options --json" prints
// the schema and ends the program with 0; a refused pair ends it with 2.
void options_startup(int& argc, char** argv);

// The program's folder, as the options step found it.
std::string options_exe_dir();
// The program's own path as the system reports it (the first command-line
// word when it cannot), cut before its last separator.
std::string options_locate_exe_dir(const char* first_word);
// The folder part of a path: before the last "/" or "\", "." when there is none.
std::string options_dir_of(std::string_view path);
// Sets the program folder and, beside it, the settings file's path.
void options_set_program_dir(const std::string& dir);

// Takes one "--options" word: pieces cut at ",", trimmed, empty ones skipped,
// each "K=V" set through options_set_checked (without applying).
void options_take_list(std::string_view list);

// {"name": "effective value", ...} in table order.
std::string options_effective_json();
// The one-line schema: "options", "effective", "settings_file", "settings_file_found".
std::string options_schema_json();
void options_print_schema();

// The text as a JSON string: '"' and '\' escaped, bytes below 0x20 as \u00xx.
std::string json_quote(std::string_view text);
// Without leading and trailing blanks, tabs, CRs and LFs.
std::string options_trim(std::string_view text);
