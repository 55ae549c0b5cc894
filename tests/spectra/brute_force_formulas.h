// SPDX-License-Identifier: MIT
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace spectra_test {

// An element of a brute-force search: a natural element (massNumber 0, at
// its most abundant isotope in the compositions file) or a nuclide.
struct BruteElement {
  std::string symbol;
  int massNumber = 0;
  int minimum = 0;
  int maximum = -1;  // -1: as many as the mass allows
};

// One formula added (+1) or taken away (-1) by an adduct, as atoms.
struct BruteTerm {
  int sign = 1;
  std::vector<std::pair<const char*, int>> atoms;  // natural elements
};

struct BruteIon {
  int multiple = 1;
  int charge = 0;  // 0: the m/z is the neutral mass of M itself
  std::vector<BruteTerm> terms;
};

struct BruteWindow {
  double mz = 0.0;
  double tolerance = 0.0;
  bool ppm = true;  // else mDa
};

// The mass of an element or nuclide from the masses file.
double BruteMass(const std::string& symbol, int massNumber);

// Every composition within the ranges, counts in the order of `elements`,
// with at least one atom, whose ion (multiple M with the terms' atoms, no
// count below 0, less the charge's electrons, over |charge|) has an m/z
// whose error (measured - calculated) / calculated * 10^6 (ppm) or
// (measured - calculated) * 10^3 (mDa) is within the tolerance: nested loops
// over the ranges, the masses read from the data files.
std::set<std::vector<int>> BruteForceFormulas(const std::vector<BruteElement>& elements,
                                              const BruteIon& ion, const BruteWindow& window);

// The same for a neutral window on M's mass itself, summed in the order of
// the elements: low <= mass <= high.
std::set<std::vector<int>> BruteForceMasses(const std::vector<BruteElement>& elements, double low,
                                            double high);

}  // namespace spectra_test
