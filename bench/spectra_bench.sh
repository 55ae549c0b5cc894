#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Isotope patterns and exact masses of the command line beside the npm package
# isotopic-distribution and Debian's python3-isospec, measured in the same
# run; prints rows for bench/run.sh: figure, value, reference, ratio, target,
# verdict (tab-separated). The npm package is installed into a temporary
# folder for the run and removed with it.
#   bench/spectra_bench.sh QUANTORA
# SPECTRA_LINES (default 100000) sets the formulas of each batch.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 QUANTORA" >&2
  exit 2
fi
quantora=$1
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
lines=${SPECTRA_LINES:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The coarse pattern down to 0.01 % of the highest peak, with the
# uncertainties of the intensities, of C10H13NO2 and caffeine in turn: the
# median of 5 runs of the whole process over the batch, per formula.
"$python" -c "
import sys
for i in range(int(sys.argv[1])): print('C10H13NO2' if i % 2 == 0 else 'C8H10N4O2')
" "$lines" >"$work/small.txt"
ours=$("$python" - "$quantora" "$work/small.txt" "$lines" <<'PY'
import statistics, subprocess, sys, time
quantora, batch, lines = sys.argv[1], sys.argv[2], int(sys.argv[3])
times = []
for _ in range(5):
    with open(batch) as stdin:
        start = time.perf_counter()
        subprocess.run([quantora, "--tsv", "--pattern", "-"], stdin=stdin,
                       stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
print(statistics.median(times) / lines * 1e6)
PY
)

# isotopic-distribution: the same two formulas in turn, its coarse table at
# the same threshold, in one node process after a warm-up.
npm_us=-
if command -v npm >/dev/null && command -v node >/dev/null &&
  npm install --prefix "$work/npm" --no-audit --no-fund --silent isotopic-distribution \
    >"$work/npm.log" 2>&1; then
  cat >"$work/npm/run.js" <<'JS'
const mod = require('isotopic-distribution');
const IsotopicDistribution = mod.IsotopicDistribution || mod;
const formulas = ['C10H13NO2', 'C8H10N4O2'];
const run = (n) => {
  let peaks = 0;
  for (let i = 0; i < n; i++) {
    peaks += new IsotopicDistribution(formulas[i % 2], {threshold: 0.0001}).getTable().length;
  }
  return peaks;
};
run(2000);
const n = 20000;
const start = process.hrtime.bigint();
const peaks = run(n);
const elapsed = Number(process.hrtime.bigint() - start);
if (peaks === 0) throw new Error('no peaks');
console.log(elapsed / n / 1000);
JS
  npm_us=$(node "$work/npm/run.js")
else
  echo "isotopic-distribution could not be installed; see npm's log:" >&2
  cat "$work/npm.log" >&2
fi

# python3-isospec: the fine structure to 99.99 % of the molecules, without
# uncertainties, the same formulas in one process.
isospec_us=$("$python" - <<'PY'
import time, IsoSpecPy
formulas = ['C10H13NO2', 'C8H10N4O2']
for i in range(2000):
    IsoSpecPy.IsoTotalProb(0.9999, formula=formulas[i % 2])
n = 20000
start = time.perf_counter()
for i in range(n):
    IsoSpecPy.IsoTotalProb(0.9999, formula=formulas[i % 2])
print((time.perf_counter() - start) / n * 1e6)
PY
)

"$python" - "$ours" "$npm_us" "$isospec_us" <<'PY'
import sys
ours, npm, isospec = float(sys.argv[1]), sys.argv[2], float(sys.argv[3])
if npm == "-":
    print("--pattern batch vs isotopic-distrib.\t%.2f us\t-\t-\t>= 10 x\t-" % ours)
else:
    ratio = float(npm) / ours
    print("--pattern batch vs isotopic-distrib.\t%.2f us\t%.1f us\t%.1f x\t>= 10 x\t%s"
          % (ours, float(npm), ratio, "met" if ratio >= 10 else "MISSED"))
print("--pattern batch vs python3-isospec\t%.2f us\t%.1f us\t%.1f x\t-\t-"
      % (ours, isospec, isospec / ours))
PY

# The coarse pattern of bovine serum albumin to 0.01 % with its
# uncertainties: the whole process, the median of 10 runs.
hyperfine -N --style none --warmup 2 --runs 10 --export-json "$work/bsa.json" \
  "$quantora --tsv --pattern C2934H4615N781O897S39" >/dev/null
"$python" - "$work/bsa.json" <<'PY'
import json, sys
median = json.load(open(sys.argv[1]))["results"][0]["median"] * 1e3
print("--pattern BSA, whole process\t%.0f ms\t-\t-\t< 500 ms\t%s"
      % (median, "met" if median < 500 else "MISSED"))
PY

# The m/z of [M+H]+ through --tsv over a batch of realistic formulas, per
# formula: the median of 5 runs of the whole process, beside --tsv alone.
"$python" "$here/cli_formulas.py" "$lines" >"$work/batch.txt"
"$python" - "$quantora" "$work/batch.txt" "$lines" <<'PY'
import statistics, subprocess, sys, time
quantora, batch, lines = sys.argv[1], sys.argv[2], int(sys.argv[3])
def per_formula(arguments):
    times = []
    for _ in range(5):
        with open(batch) as stdin:
            start = time.perf_counter()
            subprocess.run([quantora] + arguments, stdin=stdin, stdout=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
    return statistics.median(times) / lines * 1e6
ions = per_formula(["--tsv", "--ion=[M+H]+", "-"])
plain = per_formula(["--tsv", "-"])
print("--tsv --ion batch, per formula\t%.2f us\t%.2f us\t%.2f x\t<= 2 us\t%s"
      % (ions, plain, ions / plain, "met" if ions <= 2 else "MISSED"))
PY
