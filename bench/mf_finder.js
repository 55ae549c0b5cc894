// SPDX-License-Identifier: MIT
// npm's mf-finder on the three queries of bench/finder_bench.sh, warm in one
// node process: [M+H]+ ("H+") at 5 ppm over the same ranges, every formula
// of the window returned (no unsaturation filter), closest first. Prints per
// query: name, formulas, microseconds per query (the mean over at least
// MIN_SECONDS, default 1, after a warm-up of as long).
//   node bench/mf_finder.js NODE_MODULES_PARENT
'use strict';
const path = require('path');
const { findMFs } = require(path.join(process.argv[2], 'node_modules', 'mf-finder'));

const queries = [
  ['180', 180.1019, 'C0-20 H0-40 N0-5 O0-10'],
  ['494', 494.1511, 'C0-40 H0-80 N0-10 O0-15 S0-3 P0-2 Cl0-3 Br0-2'],
  ['1019', 1019.4478, 'C0-80 H0-120 N0-20 O0-20 S0-4'],
];
const minSeconds = Number(process.env.MIN_SECONDS || 1);

async function timed(mz, options) {
  let runs = 0;
  let found = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0;
  while (elapsed < minSeconds * 1e9) {
    found = (await findMFs(mz, options)).mfs.length;
    ++runs;
    elapsed = Number(process.hrtime.bigint() - start);
  }
  return { found, microseconds: elapsed / runs / 1000 };
}

(async () => {
  for (const [name, mz, ranges] of queries) {
    const options = { ranges, ionizations: 'H+', precision: 5, limit: 1e6, allowNeutral: false };
    await timed(mz, options);
    const { found, microseconds } = await timed(mz, options);
    console.log(`${name}\t${found}\t${microseconds.toFixed(3)}`);
  }
})();
