#!/usr/bin/env bash
# The manual pages render without a single warning, from groff and man, and
# mandoc's lint finds nothing in them (when mandoc is installed).
#   man_pages_test.sh PAGE...
set -euo pipefail
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
  warnings+=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if command -v mandoc >/dev/null; then warnings+=$(mandoc -Tlint "$page" 2>&1 || true); fi
  [ -z "$warnings" ] || { echo "$page:"; echo "$warnings"; exit 1; }
  echo "renders cleanly: $page"
done
