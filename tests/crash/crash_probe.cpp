// Installs the crash handler, then faults as its first word asks:
//   null-write      a store to address 0, three calls deep
//   call-null       a call through a null function pointer
//   abort           abort()
//   deep            a store to address 0, forty calls deep
//   fiber-overflow  endless recursion on a guarded fiber stack
//   bad-stack       a fault with the stack pointer thrown away
//   two-threads     two threads fault at the same moment
//   two-threads-slow-end  the same, with work before the sudden end that
//                   takes 6 s and then says so
//   thread-overflow endless recursion on a thread the program started
//   frames          runs crash_frame_check for frames 1 to 10
#include "runner/startup/crash.h"
#include "runner/startup/quit_signals.h"
#include "runtime/fiber.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

// Keeps a call from becoming a jump, so every frame stays on the stack.
#define KEEP_FRAME() asm volatile("" ::: "memory")

volatile int* volatile g_nowhere = nullptr;
void (*volatile g_null_function)() = nullptr;

__attribute__((noinline)) void probe_fault_null_write(int value) {
    *g_nowhere = value;
    KEEP_FRAME();
}
__attribute__((noinline)) void probe_middle(int value) {
    probe_fault_null_write(value + 1);
    KEEP_FRAME();
}
__attribute__((noinline)) void probe_outer() {
    probe_middle(1);
    KEEP_FRAME();
}
__attribute__((noinline)) void probe_call_null() {
    g_null_function();
    KEEP_FRAME();
}
__attribute__((noinline)) void probe_call_abort() {
    std::abort();
    KEEP_FRAME();
}
__attribute__((noinline)) void probe_deep(int depth) {
    if (depth == 0) probe_fault_null_write(depth);
    else probe_deep(depth - 1);
    KEEP_FRAME();
}

volatile int g_never = 0;
__attribute__((noinline)) void probe_recurse_forever(uintptr_t depth) {
    volatile char chunk[256];
    chunk[0] = static_cast<char>(depth);
    if (g_never == 0) probe_recurse_forever(depth + static_cast<uintptr_t>(chunk[0] != 0));
    chunk[1] = chunk[0];
}

__attribute__((noinline)) void probe_bad_stack() {
    // Both the stack pointer and the frame pointer thrown away: the walk
    // finds no readable frame whichever one the unwind data counts from.
    asm volatile("movq $0x1000, %%rsp\n\tmovq $0x1000, %%rbp\n\tmovl $0, 0" ::: "memory");
}

std::atomic<int> g_ready{0};
void* probe_thread(void*) {
    g_ready.fetch_add(1);
    while (g_ready.load() < 2) {
    }
    probe_outer();
    return nullptr;
}

// Work before the sudden end that takes 6 s (within its bound, longer
// than the report) and then says it is done.
void probe_slow_end() {
    timespec left{6, 0};
    while (nanosleep(&left, &left) != 0) {
    }
    const char done[] = "[probe] the work before the end is done\n";
    ssize_t ignored = write(STDERR_FILENO, done, sizeof done - 1);
    (void)ignored;
}

// A thread the program starts takes its own signal stack first, as the
// audio device's thread does.
void* probe_overflow_thread(void*) {
    crash_install_thread();
    probe_recurse_forever(0);
    return nullptr;
}

int main(int argc, char** argv) {
    crash_install();
    const char* mode = argc > 1 ? argv[1] : "";
    if (!std::strcmp(mode, "null-write")) probe_outer();
    if (!std::strcmp(mode, "call-null")) probe_call_null();
    if (!std::strcmp(mode, "abort")) probe_call_abort();
    if (!std::strcmp(mode, "deep")) probe_deep(40);
    if (!std::strcmp(mode, "bad-stack")) probe_bad_stack();
    if (!std::strcmp(mode, "fiber-overflow")) {
        fiber_convert_thread();
        fiber_set_stack_place(fiber_game_stack_place());
        Fiber* f = fiber_create(64 * 1024, 0, probe_recurse_forever, 0);
        if (!f) return 3;
        fiber_switch(f);
    }
    if (!std::strcmp(mode, "two-threads-slow-end")) runner_before_sudden_end = probe_slow_end;
    if (!std::strcmp(mode, "two-threads") || !std::strcmp(mode, "two-threads-slow-end")) {
        pthread_t a, b;
        pthread_create(&a, nullptr, probe_thread, nullptr);
        pthread_create(&b, nullptr, probe_thread, nullptr);
        pthread_join(a, nullptr);
        pthread_join(b, nullptr);
    }
    if (!std::strcmp(mode, "thread-overflow")) {
        pthread_t t;
        pthread_create(&t, nullptr, probe_overflow_thread, nullptr);
        pthread_join(t, nullptr);
    }
    if (!std::strcmp(mode, "frames")) {
        for (uint64_t frame = 1; frame <= 10; ++frame) {
            crash_frame_check(frame);
            std::fprintf(stderr, "frame %llu done\n", static_cast<unsigned long long>(frame));
        }
        return 0;
    }
    std::fprintf(stderr, "still running after %s\n", mode);
    return 1;
}
