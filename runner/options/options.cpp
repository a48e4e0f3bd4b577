/*
 * Keeps the eighteen option records and turns their texts into the effective integers the rest of
 * the program reads. Each record starts at its first listed value; options_set checks a text with
 * options_value_ok, stores it and reruns options_apply, which looks every text up by name. Only
 * the index functions depend on the table's order. The "auto" texts of high_fps and widescreen
 * take the display values kept by options_display.cpp, and options_effective_value reports them in
 * that resolved form.
 */
#include "runner/options/options.h"

#include <cstdlib>
#include <cstring>

#include "runner/options/options_display.h"

// The index functions and options_set address records by position, and start_char's positions are
// also its effective value. Slots after a record's last value are zero-initialised, so each list
// ends at a null; a list must stay under 32 entries to keep one (start_stage, the longest, has
// 23).
OptionRecord options_table[kOptionCount] = {
    {"full_rate_2p", {"0", "1"},
     "two players at the full 60 Hz (R3)", {}},
    {"high_fps", {"auto", "0", "120", "144", "165", "240"},
     "display rate in Hz with frames interpolated between logic frames, 0 = off (R4); auto = the display's rate "
     "when it is over 60 Hz, else off", {}},
    {"pacing", {"timer", "display", "auto"},
     "when pictures are shown: timer = by the PC's clock, as before; display = on the display's refreshes "
     "(vsync), each picture at the refresh nearest its time, and with high_fps each refresh shows the game at its "
     "own moment (high_fps is then at most that rate); auto = display", {}},
    {"widescreen", {"auto", "0", "16:9"},
     "16:9 view in levels, 0 = off (R5-R8); auto = 16:9 on a display wider than 3:2, else off", {}},
    {"widescreen_gameplay", {"0", "1"},
     "with widescreen: objects activate across the wide view and the camera keeps it inside the level (R6); 0 = "
     "the view is presentation only, the game plays as in 4:3 (R8)", {}},
    {"lives", {"0", "inf", "1", "5", "20", "99"},
     "cheat: lives at a new game (any 1-99; 0 = the original's 9), inf = lives are never spent", {}},
    {"ferrox", {"0", "1"},
     "cheat: Ferrox selectable from the start, 0 = from Umbra Si", {}},
    {"start_char", {"0", "brunok", "optrel", "tessan", "porvine", "mindra", "varko", "ferrox"},
     "cheat: player 1's character in Siberia at power-on, 0 = at random (the original)", {}},
    {"start_stage",
     {"0", "tarnids", "tarnids_b1", "tarnids_a1", "tarnids_b2", "halcyra", "halcyra_b2", "halcyra_a2",
      "halcyra_a3", "halcyra_a4", "umbrasi", "umbrasi_a1", "umbrasi_a2", "thornwild", "thornwild_b1",
      "thornwild_a2", "thornwild_a3", "thornwild_a4", "space", "space_a1", "mirrane", "mirrane_a2", "mirrane_a5"},
     "cheat: every new game starts at this stage, and power-on goes there in place of Siberia's demo: a world's "
     "name = its Cognara briefing (tarnids, halcyra, umbrasi, thornwild, space, mirrane), WORLD_XN = the player "
     "select before that later stage; 0 = Siberia (the original)", {}},
    {"ferrox_flight", {"0", "1"},
     "tweak: Ferrox moves left/right at his walking speed while hovering, 0 = he only turns (the original)", {}},
    {"select_idles", {"0", "1"},
     "tweak: on the player select each character plays its idle animation now and then, as when standing in a "
     "level, and Ferrox picked does his standing shot with the flux bomb's explosion sound; Tessan's idle, which "
     "the game plays only as his look-up (hold Up), never while standing, plays here and standing in the stages, "
     "half as often as most others'; 0 = only the standing pose, Ferrox's pick silent, no standing Tessan idle "
     "(the original)", {}},
    {"players", {"2", "3", "4"},
     "players at once: 2 (the original), 3 or 4 (pads 3 and 4 join with Start)", {}},
    {"music_voices", {"full", "1", "0"},
     "the music on sound chips of its own, the players' parts on further sets, so no part or sound effect takes "
     "its notes, and each player's part in full, as one player hears it; 1 = the same with the game's arrangement "
     "for two or more players (each part with one track muted); 0 = one set of chips, as the original", {}},
    {"sample_retime", {"1", "0"},
     "the sound driver's samples (the YM2612's DAC, in the music and the effects) played at a steady rate, up to "
     "4 ms late, where the driver gets them to the chip unevenly; 0 = as the driver writes them (the original)", {}},
    {"fm_chip", {"ym2612", "ym3438"},
     "the FM sound chip modelled, on every sound machine (music, effects and samples): ym2612 = the YM2612, the "
     "Mega Drive's chip (the original); ym3438 = the YM3438, the same chip without the YM2612's DAC distortion "
     "(the ladder effect)", {}},
    {"hd_textures", {"0", "2", "3", "4"},
     "the picture drawn at 2, 3 or 4 times the Genesis's resolution, with the PNGs of the hdtex folder (beside "
     "the program) in place of the game's 8x8 tiles, and the original's pixels, enlarged, where there is none; 0 = "
     "the original picture", {}},
    {"hd_dump", {"0", "1"},
     "for making HD textures: the tiles the game draws are saved to hdtex/_dump as the player sees them, and F8 "
     "saves the frame on the screen (with where each pixel's tile is) to hdtex/_snap, to paint over", {}},
    {"sample_smooth", {"1", "0"},
     "the sound driver's samples with a straight line between each value and the next at the chip's own rate, "
     "where the original holds each value until the next (a stair-step); with sample_retime=0 the lines lead to "
     "the values at the driver's times; 0 = held (the original)", {}},
};

