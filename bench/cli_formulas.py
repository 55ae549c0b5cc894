#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes N formulas of realistic sizes, one a line, the same N for the same
seed: organic molecules, salts and complexes of 2 to 7 elements with counts
up to 24 and, in every third formula, one bracketed group with a multiplier.
Only elements and round brackets, so that periodictable reads them too.
With --extended, about half of them are then written as chemists also write
them: a decimal count, an isotope ([13C], D), a charge, a hydrate joined by
"·" or ".", Unicode subscripts or a state suffix.
  cli_formulas.py [--extended] N [SEED]"""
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


SUBSCRIPTS = str.maketrans("0123456789", "₀₁₂₃₄₅₆₇₈₉")
CHARGES = ["+", "-", "^2-", "^3+", "2+", "-2", "⁻", "²⁺"]


def decimal(rng, text):
    digits = [i for i, c in enumerate(text) if c.isdigit() and (i + 1 == len(text) or not text[i + 1].isdigit())]
    if not digits:
        return text + "0.5"
    at = rng.choice(digits)
    return text[:at + 1] + "." + str(rng.randint(1, 95)) + text[at + 1:]


def isotope(rng, text):
    if text.startswith("C") and not text.startswith(("Ca", "Cu", "Co", "Cr", "Cs", "Cl")):
        return "[13C]" + text[1:]
    return text + rng.choice(["D", "[18O]", "[15N]"])


def extended(rng, text):
    kind = rng.random()
    if kind < 0.1:
        return decimal(rng, text)
    if kind < 0.2:
        return isotope(rng, text)
    if kind < 0.3:
        return "[" + text + "]" + rng.choice(CHARGES) if rng.random() < 0.3 else text + rng.choice(CHARGES[:2] + ["^2-", "^3+"])
    if kind < 0.4:
        return text + rng.choice(["·5H2O", ".2H2O", "·0.5H2O", "*3H2O"])
    if kind < 0.5:
        return text.translate(SUBSCRIPTS)
    if kind < 0.55:
        return text + rng.choice(["(aq)", "(s)", "(g)"])
    return text


def main():
    arguments = sys.argv[1:]
    wide = bool(arguments) and arguments[0] == "--extended"
    if wide:
        arguments = arguments[1:]
    n = int(arguments[0])
    rng = random.Random(int(arguments[1]) if len(arguments) > 1 else 11)
    out = sys.stdout
    for _ in range(n):
        text = formula(rng)
        out.write((extended(rng, text) if wide else text) + "\n")


main()
