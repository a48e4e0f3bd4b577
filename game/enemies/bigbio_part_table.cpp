// The BigBio part's routine module and the addresses its routines take.
#include "game/enemies/bigbio_part_routines.h"

ZN_DEFINE_ROUTINE_MODULE(bigbio_part, BIGBIO_PART_ROUTINES, ZN_NO_TAKES)
