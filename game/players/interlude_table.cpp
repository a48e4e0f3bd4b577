// The interlude module's routine table and the addresses it takes.
#include "game/players/interlude_routines.h"
#include "game/players/interlude_text_routines.h"

ZN_DEFINE_ROUTINE_MODULE(interlude, INTERLUDE_ROUTINES, INTERLUDE_TAKES)
