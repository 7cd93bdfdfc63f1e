# The DOS build (included by the top CMakeLists.txt, paths from there):
# the same core sources compiled with the host g++ for
# 16-bit real mode (-m16), plus the DOS platform layer. Every core source is
# compiled this way so that nothing creeps into the core that a
# freestanding 16-bit program cannot carry.
# -fno-gnu-unique: an inline constant shared by several sources is kept once
# (a COMDAT group); GNU ld resolves the 16-bit references of the copies it
# discards to 0 when the symbol is STB_GNU_UNIQUE, but correctly when weak.
set(TALVIKC_DOS_FLAGS
  -DTALVIKC_TAKES_NOTES=false -std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic
  -fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-stack-protector
  -fno-common -fno-gnu-unique -ffunction-sections -fdata-sections
  # Size counts on DOS: GCC's strongest size optimisation, arguments in
  # registers, no frame pointer, 4-byte stack alignment. Identical code
  # folding is off: the functions it folds can no longer be inlined, which
  # costs this program more than the folding saves (350 bytes). Data keeps
  # the alignment the ABI asks for: GCC would start every array of 32 bytes
  # or more at a multiple of 32, which on a 386 gains nothing and fills the
  # image with 250 bytes of padding. Small functions stay calls: here a
  # call is smaller than the copies (80 bytes). The loop optimisations
  # rewrite this program's short loops over bytes into longer code (36
  # bytes). Four more passes cost bytes here, measured one by one: common
  # subexpressions followed across jumps keep values alive in registers
  # that then spill, partial inlining copies a function's head into each
  # caller, the knowledge of which globals a function leaves alone and
  # shrink-wrapping of saved registers lengthen code more than they save
  # (36 bytes together).
  -Oz -mregparm=3 -fomit-frame-pointer -fno-jump-tables -mpreferred-stack-boundary=2 -fno-ipa-icf
  -malign-data=abi -fno-inline-small-functions -fno-tree-loop-optimize
  -fno-cse-follow-jumps -fno-partial-inlining -fno-ipa-reference -fno-shrink-wrap
  -Wall -Wextra ${TALVIKC_DOS_EXTRA_FLAGS})

set(TALVIKC_DOS_AVAILABLE OFF)
if(TALVIKC_DOS)
  set(probe_source "${CMAKE_BINARY_DIR}/dos_probe.cpp")
  file(WRITE "${probe_source}"
    "#include <array>\n#include <cstdint>\n#include <span>\n#include <string_view>\n"
    "int probe(std::string_view s) { std::array<std::uint8_t, 2> a{}; return a[0] + int(s.size()); }\n")
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} ${TALVIKC_DOS_FLAGS} -c "${probe_source}" -o "${probe_source}.o"
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_VARIABLE probe_error)
  if(probe_result EQUAL 0)
    set(TALVIKC_DOS_AVAILABLE ON)
  else()
    message(WARNING
      "DOS build disabled: '${CMAKE_CXX_COMPILER} -m16' cannot compile the core "
      "(on Debian: apt-get install g++-multilib). Building the native program alone.\n"
      "${probe_error}")
  endif()
endif()

# Compiles each source into build/dos/<path>.o with the DOS flags and any
# extra ones given after EXTRA; sets out_var to the objects.
function(talvikc_dos_objects out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;EXTRA")
  set(objects)
  foreach(source IN LISTS arg_SOURCES)
    set(object "${CMAKE_BINARY_DIR}/dos/${source}.o")
    get_filename_component(object_dir "${object}" DIRECTORY)
    add_custom_command(
      OUTPUT "${object}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${object_dir}"
      COMMAND ${CMAKE_CXX_COMPILER} ${TALVIKC_DOS_FLAGS} ${arg_EXTRA} -I${CMAKE_SOURCE_DIR}/src -I${TALVIKC_GENERATED}
              -MD -MF "${object}.d" -c "${CMAKE_SOURCE_DIR}/${source}" -o "${object}"
      DEPENDS "${CMAKE_SOURCE_DIR}/${source}"
      DEPFILE "${object}.d"
      COMMENT "DOS: compiling ${source}"
      VERBATIM)
    list(APPEND objects "${object}")
  endforeach()
  set(${out_var} ${objects} PARENT_SCOPE)
endfunction()

# Links one DOS program, build/NAME, from the shared objects and the given
# INT 21h gate's object. The linker writes an ELF file first and objcopy
# takes the image out of it: GNU ld collects no unused section when it
# writes a flat binary itself, and link-time optimisation leaves behind the
# bodies of functions whose every call it folded away (the notes, which DOS
# does not take).
function(talvikc_dos_program name gate_object)
  set(output "${CMAKE_BINARY_DIR}/${name}")
  set(elf "${CMAKE_BINARY_DIR}/dos/${name}.elf")
  set(linker_script "${CMAKE_SOURCE_DIR}/src/platform/dos/link.ld")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_CXX_COMPILER} ${TALVIKC_DOS_FLAGS} -flto -nostdlib -static
            -Wl,-m,elf_i386 -Wl,--gc-sections -Wl,--build-id=none -Wl,-z,noexecstack -Wl,--no-warn-rwx-segments
            -T "${linker_script}" -Wl,-Map,${CMAKE_BINARY_DIR}/dos/${name}.map -o "${elf}"
            ${TALVIKC_DOS_PLAIN_OBJECTS} ${TALVIKC_DOS_LTO_OBJECTS} ${gate_object}
    COMMAND ${CMAKE_OBJCOPY} -O binary "${elf}" "${output}"
    DEPENDS ${TALVIKC_DOS_PLAIN_OBJECTS} ${TALVIKC_DOS_LTO_OBJECTS} ${gate_object} "${linker_script}"
    BYPRODUCTS "${elf}"
    COMMENT "DOS: linking ${name}"
    VERBATIM)
