// Synchronised object groups: a group gathers the placed objects of one
// class on one channel, spawning those not in play, and drives them in
// step: start them all, wait until every one reports ready, release them,
// and poll them; when any asks to restart they all start again, when every
// one reports done they are put back at their placements and the group's
// class is told.  Four groups at most, in one heap block per scene, each
// run by an engine timer through its state routine.
#include "game/enemies/board.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "runtime/mem_helpers.h"

namespace {

uint32_t group_routine(const uint8_t* entry, uint32_t slot) {
    return zn::load32(zn::load_ptr(entry + kSyncClass) + slot);
}

uint32_t count_of(const uint8_t* entry) { return zn::load8(entry + kSyncCount); }
uint8_t* member(const uint8_t* entry, uint32_t i) { return zn::load_ptr(entry + kSyncMembers + 4 * i); }
uint8_t* spawn_record(uint32_t index) { return zn::load_ptr(g_SpawnRecs) + kSpawnRecordBytes * index; }
uint8_t* record_of(const uint8_t* obj) { return spawn_record(zn::load8(obj + kObjSpawnRecord)); }

template <class Routine>
void set_state(uint8_t* entry, Routine state) {
    zn::store_fn32(entry + kSyncState, state);
}

}  // namespace

uint32_t SyncGroup_Size_body() { return kSyncEntryBytes; }

// A group of the class's entries for the member class and channel: the
// pool is made on the first call of a scene; 0 when all four entries are in
// use, or when the init found no free timer (the entry then stays free).
uint8_t* SyncGroup_New_body(uint8_t* cls, uint8_t* member_class, uint8_t channel) {
    const uint32_t size = call_routine(zn::load32(cls + kSyncClassSize));
    if (zn::load32(g_SyncPool) == 0) {
        uint8_t* pool = Heap_Alloc(kSyncGroups * size, kSyncPoolTag);
        zn::store_addr32(g_SyncPool, pool);
        for (uint32_t i = 0; i < kSyncGroups; ++i) zn::store8(pool + i * size + kSyncInUse, 0);
    }
    uint8_t* pool = zn::load_ptr(g_SyncPool);
    for (uint32_t i = 0; i < kSyncGroups; ++i) {
        uint8_t* entry = pool + i * size;
        if (zn::load8(entry + kSyncInUse) & 1) continue;
        zn::store_addr32(entry + kSyncClass, cls);
        call_routine(zn::load32(cls + kSyncClassInit), entry, member_class, channel);
        return (zn::load8(entry + kSyncInUse) & 1) ? entry : nullptr;
    }
    return nullptr;
}

void SyncGroup_Init_body(uint8_t* entry, uint8_t* member_class, uint8_t channel) {
    zn::RoutineCell tick = kit::routine_cell(group_routine(entry, kSyncClassTick));
    uint8_t* timer = Timer_Add(&tick, 0, entry, 0);
    if (!timer) return;
    Timer_Start(timer);
    zn::store8(entry + kSyncCount, 0);
    for (uint32_t i = 0; i < kSyncMaxMembers; ++i) zn::store32(entry + kSyncMembers + 4 * i, 0);
    set_state(entry, SyncGroup_StateGather);
    zn::store16(entry + kSyncScan, 0);
    zn::store_addr32(entry + kSyncMemberClass, member_class);
    zn::store8(entry + kSyncChannel, channel);
    zn::store8(entry + kSyncInUse, 1);
    call_routine(group_routine(entry, kSyncClassStarted), entry);
}

void SyncGroup_SetChannelBit_body(uint8_t* entry) {
    if (uint8_t* word = board_channel_word(zn::load8(entry + kSyncChannel))) zn::or16(word, kChannelMark);
}

void SyncGroup_ClearChannelBit_body(uint8_t* entry) {
    if (uint8_t* word = board_channel_word(zn::load8(entry + kSyncChannel))) zn::and16(word, ~kChannelMark & 0xFFFF);
}

void SyncGroup_Tick_body(uint8_t* entry) { call_routine(zn::load32(entry + kSyncState), entry); }

void SyncGroup_Free_body(uint8_t* entry) { zn::store8(entry + kSyncInUse, 0); }

// Ends the group from inside its own timer routine.
void SyncGroup_Finish_body(uint8_t* entry) {
    call_routine(group_routine(entry, kSyncClassFinishA), entry);
    call_routine(group_routine(entry, kSyncClassFinishB), entry);
    Timer_Remove(zn::load_ptr(g_TimerCurrent));
}

