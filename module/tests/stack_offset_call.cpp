#include "stack_offset_call.h"

// Written in assembly because no compiler lets C++ choose the stack pointer
// at a call. The frame pointer keeps the caller's stack, so the callee may pop
// its arguments (__stdcall) or leave them (__cdecl).
asm(R"(
    .text
    .globl _CallWithStackOffset
    .def _CallWithStackOffset; .scl 2; .type 32; .endef
_CallWithStackOffset:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    movl 16(%ebp), %ecx
    movl 20(%ebp), %esi
    leal 0(,%ecx,4), %eax
    movl %esp, %edx
    subl %eax, %edx
    subl $32, %edx
    andl $-16, %edx
    movl 12(%ebp), %eax
    andl $15, %eax
    addl %eax, %edx
    movl %edx, %esp
    movl %esp, %edi
    cld
    rep movsl
    call *8(%ebp)
    leal -8(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebp
    ret
)");
