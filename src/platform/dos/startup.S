// Entry point of TALVIKC.EXE. DOS starts us with DS = ES = the PSP and
// CS:IP, SS:SP from the MZ header. Code, data, BSS and stack share one
// 64 KiB segment (the compiler's 32-bit offsets assume it), so every
// segment register holds CS's value before C++ runs.
        .code16
        .section .text.entry, "ax"
        .globl _start
_start:
        // Only 8086 instructions until the processor is known to be an
        // 80386 or later: the FLAGS test, in one step. FLAGS := 7000h sets
        // bits 12 to 14 and clears bit 15. On an 8086 or 80186 bits 12 to
        // 15 cannot be cleared: bit 15 reads back set. On an 80286 in real
        // mode bits 12 to 14 cannot be set: all four read back clear. The
        // stack is DOS's, from the MZ header.
        pushf                           // FLAGS as DOS gave them
        mov     $0x7000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        popf
        and     $0xf0, %ah              // bits 12 to 15 of what was read back
        jz      .Lnot_386               // none set: an 80286
        js      .Lnot_386               // bit 15 set: an 8086 or 80186
        cld
        mov     %cs, %dx
        mov     %dx, %es
        // DOS does not clear the memory behind the image.
        mov     $__bss_start, %di
        mov     $__bss_size, %cx
        xor     %al, %al
        rep stosb
        // The command tail (length at 80h, text from 81h) before anything
        // can overwrite it: PSP:80h is also the default disk transfer area.
        mov     $0x80, %si
        mov     $dos_psp_tail, %di
        mov     %si, %cx                // 128 bytes
        rep movsb
        mov     %dx, %ds
        // SS is CS already: the MZ header puts both at the image's start.
        // The upper half of ESP must be 0 as well.
        movzwl  %sp, %esp
        xorl    %ebp, %ebp
        calll   dos_main                // never returns: it ends the program
.Lnot_386:
        // One line and ERRORLEVEL 255, before any file is touched.
        push    %cs
        pop     %ds
        mov     $.Lneeds_386, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     $0x4cff, %ax
        int     $0x21
.Lneeds_386:
        .ascii  "TALVIKC needs an 80386 or later processor.\r\n$"

// Critical-error handler: fail the DOS call instead of asking the user
// "Abort, Retry, Fail?"; the call then returns an error.
        .globl  dos_critical_error_handler
dos_critical_error_handler:
        mov     $3, %al
        iret
