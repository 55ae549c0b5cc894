#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Printing through a private CUPS scheduler, as rows of bench/run.sh's table:
# the program's printer (a child process per print) beside the same job in
# the program's own process, and `quantora --print H2O` beside the same
# command of another build (BASELINE, when given: the one to compare with).
#   bench/print_bench.sh BUILD_DIR [BASELINE_QUANTORA]
# PRINT_RUNS (default 30) sets the repetitions. Prints nothing when cupsd or
# the CUPS client tools are missing.
set -euo pipefail
build_dir=$1
baseline=${2:-}
runs=${PRINT_RUNS:-30}
harness="$(dirname "$0")/../tests/printer/cupsd_harness.sh"
export PATH="$PATH:/usr/sbin:/sbin"
if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
  exit 0
fi
dir=$(mktemp -d)
chmod 755 "$dir"
trap '"$harness" stop "$dir" >/dev/null 2>&1 || true; rm -rf "$dir"' EXIT
"$harness" start "$dir" $$ >/dev/null
unset PRINTER LPDEST
export CUPS_SERVER="$dir/cups.sock" HOME="$dir"

# Rounds of each kind in turn, so that a drift falls on both alike.
rounds=5
for ((round = 0; round < rounds; round++)); do
  "$build_dir/bench/print_bench" child $((runs / rounds)) >>"$dir/child"
  "$build_dir/bench/print_bench" own $((runs / rounds)) >>"$dir/own"
done
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
p90() { sort -g "$1" | awk '{ v[NR] = $1 } END { i = int(0.9 * NR + 0.5); if (i < 1) i = 1; print v[i] }'; }
rows() { # label, figure file, floor file
  awk -v l="$1" -v a="$(median "$2")" -v b="$(median "$3")" -v c="$(p90 "$2")" \
    -v d="$(p90 "$3")" 'BEGIN {
      printf "%s, median\t%.2f ms\t%.2f ms\t%.2f x\t-\t-\n", l, a, b, a / b
      printf "%s, p90\t%.2f ms\t%.2f ms\t%.2f x\t-\t-\n", l, c, d, c / d
    }'
}
rows "form's print via cupsd" "$dir/child" "$dir/own"

# Wall time of one command in milliseconds.
time_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e6 }'
}

[ -n "$baseline" ] || exit 0
new=()
old=()
for ((i = 0; i < runs; i++)); do
  new+=("$(time_ms "$build_dir/src/quantora" --print H2O)")
  old+=("$(time_ms "$baseline" --print H2O)")
done
printf '%s\n' "${new[@]}" >"$dir/new"
printf '%s\n' "${old[@]}" >"$dir/old"
rows "quantora --print H2O" "$dir/new" "$dir/old"
