#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes N formulas of realistic sizes, one a line, the same N for the same
seed: organic molecules, salts and complexes of 2 to 7 elements with counts
up to 24 and, in every third formula, one bracketed group with a multiplier.
Only elements and round brackets, so that periodictable reads them too.
  cli_formulas.py N [SEED]"""
import random
import sys

ORGANIC = ["C", "H", "N", "O", "S", "P", "F", "Cl", "Br", "I", "Si", "B"]
METALS = ["Na", "K", "Li", "Mg", "Ca", "Fe", "Cu", "Zn", "Co", "Ni", "Mn", "Cr", "Al",
          "Ag", "Pt", "Pd", "Ba", "Sr", "Ti", "V", "Sn", "Pb", "Hg", "Au", "Rb", "Cs"]
GROUPS = ["OH", "NO3", "SO4", "PO4", "CO3", "CN", "NH3", "H2O", "CH3", "C2H5", "ClO4"]


def count(rng, high):
    n = rng.randint(1, high)
    return "" if n == 1 else str(n)


def formula(rng):
    kind = rng.random()
    parts = []
    if kind < 0.5:
        for symbol in ["C", "H"] + rng.sample(ORGANIC[2:], rng.randint(0, 4)):
            parts.append(symbol + count(rng, 24))
    else:
        for symbol in rng.sample(METALS, rng.randint(1, 2)) + rng.sample(ORGANIC[2:], rng.randint(1, 3)):
            parts.append(symbol + count(rng, 8))
    if rng.random() < 1 / 3:
        parts.insert(rng.randint(1, len(parts)), "(" + rng.choice(GROUPS) + ")" + str(rng.randint(2, 6)))
    return "".join(parts)


def main():
    n = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 11)
    out = sys.stdout
    for _ in range(n):
        out.write(formula(rng) + "\n")


main()
