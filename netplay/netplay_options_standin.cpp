// Stand-in until netplay exists: no word is a netplay word, so netplay is
// never active and its run loop is never reached.
#include <cstdio>
#include <cstdlib>

#include "netplay/netplay_options.h"

bool netplay_parse_option(int, char**, int&) { return false; }

bool netplay_active() { return false; }

void netplay_run(uint64_t) {
    std::fputs("[netplay] netplay is not built yet\n", stderr);
    std::exit(6);
}
