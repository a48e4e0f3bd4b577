// The netplay words of the command line and the settings they fill.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netplay/netplay_internal.h"
#include "netplay/netplay_options.h"

NetplayOptions g_NetplayOptions;

namespace {

[[noreturn]] void word_fail(const char* format, const char* a, const char* b = "") {
    std::fprintf(stderr, format, a, b);
    std::fflush(stderr);
    std::exit(2);
}

// A whole decimal number (an optional minus sign, then digits only) that
// fits 32 bits; anything else is refused rather than read as 0, which would
// have made "--seat abc" the host.
int32_t whole_number(const char* word, const char* value) {
    const char* digits = value[0] == '-' ? value + 1 : value;
    bool ok = *digits != '\0';
    for (const char* p = digits; *p; ++p) ok = ok && *p >= '0' && *p <= '9';
    errno = 0;
    const long long n = ok ? std::strtoll(value, nullptr, 10) : 0;
    if (!ok || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        word_fail("[netplay] %s %s: not a whole decimal number\n", word, value);
    return static_cast<int32_t>(n);
}

}  // namespace

void netplay_print_capabilities() {
    std::fputs("{\"transports\": [\"lan\", \"hub\", \"ice\"], \"max_seats\": 4}\n", stdout);
    std::fflush(stdout);
}

void netplay_fail(const char* message) {
    std::fprintf(stderr, "[netplay] %s\n", message);
    std::fflush(stderr);
    std::exit(6);
}

bool netplay_parse_option(int argc, char** argv, int& index) {
    static const char* const kWords[] = {"--netplay", "--seat", "--seats", "--bind", "--peer",
                                         "--input-delay", "--netplay-json", "--ice-signal-dir"};
    const char* word = argv[index];
    int which = -1;
    for (int i = 0; i < 8; ++i)
        if (std::strcmp(word, kWords[i]) == 0) which = i;
    if (which < 0) return false;
    if (index + 1 >= argc) word_fail("[netplay] %s needs a value\n", word);
    const char* value = argv[++index];
    NetplayOptions& o = g_NetplayOptions;
    switch (which) {
    case 0:
        if (std::strcmp(value, "--json") == 0) {
            netplay_print_capabilities();
            std::exit(0);
        }
        if (std::strcmp(value, "lan") && std::strcmp(value, "hub") && std::strcmp(value, "ice"))
            word_fail("[netplay] unknown transport %s\n", value);
        o.active = 1;
        o.transport = value;
        break;
    case 1: o.seat = whole_number(word, value); break;
    case 2: o.seats = whole_number(word, value); break;
    case 3: o.bind = value; break;
    case 4: o.peer = value; break;
    case 5:
        // The seats agree on a delay of 2 to 20 ticks (the greeting carries
        // no other, and priming must never wrap the 128-row ring).
        o.input_delay = whole_number(word, value);
        if (o.input_delay < RNET_DELAY_MIN || o.input_delay > RNET_DELAY_MAX)
            word_fail("[netplay] %s %s: 2 <= D <= 20\n", word, value);
        break;
    case 6: o.result_json = value; break;
    case 7: o.ice_signal_dir = value; break;
    }
    return true;
}

bool netplay_active() { return g_NetplayOptions.active != 0; }