endfunction()

# Each custom command's output belongs to exactly one target, and every
# other target that needs it depends on that target: a Makefile generator
# runs a rule once per target that lists its output, so two targets that
# list the same objects would compile and link them twice at once, into the
# same files.
if(TALVIKC_DOS_AVAILABLE)
  # The program's own code is optimised across files at link time; the
  # start-up code and the memory functions stay ordinary objects, since
  # the compiler may call the latter only after link-time optimisation.
  talvikc_dos_objects(TALVIKC_DOS_LTO_OBJECTS
    SOURCES src/driver/dos_main.cpp ${TALVIKC_CORE_SOURCES} ${TALVIKC_PLATFORM_SHARED_SOURCES}
            src/platform/dos/dos_platform.cpp
    EXTRA -flto)
  talvikc_dos_objects(TALVIKC_DOS_PLAIN_OBJECTS
    SOURCES src/platform/dos/startup.S src/platform/dos/runtime.cpp)
  talvikc_dos_objects(TALVIKC_DOS_GATE SOURCES src/platform/dos/dos_gate.cpp EXTRA -flto)
  add_custom_target(talvikc_dos_objects
    DEPENDS ${TALVIKC_DOS_LTO_OBJECTS} ${TALVIKC_DOS_PLAIN_OBJECTS} ${TALVIKC_DOS_GATE})
  set(TALVIKC_DOS_EXE "${CMAKE_BINARY_DIR}/TALVIKC.EXE")
  talvikc_dos_program(TALVIKC.EXE "${TALVIKC_DOS_GATE}")
  add_custom_target(talvikc_dos ALL DEPENDS "${TALVIKC_DOS_EXE}")
  add_dependencies(talvikc_dos talvikc_dos_objects)
  # The test build: the same program with a gate that can fail a chosen call.
  if(TALVIKC_TESTS)
    talvikc_dos_objects(TALVIKC_DOS_FAULT_GATE SOURCES src/platform/dos/dos_gate_faults.cpp EXTRA -flto)
    set(TALVIKC_DOS_TEST_EXE "${CMAKE_BINARY_DIR}/TALVIKCT.EXE")
    talvikc_dos_program(TALVIKCT.EXE "${TALVIKC_DOS_FAULT_GATE}")
    add_custom_target(talvikc_dos_test_build ALL DEPENDS "${TALVIKC_DOS_TEST_EXE}")
    add_dependencies(talvikc_dos_test_build talvikc_dos_objects)
    # SCRDUMP.EXE: what the text screen holds, to a file, for the tests that
    # read the screen a DOS run left.
    talvikc_dos_objects(TALVIKC_DOS_SCREEN_DUMP SOURCES tests/dos/screen_dump.cpp)
    set(TALVIKC_DOS_SCREEN_DUMP_EXE "${CMAKE_BINARY_DIR}/SCRDUMP.EXE")
    add_custom_command(
      OUTPUT "${TALVIKC_DOS_SCREEN_DUMP_EXE}"
      COMMAND ${CMAKE_CXX_COMPILER} ${TALVIKC_DOS_FLAGS} -nostdlib -static
              -Wl,-m,elf_i386 -Wl,--gc-sections -Wl,--build-id=none -Wl,-z,noexecstack -Wl,--no-warn-rwx-segments
              -T "${CMAKE_SOURCE_DIR}/src/platform/dos/link.ld" -o "${CMAKE_BINARY_DIR}/dos/SCRDUMP.EXE.elf"
              ${TALVIKC_DOS_PLAIN_OBJECTS} ${TALVIKC_DOS_SCREEN_DUMP}
      COMMAND ${CMAKE_OBJCOPY} -O binary "${CMAKE_BINARY_DIR}/dos/SCRDUMP.EXE.elf" "${TALVIKC_DOS_SCREEN_DUMP_EXE}"
      DEPENDS ${TALVIKC_DOS_PLAIN_OBJECTS} ${TALVIKC_DOS_SCREEN_DUMP} "${CMAKE_SOURCE_DIR}/src/platform/dos/link.ld"
      BYPRODUCTS "${CMAKE_BINARY_DIR}/dos/SCRDUMP.EXE.elf"
      COMMENT "DOS: linking SCRDUMP.EXE"
      VERBATIM)
    add_custom_target(talvikc_dos_screen_dump ALL DEPENDS "${TALVIKC_DOS_SCREEN_DUMP_EXE}")
    add_dependencies(talvikc_dos_screen_dump talvikc_dos_objects)
  endif()
endif()
