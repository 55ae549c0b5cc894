#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The formula finder's command line: one query as its own process beside
# `quantora -m H2O` (both in each of FINDER_START_ROUNDS hyperfine runs), and
# a batch of FINDER_LINES (default 10,000) m/z values between 150 and 800
# from standard input, [M+H]+ over CHNOPS at 5 ppm with --tsv (every formula
# the golden rules keep, some 190 a query), at 1, 2, 4 and 8 threads: the
# runs of each count interleave with the others' for FINDER_ROUNDS rounds
# (default 3), and the medians are compared. The speed-up is the 1-thread
# time over the N-thread one. The peak resident memory of the batch twice
# over stands beside that of the batch at the same number of threads: the
# same queries, so that what the longer input adds is what its length costs.
# Prints rows for bench/run.sh: figure, value, floor, ratio, target, verdict
# (tab-separated).
#   bench/finder_cli_bench.sh QUANTORA
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 QUANTORA" >&2
  exit 2
fi
quantora=$1
python=/usr/bin/python3
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${CLI_RUNS:-40}
rounds=${FINDER_ROUNDS:-3}
lines=${FINDER_LINES:-10000}

"$(dirname "$0")/beside.sh" "--find one query beside -m H2O" 3.0 "${FINDER_START_ROUNDS:-5}" \
  "$runs" "$quantora --find=195.0877 --ion=[M+H]+ --elements=C0-20H0-40N0-10O0-10" \
  "$quantora -m H2O"

"$python" - "$lines" >"$work/batch.txt" <<'PY'
import random, sys
random.seed(25)
for _ in range(int(sys.argv[1])):
    print("%.4f" % random.uniform(150.0, 800.0))
PY
cat "$work/batch.txt" "$work/batch.txt" >"$work/twice.txt"

# One run: its wall time in seconds and its peak resident memory in KiB.
run() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$quantora" --find=- --ion='[M+H]+' --tsv \
    --jobs="$1" <"$2" >/dev/null
  cat "$work/time"
}
for round in $(seq 1 "$rounds"); do
  for jobs in 1 2 4 8; do
    echo "$jobs batch $(run "$jobs" "$work/batch.txt")"
    echo "$jobs twice $(run "$jobs" "$work/twice.txt")"
  done
done >"$work/batch.runs"

"$python" - "$work/batch.runs" "$lines" <<'PY'
import collections, statistics, sys
path, lines = sys.argv[1], int(sys.argv[2])
seconds = collections.defaultdict(list)
memory = collections.defaultdict(list)
for line in open(path):
    jobs, which, wall, rss = line.split()
    seconds[(int(jobs), which)].append(float(wall))
    memory[(int(jobs), which)].append(int(rss))
one = statistics.median(seconds[(1, "batch")])
for jobs in (1, 2, 4, 8):
    time = statistics.median(seconds[(jobs, "batch")])
    if jobs == 1:
        print("--find=- %d m/z, 1 thread\t%.2f s\t-\t-\t-\t-" % (lines, time))
        continue
    speedup = one / time
    target = 0.7 * jobs
    verdict = ("met" if speedup >= target else "MISSED") if jobs == 8 else "-"
    print("--find=- %d m/z, %d threads\t%.2f s\t%.2f s\t%.2f x\t%s\t%s"
          % (lines, jobs, time, one, speedup, ">= %.1f x" % target if jobs == 8 else "-",
             verdict))
for jobs in (1, 2, 4, 8):
    large = statistics.median(memory[(jobs, "twice")])
    small = statistics.median(memory[(jobs, "batch")])
    ratio = large / small
    print("peak RSS --find=-, %d threads, %d/%d\t%.2f MiB\t%.2f MiB\t%.2f x\t<= 1.1 x\t%s"
          % (jobs, 2 * lines, lines, large / 1024, small / 1024, ratio,
             "met" if ratio <= 1.1 else "MISSED"))
PY
