// Small object classes that the stages of several worlds place or their
// enemies throw: the breakable container with its reactions to hits, the
// grip target base class, the thrown bomb and the thrown object, the
// debris emitter, the swinging object, and the removal of the collision
// segments in a box.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is containers_table.cpp, the records and
// cartridge places containers_data.h.
#pragma once

#include "runtime/routine_list.h"

#define CONTAINERS_ROUTINES(X)                                                                       \
    /* The breakable container: class, damage and burst (container.cpp) */                          \
    X(Container_Size, 0x113B9A, common, uint32_t())                                                  \
    X(Container_EmptyA, 0x113BA8, common, void(uint8_t*))                                            \
    X(Container_Create, 0x113BBE, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(Container_Burst, 0x113C14, common, void(uint8_t*))                                             \
    X(Container_CallParent78, 0x113C80, common, uint32_t(uint8_t*, uint16_t))                        \
    X(Container_HitOther, 0x113CA6, common, void(uint8_t*, uint8_t*, int8_t, uint8_t, int16_t, int16_t)) \
    X(Container_NoLimit, 0x113D0E, common, int16_t(uint8_t*, uint16_t, uint8_t*))                    \
    X(Container_Hurt, 0x113D20, common, uint32_t(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(Container_TableByte, 0x113E80, common, int8_t(uint8_t*, int8_t))                               \
    X(Container_Recover, 0x113EFE, common, void(uint8_t*))                                           \
    X(Container_EmptyB, 0x1142E0, common, void())                                                    \
    X(Container_EndByKind, 0x1142E8, common, void(uint8_t*, int8_t, int8_t))                         \
    X(Container_StateEnd, 0x11432E, common, void(uint8_t*))                                          \
    /* The container's wobble, slide and fling reactions (container_reactions.cpp) */               \
    X(Container_KnockEntry, 0x113EDA, common, void(uint8_t*, int8_t, int8_t))                        \
    X(Container_KickEntry, 0x113F38, common, void(uint8_t*, int8_t, int8_t))                         \
    X(Container_Knock, 0x113F5C, common, void(uint8_t*, int8_t, int8_t))                             \
    X(Container_Kick, 0x11410E, common, void(uint8_t*, int8_t, int8_t))                              \
    X(Container_Jiggle, 0x11434A, common, void(uint8_t*))                                            \
    X(Container_SetSlide, 0x11438A, common, void(uint8_t*, int8_t, uint8_t*, uint8_t*))              \
    X(Container_StartWobble, 0x1143BC, common, void(uint8_t*))                                       \
    X(Container_StateWobble, 0x1143EC, common, void(uint8_t*))                                       \
    X(Container_StartWobbleSlide, 0x11446C, common, void(uint8_t*))                                  \
    X(Container_StateWobbleSlide, 0x11449C, common, void(uint8_t*))                                  \
    X(Container_StateSlide, 0x114550, common, void(uint8_t*))                                        \
    X(Container_StartWobbleMove, 0x1146C6, common, void(uint8_t*))                                   \
    X(Container_StateWobbleMove, 0x1146F6, common, void(uint8_t*))                                   \
    X(Container_StateMove, 0x1147B6, common, void(uint8_t*))                                         \
    X(Container_StateCoast, 0x114860, common, void(uint8_t*))                                        \
    X(Container_StartFling, 0x1148B2, common, void(uint8_t*))                                        \
    X(Container_StateFlingHigh, 0x114914, common, void(uint8_t*))                                    \
    X(Container_StateFlingLevel, 0x11494A, common, void(uint8_t*))                                   \
    X(Container_StateFlying, 0x11497C, common, void(uint8_t*))                                       \
    /* The grip target base class (grip_target.cpp) */                                              \
    X(GripTarget_Size, 0x114ABA, common, uint32_t())                                                 \
    X(GripTarget_Nothing, 0x114AC8, common, void(uint8_t*))                                          \
    X(GripTarget_Create, 0x114ADE, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(GripTarget_DrawHeld, 0x114B2E, common, void(uint8_t*))                                         \
    X(GripTarget_Shake, 0x114B90, common, void(uint8_t*, uint16_t))                                  \
    X(GripTarget_HeldTimer, 0x114C4C, common, void(uint8_t*))                                        \
    X(GripTarget_Hurt, 0x114D0A, common, uint32_t(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    /* The thrown bomb and the thrown object (thrown.cpp) */                                        \
    X(ThrownBomb_Size, 0x133630, common, uint32_t())                                                 \
    X(ThrownBomb_ClassHook, 0x13363E, common, void())                                                \
    X(ThrownBomb_Create, 0x13364A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(ThrownBomb_Update, 0x1336DC, common, void(uint8_t*))                                           \
    X(ThrownBomb_Move, 0x1337BA, common, void(uint8_t*, uint16_t))                                   \
    X(ThrownBomb_OutOfView, 0x1337FC, common, uint8_t(uint8_t*))                                     \
    X(ThrownBomb_Expire, 0x133898, common, void(uint8_t*))                                           \
    X(ThrownBomb_Hit, 0x1338A8, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t))  \
    X(ThrownBomb_InitAngle, 0x13395E, common, void(uint8_t*, uint8_t*, int16_t, int16_t, int16_t))   \
    X(ThrownBomb_SetAngle, 0x1339A6, common, void(uint8_t*, uint8_t*, int16_t))                      \
    X(ThrownBomb_SetAngleEx, 0x1339C8, common, void(uint8_t*, uint8_t*, int16_t, int16_t, int16_t))  \
    X(ThrownBomb_StateStart, 0x1339F4, common, uint16_t(uint8_t*))                                   \
    X(ThrownBomb_StateHeading, 0x133A40, common, uint16_t(uint8_t*))                                 \
    X(ThrownBomb_StateFly, 0x133B42, common, uint16_t(uint8_t*))                                     \
    X(ThrownObject_Size, 0x133B66, common, uint32_t())                                               \
    X(ThrownObject_Create, 0x133B74, common, void(uint8_t*, int32_t, int32_t, uint8_t*))             \
    X(ThrownObject_StateStart, 0x133BB2, common, uint16_t(uint8_t*))                                 \
    X(ThrownObject_StateDrop, 0x133C1A, common, uint16_t(uint8_t*))                                  \
    X(ThrownObject_StateSlide, 0x133CD0, common, uint16_t(uint8_t*))                                 \
    X(ThrownBomb_Nop, 0x133CF4, common, void())                                                      \
    X(Thrown_HitPlain, 0x133E4A, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    /* The debris emitter (debris_emitter.cpp) */                                                   \
    X(DebrisEmitter_Size, 0x133F3C, common, uint32_t())                                              \
    X(DebrisEmitter_ClassHookA, 0x133F4A, common, void())                                            \
    X(DebrisEmitter_ClassHookB, 0x133F56, common, void())                                            \
    X(DebrisEmitter_Create, 0x133F62, common, void(uint8_t*, int32_t, int32_t, uint8_t*))            \
    X(DebrisEmitter_StateWaitBurst, 0x134080, common, uint16_t(uint8_t*))                            \
    X(DebrisEmitter_StateWaitView, 0x1340D0, common, uint16_t(uint8_t*))                             \
    X(DebrisEmitter_StateEmit, 0x13412A, common, uint16_t(uint8_t*))                                 \
    X(DebrisEmitter_Nop, 0x13420C, common, void())                                                   \
    /* The swinging object (swing.cpp) */                                                           \
    X(Swing_Size, 0x1188DA, common, uint32_t())                                                      \
    X(Swing_Create, 0x1188E8, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                    \
    X(Swing_Step, 0x11893C, common, void(uint8_t*, uint16_t))                                        \
    /* Segment removal in a box (segment_removal.cpp) */                                            \
    X(Seg_RemoveInBox, 0x138766, common, void(int16_t, int16_t, int16_t, int16_t, int16_t))
// Expands the list into declarations, one per X line. This lets containers_table.cpp and every
// file that includes containers_calls.h name these routines directly. Every name used in
// CONTAINERS_TAKES must appear in the list above. The hurt-like routines share one shape here:
// Container_Hurt, GripTarget_Hurt, ThrownBomb_Hit and Thrown_HitPlain take the object, the other
// object, two signed bytes and two signed words. Container_HitOther differs because its fourth
// argument is unsigned.
ZN_DECLARE_ROUTINES(CONTAINERS_ROUTINES)
