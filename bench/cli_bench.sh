#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command line beside Debian's python3-periodictable, measured in the same
# run; prints rows for bench/run.sh: figure, value, reference, ratio, target,
# verdict (tab-separated). The ratios are how many times faster quantora is.
#   bench/cli_bench.sh QUANTORA
# CLI_RUNS (default 40) sets the runs of one process each; CLI_LINES (default
# 100000) the formulas of the batch; STARTUP_ROUNDS (default 5) the rounds of
# the start beside /bin/true.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 QUANTORA" >&2
  exit 2
fi
quantora=$1
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
if ! "$python" -c "import periodictable" 2>/dev/null; then
  echo "python3-periodictable is missing" >&2
  exit 1
fi
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${CLI_RUNS:-40}
lines=${CLI_LINES:-100000}

# One formula per process, both commands in one hyperfine run (interleaved
# warm-up, same machine state); the medians are compared.
hyperfine -N --style none --warmup 5 --runs "$runs" --export-json "$work/one.json" \
  "$quantora -m C8H10N4O2" \
  "$python -c \"import periodictable; print(periodictable.formula('C8H10N4O2').mass)\"" \
  >/dev/null
"$python" - "$work/one.json" <<'PY'
import json, sys
quantora, periodictable = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
ratio = periodictable / quantora
print("-m C8H10N4O2, one process\t%.2f ms\t%.1f ms\t%.1f x\t>= 30 x\t%s"
      % (quantora * 1e3, periodictable * 1e3, ratio, "met" if ratio >= 30 else "MISSED"))
PY

# The start of one command-line process beside the floor of any process,
# /bin/true: both in each of STARTUP_ROUNDS (default 5) hyperfine runs of
# CLI_RUNS, so that a drift of the machine falls on both alike; the medians
# of all their runs are compared.
"$here/beside.sh" "-m C8H10N4O2 beside /bin/true" 4.0 "${STARTUP_ROUNDS:-5}" "$runs" \
  "$quantora -m C8H10N4O2" /bin/true

# A batch through standard input, per formula: the median of 5 runs of the
# whole process (start-up included) against periodictable's loop over the
# same formulas in one process (its import not counted).
"$python" "$here/cli_formulas.py" "$lines" >"$work/batch.txt"
head -n $((lines / 10)) "$work/batch.txt" >"$work/tenth.txt"
"$python" - "$quantora" "$work/batch.txt" "$lines" "$here/cli_periodictable.py" <<'PY'
import statistics, subprocess, sys, time
quantora, batch, lines, reference = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
times = []
for _ in range(5):
    with open(batch) as stdin:
        start = time.perf_counter()
        subprocess.run([quantora, "--tsv", "-"], stdin=stdin, stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
ours = statistics.median(times) / lines
theirs = float(subprocess.run(["/usr/bin/python3", reference, batch], capture_output=True,
                              text=True, check=True).stdout)
ratio = theirs / ours
print("--tsv batch, per formula\t%.2f us\t%.1f us\t%.0f x\t>= 300 x\t%s"
      % (ours * 1e6, theirs * 1e6, ratio, "met" if ratio >= 300 else "MISSED"))
PY

# The same formulas, about half of them written as chemists also write them
# (decimal counts, isotopes, charges, hydrates, Unicode, states): quantora's
# cost per formula beside the plain batch's, the median of 5 runs each.
"$python" "$here/cli_formulas.py" --extended "$lines" >"$work/extended.txt"
"$python" - "$quantora" "$work/batch.txt" "$work/extended.txt" "$lines" <<'PY'
import statistics, subprocess, sys, time
quantora, plain, extended, lines = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
def median(batch):
    times = []
    for _ in range(5):
        with open(batch) as stdin:
            start = time.perf_counter()
            subprocess.run([quantora, "--tsv", "-"], stdin=stdin, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
    return statistics.median(times) / lines
ours, wide = median(plain), median(extended)
ratio = wide / ours
print("--tsv extended mix, per formula\t%.2f us\t%.2f us\t%.2f x\t<= 1.2 x\t%s"
      % (wide * 1e6, ours * 1e6, ratio, "met" if ratio <= 1.2 else "MISSED"))
PY

# Peak resident memory of the same batch and of its first tenth: the median
# of 7 runs each, interleaved, since the mapping of the shared libraries moves
# a single figure by up to 0.3 MiB.
peak() {
  /usr/bin/time -f %M "$quantora" --tsv - <"$1" 2>&1 >/dev/null | tail -n 1
}
for _ in 1 2 3 4 5 6 7; do
  echo "$(peak "$work/tenth.txt") $(peak "$work/batch.txt")"
done | awk -v n="$lines" '
  { small[NR] = $1; large[NR] = $2 }
  function median(values, count,   i, j, t) {
    for (i = 2; i <= count; i++)
      for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
        t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
      }
    return values[int((count + 1) / 2)]
  }
  END {
    s = median(small, NR); l = median(large, NR); ratio = l / s
    printf "peak RSS --tsv, %d vs %d lines\t%.2f MiB\t%.2f MiB\t%.2f x\t<= 1.1 x\t%s\n", n, n / 10,
      l / 1024, s / 1024, ratio, ratio <= 1.1 ? "met" : "MISSED"
  }'
