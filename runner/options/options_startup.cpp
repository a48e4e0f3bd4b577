/*
 * Runs the options step of start-up and renders the options as JSON. options_startup sets the
 * program folder first, because that fixes the settings file path options_ini_read needs. The
 * file's values are set before the command-line pairs, so a --options pair overrides the file, and
 * options_apply runs once after both. The JSON builders share append_quoted, which escapes only
 * quotes, backslashes and bytes below 0x20.
 */
#include "runner/options/options_startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "runner/options/options.h"
#include "runner/options/settings_file.h"

namespace {

std::string program_dir = ".";

}  // namespace

std::string options_trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    // Empty or all-blank input gives the empty text; " a b \n" gives "a b".
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

namespace {

// Appends the text as a JSON string: the runs of plain characters whole,
// then the escape of the character that ends each.
void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes of 0x80 and up pass through as they are, so multi-byte UTF-8 stays whole.
        if (c != '"' && c != '\\' && c >= 0x20) continue;
        out.append(text.data() + from, i - from);
        if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += '\\';
            out += text[i];
        }
        from = i + 1;
    }
    out.append(text.data() + from, text.size() - from);
    out += '"';
}

}  // namespace

std::string json_quote(std::string_view text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

std::string options_dir_of(std::string_view path) {
    size_t sep = path.find_last_of("/\\");
    if (sep == std::string_view::npos) return ".";
    return std::string(path.substr(0, sep));
}

std::string options_locate_exe_dir(const char* first_word) {
    char name[4096];
    // readlink writes no terminator, so n bounds the view; a result that fills the whole buffer
    // may be cut and is not used.
    ssize_t n = readlink("/proc/self/exe", name, sizeof name);
    if (n > 0 && n < ssize_t(sizeof name)) return options_dir_of(std::string_view(name, size_t(n)));
    std::string word = first_word ? first_word : "";
    // The fallback is held to the same 4095 bytes as the link result.
    if (word.size() > 4095) word.resize(4095);
    return options_dir_of(word);
}

std::string options_exe_dir() { return program_dir; }

void options_set_program_dir(const std::string& dir) {
    program_dir = dir;
    options_ini_path = dir + "/zarn2.ini";
}

void options_take_list(std::string_view list) {
    size_t at = 0;
    // The <= also visits the empty piece after a final ","; empty pieces are skipped, so
    // "a=1,,b=2" sets two pairs.
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string_view::npos) comma = list.size();
        std::string piece = options_trim(list.substr(at, comma - at));
        at = comma + 1;
        if (piece.empty()) continue;
        size_t eq = piece.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "[native] --options: %s is not K=V\n", piece.c_str());
            std::exit(2);
        }
        options_set_checked(options_trim(std::string_view(piece).substr(0, eq)),
                            options_trim(std::string_view(piece).substr(eq + 1)), "--options");
    }
}

void options_startup(int& argc, char** argv) {
    options_set_program_dir(options_locate_exe_dir(argc > 0 ? argv[0] : nullptr));
    options_ini_read();
    bool schema = false;
    int kept = 1;
    for (int i = 1; i < argc;) {
        // A "--options" that is the last word, with no value after it, is kept as an ordinary
        // word.
        if (std::strcmp(argv[i], "--options") == 0 && i + 1 < argc) {
            if (std::strcmp(argv[i + 1], "--json") == 0) {
                schema = true;
            } else {
                options_take_list(argv[i + 1]);
            }
            i += 2;
        } else {
            // Kept words are packed to the front in their order; argv[0] keeps its place.
            argv[kept++] = argv[i++];
        }
    }
    if (argc > 0) {
        argc = kept;
        // kept never exceeds argc, so at most this rewrites the null that argv[argc] already
        // holds.
        argv[argc] = nullptr;
    }
    // Applied before the schema print, so its "effective" part reflects both the file and the
    // lists.
    options_apply();
    if (schema) {
        options_print_schema();
        std::exit(0);
    }
}

std::string options_effective_json() {
    // Built in one string (a state file's check compares it every time).
    std::string json;
    json.reserve(48 * kOptionCount);
    json += '{';
    for (int i = 0; i < kOptionCount; ++i) {
        if (i) json += ", ";
        append_quoted(json, options_table[i].name);
        json += ": ";
        append_quoted(json, options_effective_value(options_table[i]));
    }
    json += '}';
    return json;
}

std::string options_schema_json() {
    std::string json = "{\"options\": {";
    for (int i = 0; i < kOptionCount; ++i) {
        const OptionRecord& r = options_table[i];
        if (i) json += ", ";
        json += json_quote(r.name) + ": {\"default\": " + json_quote(r.values[0]) + ", \"values\": [";
        // values is read up to its null entry; its first entry is what the schema reports as the
        // default.
        for (int v = 0; r.values[v]; ++v) json += (v ? ", " : "") + json_quote(r.values[v]);
        json += "], \"value\": " + json_quote(r.value) + ", \"what\": " + json_quote(r.help) + "}";
    }
    json += "}, \"effective\": " + options_effective_json();
    json += ", \"settings_file\": " + json_quote(options_ini_path);
    json += ", \"settings_file_found\": ";
    json += options_ini_found() ? "true" : "false";
    return json + "}";
}

void options_print_schema() {
    std::string line = options_schema_json() + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}
