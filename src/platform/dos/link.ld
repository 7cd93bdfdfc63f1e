/* TALVIKC.EXE: an MZ header, then code and data linked at offset 0 of one
   segment, then BSS and the stack in memory that DOS adds behind the image
   (e_minalloc). The file ends with its load image: nothing follows it. */
OUTPUT_FORMAT(elf32-i386)  /* objcopy -O binary then writes the file */
OUTPUT_ARCH(i386)
ENTRY(_start)

HEADER_SIZE = 32;
STACK_SIZE = 6144;

SECTIONS
{
  .mz_header 0 : AT(0)
  {
    SHORT(0x5A4D)                         /* "MZ" */
    SHORT(__file_size % 512)              /* e_cblp: bytes in the last page */
    SHORT((__file_size + 511) / 512)      /* e_cp: pages, the last one partly used */
    SHORT(0)                              /* e_crlc: no relocations */
    SHORT(HEADER_SIZE / 16)               /* e_cparhdr */
    SHORT(__extra_paragraphs)             /* e_minalloc: BSS and stack */
    SHORT(__extra_paragraphs)             /* e_maxalloc: no more than that */
    SHORT(0)                              /* e_ss, relative to the image */
    SHORT(__stack_top)                    /* e_sp */
    SHORT(0)                              /* e_csum */
    SHORT(_start)                         /* e_ip */
    SHORT(0)                              /* e_cs */
    SHORT(0x1C)                           /* e_lfarlc */
    SHORT(0)                              /* e_ovno */
    LONG(0)
  }

  .image 0 : AT(HEADER_SIZE)
  {
    *(.text.entry)
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
    __image_end = .;
  }

  /* Static constructors would need running at start-up: there must be none. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }

  .bss __image_end (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }

  __bss_size = __bss_end - __bss_start;  /* outside the section: a size, not an address */
  __stack_top = ALIGN(__bss_end, 16) + STACK_SIZE;
  __file_size = HEADER_SIZE + __image_end;
  __extra_paragraphs = (__stack_top - __image_end + 15) / 16;

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) *(.debug*) }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run on DOS")
ASSERT(__stack_top < 0x10000, "code, data, BSS and stack must fit one 64 KiB segment")
