// The scene words of the Nemesis unpacker's masked row writer (nemesis.cpp):
// where it stands in the tile set while it writes only the tiles of a bit
// set.
#pragma once

#include "runtime/zarn2_globals.h"

inline constexpr GameGlobal kNemRowsLeft = g_SceneVar3B04;   // word: rows left in the current tile
inline constexpr GameGlobal kNemTileIndex = g_SceneVar3B06;  // word: index of the current tile
