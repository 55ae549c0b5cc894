#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs docs/screenshot.sh into a file of the build tree and checks the
# picture: a PNG of a window wider than high, with the form's colours in it.
#   check_screenshot.sh SCRIPT QUANTORA OUTPUT
set -euo pipefail
script=$1
quantora=$2
output=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -f "$output"
status=0
"$script" "$quantora" "$output" || status=$?
((status == 77)) && exit 77
((status == 0)) || fail "docs/screenshot.sh ended with status $status"
[[ -s $output ]] || fail "no picture at $output"
read -r format width height colours < <(identify -format '%m %w %h %k\n' "$output" | head -n 1)
[[ $format == PNG ]] || fail "the picture is $format, not PNG"
((width > height && height > 200)) || fail "the picture is ${width} x ${height}"
# Frame magenta, field cyan and yellow, the grey form, black text at least.
((colours >= 5)) || fail "the picture has only $colours colours"
# The title line's magenta at the top left, as the form draws it on xterm.
pixel=$(identify -format '%[pixel:p{2,2}]' "$output")
[[ $pixel == *'205,0,205'* || $pixel == *magenta* ]] || fail "the top left pixel is $pixel, not magenta"
echo "PASS: ${width} x ${height}, $colours colours"