// Every member back at its placement, then the group's class is told.
void SyncGroup_StateResetAll_body(uint8_t* entry) {
    for (uint32_t i = 0; i < count_of(entry); ++i) {
        uint8_t* m = member(entry, i);
        uint8_t* rec = record_of(m);
        call_routine(class_routine(m, kMemberReset), m, rec);
        const uint8_t* placement = zn::load_ptr(rec + kSpawnPlacement);
        zn::copy16(rec + kSpawnX, placement + kPlaceX);
        zn::copy16(rec + kSpawnY, placement + kPlaceY);
    }
    call_routine(group_routine(entry, kSyncClassReset), entry);
}

void SyncGroup_StateStartAll_body(uint8_t* entry) {
    for (uint32_t i = 0; i < count_of(entry); ++i) call_routine(class_routine(member(entry, i), kMemberStart), member(entry, i));
    set_state(entry, SyncGroup_StateAwaitReady);
}

// Any member asking to restart sends the group back to start all; when
// every member reports done, they are reset.
void SyncGroup_StatePoll_body(uint8_t* entry) {
    uint32_t done = 0;
    for (uint32_t i = 0; i < count_of(entry); ++i) {
        uint8_t* m = member(entry, i);
        if (answered(call_routine(class_routine(m, kMemberRestart), m))) {
            set_state(entry, SyncGroup_StateStartAll);
            continue;
        }
        if (answered(call_routine(class_routine(m, kMemberDone), m, record_of(m)))) ++done;
    }
    if (done == count_of(entry)) set_state(entry, SyncGroup_StateResetAll);
}

void SyncGroup_StateReleaseAll_body(uint8_t* entry) {
    for (uint32_t i = 0; i < count_of(entry); ++i)
        call_routine(class_routine(member(entry, i), kMemberRelease), member(entry, i));
    set_state(entry, SyncGroup_StatePoll);
}

void SyncGroup_StateAwaitReady_body(uint8_t* entry) {
    uint32_t ready = 0;
    for (uint32_t i = 0; i < count_of(entry); ++i) {
        uint8_t* m = member(entry, i);
        call_routine(class_routine(m, kMemberPrepare), m);
        if (answered(call_routine(class_routine(m, kMemberReady), m))) ++ready;
    }
    if (ready == count_of(entry)) set_state(entry, SyncGroup_StateReleaseAll);
}

// Ten spawn records a frame: each of the member class on the group's
// channel is spawned when its object is not alive, started when not in
// play, and held while fewer than ten are (later ones are started only).
void SyncGroup_StateGather_body(uint8_t* entry) {
    for (uint32_t k = 0; k < kSyncScanPerFrame; ++k) {
        const uint32_t index = zn::load16(entry + kSyncScan);
        zn::store16(entry + kSyncScan, index + 1);
        if (index >= zn::load16(g_SpawnRecCount)) {
            set_state(entry, SyncGroup_StateStartAll);
            return;
        }
        uint8_t* rec = spawn_record(index);
        const uint8_t* placement = zn::load_ptr(rec + kSpawnPlacement);
        const uint8_t* classes = zn::load_ptr(g_ClassList);
        const uint32_t cls = zn::load32(classes + 2 + 4 * zn::load16(placement + kPlaceClassIndex));
        if (cls != zn::load32(entry + kSyncMemberClass) ||
            zn::load16(placement + kPlaceChannel) != zn::load8(entry + kSyncChannel))
            continue;
        if (!(zn::load8(rec + kSpawnFlags) & kSpawnHasObject)) {
            const uint32_t spawn = zn::load32(zn::load_ptr(rec + kSpawnClass) + kMemberSpawn);
            if (uint8_t* obj = zn::host(call_routine(spawn, rec))) zn::store8(obj + kObjSpawnRecord, index);
        }
        const uint32_t slot = zn::load8(rec + kSpawnObject);
        if (slot == kNoIndex) continue;
        uint8_t* m = kit::object_at(slot);
        if ((zn::load16(m + kObjStateWord) & kStateUse) != kStateInPlay) call_routine(class_routine(m, kMemberStart), m);
        const uint32_t held = count_of(entry);
        if (held < kSyncMaxMembers) {
            zn::store_addr32(entry + kSyncMembers + 4 * held, m);
            zn::store8(entry + kSyncCount, held + 1);
        }
    }
}

void SyncGroup_Nop_body(uint8_t*) {}
