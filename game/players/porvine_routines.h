// Porvine, a climbing character: his create, poses, jump and drop, his
// smooth climbing (turning head-down and head-up on walls, hanging and
// turning under overhead segments, the passes between the two), the dive
// with its bounce, the air dash, and the teleport with its charge.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: porvine.cpp (class operations,
// dive, air dash), porvine_climbing.cpp and porvine_teleport.cpp; the
// table and the addresses his states store porvine_table.cpp; his
// cartridge places porvine_data.h.
#pragma once

#include "runtime/routine_list.h"

#define PORVINE_ROUTINES(X)                                                                          \
    X(Porvine_FlashPalette, 0x1A60B6, common, uint8_t(int16_t))                                      \
    X(Porvine_Size, 0x1A61DE, common, uint32_t())                                                    \
    X(Porvine_Jump, 0x1A61EC, common, void(uint8_t*))                                                \
    X(Porvine_DropThrough, 0x1A621C, common, void(uint8_t*))                                         \
    X(Porvine_AirPose, 0x1A6248, common, void(uint8_t*))                                             \
    /* Climbing (porvine_climbing.cpp) */                                                            \
    X(Porvine_WallSlashEnd, 0x1A62A2, common, uint16_t(uint8_t*))                                    \
    X(Porvine_WallFlip, 0x1A62D6, common, uint16_t(uint8_t*))                                        \
    X(Porvine_WallHoldUp, 0x1A6410, common, uint16_t(uint8_t*))                                      \
    X(Porvine_BarHoldLeft, 0x1A646A, common, uint16_t(uint8_t*))                                     \
    X(Porvine_BarHoldRight, 0x1A64C4, common, uint16_t(uint8_t*))                                    \
    X(Porvine_WallToBar, 0x1A651E, common, uint16_t(uint8_t*))                                       \
    X(Porvine_WallHang, 0x1A65EC, common, uint16_t(uint8_t*))                                        \
    X(Porvine_BarTurn, 0x1A6A5C, common, uint16_t(uint8_t*))                                         \
    X(Porvine_BarToWall, 0x1A6B36, common, uint16_t(uint8_t*))                                       \
    X(Porvine_BarHang, 0x1A6C48, common, uint16_t(uint8_t*))                                         \
    X(Porvine_Grab, 0x1A6FDC, common, uint16_t(uint8_t*))                                            \
    /* Dive and air dash (porvine.cpp) */                                                            \
    X(Porvine_DiveEnd, 0x1A714C, common, uint16_t(uint8_t*))                                         \
    X(Porvine_Dive, 0x1A71EE, common, uint16_t(uint8_t*))                                            \
    X(Porvine_DiveStart, 0x1A72C6, common, uint16_t(uint8_t*))                                       \
    X(Porvine_AirDash, 0x1A73B2, common, uint16_t(uint8_t*))                                         \
    /* The teleport (porvine_teleport.cpp) */                                                        \
    X(Porvine_TeleportVelocity, 0x1A74A2, common, void(uint8_t*))                                    \
    X(Porvine_TeleportStart, 0x1A757E, common, uint16_t(uint8_t*))                                   \
    X(Porvine_TeleportVanish, 0x1A76E6, common, uint16_t(uint8_t*))                                  \
    X(Porvine_TeleportDown, 0x1A7730, common, uint16_t(uint8_t*))                                    \
    X(Porvine_TeleportTravel, 0x1A775E, common, uint16_t(uint8_t*))                                  \
    X(Porvine_TeleportEnd, 0x1A77F0, common, uint16_t(uint8_t*))                                     \
    X(Porvine_TeleportFlash, 0x1A7848, common, uint16_t(uint8_t*))                                   \
    X(Porvine_TeleportArrive, 0x1A78BC, common, uint16_t(uint8_t*))                                  \
    X(Porvine_TeleportEnterA, 0x1A7962, common, uint16_t(uint8_t*))                                  \
    X(Porvine_TeleportEnterB, 0x1A7984, common, uint16_t(uint8_t*))                                  \
    /* Class operations (porvine.cpp; the charge in porvine_teleport.cpp) */                         \
    X(Porvine_AttackHit, 0x1A79A6, common, void(uint8_t*, uint8_t*, uint8_t, uint8_t, int16_t, int16_t)) \
    X(Porvine_TeleportCharge, 0x1A7A86, common, void(uint8_t*))                                      \
    X(Porvine_Create, 0x1A7B10, common, uint16_t(uint8_t*, int32_t, int32_t, uint32_t))              \
    X(Porvine_SetPose, 0x1A7BFE, common, void(uint8_t*, uint16_t))                                   \
    X(Porvine_Empty, 0x1A7CA4, common, void(uint8_t*))                                               \
    X(Porvine_FrameTable, 0x1A7CAC, common, uint32_t())                                              \
    X(Porvine_SelectFrame, 0x1A7CBC, common, uint16_t())
ZN_DECLARE_ROUTINES(PORVINE_ROUTINES)
