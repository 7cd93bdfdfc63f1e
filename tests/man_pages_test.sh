#!/usr/bin/env bash
# The manual pages render without a single warning.
#   man_pages_test.sh PAGE...
set -euo pipefail
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
  warnings+=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page:"; echo "$warnings"; exit 1; }
  echo "renders cleanly: $page"
done
