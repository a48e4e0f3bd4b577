// A fixture module of routines at chosen addresses that covers every
// parameter kind, result kind and form.  The bodies note what they saw in
// `fx`, which the tests read.
#pragma once

#include <cstdint>

#include "runtime/routine_list.h"

// Each entry gives a routine's name, address, form and signature; the addresses step by 0x10 from
// 0x100000, and Fx_CallsWait sits at 0x100110, skipping 0x100100.
#define FIXTURE_ROUTINES(X)                                                                          \
    X(Fx_Outer, 0x100000, common, void(uint8_t*))                                                   \
    X(Fx_Middle, 0x100010, common, uint16_t(uint8_t*))                                              \
    X(Fx_Inner, 0x100020, common, uint8_t(uint8_t))                                                 \
    X(Fx_Word, 0x100030, common, uint16_t(uint16_t, int16_t))                                       \
    X(Fx_Long, 0x100040, common, uint32_t(uint32_t, int8_t, uint8_t))                               \
    X(Fx_Pointer, 0x100050, common, uint8_t*(uint8_t*, uint32_t))                                   \
    X(Fx_Refs, 0x100060, common, void(uint8_t, uint16_t*, int16_t*, uint32_t*, uint8_t*))           \
    X(Fx_Cell, 0x100070, common, uint8_t(uint8_t*, zn::RoutineCell*))                               \
    X(Fx_WaitFrame, 0x100080, frame_wait, void())                                                   \
    X(Fx_NoStack, 0x100090, no_stack, uint32_t(uint32_t, uint32_t))                                 \
    X(Fx_Reload, 0x1000A0, common, void(zn::LoaderFn, uint8_t))                                     \
    X(Fx_Loader, 0x1000B0, common, void())                                                          \
    X(Fx_TakesAddr, 0x1000C0, common, uint32_t())                                                   \
    X(Fx_TwinA, 0x1000D0, common, void(uint8_t*))                                                   \
    X(Fx_TwinB, 0x1000E0, common, void(uint8_t*))                                                   \
    X(Fx_Many, 0x1000F0, common,                                                                    \
      uint32_t(uint8_t, uint16_t, uint32_t, uint8_t*, uint8_t, uint16_t, uint32_t, uint8_t*, uint8_t, \
               uint16_t, uint32_t, uint8_t*, uint8_t, uint16_t, uint32_t, uint32_t))                \
    X(Fx_CallsWait, 0x100110, common, void())
// The .cpp defines each body as name_body and calls the routines by their plain names, and
// Fx_Inner also through Fx_Inner_addr.
ZN_DECLARE_ROUTINES(FIXTURE_ROUTINES)

// Fx_TakesAddr stores another value for Fx_Inner than Fx_Middle does.
#define FIXTURE_TAKES(X)                   \
    X(Fx_TakesAddr, Fx_Inner, 0x000204)    \
    X(Fx_TakesAddr, Fx_TakesAddr)          \
    X(Fx_Middle, Fx_Inner)                 \
    X(Fx_CallsWait, Fx_Inner, 0x00020C)

extern const zn::RoutineModule zn_module_fixture;

// What the fixture bodies saw.
struct FixtureProbe {
    // zn::cpu.routine on entry to Fx_Outer.
    uint32_t word_in_outer;
    // zn::cpu.routine in Fx_Middle after its direct call to Fx_Inner, and on the next line after
    // the call through Fx_Inner_addr.
    uint32_t word_in_middle_after_direct;
    uint32_t word_in_middle_after_stored;
    // The routine word in each of Fx_Inner's first four calls; inner_calls counts every call.
    uint32_t word_in_inner[4];
    int inner_calls;
    uint32_t word_in_wait_body;
    uint32_t word_in_loader;
    uint32_t word_in_reload;
    uint8_t reload_flag;
    int loader_calls;
    // zn::cpu.a7 inside Fx_Long.
    uint32_t a7_in_body;
    uint8_t* pointer_seen;
    // Fx_Word fills the first two, Fx_Long all three; signed arguments are kept sign-extended.
    uint32_t values_seen[3];
    // The long in Fx_Cell's cell on entry, before the body writes 0xDEADBEEF over it.
    uint32_t cell_seen;
    // The three references Fx_Refs got, held as uint16_t* whatever their type.
    uint16_t* ref_pointers[3];
    // ~0u where a reference was null.
    uint32_t ref_seen[3];  // what the references held on entry
    uint32_t many_sum;
    // Fx_Refs: values the body writes through its references (when set).
    bool refs_write;
    // Written through Fx_Refs' first word, second word and long reference.
    uint16_t ref_word1;
    int16_t ref_word2;
    uint32_t ref_long;
};

// Defined in fixture_routines.cpp.
extern FixtureProbe fx;
