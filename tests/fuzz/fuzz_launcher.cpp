// The launcher's files: byte 0 chooses which, the rest is its text.
//   0  "zarn2.ini" as the launcher reads it: a refused file changes no
//   1  option; a taken one fills the launcher within its ranges, and saved
//      by the launcher (hosting with 0, joining with 1) it reads back the same
//   2  the launcher's test script (its "rom" lines left out: the ROM is a
//      file of the target's own): the options it sets stay allowed, and a
//      press it makes turns into a plan whose netplay words the netplay
//      options would take and whose printed line is one JSON object
//   3  the menu's language file: a language read is written back and read
//      as the same
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/launcher_script.h"
#include "frontend/launcher_state.h"
#include "frontend/menu_ui.h"
#include "oslayer/rnet_udp.h"
#include "runner/options/options.h"
#include "runner/options/settings_file.h"
#include "runner/startup/sha1.h"
#include "runner/startup/startup.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/json.h"

namespace {

struct Place {
    std::string folder, rom, script, lang;
    std::vector<std::string> defaults;  // every option's value at start
};

const Place& place() {
    static const Place p = [] {
        Place made;
        made.folder = fuzz::scratch_folder() + "/launcher";
        std::filesystem::create_directories(made.folder);
        made.rom = made.folder + "/game.bin";
        made.script = made.folder + "/script.txt";
        made.lang = made.folder + "/lang.txt";
        const std::string rom = "a cartridge image of the fuzz target's own";
        fuzz::write_file(made.rom, rom);
        uint8_t digest[20];
        sha1_digest(reinterpret_cast<const uint8_t*>(rom.data()), rom.size(), digest);
        setenv("ZARN2_TEST_ROM_SHA1", sha1_hex(digest).c_str(), 1);
        options_ini_path = made.folder + "/zarn2.ini";
        for (const OptionRecord& r : options_table) made.defaults.push_back(r.value);
        return made;
    }();
    return p;
}

std::vector<std::string> values() {
    std::vector<std::string> v;
    for (const OptionRecord& r : options_table) v.push_back(r.value);
    return v;
}

// The options and the settings file's sections as they were before the
// input, with nothing the input allocated kept: an input that leaves more
// blocks allocated than it freed is run again for a leak check.
void put_back_options() {
    const std::vector<std::string>& d = place().defaults;
    for (size_t i = 0; i < d.size(); ++i)
        if (options_table[i].value != d[i]) std::string(d[i]).swap(options_table[i].value);
    options_apply();
    std::remove(options_ini_path.c_str());
    options_ini_load();
}

bool ended(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

void check_state(const LauncherState& s) {
    fuzz::check(s.host_players >= 2 && s.host_players <= 4 && s.join_players == s.host_players,
                "the launcher holds a player count outside 2-4");
    fuzz::check(s.seat >= 1 && s.seat < s.join_players, "the launcher holds a seat outside the players");
    fuzz::check(s.connection == 0 || s.connection == 1, "the launcher holds no connection");
    fuzz::check(ended(s.port, sizeof s.port) && ended(s.host, sizeof s.host) && ended(s.folder, sizeof s.folder),
                "a launcher field without its end");
}

std::string trimmed(const char* field) {
    std::string t = field;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    return t;
}

void settings(std::string_view text, bool joining) {
    fuzz::check(fuzz::write_file(options_ini_path, text), "cannot write the settings file");
    const std::vector<std::string> before = values();
    if (!options_ini_load().empty()) {
        fuzz::check(values() == before, "a refused settings file changed an option");
        return;
    }
    options_apply();
    LauncherState s;
    launcher_load_settings(s, place().rom);
    check_state(s);
    s.action = joining ? kLauncherJoin : kLauncherHost;
    const std::vector<std::string> chosen = values();
    if (!launcher_save_settings(s)) {
        // Only a text the file cannot keep on one line is refused.
        fuzz::check(!settings_text_ok(s.port) || !settings_text_ok(s.host) || !settings_text_ok(s.folder),
                    "the launcher's settings cannot be saved");
        return;
    }
    fuzz::check(options_ini_load().empty(), "the settings the launcher saved are refused");
    fuzz::check(values() == chosen, "the options the launcher saved read back otherwise");
    LauncherState again;
    launcher_load_settings(again, place().rom);
    fuzz::check(again.join == (joining ? 1 : 0), "the mode the launcher saved reads back otherwise");
    fuzz::check(again.host_players == s.host_players && again.seat == s.seat && again.connection == s.connection &&
                    trimmed(again.port) == trimmed(s.port) && trimmed(again.host) == trimmed(s.host) &&
                    trimmed(again.folder) == trimmed(s.folder),
                "the netplay settings the launcher saved read back otherwise");
}

// A bound port is one the netplay options take.
void plan_words_ok(const std::vector<std::string>& w) {
    for (size_t i = 0; i + 1 < w.size(); i += 2) {
        if (w[i] != "--bind") continue;
        char host[256];
        uint16_t port = 0;
        fuzz::check(rnet_parse_host_port(w[i + 1].c_str(), host, sizeof host, &port) == 0 && port >= 1,
                    "a plan binds no port");
    }
}

void script(std::string_view text) {
    fuzz::check(fuzz::write_file(place().script, text), "cannot write the script");
    std::vector<std::string> lines;
    fuzz::check(launcher_test_read(place().script.c_str(), lines), "the script cannot be read");
    LauncherState s;
    launcher_set_field(s.rom_path, place().rom);
    launcher_check_rom(s);
    std::string shot;
    for (const std::string& line : lines) {
        if (line.compare(0, 3, "rom") == 0) continue;
        launcher_test_step(s, line, shot);
    }
    for (const OptionRecord& r : options_table) fuzz::check(options_value_ok(r, r.value), "an option holds a value not allowed");
    if (s.action != kLauncherPlay && s.action != kLauncherHost && s.action != kLauncherJoin) return;
    LaunchPlan plan;
    if (!launcher_build_plan(s, plan)) return;
    fuzz::check(plan.rom_path == place().rom, "a plan of another ROM");
    plan_words_ok(plan.netplay_words);
    zt::JsonValue json;
    const std::string line = launcher_plan_line(plan);
    const std::string prefix = "[launcher] plan ";
    fuzz::check(line.compare(0, prefix.size(), prefix) == 0 && line.back() == '\n', "a plan line of another form");
    fuzz::check(zt::json_parse(std::string_view(line).substr(prefix.size(), line.size() - prefix.size() - 1), &json) &&
                    json.kind == zt::JsonValue::Kind::object,
                "a plan line that is no JSON object");
}

void language(std::string_view text) {
    fuzz::check(fuzz::write_file(place().lang, text), "cannot write the language file");
    const int index = menu_read_lang_file(place().lang);
    if (index < 0) return;
    fuzz::check(fuzz::write_file(place().lang, menu_lang_code(index)), "cannot write the language back");
    fuzz::check(menu_read_lang_file(place().lang) == index, "a language written back reads otherwise");
}

void write_seeds(const char* folder) {
    auto seed = [&](const char* name, uint8_t which, const std::string& text) {
        fuzz::write_choice_seed(folder, name, which, text);
    };
    seed("settings", 0, "[options]\nlives = 5\nplayers = 3\n\n[launcher]\nshow = 0\n\n[netplay]\nmode = join\n"
                        "players = 3\nseat = 2\nconnection = direct\nport = 7000\nhost = 192.168.1.20\nfolder = \n");
    seed("settings_ice", 1, "[netplay]\nmode = host\nplayers = 2\nconnection = ice\nfolder = /srv/share\n");
    seed("script_host", 2, "tab online\nmode host\nfield players 3\nfield port 7100\nset lives 20\npress host\n");
    seed("script_join", 2, "tab online\nmode join\nfield host  10.0.0.5:7000\nfield seat 1\npress join\n");
    seed("script_play", 2, "tab options\nset hd_textures 2\nfocus lives\nshot out.bmp\npress play\n");
    seed("lang", 3, "de\n");
    seed("lang_region", 3, "pt_BR\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked(write_seeds);
    place();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    place();
    const std::string_view text = fuzz::text_after_choice(data, size);
    switch (data[0] % 4) {
    case 0: settings(text, false); break;
    case 1: settings(text, true); break;
    case 2: script(text); break;
    default: language(text); break;
    }
    put_back_options();
    return 0;
}
