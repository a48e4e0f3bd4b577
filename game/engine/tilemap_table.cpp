// The tile-map module's routine table and the routine addresses its
// routines take.
#include "game/engine/tilemap_routines.h"

// The loader installs the two streaming routines as the camera's map hooks.
#define TILEMAP_TAKES(X)             \
    X(Map_Setup, Map_StreamRows)     \
    X(Map_Setup, Map_StreamColumns)

ZN_DEFINE_ROUTINE_MODULE(tilemap, TILEMAP_ROUTINES, TILEMAP_TAKES)
