#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The formula finder beside npm's mf-finder and the mass decomposer of
# OpenMS on three queries, [M+H]+ at 5 ppm: 180.1019 over C0-20H0-40N0-5O0-10,
# 494.1511 over C0-40H0-80N0-10O0-15S0-3P0-2Cl0-3Br0-2 and 1019.4478 over
# C0-80H0-120N0-20O0-20S0-4. Each tool runs warm in its own process, one
# thread, the three in turn for FINDER_ROUNDS rounds (default 3), so that a
# drift of the machine falls on all alike; the medians of the rounds are
# compared. Prints rows for bench/run.sh: figure, value, reference, ratio,
# target, verdict (tab-separated); the ratios are how many times faster the
# finder is. FormulaFinder::Find with no rules, every formula ranked, stands
# beside mf-finder (which filters nothing and sorts its formulas); the
# decomposer alone beside OpenMS's, which only decomposes. mf-finder is
# installed with npm into a temporary folder for the run and removed with it;
# the OpenMS harness is built where libopenms-dev was found.
#   bench/finder_bench.sh BUILD_DIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
bench_dir="$1/bench"
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
rounds=${FINDER_ROUNDS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

have_npm=0
if command -v npm >/dev/null && command -v node >/dev/null &&
  npm install --prefix "$work/npm" --no-audit --no-fund --silent mf-finder \
    >"$work/npm.log" 2>&1; then
  have_npm=1
else
  echo "mf-finder could not be installed; see npm's log:" >&2
  cat "$work/npm.log" >&2 || true
fi
have_openms=0
[ -x "$bench_dir/openms_decomposer" ] && have_openms=1

for round in $(seq 1 "$rounds"); do
  "$bench_dir/bench_finder" --benchmark_filter='^(Find|Decompose)/' --benchmark_min_time=0.3 \
    --benchmark_format=csv 2>/dev/null >"$work/ours$round.csv"
  if [ "$have_npm" -eq 1 ]; then
    node "$here/mf_finder.js" "$work/npm" >"$work/mf$round.tsv"
  fi
  if [ "$have_openms" -eq 1 ]; then
    MIN_SECONDS=0.3 "$bench_dir/openms_decomposer" >"$work/openms$round.tsv"
  fi
done
"$bench_dir/bench_finder" --benchmark_filter='^DecomposeScaling/' --benchmark_min_time=0.3 \
  --benchmark_format=csv 2>/dev/null >"$work/scaling.csv"

"$python" - "$work" "$rounds" "$have_npm" "$have_openms" <<'PY'
import csv, statistics, sys
work, rounds, have_npm, have_openms = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "1", sys.argv[4] == "1"
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}

def ours(path):
    rows = {}
    with open(path) as f:
        for row in csv.DictReader(f):
            rows[row["name"]] = (float(row["real_time"]) * scale[row["time_unit"]],
                                 int(float(row["compositions"])))
    return rows

def peer(path):
    rows = {}
    with open(path) as f:
        for line in f:
            name, found, micros = line.split("\t")
            rows[name] = (float(micros), int(found))
    return rows

def median(values):
    return statistics.median(values)

runs = [ours("%s/ours%d.csv" % (work, r)) for r in range(1, rounds + 1)]
mf = [peer("%s/mf%d.tsv" % (work, r)) for r in range(1, rounds + 1)] if have_npm else []
openms = [peer("%s/openms%d.tsv" % (work, r)) for r in range(1, rounds + 1)] if have_openms else []

def us(value):
    return "%.2f us" % value if value < 1000 else "%.2f ms" % (value / 1000)

def compare(label, figure, peers, peer, target):
    value = median([r[figure][0] for r in runs])
    if not peers:
        print("%s\t%s\t-\t-\t>= %d x\t-" % (label, us(value), target))
        return
    theirs = median([r[peer][0] for r in peers])
    if peers[0][peer][1] != runs[0][figure][1]:
        print("%s: the peer found %d compositions, the finder %d" %
              (label, peers[0][peer][1], runs[0][figure][1]), file=sys.stderr)
    ratio = theirs / value
    print("%s\t%s\t%s\t%.0f x\t>= %d x\t%s" %
          (label, us(value), us(theirs), ratio, target, "met" if ratio >= target else "MISSED"))

for name, target in (("180", 20), ("494", 100), ("1019", 100)):
    compare("finder %s vs mf-finder" % name, "Find/" + name, mf, name, target)
for name in ("180", "494", "1019"):
    compare("decomposer %s vs OpenMS" % name, "Decompose/" + name, openms, name, 1)
# The decomposer's time per composition, CHNOPS without bounds at 5 ppm: at
# 1,600 u beside 200 u, where the window holds some 40,000 times as many.
with open("%s/scaling.csv" % work) as f:
    scaling = {row["name"]: row for row in csv.DictReader(f)}
light = scaling["DecomposeScaling/CHNOPS_200"]
heavy = scaling["DecomposeScaling/CHNOPS_1600"]
per = lambda row: float(row["per_composition"]) * 1e9
print("decomposer per composition, 1600/200 u\t%.0f ns\t%.0f ns\t%.2f x\t-\t-" %
      (per(heavy), per(light), per(heavy) / per(light)))
PY
