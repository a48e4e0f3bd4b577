// The bio creature base class's module (its routines store no addresses).
#include "game/thornwild/bio_creature_routines.h"

ZN_DEFINE_ROUTINE_MODULE(bio_creature, BIO_CREATURE_ROUTINES, ZN_NO_TAKES)
