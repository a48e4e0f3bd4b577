// The picture menu shown before everything else.
#pragma once

// Shows the menu unless a word of the command line skips it.  False: the menu
// was closed (the program ends with 0).  True: go on, with the words
// unchanged (skipped, or the menu cannot run here) or, after PLAY, replaced
// by the old ones less "--mobile-menu" followed by "--no-launcher",
// "--options" and the menu's option string.
bool menu_gate(int& argc, char**& argv);
