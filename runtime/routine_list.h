/*
Routine lists: how a game module declares its recompiled routines, and the
templates that make each routine's wrapper, dispatch thunk and table rows.

Writing a game module
=====================
Every recompiled routine is a body (the routine's own code, written by
hand), a wrapper and a dispatch thunk (both made here).  A module lists its
routines once, one line each, in an X-macro in its header:

    // game/engine/engine_routines.h
    #pragma once
    #include "runtime/routine_list.h"

    #define ENGINE_ROUTINES(X)                                                \
        X(Obj_Spawn,     0x15DA38, common,     uint8_t*(uint8_t*, uint16_t))  \
        X(Timer_Add,     0x1F9C92, common,                                    \
          uint8_t*(zn::RoutineCell*, uint16_t, uint8_t*, uint8_t))            \
        X(Sys_WaitFrame, 0x1FDC5C, frame_wait, void())                        \
        X(Math_LMul,     0x15C1FC, no_stack,   uint32_t(uint32_t, uint32_t))
    ZN_DECLARE_ROUTINES(ENGINE_ROUTINES)

    // The addresses the module's routines take: (taker, target) when the
    // 68000 code stored the target's own address, (taker, target, value)
    // when it stored another value (a low-ROM jump stub, for example).
    #define ENGINE_TAKES(X)                            \
        X(Game_RegisterScenes, Scene_SiberiaB1)        \
        X(Game_RegisterScenes, Fx_LoadArt, 0x0002BA)

and defines its tables in exactly one source file of the module:

    // game/engine/engine_table.cpp, after including the module's header
    // game/engine/engine_routines.h:
    ZN_DEFINE_ROUTINE_MODULE(engine, ENGINE_ROUTINES, ENGINE_TAKES)

(ZN_NO_TAKES stands for an empty list of taken addresses.)  The module is
then named once in game/routine_modules.cpp.  Adding a routine is one line
in the list plus its body; a taken address is one line in the takes list
(its taker and target must be declared in headers the table file includes).

Each line X(Name, address, form, signature) declares:
    Name_body   the body, of exactly that signature; the module defines it
                (a definition of another signature leaves Name_body
                undefined, and the link fails);
    Name        the wrapper, a constexpr function pointer: every direct call,
                from bodies and native code alike, is Name(...);
    Name_addr   the routine's 68000 address.
The form is `common`, `frame_wait` (the game's frame wait: wrapper and thunk
run the machine's frame wait before anything else) or `no_stack` (the
routine takes its arguments in 68000 registers in the cartridge and is never
called through a stored address: its dispatch thunk ends the program naming
the routine).  A body that never returns is `common`.

The signature decides the rest.  Parameter types and their kinds:
    uint8_t  / int8_t      byte      (a stored-address call's value: low 8 bits)
    uint16_t / int16_t     word      (low 16 bits)
    uint32_t / int32_t     long
    uint8_t*               pointer into game memory or a host object, read and
                           written with the checked accessors
    uint16_t* / int16_t*   word reference: a host-order word the body reads and
    uint32_t* / int32_t*   long reference  writes with plain host accesses
    zn::RoutineCell*       routine cell: 4 bytes holding a routine value, read
                           with zn::load32(cell->bytes); wrapper and thunk hand
                           the body a cell of their own (a direct call with no
                           cell, nullptr, hands it a cell holding 0)
    zn::LoaderFn           a host function: the wrapper of a routine without
                           parameters or result (found by its address when the
                           call comes through a stored address)
Result types: void, a byte, word or long, or uint8_t* (a pointer into game
memory, which stored-address callers get as its game address).  At most 16
parameters.  Any other type is refused at compile time.

The rules for bodies: a body is entered only from its wrapper and its thunk;
it calls other routines only through their wrappers or call_native; it takes
a routine's address only with zn::fn_value(Name) or zn::store_fn32(p, Name),
and its own with zn::fn_value(Name_body); it never writes the
current-routine word or D0.  The wrapper keeps the current-routine word
naming the innermost running routine; the thunk also leaves the result in
D0 (a byte or word result replaces only the low 8 or 16 bits, as a 68000
move into D0 does).  Name is a variable holding the wrapper's address: call
it and hand it on, but do not take &Name.

Tests install fixture modules at chosen addresses with zn::routines_use
(see tests/support/routine_harness.h) and call wrappers directly or through
call_native on synthetic game memory.
*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "runtime/arg_record.h"
#include "runtime/cpu_context.h"
#include "runtime/memory.h"
#include "runtime/routine_table.h"

namespace zn {

// A routine cell: the 4 bytes of a routine value as the 68000 code stored
// it for a code address.
struct RoutineCell {
    uint8_t bytes[4];
};

// The host-function parameter of the sprite-definition reloader: the wrapper
// of a loader routine without parameters or result.
using LoaderFn = void (*)();

namespace rt {

enum class Form { common, frame_wait, no_stack };

enum class Kind { byte, word, lng, pointer, word_ref, long_ref, cell, loader, none };

template <class T>
inline constexpr bool unsupported = false;

template <class T>
constexpr Kind param_kind() {
    if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t>)
        return Kind::byte;
    else if constexpr (std::is_same_v<T, uint16_t> || std::is_same_v<T, int16_t>)
        return Kind::word;
    else if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, int32_t>)
        return Kind::lng;
    else if constexpr (std::is_same_v<T, uint8_t*>)
        return Kind::pointer;
    else if constexpr (std::is_same_v<T, uint16_t*> || std::is_same_v<T, int16_t*>)
        return Kind::word_ref;
    else if constexpr (std::is_same_v<T, uint32_t*> || std::is_same_v<T, int32_t*>)
        return Kind::long_ref;
    else if constexpr (std::is_same_v<T, RoutineCell*>)
        return Kind::cell;
    else if constexpr (std::is_same_v<T, LoaderFn>)
        return Kind::loader;
    else
        static_assert(unsupported<T>, "a routine parameter is a byte, word, long, uint8_t*, word or long "
                                      "reference, zn::RoutineCell* or zn::LoaderFn");
}

template <class R>
constexpr Kind result_kind() {
    if constexpr (std::is_void_v<R>)
        return Kind::none;
    else if constexpr (std::is_same_v<R, uint8_t*>)
        return Kind::pointer;
    else if constexpr (param_kind<R>() == Kind::byte || param_kind<R>() == Kind::word ||
                       param_kind<R>() == Kind::lng)
        return param_kind<R>();
    else
        static_assert(unsupported<R>, "a routine returns nothing, a byte, word or long, or uint8_t*");
}

// Out of line (routine_table.cpp).
[[noreturn]] void refuse_stack_call(uint32_t address);
LoaderFn bridge_loader(uint32_t value);

// ---------------------------------------------------------------------------
// Wrapper arguments: passed through, except a routine cell, which the
// wrapper copies into a cell of its own so the caller's is never written;
// no cell at all is a cell holding 0, as a stored-address call passing 0 is.

template <class T>
struct WrapperArg {
    T value;
    explicit WrapperArg(T v) : value(v) {}
    T get() { return value; }
};

template <>
struct WrapperArg<RoutineCell*> {
    RoutineCell own;
    explicit WrapperArg(RoutineCell* caller) {
        store32(own.bytes, caller ? load32(reinterpret_cast<const uint8_t*>(caller)) : 0);
    }
    RoutineCell* get() { return &own; }
};

// ---------------------------------------------------------------------------
// Thunk arguments: one record in, one body parameter out.

template <class T, Kind K = param_kind<T>()>
struct ThunkArg;

template <class T>
struct ThunkArg<T, Kind::byte> {
    T value;
    explicit ThunkArg(const ArgRecord& r) : value(static_cast<T>(static_cast<uint8_t>(r.value))) {}
    T get() { return value; }
};
template <class T>
struct ThunkArg<T, Kind::word> {
    T value;
    explicit ThunkArg(const ArgRecord& r) : value(static_cast<T>(static_cast<uint16_t>(r.value))) {}
    T get() { return value; }
};
template <class T>
struct ThunkArg<T, Kind::lng> {
    T value;
    explicit ThunkArg(const ArgRecord& r) : value(static_cast<T>(r.value)) {}
    T get() { return value; }
};
template <class T>
struct ThunkArg<T, Kind::pointer> {
    uint8_t* pointer;
    explicit ThunkArg(const ArgRecord& r) : pointer(r.host ? static_cast<uint8_t*>(r.host) : host(r.value)) {}
    uint8_t* get() { return pointer; }
};

// A reference parameter: a host object is passed as it is; a game address
// is copied in (in 68000 order, through the accessors) and its guard copies
// it back when the thunk ends, whether or not the body changed it.
template <class T, class Unsigned>
struct RefArg {
    WriteBack<Unsigned> guard;
    T pointer;
    explicit RefArg(const ArgRecord& r) : guard(r.host ? 0 : r.value, 0), pointer(nullptr) {
        if (r.host) {
            pointer = static_cast<T>(r.host);
        } else if (r.value) {
            if constexpr (sizeof(Unsigned) == 2)
                guard.value = load16(host(r.value));
            else
                guard.value = load32(host(r.value));
            pointer = reinterpret_cast<T>(&guard.value);
        }
    }
    T get() { return pointer; }
};
template <class T>
struct ThunkArg<T, Kind::word_ref> : RefArg<T, uint16_t> {
    using RefArg<T, uint16_t>::RefArg;
};
template <class T>
struct ThunkArg<T, Kind::long_ref> : RefArg<T, uint32_t> {
    using RefArg<T, uint32_t>::RefArg;
};

// A routine cell: the record's whole value, in a cell of the thunk's own.
template <class T>
struct ThunkArg<T, Kind::cell> {
    RoutineCell own;
    explicit ThunkArg(const ArgRecord& r) { store32(own.bytes, r.value); }
    RoutineCell* get() { return &own; }
};

// A host function: the value is a routine address, found in the routine
// table (its wrapper).
template <class T>
struct ThunkArg<T, Kind::loader> {
    LoaderFn function;
    explicit ThunkArg(const ArgRecord& r) : function(bridge_loader(r.value)) {}
    LoaderFn get() { return function; }
};

// The arguments of one thunk call, one base per parameter: bases are made
// in parameter order, so conversions fail in that order, and destroyed in
// the reverse order, so reference parameters are copied back from the last
// to the first (the first parameter's value stays when two name one place).
template <std::size_t I, class T>
struct ThunkSlot {
    ThunkArg<T> arg;
    explicit ThunkSlot(const ArgRecord* records) : arg(records[I]) {}
};
template <class Indexes, class... A>
struct ThunkArgs;
template <std::size_t... I, class... A>
struct ThunkArgs<std::index_sequence<I...>, A...> : ThunkSlot<I, A>... {
    explicit ThunkArgs([[maybe_unused]] const ArgRecord* records) : ThunkSlot<I, A>(records)... {}
};

template <class R>
inline void put_result(R result) {
    constexpr Kind k = result_kind<R>();
    if constexpr (k == Kind::byte)
        cpu.d0 = (cpu.d0 & 0xFFFFFF00u) | static_cast<uint8_t>(result);
    else if constexpr (k == Kind::word)
        cpu.d0 = (cpu.d0 & 0xFFFF0000u) | static_cast<uint16_t>(result);
    else if constexpr (k == Kind::lng)
        cpu.d0 = static_cast<uint32_t>(result);
    else
        cpu.d0 = addr(result);
}

// ---------------------------------------------------------------------------
// One routine: its wrapper and its dispatch thunk.

template <auto Body, uint32_t Address, Form F>
struct Routine;

template <class R, class... A, R (*Body)(A...), uint32_t Address, Form F>
struct Routine<Body, Address, F> {
    static_assert(sizeof...(A) <= 16, "a routine has at most 16 parameters");
    static_assert(Address <= 0xFFFFFF, "a routine address has 24 bits");
    static constexpr uint32_t kParams = sizeof...(A);
    static_assert(((param_kind<A>() != Kind::none) && ...), "checks every parameter type");
    static_assert(result_kind<R>() <= Kind::none, "checks the result type");

    // Keeps the current-routine word: saved, set to the routine's address for
    // the body, given back.  Arguments and result pass unchanged.
    static R wrapper(A... args) {
        if constexpr (F == Form::frame_wait) frame_wait();
        const uint32_t saved = cpu.routine;
        cpu.routine = Address;
        if constexpr (std::is_void_v<R>) {
            Body(WrapperArg<A>(args).get()...);
            cpu.routine = saved;
        } else {
            R result = Body(WrapperArg<A>(args).get()...);
            cpu.routine = saved;
            return result;
        }
    }

    // Records in, D0 out.
    static uint32_t thunk(const ArgRecord* records) {
        if constexpr (F == Form::no_stack) {
            (void)records;
            refuse_stack_call(Address);
        } else {
            if constexpr (F == Form::frame_wait) frame_wait();
            return run(records, std::index_sequence_for<A...>{});
        }
    }

private:
    template <std::size_t... I>
    static uint32_t run(const ArgRecord* records, std::index_sequence<I...>) {
        {
            ThunkArgs<std::index_sequence<I...>, A...> args(records);
            const uint32_t saved = cpu.routine;
            cpu.routine = Address;
            if constexpr (std::is_void_v<R>) {
                Body(static_cast<ThunkSlot<I, A>&>(args).arg.get()...);
                cpu.routine = saved;
            } else {
                R result = Body(static_cast<ThunkSlot<I, A>&>(args).arg.get()...);
                cpu.routine = saved;
                put_result(result);
            }
        }  // reference parameters are copied back here
        return cpu.d0;
    }
};

// What a module's header declares under a routine's name: an empty object
// that calls the wrapper, converts to the wrapper's address, and names the
// routine for zn::fn_value.  (A plain function pointer would make every file
// that includes a routine list instantiate every wrapper in it.)
template <auto Body, uint32_t Address, Form F>
struct RoutineRef;

template <class R, class... A, R (*Body)(A...), uint32_t Address, Form F>
struct RoutineRef<Body, Address, F> {
    using Function = R (*)(A...);
    static constexpr uint32_t address = Address;
    R operator()(A... args) const { return Routine<Body, Address, F>::wrapper(args...); }
    constexpr operator Function() const { return &Routine<Body, Address, F>::wrapper; }
    Function function() const { return &Routine<Body, Address, F>::wrapper; }
};

constexpr uint32_t taken_value(uint32_t target) { return target; }
constexpr uint32_t taken_value(uint32_t, uint32_t value) { return value; }

}  // namespace rt

// The value to store for a routine named by its wrapper.
template <auto Body, uint32_t Address, rt::Form F>
inline uint32_t fn_value(rt::RoutineRef<Body, Address, F> routine) {
    return fn_value(routine.function());
}

}  // namespace zn

// One line of a module's routine list: declares the body, the wrapper and
// the address constant.
#define ZN_ROUTINE_DECLARE(name, address, form, signature)                      \
    std::type_identity_t<signature> name##_body;                                \
    inline constexpr uint32_t name##_addr = (address);                          \
    inline constexpr ::zn::rt::RoutineRef<&name##_body, (address), ::zn::rt::Form::form> name{};

#define ZN_DECLARE_ROUTINES(LIST) LIST(ZN_ROUTINE_DECLARE)

// A routine's row, as constant data (no start-up code).
#define ZN_ROUTINE_ROW(name, address, form, signature)                                                   \
    ::zn::RoutineRow{(address),                                                                           \
                     ::zn::rt::Routine<&name##_body, (address), ::zn::rt::Form::form>::kParams,           \
                     reinterpret_cast<::zn::HostFn>(                                                      \
                         &::zn::rt::Routine<&name##_body, (address), ::zn::rt::Form::form>::wrapper),     \
                     reinterpret_cast<::zn::HostFn>(&name##_body),                                        \
                     &::zn::rt::Routine<&name##_body, (address), ::zn::rt::Form::form>::thunk,            \
                     ::zn::rt::Form::form == ::zn::rt::Form::no_stack ? #name : nullptr},

#define ZN_TAKEN_ROW(taker, target, ...) \
    ::zn::AddrTakenEntry{taker##_addr, target##_addr, ::zn::rt::taken_value(target##_addr __VA_OPT__(, ) __VA_ARGS__)},

// An empty list of taken addresses.
#define ZN_NO_TAKES(X)

// The module's table, in exactly one source file of the module.  Both arrays
// end with a zero row that is not counted, so either list may be empty.
#define ZN_DEFINE_ROUTINE_MODULE(module, ROUTINES, TAKES)                                             \
    static const ::zn::RoutineRow zn_routine_rows_##module[] = {ROUTINES(ZN_ROUTINE_ROW){}};         \
    static const ::zn::AddrTakenEntry zn_taken_rows_##module[] = {TAKES(ZN_TAKEN_ROW){}};             \
    extern const ::zn::RoutineModule zn_module_##module;                                             \
    const ::zn::RoutineModule zn_module_##module = {                                                  \
        #module, zn_routine_rows_##module,                                                            \
        static_cast<uint32_t>(std::size(zn_routine_rows_##module) - 1), zn_taken_rows_##module,       \
        static_cast<uint32_t>(std::size(zn_taken_rows_##module) - 1)};

// Names a module defined elsewhere, for a program's module list.
#define ZN_DECLARE_ROUTINE_MODULE(module) extern const ::zn::RoutineModule zn_module_##module;
#define ZN_ROUTINE_MODULE(module) (&zn_module_##module)
