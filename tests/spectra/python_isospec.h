// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "spectra/pattern.h"

namespace spectra_test {

// One isotopologue of python3-isospec: its mass in u, its probability and its
// nominal mass (the mass numbers summed).
struct Isotopologue {
  double mass;
  double probability;
  double nominal;
};

// python3-isospec fed the same masses and fractions as the pattern: each
// isotopologue down to `threshold` of the most probable one.
std::vector<Isotopologue> PythonIsotopologues(const std::vector<spectra::PatternElement>& elements,
                                              double threshold);

}  // namespace spectra_test