namespace {

// Every record starts at its default, before main.
const bool options_filled = [] {
    // This initialiser follows options_table in this file, so the table already exists when the
    // first value of each list is copied in as its text.
    for (OptionRecord& r : options_table) r.value = r.values[0];
    return true;
}();

// A text that is a whole decimal number: digits only, after a minus sign at
// most (no blank, no plus).  The value is stored as its text, so a text that
// read the same number with a blank before it would come back from the
// settings file (which trims its values) as another text.
bool whole_number(std::string_view text, long& out) {
    // Strips one leading minus: "-5" leaves "5", and "--5" then fails the digit test below.
    const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    // An empty text and a bare "-" are not numbers.
    if (digits.empty()) return false;
    // Once v reaches kFar it stays there, so a long run of digits cannot wrap and still reads as
    // far past the 1000 and 99 limits that options_value_ok checks.
    constexpr long kFar = 100000000000000000;  // beyond every option's range; held there
    long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v >= kFar ? kFar : v * 10 + (c - '0');
    }
    // text[0] exists because digits was not empty; leading zeros vanish from the value, so "007"
    // gives 7.
    out = text[0] == '-' ? -v : v;
    return true;
}

// The name must be in options_table: the lookup result is used without a null check.
const std::string& text_of(const char* name) { return options_find(name)->value; }

// Only the exact text "1" gives 1; any other text gives 0.
int flag_of(const char* name) { return text_of(name) == "1" ? 1 : 0; }

// atoi of the stored text: players "3" gives 3, and a text without leading digits gives 0.
int32_t decimal_of(const char* name) { return int32_t(std::atoi(text_of(name).c_str())); }

}  // namespace

// Before the first apply: the defaults with both "auto" options off.
int32_t opt_full_rate_2p = 0;
int32_t opt_pacing_display = 0;
int32_t opt_widescreen_gameplay = 0;
int32_t opt_lives = 0;
int32_t opt_ferrox = 0;
int32_t opt_start_char = 0;
int32_t opt_ferrox_flight = 0;
int32_t opt_select_idles = 0;
int32_t opt_hd_textures = 0;
int32_t opt_hd_dump = 0;

// These four take a position 0 to kOptionCount - 1 without checking it.
int options_count() { return kOptionCount; }
const char* options_name(int index) { return options_table[index].name; }
const char* options_help(int index) { return options_table[index].help; }
std::string options_value(int index) { return options_table[index].value; }

