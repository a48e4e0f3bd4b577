// Tarnids D1, scene 2, its barrier gates that close behind the players,
// and the objects that talk through its link table:
// the stage (its level, the animated tiles, the link table and the
// sprite definitions that the Tarnids B stages share), the control panel
// that takes three hits, the linked panel that bursts with it, and the
// link runner that the wrecks send out, which grabs players or holds the
// doors of its link open, the link door that opens while they hold it, and
// the link lift that starts shuttling when its control panel breaks.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is tarnids_d1_table.cpp, the cartridge
// places, records and the stage's variables tarnids_d1_data.h, what the
// files share tarnids_d1_calls.h.
#pragma once

#include "runtime/routine_list.h"

#define TARNIDS_D1_ROUTINES(X)                                                                       \
    /* The stage (tarnids_d1.cpp) */                                                                \
    X(TarnidsD1_InitLinkTable, 0x0DC294, common, void())                                             \
    X(TarnidsD1_EmptyStep, 0x0DC2C6, common, void())                                                 \
    X(TarnidsD1_StepTileAnim, 0x0DC2CE, common, void())                                              \
    X(TarnidsD1_InitTileAnim, 0x0DC316, common, void())                                              \
    X(TarnidsD1_FrameHook, 0x0DC350, common, void())                                                 \
    X(TarnidsD1_EmptyStep2, 0x0DC38C, common, void())                                                \
    X(TarnidsD1_LoadSprDefs, 0x0DC394, common, void())                                               \
    X(TarnidsD1_LoadLevel, 0x0DC3DE, common, void())                                                 \
    X(TarnidsD1_Main, 0x0DC47C, common, void())                                                      \
    X(Scene_TarnidsD1, 0x0DC4AA, common, void())                                                     \
    /* The barrier gate and the barrier (barrier_gate.cpp) */                                        \
    X(Barrier_Size, 0x0DC4DE, common, uint32_t())                                                    \
    X(Barrier_Init, 0x0DC4EC, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                    \
    X(Barrier_Update, 0x0DC59C, common, void(uint8_t*))                                              \
    X(BarrierGate_Size, 0x0DC5FE, common, uint32_t())                                                \
    X(BarrierGate_Fwd1, 0x0DC60C, common, void(uint8_t*))                                            \
    X(BarrierGate_LevelInit, 0x0DC618, common, void())                                               \
    X(BarrierGate_Init, 0x0DC638, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(BarrierGate_Leave, 0x0DC776, common, void(uint8_t*, uint8_t*))                                 \
    X(BarrierGate_Start, 0x0DC7D0, common, uint16_t(uint8_t*))                                       \
    X(BarrierGate_Watch, 0x0DC816, common, uint16_t(uint8_t*))                                       \
    X(BarrierGate_Closed, 0x0DC9A0, common, uint16_t(uint8_t*))                                      \
    X(BarrierGate_Close, 0x0DC9C4, common, void(uint8_t*))                                           \
    X(BarrierGate_Empty, 0x0DCA26, common, void())                                                   \
    /* The link runner (link_runner.cpp) */                                                         \
    X(LinkRunner_Size, 0x0DCB20, common, uint32_t())                                                 \
    X(LinkRunner_Spawn, 0x0DCB2E, common, uint8_t*(uint8_t*))                                        \
    X(LinkRunner_Empty1, 0x0DCB7A, common, void(uint8_t*))                                           \
    X(LinkRunner_Empty2, 0x0DCB90, common, void(uint8_t*))                                           \
    X(LinkRunner_LevelInit, 0x0DCB98, common, void())                                                \
    X(LinkRunner_Init, 0x0DCBC8, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(LinkRunner_LeaveTest, 0x0DCD18, common, uint8_t(uint8_t*))                                     \
    X(LinkRunner_Touch, 0x0DCD4E, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(LinkRunner_Draw, 0x0DCDD8, common, void(uint8_t*))                                             \
    X(LinkRunner_SetLinkBits, 0x0DCE4E, common, void(uint8_t*, uint16_t))                            \
    X(LinkRunner_ClearLinkBits, 0x0DCE6A, common, void(uint8_t*, uint16_t))                          \
    X(LinkRunner_Start, 0x0DCE88, common, uint16_t(uint8_t*))                                        \
    X(LinkRunner_Launch, 0x0DCEBE, common, uint16_t(uint8_t*))                                       \
    X(LinkRunner_Ride, 0x0DCF0A, common, uint16_t(uint8_t*))                                         \
    X(LinkRunner_Post, 0x0DCF58, common, uint16_t(uint8_t*))                                         \
    X(LinkRunner_Unpost, 0x0DCFBC, common, uint16_t(uint8_t*))                                       \
    X(LinkRunner_Expire, 0x0DCFF0, common, uint32_t(uint8_t*))                                       \
    X(LinkRunner_Grab, 0x0DD00C, common, uint16_t(uint8_t*))                                         \
    X(LinkRunner_Shock, 0x0DD060, common, uint16_t(uint8_t*))                                        \
    /* The linked panel (linked_panel.cpp) */                                                       \
    X(LinkedPanel_Size, 0x0DD5F6, common, uint32_t())                                                \
    X(LinkedPanel_Empty1, 0x0DD604, common, void(uint8_t*))                                          \
    X(LinkedPanel_Empty2, 0x0DD61A, common, void(uint8_t*))                                          \
    X(LinkedPanel_Empty3, 0x0DD622, common, void())                                                  \
    X(LinkedPanel_Init, 0x0DD62A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(LinkedPanel_Draw, 0x0DD75A, common, void(uint8_t*))                                            \
    X(LinkedPanel_SetWreckAnim, 0x0DD804, common, void(uint8_t*))                                    \
    X(LinkedPanel_SendRunner, 0x0DD856, common, uint8_t*(uint8_t*, int32_t, int32_t))                \
    X(LinkedPanel_Wait, 0x0DD8AE, common, uint16_t(uint8_t*))                                        \
    X(LinkedPanel_Burst, 0x0DD8E2, common, uint16_t(uint8_t*))                                       \
    X(LinkedPanel_Wrecked, 0x0DD956, common, uint16_t(uint8_t*))                                     \
    X(LinkedPanel_WreckLoop, 0x0DD980, common, void(uint8_t*))                                       \
    /* The control panel (control_panel.cpp) */                                                     \
    X(ControlPanel_Size, 0x0DDEB8, common, uint32_t())                                               \
    X(ControlPanel_Empty1, 0x0DDEC6, common, void(uint8_t*))                                         \
    X(ControlPanel_Empty2, 0x0DDEDC, common, void(uint8_t*))                                         \
    X(ControlPanel_Empty3, 0x0DDEE4, common, void())                                                 \
    X(ControlPanel_Init, 0x0DDEEC, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(ControlPanel_Draw, 0x0DE0B4, common, void(uint8_t*))                                           \
    X(ControlPanel_MarkLink, 0x0DE15E, common, void(uint8_t*, uint16_t))                             \
    X(ControlPanel_SetWreckAnim, 0x0DE17A, common, void(uint8_t*))                                   \
    X(ControlPanel_SendRunner, 0x0DE1CC, common, uint8_t*(uint8_t*, int32_t, int32_t))               \
    X(ControlPanel_Intact, 0x0DE21A, common, void(uint8_t*))                                         \
    X(ControlPanel_Damaged, 0x0DE240, common, void(uint8_t*))                                        \
    X(ControlPanel_Critical, 0x0DE274, common, void(uint8_t*))                                       \
    X(ControlPanel_Destroy, 0x0DE2A8, common, uint16_t(uint8_t*))                                    \
    X(ControlPanel_Wrecked, 0x0DE33C, common, uint16_t(uint8_t*))                                    \
    X(ControlPanel_WreckLoop, 0x0DE366, common, void(uint8_t*))                                      \
    X(ControlPanel_Hit, 0x0DE3E8, common, uint16_t(uint8_t*))                                        \
    /* The link door (link_door.cpp) */                                                             \
    X(LinkDoor_Size, 0x0DE516, common, uint32_t())                                                   \
    X(LinkDoor_Empty1, 0x0DE524, common, void(uint8_t*))                                             \
    X(LinkDoor_Empty2, 0x0DE53A, common, void(uint8_t*))                                             \
    X(LinkDoor_Empty3, 0x0DE542, common, void())                                                     \
    X(LinkDoor_Init, 0x0DE54A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                   \
    X(LinkDoor_Despawn, 0x0DE66E, common, void(uint8_t*, uint8_t*))                                  \
    X(LinkDoor_Start, 0x0DE6A6, common, uint16_t(uint8_t*))                                          \
    X(LinkDoor_Closed, 0x0DE6CA, common, uint16_t(uint8_t*))                                         \
    X(LinkDoor_Open, 0x0DE71A, common, uint16_t(uint8_t*))                                           \
    X(LinkDoor_Opening1, 0x0DE76A, common, uint16_t(uint8_t*))                                       \
    X(LinkDoor_Opening2, 0x0DE7B2, common, uint16_t(uint8_t*))                                       \
    X(LinkDoor_Opening3, 0x0DE7E8, common, uint16_t(uint8_t*))                                       \
    X(LinkDoor_Opening4, 0x0DE81E, common, uint16_t(uint8_t*))                                       \
    X(LinkDoor_Opening5, 0x0DE854, common, uint16_t(uint8_t*))                                       \
    X(LinkDoor_Closing1, 0x0DE88E, common, uint16_t(uint8_t*))                                       \
    X(LinkDoor_Closing2, 0x0DE8C4, common, uint16_t(uint8_t*))                                       \
    X(LinkDoor_Closing3, 0x0DE8FA, common, uint16_t(uint8_t*))                                       \
    X(LinkDoor_Closing4, 0x0DE930, common, uint16_t(uint8_t*))                                       \
    X(LinkDoor_Closing5, 0x0DE966, common, uint16_t(uint8_t*))                                       \
    /* The link lift (link_lift.cpp) */                                                             \
    X(LinkLift_Size, 0x0DF1FC, common, uint32_t())                                                   \
    X(LinkLift_Empty1, 0x0DF20A, common, void(uint8_t*))                                             \
    X(LinkLift_Empty2, 0x0DF220, common, void(uint8_t*))                                             \
    X(LinkLift_Empty3, 0x0DF228, common, void())                                                     \
    X(LinkLift_Init, 0x0DF230, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                   \
    X(LinkLift_StartTimed, 0x0DF34C, common, uint16_t(uint8_t*))                                     \
    X(LinkLift_Start, 0x0DF38E, common, uint16_t(uint8_t*))                                          \
    X(LinkLift_Wait, 0x0DF3C2, common, uint16_t(uint8_t*))                                           \
    X(LinkLift_GoUp, 0x0DF3F6, common, uint16_t(uint8_t*))                                           \
    X(LinkLift_Rise, 0x0DF426, common, uint16_t(uint8_t*))                                           \
    X(LinkLift_GoDown, 0x0DF4A6, common, uint16_t(uint8_t*))                                         \
    X(LinkLift_Sink, 0x0DF4D6, common, uint16_t(uint8_t*))
// Hands the list macro itself, not an expansion of it, to ZN_DECLARE_ROUTINES, which supplies its
// own X for every entry. The same list can be expanded again elsewhere with a different X, so a
// routine's name, address or signature is changed in this one place. The parameter lists match the
// slot notes in tarnids_d1_data.h: the link-bit routines take (runner, bits) as kRunnerSetLinkBits
// and kRunnerClearLinkBits say, and both SendRunner routines take (panel, x, y) as
// kPanelSendRunner and kLinkedSendRunner say.
ZN_DECLARE_ROUTINES(TARNIDS_D1_ROUTINES)
