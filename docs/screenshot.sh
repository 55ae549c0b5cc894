#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's picture: the real program in xterm under a virtual X
# server (Xvfb), started with a composition so that the form shows its rows
# and results, captured once the window has stopped changing.
#   docs/screenshot.sh [QUANTORA [OUTPUT]]
# QUANTORA defaults to build/release/src/quantora, OUTPUT to docs/screenshot.png.
# Exit status 77 when a tool is missing (Debian packages xvfb, xterm,
# imagemagick, x11-utils, fonts-dejavu-core).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quantora=${1:-$here/../build/release/src/quantora}
output=${2:-$here/screenshot.png}
readonly formula='C8H10N4O2'
readonly title='quantora screenshot'
readonly start_timeout_s=20

for tool in Xvfb xterm import xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing" >&2
    exit 77
  fi
done
if ! grep -q 'DejaVu Sans Mono' <<<"$(fc-list 2>/dev/null)"; then
  echo "the font DejaVu Sans Mono is missing (fonts-dejavu-core)" >&2
  exit 77
fi
[[ -x $quantora ]] || {
  echo "no program at $quantora" >&2
  exit 1
}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
deadline=$((SECONDS + start_timeout_s))
until [[ -s $work/display ]]; do
  ((SECONDS < deadline)) || {
    cat "$work/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    exit 1
  }
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"

# 80 x 25 cells, xterm's 16 colours as they are, a font with the box characters.
xterm -T "$title" -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 12 -bg black -fg grey90 \
  -xrm 'XTerm*cursorBlink: false' -e env TERM=xterm-256color LC_ALL=C.UTF-8 \
  "$quantora" -e "$formula" 2>"$work/xterm.log" &
pids+=($!)

window=""
until [[ -n $window ]]; do
  ((SECONDS < deadline)) || {
    cat "$work/xterm.log" >&2
    echo "no xterm window within ${start_timeout_s} s" >&2
    exit 1
  }
  sleep 0.2
  window=$(xwininfo -name "$title" 2>/dev/null | awk '/Window id:/ {print $4}') || true
done

# The same pixels twice a moment apart: the program has drawn its results.
import -window "$window" "$work/previous.rgb"
for _ in $(seq 1 50); do
  sleep 0.3
  import -window "$window" "$work/current.rgb"
  if cmp -s "$work/previous.rgb" "$work/current.rgb"; then
    # Without time stamps the same screen always gives the same file.
    import -window "$window" -strip -define png:exclude-chunks=date,time "$output"
    echo "wrote $output"
    exit 0
  fi
  mv "$work/current.rgb" "$work/previous.rgb"
done
echo "the window did not settle" >&2
exit 1
