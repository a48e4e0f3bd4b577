// The picture menu shown before everything else.
#pragma once

// Shows the menu unless a word of the command line skips it.  False: the menu
// was closed or cannot run (the program ends with 0).  True: go on, with the
// words possibly replaced by the menu's own.
bool menu_gate(int& argc, char**& argv);
