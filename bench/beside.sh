#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One process beside a floor: both commands in each of ROUNDS hyperfine runs
# of RUNS, so that a drift of the machine falls on both alike; the medians of
# all their runs are compared. Prints one row for bench/run.sh: LABEL, the
# command's median, the floor's, their ratio and whether it is at most MOST
# (tab-separated).
#   bench/beside.sh LABEL MOST ROUNDS RUNS COMMAND FLOOR
set -euo pipefail
if [ $# -ne 6 ]; then
  echo "usage: $0 LABEL MOST ROUNDS RUNS COMMAND FLOOR" >&2
  exit 2
fi
label=$1 most=$2 rounds=$3 runs=$4 command=$5 floor=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in $(seq 1 "$rounds"); do
  hyperfine -N --style none --warmup 10 --runs "$runs" --export-json "$work/start$round.json" \
    "$command" "$floor" >/dev/null
done
/usr/bin/python3 - "$work" "$rounds" "$label" "$most" <<'PY'
import json, statistics, sys
work, rounds, label, most = sys.argv[1], int(sys.argv[2]), sys.argv[3], float(sys.argv[4])
times = [[], []]
for round in range(1, rounds + 1):
    for k, result in enumerate(json.load(open("%s/start%d.json" % (work, round)))["results"]):
        times[k] += result["times"]
value, floor = (statistics.median(t) for t in times)
ratio = value / floor
print("%s\t%.2f ms\t%.2f ms\t%.2f x\t<= %.1f x\t%s"
      % (label, value * 1e3, floor * 1e3, ratio, most, "met" if ratio <= most else "MISSED"))
PY
