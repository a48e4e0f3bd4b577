#include "oslayer/signal_stack.h"

#include "oslayer/guarded_memory.h"

#include <csignal>

bool os_install_signal_stack(size_t bytes) {
    size_t page = os_page_size();
    size_t usable = (bytes + page - 1) / page * page;
    unsigned long error = 0;
    auto* base = static_cast<char*>(os_map_at(nullptr, page + usable, &error));
    if (!base) return false;
    if (!os_protect_none(base, page, &error)) {
        os_unmap(base, page + usable);
        return false;
    }
    os_note_guard(base, page);
    stack_t ss{};
    ss.ss_sp = base + page;
    ss.ss_size = usable;
    ss.ss_flags = 0;
    if (sigaltstack(&ss, nullptr) != 0) {
        os_unmap(base, page + usable);
        return false;
    }
    return true;
}
