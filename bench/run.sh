#!/usr/bin/env bash
# Runs every benchmark binary in BUILD_DIR/bench and prints one table: each
# figure "Format/<set>" in nanoseconds per call, its floor "Floor/<set>" from
# the same binary, and their ratio. Each is the median of five repetitions.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
bench_dir="$1/bench"
found=0
printf '%-28s %12s %12s %7s\n' "figure" "ns/call" "floor ns" "ratio"
for binary in "$bench_dir"/bench_*; do
  [ -x "$binary" ] && [ -f "$binary" ] || continue
  found=1
  "$binary" --benchmark_format=csv --benchmark_min_time=0.2 --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, -v prefix="$(basename "$binary")" '
      /^name,/ { next }
      NF >= 5 {
        name = $1; gsub(/"/, "", name)
        if (name !~ /_median$/) next
        sub(/_median$/, "", name)
        time = $4; unit = $5; gsub(/"/, "", unit)
        if (unit == "us") time *= 1000; else if (unit == "ms") time *= 1000000
        split(name, parts, "/")
        if (parts[1] == "Floor") floor[parts[2]] = time
        else { figure[++n] = name; value[n] = time; set[n] = parts[2] }
      }
      END {
        for (i = 1; i <= n; i++) {
          f = floor[set[i]]
          if (f > 0) printf "%-28s %12.1f %12.1f %7.2f\n", prefix ":" figure[i], value[i], f, value[i] / f
          else printf "%-28s %12.1f %12s %7s\n", prefix ":" figure[i], value[i], "-", "-"
        }
      }'
done
if [ "$found" -eq 0 ]; then
  echo "no benchmark binaries in $bench_dir" >&2
  exit 1
fi
