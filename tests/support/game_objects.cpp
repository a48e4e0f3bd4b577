/*
 * Builds game-side test fixtures: routines the game can call that record their arguments, class
 * records and animation scripts written into memory, object fields stored into table slots, and
 * hit-data word lists. Fixture routines reach C++ through a fixed array of 64 thunks, each bound
 * at compile time to its own index. A thunk calls dispatch, which finds the routine in the single
 * active FixtureRoutines: the one most recently constructed or the last to build a module.
 */
#include "tests/support/game_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "runtime/arg_record.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"
#include "tests/support/sprite_art.h"

namespace zt {

namespace {

// One thunk per possible fixture routine; add refuses routines past this count.
constexpr size_t kMaxFixtures = 64;
// Thunks carry no object pointer, so only the instance named here answers calls at any one time.
FixtureRoutines* active = nullptr;

template <size_t I>
uint32_t fixture_thunk(const zn::ArgRecord* records) {
    return FixtureRoutines::dispatch(I, records);
}

template <size_t... I>
constexpr std::array<zn::DispatchThunk, sizeof...(I)> make_thunks(std::index_sequence<I...>) {
    return {&fixture_thunk<I>...};
}
// kThunks[i] answers for routines_[i]; the third routine added calls dispatch(2, ...).
constexpr auto kThunks = make_thunks(std::make_index_sequence<kMaxFixtures>());

// Big-endian, as the 68000 reads it: put16(out, 0, 0x1234) gives 12 34, and put32 writes its high
// half first.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    put16(out, at, v >> 16);
    put16(out, at + 2, v);
}

// Packs dx into the high byte and dy into the low, each as its two's-complement byte: {-1, 2}
// gives $FF02.
uint16_t pair(HitPoint p) { return static_cast<uint16_t>(static_cast<uint8_t>(p.dx) << 8 | static_cast<uint8_t>(p.dy)); }

}  // namespace

// at throws out_of_range when i is past the recorded arguments.
uint8_t* RoutineCall::ptr(size_t i) const { return zn::host(args.at(i)); }

FixtureRoutines::FixtureRoutines() { active = this; }
// Clears the pointer only when this instance still holds it, so an older instance destroyed later
// does not unseat a newer one.
FixtureRoutines::~FixtureRoutines() {
    if (active == this) active = nullptr;
}

FixtureRoutines& FixtureRoutines::add(uint32_t address, uint32_t params, Handler handler) {
    // Past the limit the test is marked failed and the routine is dropped, but the chain still
    // returns *this.
    if (routines_.size() == kMaxFixtures) ADD_FAILURE() << "more than " << kMaxFixtures << " fixture routines";
    else routines_.push_back({address, params, std::move(handler)});
    return *this;
}

FixtureRoutines& FixtureRoutines::answer(uint32_t address, uint32_t params, uint32_t result) {
    return add(address, params, [result](const RoutineCall&) { return result; });
}

const zn::RoutineModule* FixtureRoutines::module() {
    // Makes this instance active again and rebuilds rows_ from scratch, so a second call also
    // covers routines added since; module_ points at the rows of the latest call.
    active = this;
    rows_.clear();
    // Each row names its own thunk as its host function too, so that no two
    // fixture routines share one (the routine table refuses that).
    for (size_t i = 0; i < routines_.size(); ++i) {
        const auto host = reinterpret_cast<zn::HostFn>(kThunks[i]);
        rows_.push_back({routines_[i].address, routines_[i].params, host, host, kThunks[i], nullptr});
    }
    module_ = {"fixture_routines", rows_.data(), static_cast<uint32_t>(rows_.size()), nullptr, 0};
    return &module_;
}

void FixtureRoutines::install(std::initializer_list<ThunkOverride> overrides) {
    // Installs the game's routines with the given overrides, plus this module.
    use_game_routines(overrides, {module()});
}

// Copies the first params argument values out of the caller's records and logs the call before
// running the handler, so a handler that throws or calls another fixture routine still leaves this
// call logged first.
uint32_t FixtureRoutines::dispatch(size_t index, const void* records) {
    const Routine& routine = active->routines_.at(index);
    const auto* r = static_cast<const zn::ArgRecord*>(records);
    RoutineCall call{routine.address, {}};
    for (uint32_t i = 0; i < routine.params; ++i) call.args.push_back(r[i].value);
    active->calls_.push_back(call);
    return routine.handler ? routine.handler(call) : 0;
}

// Keeps the calls in the order they were made.
std::vector<RoutineCall> FixtureRoutines::calls_to(uint32_t address) const {
    std::vector<RoutineCall> out;
    for (const RoutineCall& c : calls_)
        if (c.routine == address) out.push_back(c);
    return out;
}

std::vector<uint32_t> FixtureRoutines::order() const {
    std::vector<uint32_t> out;
    for (const RoutineCall& c : calls_) out.push_back(c.routine);
    return out;
}

ClassRecord& ClassRecord::parent(uint32_t record) {
    parent_ = record;
    return *this;
}

ClassRecord& ClassRecord::slot(uint32_t offset, uint32_t routine) {
    slots_.emplace_back(offset, routine);
    return *this;
}