// Copies the allowed values up to the first null, default first; pacing gives timer, display,
// auto.
std::vector<std::string> options_values(int index) {
    std::vector<std::string> list;
    for (const char* v : options_table[index].values) {
        if (!v) break;
        list.emplace_back(v);
    }
    return list;
}

// Compares the whole name, so a prefix such as "wide" finds nothing.
OptionRecord* options_find(std::string_view name) {
    for (OptionRecord& r : options_table)
        if (name == r.name) return &r;
    return nullptr;
}

// Listed values come first, so "auto" passes for high_fps and "inf" for lives. Otherwise only
// these two take a number: high_fps "200" passes and "60" fails; lives "42" passes and "100" or
// "-3" fail; players "5" fails because it has no range.
bool options_value_ok(const OptionRecord& record, std::string_view text) {
    for (const char* v : record.values) {
        if (!v) break;
        if (text == v) return true;
    }
    long n = 0;
    if (!whole_number(text, n)) return false;
    if (std::strcmp(record.name, "high_fps") == 0) return n >= 61 && n <= 1000;
    if (std::strcmp(record.name, "lives") == 0) return n >= 1 && n <= 99;
    return false;
}

// A refused text leaves the stored value and every effective value as they were; an accepted one
// reruns the whole apply.
bool options_set(int index, std::string_view text) {
    OptionRecord& r = options_table[index];
    if (!options_value_ok(r, text)) return false;
    r.value = std::string(text);
    options_apply();
    return true;
}

// Every effective value is reassigned from its text on each call, so one changed without its text
// is overwritten here. high_fps "auto" takes opt_display_hz, which is 0 until options_set_display
// has run.
void options_apply() {
    opt_full_rate_2p = flag_of("full_rate_2p");
    const std::string& high_fps = text_of("high_fps");
    opt_high_fps = high_fps == "auto" ? opt_display_hz : int32_t(std::atoi(high_fps.c_str()));
    // "display" and "auto" both give 1; only "timer" gives 0.
    opt_pacing_display = text_of("pacing") == "timer" ? 0 : 1;
    const std::string& widescreen = text_of("widescreen");
    // With "auto" a 1920x1080 display gives 1; a text other than "16:9" or "auto" gives 0.
    opt_widescreen = widescreen == "16:9" ? 1 : widescreen == "auto" ? (opt_display_wide ? 1 : 0) : 0;
    opt_widescreen_gameplay = flag_of("widescreen_gameplay");
    const std::string& lives = text_of("lives");
    opt_lives = lives == "inf" ? -1 : int32_t(std::atoi(lives.c_str()));
    opt_ferrox = flag_of("ferrox");
    const OptionRecord* start_char = options_find("start_char");
    opt_start_char = 0;
    // Starts at 1 because the default "0" (at random) leaves 0; "tessan", the fourth value, gives
    // 3.
    for (int i = 1; start_char->values[i]; ++i)
        if (start_char->value == start_char->values[i]) opt_start_char = i;
    opt_ferrox_flight = flag_of("ferrox_flight");
    opt_select_idles = flag_of("select_idles");
    opt_players = decimal_of("players");
    const std::string& voices = text_of("music_voices");
    opt_music_voices = voices == "full" ? 2 : voices == "1" ? 1 : 0;
    opt_sample_retime = flag_of("sample_retime");
    opt_sample_smooth = flag_of("sample_smooth");
    opt_fm_chip = text_of("fm_chip") == "ym3438" ? 1 : 0;
    opt_hd_textures = decimal_of("hd_textures");
    opt_hd_dump = flag_of("hd_dump");
}

// Only these two options are resolved; pacing's "auto" comes back as stored. With high_fps "auto"
// a 144 Hz display gives "144" and a 60 Hz one "0".
std::string options_effective_value(const OptionRecord& record) {
    if (record.value == "auto") {
        if (std::strcmp(record.name, "high_fps") == 0) return std::to_string(opt_high_fps);
        if (std::strcmp(record.name, "widescreen") == 0) return opt_widescreen ? "16:9" : "0";
    }
    return record.value;
}
