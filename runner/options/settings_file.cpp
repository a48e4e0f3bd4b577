/*
 * Reads and rewrites the settings file. options_ini_load parses it into ini_sections, ini_rom_path
 * and the [options] values, checking every [options] pair before setting any. options_ini_write
 * rebuilds the file text with one section replaced and moved to the end, and replace_file swaps it
 * in through a temporary file and a rename. The in-memory sections change only after the rename
 * succeeds.
 */
#include "runner/options/settings_file.h"
#include "runner/options/text_lines.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runner/options/options.h"
#include "runner/options/options_startup.h"

std::string options_ini_path;

namespace {

SettingsSections ini_sections;
std::string ini_rom_path;
bool ini_found = false;

std::string strip_line_end(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The file that a write replaces: where a link points, so the link stays.
std::string write_target(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat st;
    // Only a symlink is resolved; if realpath fails the path as given is the target.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved)) return resolved;
    return path;
}

// Writes `content` to a new file beside `path` and renames it into place, so
// the file holds either its old or its whole new content.
bool replace_file(const std::string& path, const std::string& content) {
    std::string target = write_target(path);
    // mkstemp fills in the six X's in place; the temporary sits beside the target so the rename
    // stays in one folder.
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        // An existing file keeps its permission bits; a new one gets 0666 less the umask, e.g.
        // umask 022 gives 0644.
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        // umask can only be read by setting it, so the old mask goes straight back.
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    // Each call sits left of &&, so fflush and fclose still run after an earlier failure and the
    // stream is always closed.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
    // On any failure the old file is left untouched and the temporary removed.
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace

std::string options_refusal(std::string_view name, std::string_view value, std::string_view source) {
    const OptionRecord* r = options_find(name);
    const std::string src(source), n(name), v(value);
    if (!r) return "[native] " + src + ": unknown option " + n + "\n";
    // For example "[native] --options: pacing=x is not one of its values".
    if (!options_value_ok(*r, value)) return "[native] " + src + ": " + n + "=" + v + " is not one of its values\n";
    return {};
}

void options_set_checked(std::string_view name, std::string_view value, std::string_view source) {
    if (const std::string why = options_refusal(name, value, source); !why.empty()) {
        std::fputs(why.c_str(), stderr);
        std::exit(2);
    }
    options_find(name)->value = std::string(value);
}

std::string options_ini_load() {
    ini_sections.clear();
    ini_rom_path.clear();
    ini_found = false;
    std::vector<std::string> lines;
    // A file that cannot be opened leaves ini_found false and is no error: the empty text is
    // returned.
    if (!read_lines(options_ini_path, lines)) return {};
    ini_found = true;
    std::string header;
    // Every [options] pair is checked before any is set: a refused file
    // leaves the options as they were.
    std::vector<std::pair<OptionRecord*, std::string>> chosen;
    for (const std::string& raw : lines) {
        std::string line = options_trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            header = line;
            continue;
        }
        size_t eq = line.find('=');
        // A line without "=" is skipped, not refused, even in [options].
        if (eq == std::string::npos) continue;
        std::string key = options_trim(std::string_view(line).substr(0, eq));
        std::string value = options_trim(std::string_view(line).substr(eq + 1));
        if (header == "[options]") {
            // The first refused pair ends the load before any option changes, though ini_sections
            // already holds the pairs read so far.
            if (std::string why = options_refusal(key, value, options_ini_path); !why.empty()) return why;
            chosen.emplace_back(options_find(key), value);
        }
        // A later [rom] path line wins; pairs before any header are stored nowhere, since the
        // empty header is shorter than three characters.
        if (header == "[rom]" && key == "path") ini_rom_path = value;
        // The name is the header less its first and last character ("]" is not checked).
        if (header.size() >= 3) ini_sections[header.substr(1, header.size() - 2)][key] = value;
    }
    // Set in file order, so an option named twice takes its last value.
    for (auto& [record, value] : chosen) record->value = std::move(value);
    return {};
}

void options_ini_read() {
    if (const std::string why = options_ini_load(); !why.empty()) {
        std::fputs(why.c_str(), stderr);
        std::fflush(stderr);
        std::exit(2);
    }
}

bool options_ini_found() { return ini_found; }

const SettingsSections& options_ini_sections() { return ini_sections; }

std::string options_ini_get(std::string_view section, std::string_view key, std::string_view fallback) {
    auto s = ini_sections.find(std::string(section));
    if (s != ini_sections.end()) {
        auto k = s->second.find(std::string(key));
        if (k != s->second.end()) return k->second;
    }
    return std::string(fallback);
}

std::string options_ini_rom_path() { return ini_rom_path; }

bool settings_text_ok(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

bool options_ini_write(std::string_view section, const SettingsEntries& entries, const char* comment) {
    // A line break inside a name, key or value would end its line early and
    // let the rest be read as lines of their own (a section, a pair): such
    // an entry is not written, and the file stays as it is.
    if (!settings_text_ok(section) || (comment && !settings_text_ok(comment))) return false;
    for (const auto& [key, value] : entries)
        if (!settings_text_ok(key) || !settings_text_ok(value)) return false;
    std::string header = "[" + std::string(section) + "]";
    std::vector<std::string> lines, kept;
    read_lines(options_ini_path, lines);  // a file that cannot be read counts as empty
    bool inside = false;
    for (const std::string& raw : lines) {
        std::string trimmed = options_trim(raw);
        // Every header line resets the filter, so the target section's lines are dropped,
        // including a repeat of it later in the file.
        if (!trimmed.empty() && trimmed[0] == '[') inside = trimmed == header;
        if (!inside) kept.push_back(strip_line_end(raw));
    }
    while (!kept.empty() && options_trim(kept.back()).empty()) kept.pop_back();

    std::string content;
    for (const std::string& line : kept) content += line + "\n";
    if (!entries.empty()) {
        if (!kept.empty()) content += "\n";
        content += header + "\n";
        if (comment && *comment) content += "# " + std::string(comment) + "\n";
        for (const auto& [key, value] : entries) content += key + " = " + value + "\n";
    }
    if (!replace_file(options_ini_path, content)) return false;

    ini_found = true;
    // With no entries the section stays here as an empty map, though the file no longer has it.
    auto& pairs = ini_sections[std::string(section)];
    pairs.clear();
    for (const auto& [key, value] : entries) pairs[key] = value;
    return true;
}

bool options_save() {
    SettingsEntries entries;
    for (const OptionRecord& r : options_table)
        if (r.value != r.values[0]) entries.emplace_back(r.name, r.value);
    return options_ini_write("options", entries,
                             "changed from the defaults (the launcher writes this section; the README lists every "
                             "option)");
}

bool options_save_rom_path(const std::string& path) {
    if (!options_ini_write("rom", {{"path", path}},
                           "the ROM the game plays when started without one (set when you chose it)"))
        return false;
    ini_rom_path = path;
    return true;
}
