// The picture menu's gate as start-up runs it, in a program of its own for
// the window tests: it prints the words the gate leaves ("[probe] go ...")
// or that the menu was closed ("[probe] closed"), then the pack worker's
// phase once the gate has returned.
//
// MENU_PROBE_RELEASE names a release record to fetch before the menu opens
// (into the folder MENU_PROBE_DL): the shipped program's record address is
// a setting of the build, so this is how a test offers a newer release.
#include <cstdio>
#include <cstdlib>

#include "frontend/hdpack.h"
#include "frontend/hdpack_parts.h"
#include "frontend/menu.h"

int main(int argc, char** argv) {
    const char* release = std::getenv("MENU_PROBE_RELEASE");
    const char* folder = std::getenv("MENU_PROBE_DL");
    if (release && folder) hdpack_check_release_from(release, folder);
    const bool go = menu_gate(argc, argv);
    std::printf("[probe] %s", go ? "go" : "closed");
    for (int i = 1; i < argc; ++i) std::printf(" %s", argv[i]);
    std::printf("%s\n[probe] phase %d\n", argv[argc] == nullptr ? "" : " (no final null)", int(hdpack_phase()));
    return 0;
}
