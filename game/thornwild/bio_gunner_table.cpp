// The bio gunner's module and the addresses its routines store: its first
// state, the burst its defeat installs, and the states its states hand on
// to.
#include "game/thornwild/bio_gunner_routines.h"

#define BIO_GUNNER_TAKES(X)                        \
    X(BioGunner_Init, BioGunner_Emerge)           \
    X(BioGunner_Defeat, BioGunner_Burst)          \
    X(BioGunner_Emerge, BioGunner_Arm)            \
    X(BioGunner_WalkBegin, BioGunner_Walk)        \
    X(BioGunner_AimBegin, BioGunner_Fire)

ZN_DEFINE_ROUTINE_MODULE(bio_gunner, BIO_GUNNER_ROUTINES, BIO_GUNNER_TAKES)
