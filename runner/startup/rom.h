// Finding the cartridge ROM and checking it.  Exactly one image is accepted,
// recognised by its SHA-1; any other version, a zipped file or any other file
// is refused with one and the same explanation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The accepted image's size: the folder scan opens only files of this size.
inline constexpr uint64_t kRomFileSize = 2'097'152;
// The cartridge space of game memory; nothing larger can be a cartridge.
inline constexpr uint64_t kRomSpace = 4'194'304;

// The SHA-1 of the accepted image as 40 lowercase hexadecimal characters,
// empty when the program was built without one (then every file is refused).
// Each program defines it in exactly one source of its own.
const char* rom_expected_digest();

// An accepted ROM: the settings file's [rom] path, then the files of exactly
// kRomFileSize bytes in the program's folder, then (when allowed) the file
// picker.  Empty when none was found.
std::string rom_find(bool allow_picker);
// Reads and checks a file.  The refusal text, or empty when accepted; on
// acceptance `bytes` (when given) receives the file's bytes.
std::string rom_load(const std::string& path, std::vector<uint8_t>* bytes);
// rom_load without keeping the bytes (the launcher's ROM chooser).
std::string rom_check_file(const std::string& path);
// Prints the refusal, shows it in a message box when asked, ends with 2.
[[noreturn]] void rom_refuse(const std::string& text, bool show_box);
// Clears the whole ROM image and copies the file's bytes to its start.
void rom_fill_image(const std::vector<uint8_t>& bytes);
