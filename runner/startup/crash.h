// The crash handler: a fault that nothing else handles (a bad memory access,
// an illegal instruction, a failed arithmetic trap, an abort) is reported
// once on stderr with its code, its place and the chain of callers, each
// named by module and offset and, inside the program, by the nearest symbol
// of the program's linker map:
//
//   [crash] exception C0000005 at zarn2+0x1234 (machine_run_frame+0x3a)
//   [crash]  #1 zarn2+0x5678 (machine_run+0x12)
//   ...                                            (at most 31 caller lines)
//
// Then runner_before_sudden_end (quit_signals.h) ends what must not outlive
// the program, and the signal's default action ends the process, as it
// would have done without the handler.  The handler runs on an alternate
// signal stack, so a fiber or thread that ran out of stack is still
// reported.
//
// Exception codes: the report keeps the Windows-style codes that tools and
// people already read, chosen from the signal and its si_code:
//
//   SIGSEGV  in a noted stack guard region         C00000FD  stack overflow
//   SIGSEGV  anywhere else                         C0000005  access violation
//   SIGBUS   BUS_ADRALN                            80000002  misaligned data
//   SIGBUS   otherwise                             C0000006  in-page error
//   SIGILL   ILL_PRVOPC, ILL_PRVREG                C0000096  privileged instruction
//   SIGILL   otherwise                             C000001D  illegal instruction
//   SIGFPE   FPE_INTDIV                            C0000094  integer divide by zero
//   SIGFPE   FPE_INTOVF                            C0000095  integer overflow
//   SIGFPE   FPE_FLTDIV                            C000008E  float divide by zero
//   SIGFPE   FPE_FLTOVF                            C0000091  float overflow
//   SIGFPE   FPE_FLTUND                            C0000093  float underflow
//   SIGFPE   FPE_FLTRES                            C000008F  float inexact result
//   SIGFPE   FPE_FLTSUB                            C000008C  array bounds exceeded
//   SIGFPE   FPE_FLTINV and otherwise              C0000090  float invalid operation
//   SIGABRT                                        40000015  fatal application exit
//
// The map is the GNU ld map written beside the program at link time
// ("zarn2.map"), or the file named by ZARN2_CRASH_MAP.  It is read once, when
// the handler is installed, into a table sized then; the handler itself
// allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

struct CrashSymbol {
    uint64_t offset;   // the symbol's address less the program's first segment address
    const char* name;  // as the map spells it, at most 1,023 characters
};

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT with
// an alternate signal stack for the calling thread, and reads the map.  Once;
// later calls do nothing.
void crash_install();
// Gives the calling thread, one the program started (the audio device's
// included), an alternate signal stack of its own, so that its running out
// of stack is reported too.  Once per thread; taken down as it ends.
void crash_install_thread();
// The exception code reported for a signal (see the table above).
uint32_t crash_exception_code(int signal, int si_code, uintptr_t fault_address);
// The text form of a code address into out (at most size - 1 characters):
// "module+0x1a2b", with " (symbol+0x1c)" inside the program when the map
// names one, or "0x..." outside every module.  Safe in a signal handler.
void crash_describe_address(uintptr_t address, char* out, size_t size);
// Reads the map file into the symbol table, replacing what it held; returns
// the number of symbols.  No map file leaves the table empty.
size_t crash_load_map();
// The map file's path: ZARN2_CRASH_MAP when set and not empty, else the
// program's path with its extension (if any) replaced by ".map".
void crash_map_path(char* out, size_t size);
// The test hook the end of every frame calls: at the frame named by
// ZARN2_CRASH_FRAME (read on the first call) it says so and writes to
// address 0.
void crash_frame_check(uint64_t frame);
