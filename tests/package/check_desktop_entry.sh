#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop entry passes desktop-file-validate and starts the program in a terminal.
#   check_desktop_entry.sh ENTRY
set -euo pipefail

entry=$1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

command -v desktop-file-validate >/dev/null ||
  { echo "desktop-file-validate is missing (desktop-file-utils)"; exit 77; }

# Hints are advice only: the entry is deliberately listed under both Science and Education.
report=$(desktop-file-validate "$entry" 2>&1) || fail "$report"
if grep -e ': error: ' -e ': warning: ' <<<"$report"; then
  fail "desktop-file-validate complains"
fi

for line in 'Type=Application' 'Exec=quantora' 'Terminal=true' \
  'Categories=Science;Chemistry;Education;ConsoleOnly;'; do
  grep -qxF "$line" "$entry" || fail "the entry lacks the line $line"
done
echo "PASS"
