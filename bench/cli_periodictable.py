#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Parses and weighs every formula of FILE with periodictable in this one
process and prints the seconds per formula, the import not counted.
  cli_periodictable.py FILE"""
import sys
import time

import periodictable

with open(sys.argv[1]) as f:
    formulas = f.read().split()
start = time.perf_counter()
total = 0.0
for text in formulas:
    total += periodictable.formula(text).mass
elapsed = time.perf_counter() - start
print("%.9f" % (elapsed / len(formulas)))
