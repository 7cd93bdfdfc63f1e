#!/usr/bin/env bash
# The source tree's floors, checked on every #include of src/:
#   driver/                      the top: entry points, command line, end_run
#   handoff/  logon/  logoff/    the operations, one file each
#   log/                         the diagnostic log
#   records/  platform/          the ground: record layouts; the OS
# A file includes its own folder or a lower floor, never a higher floor or
# a neighbour on its own floor, and the includes form no cycle. Outside
# platform/posix and platform/dos the code is freestanding: only the
# header-only standard headers below.
#   include_floors.sh SRC_DIR
set -euo pipefail
src=${1:?usage: include_floors.sh SRC_DIR}
cd "$src"

floor_of() {
  case $1 in
    driver/*) echo 3 ;;
    handoff/* | logon/* | logoff/*) echo 2 ;;
    log/*) echo 1 ;;
    records/* | platform/*) echo 0 ;;
    *) echo "unknown" ;;
  esac
}
folder_of() {
  case $1 in
    platform/*) echo platform ;;  # shared/, posix/, dos/ are one ground floor
    *) echo "${1%%/*}" ;;
  esac
}
freestanding='^(algorithm|array|cstddef|cstdint|initializer_list|span|string_view)$'

failures=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r file; do
  from_floor=$(floor_of "$file")
  from_folder=$(folder_of "$file")
  if [ "$from_floor" = unknown ]; then
    echo "$file: not in any floor's folder"
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r target; do
    echo "$file $target" >>"$edges"
    to_floor=$(floor_of "$target")
    to_folder=$(folder_of "$target")
    if [ "$to_floor" = unknown ]; then
      echo "$file includes $target, which is in no floor"
      failures=$((failures + 1))
    elif [ "$to_folder" != "$from_folder" ] && [ "$to_floor" -ge "$from_floor" ]; then
      echo "$file (floor $from_floor) includes $target (floor $to_floor): the arrow does not point down"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  case $file in
    platform/posix/* | platform/dos/*) ;;
    *)
      while IFS= read -r header; do
        if ! [[ $header =~ $freestanding ]]; then
          echo "$file includes <$header>, which the freestanding core cannot carry"
          failures=$((failures + 1))
        fi
      done < <(sed -n 's/^#include <\([^>]*\)>.*/\1/p' "$file")
      ;;
  esac
done < <(find . -name '*.hpp' -o -name '*.cpp' | sed 's|^\./||' | sort)

if ! tsort "$edges" >/dev/null 2>"$edges.err"; then
  cat "$edges.err"
  failures=$((failures + 1))
fi
rm -f "$edges.err"

if [ "$failures" -ne 0 ]; then
  echo "$failures include rule(s) broken"
  exit 1
fi
echo "includes point down only, no cycle: $(wc -l <"$edges") includes in $(find . -name '*.?pp' | wc -l) files"
