// The stage music's routine table (its routines take no addresses).
#include "game/players/stage_music_routines.h"

ZN_DEFINE_ROUTINE_MODULE(stage_music, STAGE_MUSIC_ROUTINES, ZN_NO_TAKES)
