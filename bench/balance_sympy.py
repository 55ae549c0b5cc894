#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The reference balancer: sympy's nullspace of the element-and-charge
matrix, scaled to the smallest whole coefficients, for the equations of
balance_equations.py (element symbols with counts, a "^2-" charge, "e-").
Reads FILE, balances every line ROUNDS times (default 1) and prints the
median seconds per equation; with --coefficients, writes one line of
coefficients per equation to OUT as well ("dim N" where the null space is
not one-dimensional). Formulas are read with a regular expression; sympy's
work is what it measures.
  balance_sympy.py FILE [ROUNDS] [--coefficients OUT]"""
import re
import statistics
import sys
import time
from functools import reduce
from math import gcd, lcm

import sympy

TOKEN = re.compile(r"([A-Z][a-z]?)(\d*)")
CHARGE = re.compile(r"\^(\d*)([+-])$")


def composition(formula):
    if formula == "e-":
        return {}, -1
    charge = 0
    found = CHARGE.search(formula)
    if found:
        charge = int(found.group(1) or 1) * (1 if found.group(2) == "+" else -1)
        formula = formula[: found.start()]
    atoms = {}
    for symbol, count in TOKEN.findall(formula):
        atoms[symbol] = atoms.get(symbol, 0) + int(count or 1)
    return atoms, charge


def read(line):
    left, right = line.split(" -> ")
    return [(composition(s), 1) for s in left.split(" + ")] + [
        (composition(s), -1) for s in right.split(" + ")
    ]


def balance(line):
    species = read(line)
    symbols = sorted({s for (atoms, _), _ in species for s in atoms})
    rows = [[sign * atoms.get(s, 0) for (atoms, _), sign in species] for s in symbols]
    if any(charge for (_, charge), _ in species):
        rows.append([sign * charge for (_, charge), sign in species])
    space = sympy.Matrix(rows).nullspace()
    if len(space) != 1:
        return "dim %d" % len(space)
    vector = space[0]
    denominator = reduce(lcm, [sympy.fraction(x)[1] for x in vector])
    whole = [int(x * denominator) for x in vector]
    divisor = reduce(gcd, whole)
    whole = [x // divisor for x in whole]
    if sum(x < 0 for x in whole) * 2 > len(whole) or (
        sum(x < 0 for x in whole) * 2 == len(whole) and whole[0] < 0
    ):
        whole = [-x for x in whole]
    return " ".join(map(str, whole))


def main():
    args = sys.argv[1:]
    out = None
    if "--coefficients" in args:
        at = args.index("--coefficients")
        out = args[at + 1]
        args = args[:at] + args[at + 2 :]
    lines = [line.strip() for line in open(args[0]) if line.strip()]
    rounds = int(args[1]) if len(args) > 1 else 1
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        results = [balance(line) for line in lines]
        times.append((time.perf_counter() - start) / len(lines))
    if out:
        with open(out, "w") as written:
            written.write("".join(result + "\n" for result in results))
    print(statistics.median(times))


if __name__ == "__main__":
    main()
