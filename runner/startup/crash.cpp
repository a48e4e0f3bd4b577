#include "runner/startup/crash.h"

#include "oslayer/guarded_memory.h"
#include "oslayer/modules.h"
#include "oslayer/signal_stack.h"
#include "runner/startup/quit_signals.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>
#include <vector>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxCallers = 31;
constexpr size_t kAddressChars = 1400;      // one address as text, with its terminator
constexpr size_t kMaxNameChars = 1023;
constexpr size_t kMapLineBytes = 2048;    // a longer line is read as several
constexpr size_t kMapPathChars = 519;

bool installed = false;
// 0 until a report begins; 1 while it runs, the work before the sudden end
// (runner_before_sudden_end) included; 2 once that is done.
std::atomic<int> reported{0};
std::atomic<pid_t> reporter{0};  // the thread that reports
// How long another thread that faults meanwhile lets the report finish
// before the system ends the process: the report itself (2 s) and the work
// before the sudden end (within its bound), with room to spare.
constexpr int kReportWaitSeconds = 2 + kSuddenEndSeconds + 3;

// The symbol table, sorted by offset then name (unsigned bytes).  Built at
// install time; the handler only reads it.
std::vector<CrashSymbol> symbols;
std::vector<char> symbol_names;

// The walk's own guard: a fault while the walk reads a damaged stack comes
// back here.
sigjmp_buf walk_jump;
std::atomic<pid_t> walk_thread{0};

int64_t crash_frame_target = -2;  // -2 not read yet, -1 off

// --- Text without allocation ------------------------------------------------

struct Line {
    char text[2 * kAddressChars + 64];
    size_t length = 0;

