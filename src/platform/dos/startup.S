// Entry point of TALVIKC.EXE. DOS starts us with DS = ES = the PSP and
// CS:IP, SS:SP from the MZ header. Code, data, BSS and stack share one
// 64 KiB segment (the compiler's 32-bit offsets assume it), so every
// segment register is set to CS before C++ runs.
        .code16
        .section .text.entry, "ax"
        .globl _start
_start:
        cld
        mov     %cs, %dx
        mov     %dx, %es
        // DOS does not clear the memory behind the image.
        mov     $__bss_start, %di
        mov     $__bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb
        // The command tail (length at 80h, text from 81h) before anything
        // can overwrite it: PSP:80h is also the default disk transfer area.
        mov     $0x80, %si
        mov     $dos_psp_tail, %di
        mov     $128, %cx
        rep movsb
        mov     %dx, %ds
        cli
        mov     %dx, %ss
        movl    $__stack_top, %esp      // the upper half must be 0 as well
        sti
        xorl    %ebp, %ebp
        calll   dos_main
        mov     $0x4cff, %ax            // not reached: dos_main ends the program
        int     $0x21

// Critical-error handler: fail the DOS call instead of asking the user
// "Abort, Retry, Fail?"; the call then returns an error.
        .globl  dos_critical_error_handler
dos_critical_error_handler:
        mov     $3, %al
        iret
