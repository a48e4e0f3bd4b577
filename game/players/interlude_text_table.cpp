// The interlude text module's routine table (its routines take no addresses).
#include "game/players/interlude_text_routines.h"

ZN_DEFINE_ROUTINE_MODULE(interlude_text, INTERLUDE_TEXT_ROUTINES, ZN_NO_TAKES)
