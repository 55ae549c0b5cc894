#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes N unbalanced equations, one a line, the same N for the same seed:
reactants with chosen coefficients, products cut from the atoms and charge
they hold, the last product all that is left, so that each balances; only
those with exactly one balance (a null space of dimension 1, checked here
with exact fractions) are kept. About a fifth are ionic, some with
electrons; no positive charge exceeds the electrons of its species' atoms,
which the formula reader refuses. Formulas are element symbols with counts
and a "^2-" charge, so that the reference script reads them too.
With --species K every equation has K species over enough elements to
leave one balance (K up to 20).
  balance_equations.py [--species K] N [SEED]"""
import random
import sys
from fractions import Fraction
from math import gcd

COMMON = ["C", "H", "N", "O", "S", "Cl", "Na", "K", "Fe", "Cu", "Mn", "P", "Ca", "Br"]
WIDE = COMMON + ["F", "I", "Li", "Mg", "Zn", "Al"]
ATOMIC_NUMBER = {"C": 6, "H": 1, "N": 7, "O": 8, "S": 16, "Cl": 17, "Na": 11, "K": 19, "Fe": 26,
                 "Cu": 29, "Mn": 25, "P": 15, "Ca": 20, "Br": 35, "F": 9, "I": 53, "Li": 3,
                 "Mg": 12, "Zn": 30, "Al": 13}


def text(composition, charge):
    parts = [s + ("" if n == 1 else str(n)) for s, n in composition.items()]
    if charge:
        magnitude = abs(charge)
        parts.append("^" + ("" if magnitude == 1 else str(magnitude)) + ("-" if charge < 0 else "+"))
    return "".join(parts)


def species(rng, symbols, elements, charged):
    composition = {}
    for symbol in rng.sample(symbols, elements):
        composition[symbol] = rng.randint(1, 6)
    charge = rng.choice([-2, -1, 1, 2, 3]) if charged else 0
    return composition, charge


def cut(rng, pool, coefficient, elements, charged):
    fitting = [s for s, n in pool.items() if n >= coefficient]
    rng.shuffle(fitting)
    part = {s: rng.randint(1, min(pool[s] // coefficient, 6)) for s in fitting[:elements]}
    return part, (rng.choice([-1, 1]) if charged else 0)


def rank(rows):
    matrix = [[Fraction(x) for x in row] for row in rows]
    found = 0
    for column in range(len(matrix[0]) if matrix else 0):
        pivot = next((i for i in range(found, len(matrix)) if matrix[i][column] != 0), None)
        if pivot is None:
            continue
        matrix[found], matrix[pivot] = matrix[pivot], matrix[found]
        for i in range(len(matrix)):
            if i != found and matrix[i][column] != 0:
                factor = matrix[i][column] / matrix[found][column]
                matrix[i] = [a - factor * b for a, b in zip(matrix[i], matrix[found])]
        found += 1
    return found


def one_balance(equation):
    symbols = sorted({s for composition, _, _ in equation for s in composition})
    rows = [[sign * composition.get(s, 0) for composition, _, sign in equation] for s in symbols]
    rows.append([sign * charge for _, charge, sign in equation])
    return len(equation) - rank(rows) == 1


def keeps_its_electrons(equation):
    """No species, the electron aside, loses more electrons than its atoms have."""
    return all(charge <= sum(ATOMIC_NUMBER[s] * n for s, n in composition.items())
               for composition, charge, _ in equation if composition)


def make(rng, size):
    """One equation as (composition, charge, side sign) per species, or None."""
    if size:
        reactants, products, symbols, elements = size // 2, size - size // 2, WIDE, 7
    else:
        reactants, products, symbols, elements = rng.randint(1, 4), rng.randint(1, 4), COMMON, 0
    ionic = size == 0 and rng.random() < 0.2
    pool, charge, equation = {}, 0, []
    for _ in range(reactants):
        composition, ion = species(rng, symbols, elements or rng.randint(1, 4),
                                   ionic and rng.random() < 0.5)
        coefficient = rng.randint(1, 5)
        for s, n in composition.items():
            pool[s] = pool.get(s, 0) + coefficient * n
        charge += coefficient * ion
        equation.append((composition, ion, 1))
    if ionic and rng.random() < 0.3:
        electrons = rng.randint(1, 4)
        charge -= electrons
        equation.append(({}, -1, 1))
    for _ in range(products - 1):
        coefficient = rng.randint(1, 3)
        part, ion = cut(rng, pool, coefficient, elements // 2 or rng.randint(1, 3),
                        ionic and rng.random() < 0.3)
        if not part:
            return None
        for s, n in part.items():
            pool[s] -= coefficient * n
            if pool[s] == 0:
                del pool[s]
        charge -= coefficient * ion
        equation.append((part, ion, -1))
    if not pool:
        return None
    divisor = gcd(abs(charge), *pool.values())
    equation.append(({s: n // divisor for s, n in pool.items()}, charge // divisor, -1))
    return equation


def line(equation):
    texts = [("e-" if not composition else text(composition, charge), sign)
             for composition, charge, sign in equation]
    if len({t for t, _ in texts}) < len(texts):
        return None
    left = " + ".join(t for t, sign in texts if sign > 0)
    right = " + ".join(t for t, sign in texts if sign < 0)
    return left + " -> " + right


def main():
    args = sys.argv[1:]
    size = 0
    if args and args[0] == "--species":
        size = int(args[1])
        args = args[2:]
    count = int(args[0])
    rng = random.Random(int(args[1]) if len(args) > 1 else 1)
    written = 0
    while written < count:
        equation = make(rng, size)
        if equation is None or not keeps_its_electrons(equation) or not one_balance(equation):
            continue
        written_line = line(equation)
        if written_line is None:
            continue
        print(written_line)
        written += 1


if __name__ == "__main__":
    main()
