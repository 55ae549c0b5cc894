#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every benchmark of a release build and prints one table: figure, value,
# floor (measured in the same run), ratio, target, verdict.
#   bench/run.sh BUILD_DIR
# Builds nothing itself; ./build.sh bench builds the release preset first.
# STARTUP_RUNS and SESSION_RUNS set the repetitions of the terminal figures,
# PRINT_RUNS those of the print figures.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build_dir="$1"
bench_dir="$build_dir/bench"
for needed in "$build_dir/src/quantora" "$bench_dir/pty_runner" "$bench_dir/floor_frame" \
  "$bench_dir/floor_echo" "$bench_dir/floor_frame_cxx" "$bench_dir/floor_frame_cups" \
  "$bench_dir/floor_spread" "$bench_dir/print_bench"; do
  if [ ! -x "$needed" ]; then
    echo "missing $needed: build the release preset first (./build.sh bench)" >&2
    exit 1
  fi
done

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT

# Each bench_* binary: FormatWithUncertainty beside std::to_chars, the
# weights tables' lookups beside the built-in table's; the repetitions of
# figure and floor interleave, so a drift falls on both alike.
found=0
for binary in "$bench_dir"/bench_*; do
  [ -x "$binary" ] && [ -f "$binary" ] || continue
  found=1
  "$binary" --benchmark_format=csv --benchmark_min_time=0.1 --benchmark_repetitions=9 \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, '
      /^name,/ { next }
      NF >= 5 {
        name = $1; gsub(/"/, "", name)
        if (name !~ /_median$/) next
        sub(/_median$/, "", name)
        time = $4; unit = $5; gsub(/"/, "", unit)
        if (unit == "us") time *= 1000; else if (unit == "ms") time *= 1000000
        split(name, parts, "/")
        if (parts[1] == "Floor") floor[parts[2]] = time
        else { figure[++n] = parts[2]; value[n] = time; kind[n] = parts[1] }
      }
      END {
        # Interleaved repetitions report in any order; sort by set name.
        for (i = 2; i <= n; i++) {
          for (j = i; j > 1 && figure[j - 1] > figure[j]; j--) {
            t = figure[j]; figure[j] = figure[j - 1]; figure[j - 1] = t
            t = value[j]; value[j] = value[j - 1]; value[j - 1] = t
            t = kind[j]; kind[j] = kind[j - 1]; kind[j - 1] = t
          }
        }
        for (i = 1; i <= n; i++) {
          f = floor[figure[i]]
          # Only the formatter has a target; the other figures stand beside their floors.
          if (kind[i] != "Format") {
            label = kind[i] ", " figure[i]
            if (f > 0) printf "%s\t%.1f ns\t%.1f ns\t%.2f x\t-\t-\n", label, value[i], f, value[i] / f
            else printf "%s\t%.1f ns\t-\t-\t-\t-\n", label, value[i]
            continue
          }
          label = "FormatWithUncertainty, " figure[i]
          if (f > 0) {
            ratio = value[i] / f
            printf "%s\t%.1f ns\t%.1f ns\t%.2f x\t<= 6.0 x\t%s\n", label, value[i], f, ratio,
              ratio <= 6.0 ? "met" : "MISSED"
          } else {
            printf "%s\t%.1f ns\t-\t-\t<= 6.0 x\t-\n", label, value[i]
          }
        }
      }' >>"$rows"
done
if [ "$found" -eq 0 ]; then
  echo "no benchmark binaries in $bench_dir" >&2
  exit 1
fi

"$bench_dir/pty_runner" --startup-runs "${STARTUP_RUNS:-40}" --session-runs "${SESSION_RUNS:-7}" \
  --floor-cxx "$bench_dir/floor_frame_cxx" --floor-cups "$bench_dir/floor_frame_cups" \
  --floor-spread "$bench_dir/floor_spread" \
  "$build_dir/src/quantora" "$bench_dir/floor_frame" "$bench_dir/floor_echo" >>"$rows"

# The command line beside python3-periodictable; there the floor column holds
# periodictable's figure and the ratio is how many times faster quantora is.
"$(dirname "$0")/cli_bench.sh" "$build_dir/src/quantora" >>"$rows"

# Balancing beside sympy's nullspace over the same equations, the engine and
# then quantora --balance=- from standard input; there the floor column
# holds sympy's figure.
"$(dirname "$0")/balance_bench.sh" "$build_dir" >>"$rows"

# A print through a private scheduler: in a child process beside the same
# job in the program's own process, and, with PRINT_BASELINE naming another
# build's quantora, --print beside that build's.
"$(dirname "$0")/print_bench.sh" "$build_dir" "${PRINT_BASELINE:-}" >>"$rows"

# Isotope patterns beside isotopic-distribution (npm) and python3-isospec,
# the BSA pattern and the m/z batch; there the floor column holds the other
# tool's figure (for the m/z batch, --tsv alone).
"$(dirname "$0")/spectra_bench.sh" "$build_dir/src/quantora" >>"$rows"

# The formula finder beside npm's mf-finder and the mass decomposer of
# OpenMS, per query in their own processes; there the floor column holds the
# other tool's figure.
"$(dirname "$0")/finder_bench.sh" "$build_dir" >>"$rows"

# The finder's command line: one query as its own process beside -m H2O, and
# a batch from standard input at 1, 2, 4 and 8 threads with its peak memory;
# there the floor column holds -m H2O, the batch on one thread, or the
# memory of the batch's first tenth.
"$(dirname "$0")/finder_cli_bench.sh" "$build_dir/src/quantora" >>"$rows"

# The two start-up goals head the table, side by side: the form's first frame
# beside the bare ncurses frame, and one command-line run beside /bin/true.
startup=$'^(start-up 80x25, median|-m C8H10N4O2 beside /bin/true)\t'
format='%-36s %12s %12s %8s %10s %8s\n'
printf "$format" "figure" "value" "floor" "ratio" "target" "verdict"
{ grep -E "$startup" "$rows"; grep -vE "$startup" "$rows"; } |
  while IFS=$'\t' read -r figure value floor ratio target verdict; do
    printf "$format" "$figure" "$value" "$floor" "$ratio" "$target" "$verdict"
  done
