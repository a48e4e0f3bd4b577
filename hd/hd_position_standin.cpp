// Stand-ins for the level and plane dumps until they are built: no map can
// be dumped.
#include "hd/hd_steps.h"

bool hd_level_dump(const std::string&, int, int) { return false; }

void hd_plane_dump() {}