uint32_t ClassRecord::place(uint32_t address) const {
    // The six-byte minimum holds the parent long at +2, and each slot widens the record to its own
    // long's end; a slot at offset 20 gives 24 bytes, with the gaps zero.
    uint32_t size = 6;
    for (const auto& [offset, routine] : slots_) size = std::max(size, offset + 4);
    std::vector<uint8_t> bytes(size, 0);
    put32(bytes, kClassParent, parent_);
    // Slots are written after the parent, so a slot at kClassParent overwrites it, and among slots
    // at the same offset the last one added wins.
    for (const auto& [offset, routine] : slots_) put32(bytes, offset, routine);
    put_bytes(address, bytes);
    return address;
}

void object_table(uint16_t ordinary) {
    // Storing the heap top first means the table's allocation does not depend on what an earlier
    // test left on the heap.
    zn::store32(g_HeapTop, 0xFF0000);
    Obj_InitTable(ordinary);
}

// g_ObjTable points at an array of 4-byte pointers; entry index is the pointer to that slot's
// object.
uint8_t* object_slot(uint32_t index) { return zn::load_ptr(zn::load_ptr(g_ObjTable) + 4 * index); }

void GameObject::place(uint8_t* obj) const {
    zn::store32(obj + kObjClass, cls);
    zn::store16(obj + kObjStateWord, state);
    zn::store16(obj + kObjKind, kind);
    // Whole pixels go in the upper 24 bits of the 32-bit position, so x = 100 stores $00006400 and
    // the low byte, the fraction, is zero.
    zn::store32(obj + kObjX, static_cast<uint32_t>(x) << 8);
    zn::store32(obj + kObjY, static_cast<uint32_t>(y) << 8);
    // Negative speeds, accelerations and health are stored as their two's-complement words.
    zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(speed_x));
    zn::store16(obj + kObjSpeedY, static_cast<uint16_t>(speed_y));
    zn::store16(obj + kObjAccelX, static_cast<uint16_t>(accel_x));
    zn::store16(obj + kObjAccelY, static_cast<uint16_t>(accel_y));
    zn::store16(obj + kObjHealth, static_cast<uint16_t>(health));
    zn::store16(obj + kObjHitCooldown, cooldown);
    zn::store8(obj + kObjLayer, layer);
    zn::store8(obj + kObjParent, parent);
    zn::store8(obj + kObjFirstChild, first_child);
    zn::store8(obj + kObjNextSibling, next);
    zn::store8(obj + kObjPrevSibling, prev);
    zn::store8(obj + kObjSpriteFlags, sprite_flags);
    zn::store8(obj + kObjFrame, frame);
    zn::store32(obj + kObjFrameTable, frame_table);
    zn::store32(obj + kObjScript, script);
    // The segment and the draw node are not GameObject fields; they are always reset here, to 0
    // and $FFFF.
    zn::store32(obj + kObjSegment, 0);
    zn::store32(obj + kObjTimer, timer);
    zn::store16(obj + kObjDrawNode, 0xFFFF);
    // Each box is four consecutive words, in the order given in the header.
    for (uint32_t i = 0; i < 4; ++i) {
        zn::store16(obj + kObjBoxA + 2 * i, static_cast<uint16_t>(box_a[i]));
        zn::store16(obj + kObjBoxB + 2 * i, static_cast<uint16_t>(box_b[i]));
    }
}

uint32_t AnimScript::place(uint32_t address) const {
    // A six-byte header (flags, entry count, the step word at offset 2, bytes 4-5 zero), then two
    // bytes per entry; three entries give 12 bytes.
    std::vector<uint8_t> bytes(6 + 2 * entries.size(), 0);
    bytes[0] = flags;
    bytes[1] = static_cast<uint8_t>(entries.size());
    put16(bytes, 2, static_cast<uint16_t>(step));
    for (size_t i = 0; i < entries.size(); ++i) {
        bytes[6 + 2 * i] = entries[i].flags;
        bytes[7 + 2 * i] = entries[i].number;
    }
    put_bytes(address, bytes);
    return address;
}

std::vector<uint16_t> hit_points(std::initializer_list<HitPoint> points) {
    std::vector<uint16_t> out;
    for (HitPoint p : points) out.push_back(pair(p));
    return out;
}

// The word $7F7F comes first, then a word whose high byte holds which in bits 7-6 and the point
// count in the bits below, with value in its low byte; which 1, two points and value 3 give $4203.
std::vector<uint16_t> hit_block(uint8_t which, uint8_t value, std::initializer_list<HitPoint> points) {
    std::vector<uint16_t> out{0x7F7F, static_cast<uint16_t>((which << 6 | points.size()) << 8 | value)};
    for (HitPoint p : points) out.push_back(pair(p));
    return out;
}

// Two corner points as two packed words, the first corner before the second.
std::vector<uint16_t> hit_box(int8_t x1, int8_t y1, int8_t x2, int8_t y2) {
    return {pair({x1, y1}), pair({x2, y2})};
}

// Takes a by value so pieces can be chained, as hit_points(...) + hit_block(...).
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace zt
