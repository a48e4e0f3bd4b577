// The routine tables, call_native and zn::fn_value.
#include "runtime/routine_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/arg_record.h"
#include "runtime/cpu_context.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"
#include "runtime/routine_list.h"
#include "runtime/runtime_hooks.h"

namespace zn {

namespace {

// The tables live here, built on first use by ensure_built or replaced by routines_use. For N
// routines, routines holds 2N records: the wrapper of the i-th lowest address sits at i and its
// body at N+i. The dispatch and names vectors hold N entries each, and names[i] belongs to
// dispatch[i].
struct Tables {
    bool built = false;
    // Cleared on every rebuild, so check_folding runs once per table set.
    bool folding_checked = false;
    std::vector<RoutineEntry> routines;   // wrappers by address, then bodies
    std::vector<DispatchEntry> dispatch;  // by address
    std::vector<const char*> names;       // beside dispatch: the no-stack routines' names
    // Concatenated in module order and never sorted; fn_value scans it linearly and takes the
    // first matching pair.
    std::vector<AddrTakenEntry> taken;
};

Tables tables;
// Counts calls that arrive with fewer arguments than the routine's parameter count; only the first
// such call is logged.
uint64_t short_calls = 0;
FrameWaitFn frame_wait_fn = nullptr;

// Every module's rows are gathered into one list and sorted by address. A repeated address is
// fatal, so each address owns exactly one slot in each table.
void build(const RoutineModule* const* modules, size_t count) {
    std::vector<const RoutineRow*> rows;
    size_t taken = 0;
    for (size_t m = 0; m < count; ++m) {
        for (uint32_t i = 0; i < modules[m]->routine_count; ++i) rows.push_back(&modules[m]->routines[i]);
        taken += modules[m]->taken_count;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RoutineRow* a, const RoutineRow* b) { return a->address < b->address; });
    // Neighbours after sorting, so a repeat is caught even when the two rows come from different
    // modules.
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i]->address == rows[i - 1]->address)
            native_fatal("routine $%06X is listed twice", rows[i]->address);

    // The wrapper half comes first and the body half after it, so a search from the front meets a
    // routine's wrapper before its body.
    tables.routines.assign(2 * rows.size(), RoutineEntry{});
    tables.dispatch.assign(rows.size(), DispatchEntry{});
    tables.names.assign(rows.size(), nullptr);
    for (size_t i = 0; i < rows.size(); ++i) {
        const RoutineRow& r = *rows[i];
        tables.routines[i] = RoutineEntry{r.wrapper, r.address};
        tables.routines[rows.size() + i] = RoutineEntry{r.body, r.address};
        tables.dispatch[i] = DispatchEntry{r.address, r.params, r.thunk};
        tables.names[i] = r.name;
    }
    tables.taken.clear();
    tables.taken.reserve(taken);
    for (size_t m = 0; m < count; ++m)
        tables.taken.insert(tables.taken.end(), modules[m]->taken, modules[m]->taken + modules[m]->taken_count);
    tables.built = true;
    // A rebuilt set must pass check_folding again.
    tables.folding_checked = false;
}

// Without a routine_modules hook, build runs with no modules. The tables are then empty but marked
// built, so the hook is never asked again.
void ensure_built() {
    if (tables.built) return;
    size_t count = 0;
    const RoutineModule* const* modules =
        runtime_hooks.routine_modules ? runtime_hooks.routine_modules(&count) : nullptr;
    build(modules, count);
}

// The dispatch entry of exactly this address, or null.
const DispatchEntry* find_dispatch(uint32_t address) {
    ensure_built();
    // The binary search relies on dispatch being in ascending address order, which build's sort
    // provides.
    auto it = std::lower_bound(tables.dispatch.begin(), tables.dispatch.end(), address,
                               [](const DispatchEntry& e, uint32_t a) { return e.address < a; });
    if (it == tables.dispatch.end() || it->address != address) return nullptr;
    return &*it;
}

// Reads the big-endian word at ROM offset a; the caller keeps a + 1 inside the image.
uint16_t rom_word(uint32_t a) { return static_cast<uint16_t>(rom_image[a] << 8 | rom_image[a + 1]); }

}  // namespace

void routines_use(const RoutineModule* const* modules, size_t count) { build(modules, count); }

const RoutineEntry* routine_table(size_t* count) {
    ensure_built();
    *count = tables.routines.size();
    return tables.routines.data();
}

const DispatchEntry* dispatch_table(size_t* count) {
    ensure_built();
    *count = tables.dispatch.size();
    return tables.dispatch.data();
}

const AddrTakenEntry* addr_taken_table(size_t* count) {
    ensure_built();
    *count = tables.taken.size();
    return tables.taken.data();
}

// Compares every pair of records. A wrapper and a body of the same address may share one host
// function; only records of different addresses may not.
void check_folding() {
    ensure_built();
    if (tables.folding_checked) return;
    tables.folding_checked = true;
    const std::vector<RoutineEntry>& t = tables.routines;
    for (size_t i = 0; i < t.size(); ++i)
        for (size_t j = i + 1; j < t.size(); ++j)
            if (t[i].function == t[j].function && t[i].address != t[j].address)
                native_fatal("zn: $%06X and $%06X share one host address (identical code folded)",
                             static_cast<uint32_t>(t[i].address), static_cast<uint32_t>(t[j].address));
}

