// Least-behaviour bodies of the option operations the platform calls, until
// the option module is in the tree.
#include "runner/options.h"

int opt_high_fps = 0;
int opt_pacing_display = 0;
int opt_widescreen = 0;
int opt_hd_textures = 0;

void options_set_display(int, int, int, bool) {}
bool options_high_fps_auto() { return false; }
void options_toggle_high_fps() {}
void options_toggle_widescreen() {}
std::string options_shared_string() { return {}; }
int options_get_scene() { return -1; }
