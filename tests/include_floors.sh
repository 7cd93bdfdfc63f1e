#!/usr/bin/env bash
# The source tree's floors, checked on every #include of src/:
#   driver/                      the top: entry points, command line, end_run
#   handoff/  logon/  logoff/    the operations, one file each
#   log/                         the diagnostic log
#   platform/                    the OS, behind platform.hpp
#   records/  text/              the ground: record layouts; text helpers
# A file includes its own folder or a lower floor, never a higher floor or
# a neighbour on its own floor, and the includes form no cycle. Outside
# the OS layers (platform/posix, platform/dos, platform/win32) the code is
# freestanding: only the header-only standard headers below. Of the
# platform, the floors above it see platform.hpp alone (and an entry point
# its OS layer's start-up); shared/ sees no OS layer; an OS layer sees of
# shared/ only host.hpp, the list it implements, dos_errors.hpp, the map
# of DOS's error codes that DOS and Win32 share, held_output.hpp, the
# console buffer of the hosts whose writes are system calls, and
# failure_notes.hpp, the notes of the hosts that take notes.
#
# With TESTS_DIR, the tests' floors too (an include of src/ is no floor of
# the tests'):
#   sweep/                                the fault sweeps
#   runs/  native/  dos/  windows/  tools/  unit/  fuzz/   the tiers
#   fake/  scenarios/                     the memory platform; the scenario table
#   support/                              what several tiers share
#   include_floors.sh SRC_DIR [TESTS_DIR]
set -euo pipefail
src=${1:?usage: include_floors.sh SRC_DIR [TESTS_DIR]}
tests=${2:+$(cd "$2" && pwd)}
cd "$src"

floor_of() {
  case $1 in
    driver/*) echo 4 ;;
    handoff/* | logon/* | logoff/*) echo 3 ;;
    log/*) echo 2 ;;
    platform/*) echo 1 ;;
    records/* | text/*) echo 0 ;;
    *) echo "unknown" ;;
  esac
}
folder_of() {
  case $1 in
    platform/*) echo platform ;;  # shared/, posix/, dos/, win32/ are one ground floor
    *) echo "${1%%/*}" ;;
  esac
}
# Which of the platform's headers a file may include.
platform_include_allowed() {
  case $2 in
    platform/platform.hpp | platform/*/*) ;;
    *) return 0 ;;
  esac
  case $1:$2 in
    *:platform/platform.hpp) return 0 ;;
    # Each entry point hands its host's start-up facts to its own OS layer.
    driver/posix_main.cpp:platform/posix/posix_start.hpp | driver/dos_main.cpp:platform/dos/dos_start.hpp) return 0 ;;
    driver/windows_main.cpp:platform/win32/win32_start.hpp) return 0 ;;
    platform/shared/*:platform/shared/*) return 0 ;;
    platform/posix/*:platform/posix/* | platform/dos/*:platform/dos/* | platform/win32/*:platform/win32/*) return 0 ;;
    platform/posix/*:platform/shared/host.hpp | platform/dos/*:platform/shared/host.hpp) return 0 ;;
    platform/win32/*:platform/shared/host.hpp) return 0 ;;
    platform/dos/*:platform/shared/dos_errors.hpp | platform/win32/*:platform/shared/dos_errors.hpp) return 0 ;;
    platform/posix/*:platform/shared/held_output.hpp | platform/win32/*:platform/shared/held_output.hpp) return 0 ;;
    platform/posix/*:platform/shared/failure_notes.hpp | platform/win32/*:platform/shared/failure_notes.hpp) return 0 ;;
  esac
  return 1
}
freestanding='^(algorithm|array|cstddef|cstdint|initializer_list|span|string_view)$'

failures=0
edges=$(mktemp)
trap 'rm -f "$edges" "$edges.err"' EXIT

# Every source below the current directory lies in a floor of FLOORS (a
# function) and includes only its own folder (FOLDERS, a function) or a
# lower floor. An include in no floor is an error where UNKNOWN is "fail",
# another tree's header where it is "skip". Each file is handed to EXTRA
# with its includes for the tree's own rules; the includes go to $edges.
check_floors() {
  local floors=$1 folders=$2 unknown=$3 extra=$4 prefix=$5
  : >"$edges"
  while IFS= read -r file; do
    local from_floor from_folder
    from_floor=$($floors "$file")
    from_folder=$($folders "$file")
    if [ "$from_floor" = unknown ]; then
      echo "$prefix$file: not in any floor's folder"
      failures=$((failures + 1))
      continue
    fi
    while IFS= read -r target; do
      local to_floor to_folder
      to_floor=$($floors "$target")
      to_folder=$($folders "$target")
      if [ "$to_floor" = unknown ]; then
        [ "$unknown" = skip ] && continue
        echo "$prefix$file includes $target, which is in no floor"
        failures=$((failures + 1))
        continue
      fi
      echo "$file $target" >>"$edges"
      if [ "$to_folder" != "$from_folder" ] && [ "$to_floor" -ge "$from_floor" ]; then
        echo "$prefix$file (floor $from_floor) includes $target (floor $to_floor): the arrow does not point down"
        failures=$((failures + 1))
      fi
      $extra "$file" "$target"
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    $extra "$file"
  done < <(find . -name '*.hpp' -o -name '*.cpp' | sed 's|^\./||' | sort)
  if ! tsort "$edges" >/dev/null 2>"$edges.err"; then
    cat "$edges.err"
    failures=$((failures + 1))
  fi
}

# src/'s own rules: the platform's headers, and a freestanding core.
src_rules() {
  local file=$1
  if [ $# -eq 2 ]; then
    if ! platform_include_allowed "$file" "$2"; then
      echo "$file includes $2, which is the platform's own business"
      failures=$((failures + 1))
    fi
    return
  fi
  case $file in
    platform/posix/* | platform/dos/* | platform/win32/*) return ;;
  esac
  while IFS= read -r header; do
    if ! [[ $header =~ $freestanding ]]; then
      echo "$file includes <$header>, which the freestanding core cannot carry"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^#include <\([^>]*\)>.*/\1/p' "$file")
}

check_floors floor_of folder_of fail src_rules ""
checked="$(wc -l <"$edges") includes in $(find . -name '*.?pp' | wc -l) files"

if [ -n "$tests" ]; then
  cd "$tests"
  test_floor_of() {
    case $1 in
      sweep/*) echo 3 ;;
      runs/* | native/* | dos/* | windows/* | tools/* | unit/* | fuzz/*) echo 2 ;;
      fake/* | scenarios/*) echo 1 ;;
      support/*) echo 0 ;;
      *) echo "unknown" ;;
    esac
  }
  test_folder_of() { echo "${1%%/*}"; }
  no_rules() { :; }
  check_floors test_floor_of test_folder_of skip no_rules "tests/"
  checked="$checked; $(wc -l <"$edges") includes in $(find . -name '*.?pp' | wc -l) test files"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures include rule(s) broken"
  exit 1
fi
echo "includes point down only, no cycle: $checked"