// The host function only identifies the target address. The stored value comes from the taken
// table, matched with cpu.routine as the taker, so one target can yield different values for
// different takers.
uint32_t fn_value(HostFn function) {
    check_folding();
    const RoutineEntry* entry = nullptr;
    for (const RoutineEntry& e : tables.routines)
        if (e.function == function) {
            entry = &e;
            break;
        }
    if (!entry) native_fatal("zn::fn_value: %p is not a game function", reinterpret_cast<void*>(function));
    const uint32_t target = static_cast<uint32_t>(entry->address);
    const uint32_t taker = cpu.routine;
    for (const AddrTakenEntry& e : tables.taken)
        if (e.taker == taker && e.target == target) return e.value;
    native_fatal("zn::fn_value: $%06X takes the address of $%06X, which the original never did", taker, target);
}

void write_back16(WriteBack<uint16_t>* guard) {
    // An address of 0 marks a guard with nothing to copy back.
    if (guard->address) store16(host(guard->address), guard->value);
}

void write_back32(WriteBack<uint32_t>* guard) {
    if (guard->address) store32(host(guard->address), guard->value);
}

// Calls whatever function set_frame_wait installed last.
void frame_wait() { frame_wait_fn(); }

FrameWaitFn set_frame_wait(FrameWaitFn wait) {
    FrameWaitFn old = frame_wait_fn;
    frame_wait_fn = wait;
    return old;
}

namespace rt {

void refuse_stack_call(uint32_t address) {
    const DispatchEntry* e = find_dispatch(address);
    // The names vector runs beside dispatch, so the entry's offset within dispatch is also its
    // index in names.
    const char* name = e ? tables.names[static_cast<size_t>(e - tables.dispatch.data())] : nullptr;
    native_fatal("a stored pointer calls $%06X %s, which takes no stack call", address, name ? name : "?");
}

// The loader of the sprite-definition reloader, given as a routine address:
// the first routine-table record of that address, which is the routine's
// wrapper, so the loader runs as a direct call would run it.  The address
// must be the routine's own (no jump stubs are followed).  A value naming
// no routine is refused; so is 0, which would hand the body a null function
// that it calls without a test.
LoaderFn bridge_loader(uint32_t value) {
    check_folding();
    // Only the low 24 bits choose the routine, so $FF001234 and $001234 find the same one. The
    // value != 0 test makes a zero value fall through to the fatal call.
    const uint32_t address = value & 0xFFFFFF;
    for (const RoutineEntry& e : tables.routines)
        if (e.address == address && value != 0) return e.function;
    native_fatal("bridge: $%06X is not a game function", value);
}

}  // namespace rt

}  // namespace zn

uint32_t call_native(uint32_t address, const zn::ArgRecord* records, int count) {
    using namespace zn;
    uint32_t a = address & 0xFFFFFF;
    // Low-ROM jump stubs: JMP (d16,A5) with A5 = $000200, and JMP (xxx).L.
    for (int step = 0; step < 4 && a + 6 <= kRomSize; ++step) {
        const uint16_t op = rom_word(a);
        if (op == 0x4EED)
            a = static_cast<uint32_t>(static_cast<int16_t>(rom_word(a + 2)) + 0x200) & 0xFFFFFF;
        else if (op == 0x4EF9)
            a = static_cast<uint32_t>(rom_image[a + 3]) << 16 | static_cast<uint32_t>(rom_image[a + 4]) << 8 |
                rom_image[a + 5];
        else
            break;
    }
    const DispatchEntry* e = find_dispatch(a);
    if (!e) native_fatal("call of $%06X through a stored pointer: no C function starts there", a);

    // The 68000 caller's frame: return address, one long per argument, and
    // every argument object that lives in host memory.
    uint32_t frame = 4 + 4 * static_cast<uint32_t>(count);
    for (int i = 0; i < count; ++i) frame += records[i].size;

    // Missing parameters become zero records. A call with more arguments than parameters passes
    // its records unchanged.
    ArgRecord padded[16];
    const int n = static_cast<int>(e->params);
    if (count < n) {
        // The limit of 16 is the size of padded.
        if (n > 16) native_fatal("call_native: $%06X has %d parameters", a, n);
        std::memset(padded, 0, sizeof padded);
        if (count > 0) std::memcpy(padded, records, sizeof(ArgRecord) * static_cast<size_t>(count));
        records = padded;
        // Post-increment means only the very first short call prints.
        if (short_calls++ == 0) {
            std::fprintf(stderr, "[native] $%06X called through a stored pointer with %d of its %d arguments\n", a,
                         count, n);
            std::fflush(stderr);
        }
    }

    // Lowering A7 by the frame size leaves the stack as the 68000 caller would have. The old A7 is
    // restored from saved rather than by adding frame back.
    const uint32_t saved = cpu.a7;
    cpu.a7 = saved - frame;
    const uint32_t result = e->thunk(records);
    cpu.a7 = saved;
    return result;
}
