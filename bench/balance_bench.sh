#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Balancing beside sympy's nullspace (Debian's python3-sympy), over the same
# equations in the same run; prints rows for bench/run.sh: figure, value,
# reference, ratio, target, verdict (tab-separated). The ratios are how many
# times faster the balancer is per equation, first the engine alone, then
# the whole program reading the equations from standard input
# (quantora --balance=-, its start-up included); a row each says whether
# both gave the same coefficients for every equation.
#   bench/balance_bench.sh BUILD_DIR
# BALANCE_LINES (default 10000) sets the equations of the batch,
# BALANCE_LARGE (default 5) those of 20 species.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
bench=$1/bench/balance_bench
quantora=$1/src/quantora
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
for needed in "$bench" "$quantora"; do
  if [ ! -x "$needed" ]; then
    echo "missing $needed: build the release preset first (./build.sh bench)" >&2
    exit 1
  fi
done
if ! "$python" -c "import sympy" 2>/dev/null; then
  echo "python3-sympy is missing" >&2
  exit 1
fi
command -v hyperfine >/dev/null || { echo "hyperfine is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lines=${BALANCE_LINES:-10000}
large=${BALANCE_LARGE:-5}

"$python" "$here/balance_equations.py" "$lines" >"$work/batch.txt"
"$python" "$here/balance_equations.py" --species 20 "$large" >"$work/large.txt"

# The balancer: the median of 9 repetitions, nanoseconds per equation.
"$bench" --large="$work/large.txt" --batch="$work/batch.txt" --benchmark_format=csv \
  --benchmark_min_time=0.2 --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  2>/dev/null | awk -F, '
    /_median"?,/ {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/^Balance\//, "", name)
      time = $4; unit = $5; gsub(/"/, "", unit)
      if (unit == "us") time *= 1000; else if (unit == "ms") time *= 1000000
      print name, time
    }' >"$work/ours.txt"

# sympy: the median of 3 rounds over the 20-species equations, one round over the batch.
sympy_large=$("$python" "$here/balance_sympy.py" "$work/large.txt" 3 \
  --coefficients "$work/sympy_large.txt")
sympy_batch=$("$python" "$here/balance_sympy.py" "$work/batch.txt" 1 \
  --coefficients "$work/sympy_batch.txt")

"$bench" --coefficients="$work/large.txt" >"$work/ours_large.txt"
"$bench" --coefficients="$work/batch.txt" >"$work/ours_batch.txt"

"$python" - "$work" "$sympy_large" "$sympy_batch" "$lines" <<'PY'
import sys
work, sympy_large, sympy_batch, lines = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
ours = dict(line.split() for line in open(work + "/ours.txt"))
for name, label, theirs in (("20_species", "balance, 20 species", sympy_large),
                            ("batch", "balance, %s equations, each" % lines, sympy_batch)):
    ns = float(ours[name])
    ratio = theirs * 1e9 / ns
    print("%s\t%.2f us\t%.2f ms\t%.0f x\t>= 100 x\t%s"
          % (label, ns / 1e3, theirs * 1e3, ratio, "met" if ratio >= 100 else "MISSED"))
same = total = 0
for kind in ("large", "batch"):
    mine = open("%s/ours_%s.txt" % (work, kind)).read().splitlines()
    reference = open("%s/sympy_%s.txt" % (work, kind)).read().splitlines()
    total += len(reference)
    same += sum(a == b for a, b in zip(mine, reference)) if len(mine) == len(reference) else 0
print("balance, same coefficients as sympy\t%d\t%d\t-\tall\t%s"
      % (same, total, "met" if same == total else "MISSED"))
PY

# The whole program, per equation, its start-up included, beside sympy's
# figure of the same set; then its coefficients (the TSV's third field)
# beside sympy's. The few 20-species equations take less time than starting
# the process, so hyperfine times one process given them all as --balance
# arguments (the median of 30 runs, no shell); the batch goes through
# quantora --balance=- from standard input, the median of 5 runs.
large_command="$quantora"
while IFS= read -r equation; do
  large_command+=" --balance '$equation'"
done <"$work/large.txt"
hyperfine -N --style none --warmup 3 --runs 30 --output=null --export-json "$work/large.json" \
  "$large_command" >/dev/null
"$python" - "$quantora" "$work" "$sympy_large" "$sympy_batch" "$lines" <<'PY'
import json, statistics, subprocess, sys, time
quantora, work = sys.argv[1], sys.argv[2]
sympy_large, sympy_batch, lines = float(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
def count(path):
    return sum(1 for line in open(path) if line.strip())
def batch_per_equation(path):
    times = []
    for _ in range(5):
        with open(path) as stdin:
            start = time.perf_counter()
            subprocess.run([quantora, "--balance=-"], stdin=stdin, stdout=subprocess.DEVNULL,
                           check=True)
            times.append(time.perf_counter() - start)
    return statistics.median(times) / count(path)
large = json.load(open(work + "/large.json"))["results"][0]["median"] / count(work + "/large.txt")
for label, ours, theirs in (
        ("quantora --balance, 20 species", large, sympy_large),
        ("quantora --balance=-, %s lines" % lines, batch_per_equation(work + "/batch.txt"),
         sympy_batch)):
    ratio = theirs / ours
    print("%s\t%.2f us\t%.2f ms\t%.0f x\t>= 100 x\t%s"
          % (label, ours * 1e6, theirs * 1e3, ratio, "met" if ratio >= 100 else "MISSED"))
same = total = 0
for kind in ("large", "batch"):
    with open("%s/%s.txt" % (work, kind)) as stdin:
        tsv = subprocess.run([quantora, "--tsv", "--balance=-"], stdin=stdin, capture_output=True,
                             text=True).stdout.splitlines()[1:]
    mine = [line.split("\t")[2] for line in tsv]
    reference = open("%s/sympy_%s.txt" % (work, kind)).read().splitlines()
    total += len(reference)
    same += sum(a == b for a, b in zip(mine, reference)) if len(mine) == len(reference) else 0
print("quantora --balance=-, same as sympy\t%d\t%d\t-\tall\t%s"
      % (same, total, "met" if same == total else "MISSED"))
PY
