#!/usr/bin/env bash
# The source tree's floors, checked on every #include of src/:
#   driver/                      the top: entry points, command line, end_run
#   handoff/  logon/  logoff/    the operations, one file each
#   log/                         the diagnostic log
#   platform/                    the OS, behind platform.hpp
#   records/  text/  version/    the ground: record layouts; text helpers;
#                                the version (made by CMake from version.hpp.in)
# A file includes its own folder or a lower floor, never a higher floor or
# a neighbour on its own floor, and the includes form no cycle. Outside
# the OS layers (every folder of platform/ but shared/) the code is
# freestanding: only the header-only standard headers below. Of the
# platform, the floors above it see platform.hpp alone (and an entry point
# its OS layer's start-up header); shared/ sees no OS layer; an OS layer
# (every folder of platform/ but shared/) sees of shared/ only the headers
# that layer_sees_shared lists.
#
# With TESTS_DIR, the tests' floors too (an include of src/ is no floor of
# the tests'):
#   cross/                  tests of two hosts together
#   every other folder      the tiers: each host's own (native/, dos/,
#                           windows/, ...), unit/, runs/, tools/, fuzz/
#   fake/  scenarios/       the memory platform; the scenario table
#   support/                what several tiers share
# With TOOLS_DIR, the tools' floors as well: the two programs on top, the
# inspector's files below them, the host files of tool_host.hpp at the
# ground. Of the platform, a tool sees platform.hpp alone, and a host file
# its OS layer's start-up header (the name lookup talvikc itself uses).
#   include_floors.sh SRC_DIR [TESTS_DIR [TOOLS_DIR]]
set -euo pipefail
src=${1:?usage: include_floors.sh SRC_DIR [TESTS_DIR [TOOLS_DIR]]}
tests=${2:+$(cd "$2" && pwd)}
tools=${3:+$(cd "$3" && pwd)}
cd "$src"

floor_of() {
  case $1 in
    driver/*) echo 4 ;;
    handoff/* | logon/* | logoff/*) echo 3 ;;
    log/*) echo 2 ;;
    platform/*) echo 1 ;;
    records/* | text/* | version/*) echo 0 ;;
    *) echo "unknown" ;;
  esac
}
folder_of() {
  case $1 in
    platform/*) echo platform ;;  # shared/ and every OS layer are one ground floor
    *) echo "${1%%/*}" ;;
  esac
}
# The OS layers: every folder of platform/ but shared/. A new host's
# folder is one of them at once, with the same rules.
os_layers=$(cd platform && find . -mindepth 1 -maxdepth 1 -type d ! -name shared | sed 's|^\./||' | sort)
is_os_layer_file() {
  local layer
  for layer in $os_layers; do
    [[ $1 == platform/$layer/* ]] && return 0
  done
  return 1
}
# The headers of shared/ that an OS layer sees: host.hpp, the list it
# implements; dos_errors.hpp, DOS's error codes, which DOS and Win32 share;
# held_output.hpp, the console buffer of the hosts whose writes are system
# calls; failure_notes.hpp, the notes of the hosts that take notes;
# binary_open.hpp, the fall-backs of a Binary open; drive_check.hpp, the
# drive check of the hosts that have drives; outside_text.hpp, how a
# console shows text of outside origin.
layer_sees_shared='^platform/shared/(host|dos_errors|held_output|failure_notes|binary_open|drive_check|outside_text)\.hpp$'
# Which of the platform's headers a file may include.
platform_include_allowed() {
  case $2 in
    platform/platform.hpp | platform/*/*) ;;
    *) return 0 ;;
  esac
  [ "$2" = platform/platform.hpp ] && return 0
  [[ $1 == platform/shared/* && $2 == platform/shared/* ]] && return 0
  if is_os_layer_file "$1"; then
    local layer=${1#platform/}
    layer=${layer%%/*}
    [[ $2 == platform/$layer/* ]] && return 0
    [[ $2 =~ $layer_sees_shared ]] && return 0
    return 1
  fi
  # Each entry point hands its host's start-up facts to its own OS layer,
  # through that layer's one start-up header.
  if [[ $1 == driver/*_main.cpp ]] && is_os_layer_file "$2" && [[ $2 == platform/*/*_start.hpp ]]; then
    [ "$(grep -c '#include "platform/[^"]*_start.hpp"' "$1")" -eq 1 ] && return 0
  fi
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
      $extra "$file" "$target"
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
  is_os_layer_file "$file" && return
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
  # A folder that is none of these is a tier: a host's own, or a kind of
  # test; a new host's folder needs no word here.
  test_floor_of() {
    case $1 in
      cross/*) echo 3 ;;
      fake/* | scenarios/*) echo 1 ;;
      support/*) echo 0 ;;
      */*) if [ -d "${1%%/*}" ]; then echo 2; else echo "unknown"; fi ;;  # else src/'s
      *) echo "unknown" ;;
    esac
  }
  test_folder_of() { echo "${1%%/*}"; }
  no_rules() { :; }
  check_floors test_floor_of test_folder_of skip no_rules "tests/"
  checked="$checked; $(wc -l <"$edges") includes in $(find . -name '*.?pp' | wc -l) test files"
fi

if [ -n "$tools" ]; then
  cd "$tools"
  tool_floor_of() {
    case $1 in
      talvikc_*.cpp) echo 2 ;;
      inspect/*) echo 1 ;;
      host/*) echo 0 ;;
      *) echo "unknown" ;;  # src/'s
    esac
  }
  tool_folder_of() { case $1 in */*) echo "${1%%/*}" ;; *) echo top ;; esac; }
  tool_rules() {
    [ $# -eq 2 ] || return 0
    case $2 in
      platform/platform.hpp) ;;
      platform/posix/posix_start.hpp | platform/win32/win32_start.hpp)
        [[ $1 == host/tool_host_*.cpp ]] && return 0
        echo "tools/$1 includes $2: only a host file hands over to an OS layer"
        failures=$((failures + 1)) ;;
      platform/*)
        echo "tools/$1 includes $2, which is the platform's own business"
        failures=$((failures + 1)) ;;
    esac
  }
  check_floors tool_floor_of tool_folder_of skip tool_rules "tools/"
  checked="$checked; $(wc -l <"$edges") includes in $(find . -name '*.?pp' | wc -l) tool files"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures include rule(s) broken"
  exit 1
fi
echo "includes point down only, no cycle: $checked"
