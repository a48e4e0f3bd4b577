// The x86-64 context swap under the game fiber.
//
// A side that switches away keeps its callee-saved registers, its SSE and
// x87 control words and its stack pointer in a FiberContext (layout in
// fiber.h); everything else is dead across a call in the System V ABI.  The
// saved rip is always one of two fixed places of this file, never a return
// address of the caller: the return address stays on the caller's own stack
// (rsp points at it), and the resume point simply returns to it.  A restored
// snapshot can therefore only continue here or at the entry stub.
//
// No shadow-stack property note is emitted for this code, so the linker
// marks the executable as not shadow-stack compatible.

#include "runtime/fiber.h"

asm(R"(
    .text
    .p2align 4
    .globl fiber_context_swap
    .type fiber_context_swap, @function
fiber_context_swap:
    .cfi_startproc
    movq %rsp, 8(%rdi)
    leaq fiber_context_resume_point(%rip), %rax
    movq %rax, 0(%rdi)
    movq %rbp, 16(%rdi)
    movq %rbx, 24(%rdi)
    movq %r12, 32(%rdi)
    movq %r13, 40(%rdi)
    movq %r14, 48(%rdi)
    movq %r15, 56(%rdi)
    stmxcsr 64(%rdi)
    fnstcw 68(%rdi)
    movw $0, 70(%rdi)
    movq 8(%rsi), %rsp
    movq 16(%rsi), %rbp
    movq 24(%rsi), %rbx
    movq 32(%rsi), %r12
    movq 40(%rsi), %r13
    movq 48(%rsi), %r14
    movq 56(%rsi), %r15
    ldmxcsr 64(%rsi)
    fldcw 68(%rsi)
    jmpq *0(%rsi)
    .globl fiber_context_resume_point
fiber_context_resume_point:
    ret
    .cfi_endproc
    .size fiber_context_swap, .-fiber_context_swap

    .p2align 4
    .globl fiber_context_entry_point
    .type fiber_context_entry_point, @function
fiber_context_entry_point:
    .cfi_startproc
    .cfi_undefined rip
    movq %r12, %rdi
    callq fiber_coroutine_main
    ud2
    .cfi_endproc
    .size fiber_context_entry_point, .-fiber_context_entry_point
)");
