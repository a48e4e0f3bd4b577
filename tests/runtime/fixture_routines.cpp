/*
 * Bodies of the fixture routines: each notes in fx what it saw, such as the current routine word
 * in zn::cpu.routine, its argument values, the stack pointer or the contents of its references,
 * and returns a result made from its arguments. Fx_Outer calls Fx_Middle, which calls Fx_Inner
 * once by name and once by address through call_native, sampling the routine word after each. The
 * last line builds the module from the routine list and the taken-address list in the header.
 */
#include "tests/runtime/fixture_routines.h"

#include "runtime/arg_record.h"
#include "runtime/mem_helpers.h"

// Nothing here clears it, so its values persist between calls until a test resets them.
FixtureProbe fx;

void Fx_Outer_body(uint8_t* p) {
    fx.word_in_outer = zn::cpu.routine;
    Fx_Middle(p);
}

uint16_t Fx_Middle_body(uint8_t* p) {
    Fx_Inner(1);
    fx.word_in_middle_after_direct = zn::cpu.routine;
    zn::ArgRecord r[1] = {zn::arg_value(uint8_t(2))};
    call_native(Fx_Inner_addr, r, 1);
    fx.word_in_middle_after_stored = zn::cpu.routine;
    return zn::load16(p);
}

uint8_t Fx_Inner_body(uint8_t v) {
    // Only the first four calls are kept; inner_calls goes on counting past them.
    if (fx.inner_calls < 4) fx.word_in_inner[fx.inner_calls] = zn::cpu.routine;
    ++fx.inner_calls;
    // Truncated to a byte: 1 gives 0x91, 0x80 gives 0x10.
    return static_cast<uint8_t>(v + 0x90);
}

uint16_t Fx_Word_body(uint16_t a, int16_t b) {
    fx.values_seen[0] = a;
    fx.values_seen[1] = static_cast<uint32_t>(b);
    // Truncated to 16 bits: a = 1, b = -2 gives 0xFFFF; b was noted sign-extended as 0xFFFFFFFE.
    return static_cast<uint16_t>(a + b);
}

uint32_t Fx_Long_body(uint32_t a, int8_t b, uint8_t c) {
    fx.values_seen[0] = a;
    fx.values_seen[1] = static_cast<uint32_t>(b);
    fx.values_seen[2] = c;
    fx.a7_in_body = zn::cpu.a7;
    return a;
}

uint8_t* Fx_Pointer_body(uint8_t* p, uint32_t offset) {
    fx.pointer_seen = p;
    return p && offset != 0xFFFFFFFF ? p + offset : nullptr;  // all ones: no result pointer
}

void Fx_Refs_body(uint8_t, uint16_t* w1, int16_t* w2, uint32_t* l, uint8_t*) {
    fx.ref_pointers[0] = w1;
    fx.ref_pointers[1] = reinterpret_cast<uint16_t*>(w2);
    fx.ref_pointers[2] = reinterpret_cast<uint16_t*>(l);
    // ~0u marks a null reference; for the two word references no value read can equal it.
    fx.ref_seen[0] = w1 ? *w1 : ~0u;
    fx.ref_seen[1] = w2 ? static_cast<uint16_t>(*w2) : ~0u;
    fx.ref_seen[2] = l ? *l : ~0u;
    if (!fx.refs_write) return;
    if (w1) *w1 = fx.ref_word1;
    if (w2) *w2 = fx.ref_word2;
    if (l) *l = fx.ref_long;
}

uint8_t Fx_Cell_body(uint8_t*, zn::RoutineCell* cell) {
    fx.cell_seen = zn::load32(cell->bytes);
    zn::store32(cell->bytes, 0xDEADBEEF);  // stays in the callee's own cell
    return 1;
}

void Fx_WaitFrame_body() { fx.word_in_wait_body = zn::cpu.routine; }

uint32_t Fx_NoStack_body(uint32_t a, uint32_t b) { return a * b; }

void Fx_Reload_body(zn::LoaderFn loader, uint8_t flag) {
    fx.word_in_reload = zn::cpu.routine;
    fx.reload_flag = flag;
    loader();
}

void Fx_Loader_body() {
    fx.word_in_loader = zn::cpu.routine;
    ++fx.loader_calls;
}

// << binds tighter than ^, so only the second value is shifted.
uint32_t Fx_TakesAddr_body() { return zn::fn_value(Fx_Inner) ^ zn::fn_value(Fx_TakesAddr_body) << 8; }

// Identical code: they must stay two functions.
void Fx_TwinA_body(uint8_t* p) { zn::store8(p, 1); }
void Fx_TwinB_body(uint8_t* p) { zn::store8(p, 1); }

uint32_t Fx_Many_body(uint8_t a, uint16_t b, uint32_t c, uint8_t* d, uint8_t e, uint16_t f, uint32_t g, uint8_t* h,
                      uint8_t i, uint16_t j, uint32_t k, uint8_t* l, uint8_t m, uint16_t n, uint32_t o, uint32_t q) {
    // Each non-null pointer adds 1000 and the integers add as they are; the sum wraps as a
    // uint32_t.
    fx.many_sum = a + b + c + e + f + g + i + j + k + m + n + o + q + (d ? 1000 : 0) + (h ? 1000 : 0) +
                  (l ? 1000 : 0);
    return fx.many_sum;
}

void Fx_CallsWait_body() { Fx_WaitFrame(); }

ZN_DEFINE_ROUTINE_MODULE(fixture, FIXTURE_ROUTINES, FIXTURE_TAKES)
