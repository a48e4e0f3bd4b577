#include "runtime/fiber.h"

#include "oslayer/guarded_memory.h"
#include "runtime/sanitizer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

// The coroutine object at the base of a created fiber's mapping.
struct FiberCoroutine {
    uint32_t magic;          // kCoroutineMagic while the object is valid
    uint32_t state;          // kSuspended or kRunning
    FiberContext context;    // the fiber's registers while it is suspended
    FiberContext caller;     // the thread's registers while the fiber runs
    uint32_t has_caller;     // 1 while a thread waits for this fiber to switch back
    uint32_t reserved;
    Fiber* fiber;            // the record this coroutine belongs to
    uintptr_t stack_low;
    uintptr_t stack_high;
};

namespace {

constexpr uint32_t kCoroutineMagic = 0x524F4346;  // "FCOR"
constexpr uint32_t kSuspended = 0;
constexpr uint32_t kRunning = 1;

// The header holds the coroutine object: 704 bytes rounded up to whole
// pages (one page), so the guard begins one page into the mapping.
constexpr size_t kHeaderBytes = 704;
constexpr size_t kMinGuard = 65536;
constexpr size_t kMinStack = 32768;
static_assert(sizeof(FiberCoroutine) <= kHeaderBytes, "the coroutine object must fit its header");

Fiber* thread_fiber = nullptr;   // the converted thread
Fiber* current_fiber = nullptr;  // the fiber now running
void* next_place = nullptr;      // where the next fiber_create maps its stack
// The thread's stack as the sanitizer build last saw it leave for a fiber.
const void* thread_stack_bottom = nullptr;
size_t thread_stack_size = 0;

constexpr int kArchShstkStatus = 0x5005;  // arch_prctl: the shadow-stack features in force
constexpr unsigned long kShstkEnabled = 1;

size_t round_up(size_t value, size_t unit) {
    return (value + unit - 1) / unit * unit;
}

// The coroutine layer's own complaint, then the fiber report.
[[noreturn]] void coroutine_failure(const char* complaint, const char* description) {
    std::fprintf(stderr, "[fiber] coroutine: %s\n", complaint);
    fiber_fatal(description);
}

// A damaged fiber stack: nothing may run on it any more, not even the exit work.
[[noreturn]] void stack_failure(const char* description) {
    std::fprintf(stderr, "[fiber] coroutine: the fiber's stack pointer lies outside its stack\n");
    std::fprintf(stderr, "[fiber] FATAL: %s\n", description);
    std::fflush(stderr);
    std::abort();
}

void check_not_running(const Fiber* fiber, const char* operation) {
    if (fiber == current_fiber) {
        char message[128];
        std::snprintf(message, sizeof message, "%s on the currently running fiber", operation);
        fiber_fatal(message);
    }
}

bool is_created(const Fiber* fiber) {
    return fiber && fiber->magic == kFiberMagic && !fiber->is_thread && fiber->coroutine;
}

// Where a suspended fiber's copy begins, for its saved stack pointer.
uint64_t copy_start_for(uint64_t sp, uint64_t low) {
    return sp < low + kFiberSnapshotBelowSp ? low : sp - kFiberSnapshotBelowSp;
}

// The saved stack pointer of a suspended created fiber, or 0 when it has
// none inside its stack.
uint64_t saved_sp(const Fiber* fiber) {
    const FiberCoroutine* co = fiber->coroutine;
    if (co->state != kSuspended) return 0;
    uint64_t sp = co->context.rsp;
    if (sp < fiber->stack_low || sp > fiber->stack_high) return 0;
    return sp;
}

void put_u32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void put_u64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }
uint32_t get_u32(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
uint64_t get_u64(const uint8_t* p) { uint64_t v; std::memcpy(&v, p, 8); return v; }

void resume(Fiber* target) {
    FiberCoroutine* co = target->coroutine;
    if (!co || co->magic != kCoroutineMagic)
        coroutine_failure("cannot resume a fiber without a coroutine", "invalid coroutine");
    if (co->state != kSuspended)
        coroutine_failure("cannot resume a coroutine that is not suspended", "coroutine not suspended");
    current_fiber = target;
    co->state = kRunning;
    co->has_caller = 1;
    void* fake_stack = nullptr;
    zn::fiber_switch_start(&fake_stack, reinterpret_cast<void*>(co->stack_low), co->stack_high - co->stack_low);
    fiber_context_swap(&co->caller, &co->context);
    zn::fiber_switch_finish(fake_stack, nullptr, nullptr);
    // Back on the thread: the fiber has switched to it.
    co->has_caller = 0;
    current_fiber = thread_fiber;
}

// Runs on the fiber.  Nothing after the swap may use what this frame held
// before it: a restored snapshot continues here in another process, where
// only the executable, the fiber's stack and game memory are the same.
__attribute__((noinline)) void yield(Fiber* from) {
    FiberCoroutine* co = from->coroutine;
    if (!co || co->magic != kCoroutineMagic)
        coroutine_failure("cannot yield from a fiber without a coroutine", "invalid coroutine");
    uintptr_t sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (sp < co->stack_low || sp >= co->stack_high) stack_failure("coroutine stack overflow");
    if (co->state != kRunning || !co->has_caller)
        coroutine_failure("cannot yield from a coroutine that is not running", "coroutine not running");
    co->state = kSuspended;
    void* fake_stack = nullptr;
    zn::leak_root_remove(thread_stack_bottom, thread_stack_size);
    zn::fiber_switch_start(&fake_stack, thread_stack_bottom, thread_stack_size);
    fiber_context_swap(&co->context, &co->caller);
    zn::fiber_switch_finish(fake_stack, &thread_stack_bottom, &thread_stack_size);
    zn::leak_root_add(thread_stack_bottom, thread_stack_size);
}

bool shadow_stacks_enabled() {
    unsigned long features = 0;
    // Kernels without user shadow stacks refuse the request (EINVAL or
    // ENOSYS): the query is not available and the fiber may run.
    if (syscall(SYS_arch_prctl, kArchShstkStatus, &features) != 0) return false;
    return (features & kShstkEnabled) != 0;
}

}  // namespace

