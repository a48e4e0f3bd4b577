// The small Thornwild hazards and props that the stages place: the spike
// ball (two pictures on the global frame counter, drawn as its own
// hardware sprite), the hazard strip (hurts through the boxes of its frame
// table's first record, no picture), the swamp platform (a ridden segment
// bobbing on a triangle wave under a ceiling line, two hardware sprites)
// and the path flyer (hops along one of six cartridge paths, facing the
// nearest player).
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: spike_ball.cpp, hazard_strip.cpp,
// swamp_platform.cpp, path_flyer.cpp; the table is
// thornwild_hazards_table.cpp, the cartridge places thornwild_hazards_data.h.
#pragma once

#include "runtime/routine_list.h"

#define THORNWILD_HAZARDS_ROUTINES(X)                                                                \
    X(SpikeBall_Size, 0x0BF5F8, common, uint32_t())                                                  \
    X(SpikeBall_Cycle, 0x0BF606, common, uint16_t(uint8_t*))                                         \
    X(SpikeBall_Nop, 0x0BF654, common, void(uint32_t))                                               \
    X(SpikeBall_LevelInit, 0x0BF65C, common, void(uint32_t))                                         \
    X(SpikeBall_Draw, 0x0BF680, common, void(uint8_t*))                                              \
    X(SpikeBall_Nop2, 0x0BF76E, common, void(uint32_t))                                              \
    X(SpikeBall_Init, 0x0BF784, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                  \
    X(HazardStrip_Size, 0x0BFA7C, common, uint32_t())                                                \
    X(HazardStrip_Hold, 0x0BFA8A, common, uint16_t(uint8_t*))                                        \
    X(HazardStrip_Nop, 0x0BFAC0, common, void(uint32_t))                                             \
    X(HazardStrip_Stub, 0x0BFAC8, common, void(uint32_t))                                            \
    X(HazardStrip_Init, 0x0BFADA, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(HazardStrip_Draw, 0x0BFB44, common, void(uint8_t*))                                            \
    X(HazardStrip_Nop2, 0x0BFC9E, common, void(uint32_t))                                            \
    X(HazardStrip_LeavePlay, 0x0BFCB4, common, uint32_t(uint8_t*))                                   \
    X(SwampPlatform_Size, 0x0BFD60, common, uint32_t())                                              \
    X(SwampPlatform_Hold, 0x0BFD6E, common, uint16_t(uint8_t*))                                      \
    X(SwampPlatform_Nop, 0x0BFDB0, common, void(uint32_t))                                           \
    X(SwampPlatform_LevelInit, 0x0BFDB8, common, void())                                             \
    X(SwampPlatform_Nop2, 0x0BFDD6, common, void(uint32_t))                                          \
    X(SwampPlatform_Bob, 0x0BFDEC, common, void(uint8_t*))                                           \
    X(SwampPlatform_Draw, 0x0BFE6C, common, void(uint8_t*))                                          \
    X(SwampPlatform_Init, 0x0BFF8C, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(PathFlyer_Size, 0x0C095A, common, uint32_t())                                                  \
    X(PathFlyer_Start, 0x0C0968, common, uint16_t(uint8_t*))                                         \
    X(PathFlyer_PickPath, 0x0C099C, common, uint16_t(uint8_t*))                                      \
    X(PathFlyer_Step, 0x0C0A52, common, uint16_t(uint8_t*))                                          \
    X(PathFlyer_Nop, 0x0C0B7C, common, void(uint32_t))                                               \
    X(PathFlyer_Stub, 0x0C0B84, common, void(uint32_t))                                              \
    X(PathFlyer_Nop2, 0x0C0B96, common, void(uint32_t))                                              \
    X(PathFlyer_Draw, 0x0C0BAC, common, void(uint8_t*))                                              \
    X(PathFlyer_Init, 0x0C0C0C, common, void(uint8_t*, int32_t, int32_t, uint8_t*))
ZN_DECLARE_ROUTINES(THORNWILD_HAZARDS_ROUTINES)
