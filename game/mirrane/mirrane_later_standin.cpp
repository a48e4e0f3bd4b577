// Stand-ins for later Mirrane routines (see mirrane_later_standin.h).
#include "game/mirrane/mirrane_later_standin.h"

#include "game/kit/calls.h"

// Hands next_state this same state, so the copy runs it again each frame and waits.
uint16_t MirraneCopy_StateAwaitPlayers_body(uint8_t* copy) { return kit::next_state(copy, MirraneCopy_StateAwaitPlayers); }

// Its one take: the state storing itself.
#define MIRRANE_LATER_STANDIN_TAKES(X) X(MirraneCopy_StateAwaitPlayers, MirraneCopy_StateAwaitPlayers)

ZN_DEFINE_ROUTINE_MODULE(mirrane_later_standin, MIRRANE_LATER_STANDIN_ROUTINES, MIRRANE_LATER_STANDIN_TAKES)