// The first code a created fiber runs, called by the entry stub with the
// coroutine object of its mapping.
extern "C" [[noreturn]] void fiber_coroutine_main(FiberCoroutine* co) {
    zn::fiber_switch_finish(nullptr, &thread_stack_bottom, &thread_stack_size);
    zn::leak_root_add(thread_stack_bottom, thread_stack_size);
    Fiber* fiber = co->fiber;
    fiber->entry(fiber->argument);
    fiber_fatal("fiber entry returned (it is contracted to loop forever)");
}

void fiber_fatal(const char* message) {
    static int reporting = 0;
    std::fprintf(stderr, "[fiber] FATAL: %s\n", message);
    std::fflush(stderr);
    // The exit work (WAV header, recordings) runs on whichever stack we are
    // on; a second report from inside that work gives up at once.
    if (reporting++) std::abort();
    std::exit(5);
}

Fiber* fiber_convert_thread() {
    if (shadow_stacks_enabled())
        fiber_fatal("user-mode hardware shadow stacks (CET) are enabled for this process, and the game "
                    "fiber's context switch is incompatible with them. Link the executable without "
                    "shadow-stack compatibility and run it without forced hardware-enforced stack "
                    "protection.");
    if (thread_fiber) return thread_fiber;
    auto* f = static_cast<Fiber*>(std::calloc(1, sizeof(Fiber)));
    if (!f) return nullptr;
    f->magic = kFiberMagic;
    f->is_thread = 1;
    thread_fiber = f;
    current_fiber = f;
    return f;
}

void fiber_set_stack_place(void* place) { next_place = place; }

void* fiber_game_stack_place() {
    static const bool anywhere = std::getenv("ZARN2_FIBER_ANYWHERE") != nullptr;
    return anywhere ? nullptr : reinterpret_cast<void*>(kGameFiberPlace);
}

