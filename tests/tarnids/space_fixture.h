// The Space stages' cartridge records that their tests build: the
// elevator's mover class record (its size, start, step and reverse slots)
// and the word-array class the signal board is made from.
#pragma once

#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/tarnids/space_a1_data.h"
#include "game/tarnids/space_a1_routines.h"
#include "tests/support/game_objects.h"

namespace spt {

inline void put_mover_class() {
    zt::ClassRecord()
        .slot(space::kMoverSize, Elevator_Size_addr)
        .slot(space::kMoverStart, Elevator_Start_addr)
        .slot(space::kMoverStep, Elevator_Step_addr)
        .slot(space::kMoverReverse, Elevator_Reverse_addr)
        .place(space::kRomMoverClass);
}

inline void put_word_array_class() {
    zt::ClassRecord()
        .slot(10, HeapObj_New_addr)
        .slot(kHeapClassInit, WordArray_Init_addr)
        .slot(kHeapClassSize, WordArray_Size_addr)
        .place(kRomWordArrayClass);
}

}  // namespace spt