    void add(const char* s) {
        while (*s && length + 1 < sizeof text) text[length++] = *s++;
        text[length] = '\0';
    }
    void add_hex(uint64_t v, int min_digits, bool upper) {
        const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        char tmp[17];
        int n = 0;
        do {
            tmp[n++] = digits[v & 15];
            v >>= 4;
        } while (v || n < min_digits);
        char out[18];
        for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
        out[n] = '\0';
        add(out);
    }
    void add_dec(int64_t v) {
        char tmp[24];
        int n = 0;
        bool negative = v < 0;
        uint64_t u = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        do {
            tmp[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        char out[26];
        int k = 0;
        if (negative) out[k++] = '-';
        while (n) out[k++] = tmp[--n];
        out[k] = '\0';
        add(out);
    }
    void write_out() const {
        size_t done = 0;
        while (done < length) {
            ssize_t n = write(STDERR_FILENO, text + done, length - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
};

void copy_text(char* out, size_t size, const char* text) {
    if (!size) return;
    size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// --- Symbols ------------------------------------------------------------------

// (a, an) < (b, bn), names compared as unsigned bytes, a prefix first.
bool symbol_less(uint64_t a_offset, const char* a, uint64_t b_offset, const char* b) {
    if (a_offset != b_offset) return a_offset < b_offset;
    return std::strcmp(a, b) < 0;  // strcmp compares as unsigned char
}

// The symbol with the greatest (offset, name) not above (offset, "\x7f"):
// the nearest symbol at or below the offset, and among several there the
// one whose name sorts last.
const CrashSymbol* nearest_symbol(uint64_t offset) {
    static const char kTop[] = "\x7f";
    auto it = std::upper_bound(symbols.begin(), symbols.end(), offset,
                               [](uint64_t off, const CrashSymbol& s) {
                                   return symbol_less(off, kTop, s.offset, s.name);
                               });
    if (it == symbols.begin()) return nullptr;
    return &*(it - 1);
}

bool starts_with(const char* s, const char* prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// A symbol line of a GNU ld map: blanks, the address as "0x" and hexadecimal
// digits, blanks, the symbol as the map spells it, up to the end of the line.
// Assignment lines ("name = expression"), PROVIDE and ASSERT statements and
// the address/size/file lines of input sections have the same start and are
// told apart by what follows the address.
bool parse_map_symbol(char* line, uint64_t* address, const char** name) {
    char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    if (p == line || p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return false;
    p += 2;
    uint64_t value = 0;
    int digits = 0;
    for (;; ++p, ++digits) {
        char c = *p;
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) break;
        value = value << 4 | static_cast<uint64_t>(d);
    }
    if (!digits || digits > 16 || (*p != ' ' && *p != '\t')) return false;
    while (*p == ' ' || *p == '\t') ++p;
    char* end = p + std::strlen(p);
    while (end > p && (end[-1] == '\n' || end[-1] == '\r' || end[-1] == ' ' || end[-1] == '\t')) --end;
    *end = '\0';
    if (!*p) return false;
    if (starts_with(p, "0x") || starts_with(p, ". ") || starts_with(p, "PROVIDE") ||
        starts_with(p, "ASSERT") || std::strstr(p, " = "))
        return false;
    if (std::strlen(p) > kMaxNameChars) p[kMaxNameChars] = '\0';
    *address = value;
    *name = p;
    return true;
}

// --- The report ------------------------------------------------------------------

struct Walk {
    uintptr_t fault_ip;
    bool found;
    int printed;
};

void print_caller(int index, uintptr_t address) {
    Line line;
    char place[kAddressChars];
    crash_describe_address(address, place, sizeof place);
    line.add("[crash]  #");
    line.add_dec(index);
    line.add(" ");
    line.add(place);
    line.add("\n");
    line.write_out();
}

// Frames from the handler outward: skipped up to the one the fault
// interrupted; each one after it is a return address into a caller.
_Unwind_Reason_Code walk_frame(_Unwind_Context* context, void* data) {
    auto* walk = static_cast<Walk*>(data);
    int before_instruction = 0;
    uintptr_t ip = _Unwind_GetIPInfo(context, &before_instruction);
    if (!walk->found) {
        if (ip == walk->fault_ip && before_instruction) walk->found = true;
        return _URC_NO_REASON;
    }
    if (ip == 0) return _URC_END_OF_STACK;
    print_caller(++walk->printed, ip);
    return walk->printed >= kMaxCallers ? _URC_END_OF_STACK : _URC_NO_REASON;
}

_Unwind_Reason_Code stop_at_once(_Unwind_Context*, void*) { return _URC_END_OF_STACK; }

void crash_walk_stack(const ucontext_t* uc) {
    Walk walk{static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]), false, 0};
    _Unwind_Backtrace(walk_frame, &walk);
    // A fault at an address without unwind data (a call through a null or
    // wild pointer): the caller's return address is on top of the stack.
    if (walk.printed == 0 && !os_module_of(walk.fault_ip, nullptr)) {
        uintptr_t caller = *reinterpret_cast<const uintptr_t*>(uc->uc_mcontext.gregs[REG_RSP]);
        if (caller) print_caller(1, caller);
    }
}

void crash_walk_guarded(const ucontext_t* uc) {
    walk_thread.store(gettid());
    if (sigsetjmp(walk_jump, 1) == 0) {
        crash_walk_stack(uc);
    } else {
        Line line;
        line.add("[crash]  (the stack walk stopped: unreadable stack)\n");
        line.write_out();
    }
    walk_thread.store(0);
}

void leave_to_system(int signal, const siginfo_t* info) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signal, &dfl, nullptr);
    // A fault happens again when the instruction is retried; a signal that
    // was sent (abort, kill) has to be sent again.
    if (info->si_code <= 0) raise(signal);
}

void crash_signal(int signal, siginfo_t* info, void* context) {
    if (walk_thread.load() == gettid()) siglongjmp(walk_jump, 1);
    int expected = 0;
    if (!reported.compare_exchange_strong(expected, 1)) {
        // Another thread reports: let it finish, the end of the encoder
        // included, before the system ends the process (a fault of the
        // reporting thread itself, past its walk, ends it at once).
        if (reporter.load() != gettid()) {
            timespec now, pause{0, 10 * 1000 * 1000};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const time_t deadline = now.tv_sec + kReportWaitSeconds;
            while (reported.load() != 2 && now.tv_sec < deadline) {
                nanosleep(&pause, nullptr);
                clock_gettime(CLOCK_MONOTONIC, &now);
            }
        }
        leave_to_system(signal, info);
        return;
    }
    reporter.store(gettid());
    const auto* uc = static_cast<const ucontext_t*>(context);
    auto ip = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    char place[kAddressChars];
    crash_describe_address(ip, place, sizeof place);
    Line line;
    line.add("[crash] exception ");
    line.add_hex(crash_exception_code(signal, info->si_code, reinterpret_cast<uintptr_t>(info->si_addr)),
                 8, true);
    line.add(" at ");
    line.add(place);
    line.add("\n");
    line.write_out();
    crash_walk_guarded(uc);
    // The process ends without its exit work: what must not outlive it (the
    // video encoder) is ended first, within its bound.
    if (runner_before_sudden_end) runner_before_sudden_end();
    reported.store(2);
    leave_to_system(signal, info);
}

}  // namespace

uint32_t crash_exception_code(int signal, int si_code, uintptr_t fault_address) {
    switch (signal) {
        case SIGSEGV:
            return os_in_guard(fault_address) ? 0xC00000FD : 0xC0000005;
        case SIGBUS:
            return si_code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
        case SIGILL:
            return si_code == ILL_PRVOPC || si_code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
        case SIGFPE:
            switch (si_code) {
                case FPE_INTDIV: return 0xC0000094;
                case FPE_INTOVF: return 0xC0000095;
                case FPE_FLTDIV: return 0xC000008E;
                case FPE_FLTOVF: return 0xC0000091;
                case FPE_FLTUND: return 0xC0000093;
                case FPE_FLTRES: return 0xC000008F;
                case FPE_FLTSUB: return 0xC000008C;
                default: return 0xC0000090;
            }
        case SIGABRT:
            return 0x40000015;
        default:
            return 0xC0000005;
    }
}

void crash_describe_address(uintptr_t address, char* out, size_t size) {
    Line line;
    OsModule module;
    if (!os_module_of(address, &module)) {
        line.add("0x");
        line.add_hex(address, 1, false);
        copy_text(out, size, line.text);
        return;
    }
    const char* path = module.path ? module.path : "";
    const char* slash = std::strrchr(path, '/');
    const char* file = slash ? slash + 1 : path;
    uint64_t offset = address - module.base;
    line.add(*file ? file : "?");
    line.add("+0x");
    line.add_hex(offset, 1, false);
    if (module.is_self) {
        if (const CrashSymbol* s = nearest_symbol(offset)) {
            // Names are at most 1,023 characters; the text keeps room for them.
            line.add(" (");
            line.add(s->name);
            line.add("+0x");
            line.add_hex(offset - s->offset, 1, false);
            line.add(")");
        }
    }
    copy_text(out, std::min(size, kAddressChars), line.text);
}

void crash_map_path(char* out, size_t size) {
    const char* given = std::getenv("ZARN2_CRASH_MAP");
    std::string path;
    if (given && *given) {
        path.assign(given, std::min(std::strlen(given), kMapPathChars));
    } else {
        path = os_self_path();
        size_t slash = path.rfind('/');
        size_t dot = path.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
        path += ".map";
    }
    copy_text(out, size, path.c_str());
}

size_t crash_load_map() {
    symbols.clear();
    symbol_names.clear();
    char path[kMapPathChars + 64];
    crash_map_path(path, sizeof path);
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;

    // The map counts from the executable's first segment as linked.
    uint64_t base = os_self_link_base();
    std::vector<std::pair<uint64_t, size_t>> found;  // offset, name position
    char line[kMapLineBytes];
    while (std::fgets(line, sizeof line, f)) {
        uint64_t address;
        const char* name;
        if (!parse_map_symbol(line, &address, &name) || address <= base) continue;
        found.emplace_back(address - base, symbol_names.size());
        symbol_names.insert(symbol_names.end(), name, name + std::strlen(name) + 1);
    }
    std::fclose(f);

    symbols.reserve(found.size());
    for (const auto& [offset, at] : found) symbols.push_back({offset, symbol_names.data() + at});
    std::sort(symbols.begin(), symbols.end(), [](const CrashSymbol& a, const CrashSymbol& b) {
        return symbol_less(a.offset, a.name, b.offset, b.name);
    });
    return symbols.size();
}

void crash_install() {
    if (installed) return;
    installed = true;
    os_self_path();
    os_install_signal_stack(kSignalStackBytes);
    crash_load_map();
    // Bind the unwinder and the module walk now, not first inside a handler.
    _Unwind_Backtrace(stop_at_once, nullptr);
    os_module_of(reinterpret_cast<uintptr_t>(&crash_install), nullptr);

    struct sigaction action {};
    action.sa_sigaction = crash_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) sigaction(s, &action, nullptr);
}

void crash_install_thread() { os_thread_signal_stack(kSignalStackBytes); }

void crash_frame_check(uint64_t frame) {
    if (crash_frame_target == -2) {
        const char* text = std::getenv("ZARN2_CRASH_FRAME");
        crash_frame_target = text && *text ? std::strtoll(text, nullptr, 10) : -1;
    }
    if (crash_frame_target <= 0 || static_cast<uint64_t>(crash_frame_target) != frame) return;
    std::fprintf(stderr, "[crash] ZARN2_CRASH_FRAME=%lld: faulting on purpose\n",
                 static_cast<long long>(crash_frame_target));
    std::fflush(stderr);
    volatile int* volatile nowhere = nullptr;
    *nowhere = 0;
}