Fiber* fiber_create(size_t size_a, size_t size_b, FiberEntry entry, uintptr_t argument) {
    if (!entry) return nullptr;
    auto* f = static_cast<Fiber*>(std::calloc(1, sizeof(Fiber)));
    if (!f) return nullptr;

    size_t page = os_page_size();
    size_t wanted = size_a > size_b ? size_a : size_b;
    if (wanted < kMinStack) wanted = kMinStack;
    size_t header = round_up(kHeaderBytes, page);
    size_t guard = round_up(kMinGuard > page ? kMinGuard : page, page);
    if (wanted > SIZE_MAX / 2 - header - guard) {
        std::free(f);
        return nullptr;
    }
    size_t stack = round_up(wanted, page);
    size_t total = header + guard + stack;

    unsigned long error = 0;
    void* base = os_map_at(next_place, total, &error);
    if (!base && next_place) {
        std::fprintf(stderr, "[fiber] the stack's place %p is taken (error %lu): mapped anywhere\n",
                     next_place, error);
        base = os_map_at(nullptr, total, &error);
    }
    if (!base) {
        std::free(f);
        return nullptr;
    }
    auto b = reinterpret_cast<uintptr_t>(base);
    if (!os_protect_none(reinterpret_cast<void*>(b + header), guard, &error)) {
        os_unmap(base, total);
        std::free(f);
        return nullptr;
    }
    os_note_guard(reinterpret_cast<void*>(b + header), guard);

    f->magic = kFiberMagic;
    f->is_thread = 0;
    f->entry = entry;
    f->argument = argument;
    f->alloc_base = b;
    f->alloc_size = total;
    f->header_size = header;
    f->page_size = page;
    f->guard_size = guard;
    f->stack_low = b + header + guard;
    f->stack_high = b + total;

    auto* co = static_cast<FiberCoroutine*>(base);
    co->magic = kCoroutineMagic;
    co->state = kSuspended;
    co->fiber = f;
    co->stack_low = f->stack_low;
    co->stack_high = f->stack_high;
    // The first resume enters the stub with the stack empty; the stub hands
    // the coroutine (r12) to fiber_coroutine_main.  The control words start
    // as the creating thread's.
    co->context.rip = reinterpret_cast<uint64_t>(fiber_context_entry_point);
    co->context.rsp = f->stack_high;
    co->context.r12 = b;
    uint32_t mxcsr;
    uint16_t fpucw;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    asm volatile("fnstcw %0" : "=m"(fpucw));
    co->context.mxcsr = mxcsr;
    co->context.fpucw = fpucw;
    f->coroutine = co;
    return f;
}

void fiber_delete(Fiber* fiber) {
    if (!fiber) return;
    if (!is_created(fiber)) fiber_fatal("fiber_delete of the thread or of an invalid fiber");
    check_not_running(fiber, "fiber_delete");
    fiber->coroutine->magic = 0;
    zn::stack_unpoison(fiber->stack_low, fiber->stack_high);
    os_forget_guard(reinterpret_cast<void*>(fiber->alloc_base + fiber->header_size));
    os_unmap(reinterpret_cast<void*>(fiber->alloc_base), fiber->alloc_size);
    fiber->magic = 0;
    std::free(fiber);
}

void fiber_switch(Fiber* target) {
    if (!target || target == current_fiber) return;
    if (!current_fiber || target->magic != kFiberMagic)
        fiber_fatal("fiber_switch with an unconverted thread or invalid target");
    Fiber* from = current_fiber;
    if (from->is_thread && !target->is_thread) {
        resume(target);
    } else if (!from->is_thread && target->is_thread) {
        yield(from);
    } else {
        fiber_fatal("unsupported switch (only thread <-> created fiber)");
    }
}

Fiber* fiber_current() { return current_fiber; }

int fiber_stack_bounds(const Fiber* fiber, uintptr_t* low, uintptr_t* high) {
    if (!fiber || fiber->magic != kFiberMagic || fiber->is_thread) return -1;
    if (low) *low = fiber->stack_low;
    if (high) *high = fiber->stack_high;
    return 0;
}

size_t fiber_snapshot_bound(const Fiber* fiber) {
    if (!is_created(fiber)) return 0;
    check_not_running(fiber, "fiber_snapshot_bound");
    uint64_t sp = saved_sp(fiber);
    if (!sp) return 0;
    return kFiberSnapshotFixed + (fiber->stack_high - copy_start_for(sp, fiber->stack_low));
}

