// Stand-in until the picture menu exists: start-up goes on as if every
// start skipped it.
#include "frontend/menu.h"

bool menu_gate(int&, char**&) { return true; }
