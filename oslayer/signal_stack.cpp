#include "oslayer/signal_stack.h"

#include "oslayer/guarded_memory.h"

#include <atomic>
#include <csignal>

namespace {

// One mapping: a no-access guard page, then the usable stack.
struct SignalStack {
    char* base = nullptr;
    size_t total = 0;
};

bool make_signal_stack(size_t bytes, SignalStack* out) {
    size_t page = os_page_size();
    size_t usable = (bytes + page - 1) / page * page;
    unsigned long error = 0;
    auto* base = static_cast<char*>(os_map_at(nullptr, page + usable, &error));
    if (!base) return false;
    if (!os_protect_none(base, page, &error)) {
        os_unmap(base, page + usable);
        return false;
    }
    stack_t ss{};
    ss.ss_sp = base + page;
    ss.ss_size = usable;
    ss.ss_flags = 0;
    if (sigaltstack(&ss, nullptr) != 0) {
        os_unmap(base, page + usable);
        return false;
    }
    os_note_guard(base, page);
    out->base = base;
    out->total = page + usable;
    return true;
}

std::atomic<int> thread_stacks{0};

// A started thread's stack, switched off and unmapped as the thread ends.
struct ThreadSignalStack : SignalStack {
    ~ThreadSignalStack() {
        if (!base) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        os_forget_guard(base);
        os_unmap(base, total);
        thread_stacks.fetch_sub(1);
    }
};

thread_local ThreadSignalStack this_thread_stack;

}  // namespace

bool os_install_signal_stack(size_t bytes) {
    SignalStack kept;  // the main thread's, kept to the end of the process
    return make_signal_stack(bytes, &kept);
}

bool os_thread_signal_stack(size_t bytes) {
    if (this_thread_stack.base) return true;
    if (!make_signal_stack(bytes, &this_thread_stack)) return false;
    thread_stacks.fetch_add(1);
    return true;
}

int os_thread_signal_stacks() { return thread_stacks.load(); }