size_t fiber_snapshot_save(const Fiber* fiber, void* buffer, size_t capacity) {
    if (!is_created(fiber)) return 0;
    check_not_running(fiber, "fiber_snapshot_save");
    if (!buffer) return 0;
    uint64_t sp = saved_sp(fiber);
    if (!sp) return 0;
    uint64_t start = copy_start_for(sp, fiber->stack_low);
    uint64_t length = fiber->stack_high - start;
    if (capacity < length + kFiberSnapshotFixed) return 0;

    auto* out = static_cast<uint8_t*>(buffer);
    put_u32(out + 0, kFiberSnapshotMagic);
    put_u32(out + 4, kFiberSnapshotVersion);
    put_u64(out + 8, fiber->stack_low);
    put_u64(out + 16, fiber->stack_high);
    put_u64(out + 24, start);
    put_u64(out + 32, length);
    put_u64(out + 40, sizeof(FiberContext));
    std::memcpy(out + kFiberSnapshotHeader, &fiber->coroutine->context, sizeof(FiberContext));
    // The stack bytes as they are, redzones of a sanitizer build included.
    zn::raw_copy(out + kFiberSnapshotFixed, reinterpret_cast<const void*>(start), length);
    return length + kFiberSnapshotFixed;
}

int fiber_snapshot_check(const Fiber* fiber, const void* blob, size_t size) {
    if (!is_created(fiber)) return -1;
    check_not_running(fiber, "fiber_snapshot_check");
    const FiberCoroutine* co = fiber->coroutine;
    if (!blob || co->state != kSuspended) return -1;

    auto* in = static_cast<const uint8_t*>(blob);
    if (size < kFiberSnapshotFixed) return -2;
    if (get_u32(in + 0) != kFiberSnapshotMagic || get_u32(in + 4) != kFiberSnapshotVersion) return -2;
    if (get_u64(in + 40) != sizeof(FiberContext)) return -2;
    uint64_t length = get_u64(in + 32);
    if (length != size - kFiberSnapshotFixed) return -2;

    uint64_t low = get_u64(in + 8);
    uint64_t high = get_u64(in + 16);
    if (low != fiber->stack_low || high != fiber->stack_high) return -3;

    uint64_t start = get_u64(in + 24);
    if (start < low || start > high || length != high - start) return -4;
    FiberContext context;
    std::memcpy(&context, in + kFiberSnapshotHeader, sizeof context);
    if (context.rsp < start || context.rsp > high) return -4;
    // A saved context continues either at the swap's resume point or, for a
    // fiber that never ran, at the entry stub with its own coroutine; and
    // its SSE control word must be one the processor accepts.
    bool at_resume = context.rip == reinterpret_cast<uint64_t>(fiber_context_resume_point);
    bool at_entry = context.rip == reinterpret_cast<uint64_t>(fiber_context_entry_point) &&
                    context.r12 == fiber->alloc_base;
    if (!at_resume && !at_entry) return -4;
    if (context.mxcsr > 0xFFFF) return -4;
    return 0;
}

int fiber_snapshot_load(Fiber* fiber, const void* blob, size_t size) {
    if (is_created(fiber)) check_not_running(fiber, "fiber_snapshot_load");
    if (int code = fiber_snapshot_check(fiber, blob, size); code != 0) return code;
    auto* in = static_cast<const uint8_t*>(blob);
    uint64_t start = get_u64(in + 24);
    uint64_t length = get_u64(in + 32);
    FiberCoroutine* co = fiber->coroutine;
    // The saved frames replace whatever frames stood there: none of the
    // sanitizer's markings of those frames applies any more.
    zn::raw_copy(reinterpret_cast<void*>(start), in + kFiberSnapshotFixed, length);
    zn::stack_unpoison(fiber->stack_low, fiber->stack_high);
    std::memcpy(&co->context, in + kFiberSnapshotHeader, sizeof co->context);
    co->state = kSuspended;
    co->has_caller = 0;
    return 0;
}
