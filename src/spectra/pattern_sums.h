// SPDX-License-Identifier: MIT
#pragma once

// What the ways of computing an isotope pattern share: a molecule's
// constituents as arrays, the isotopic fractions that its uncertainties are
// propagated from, and the sums per peak that become the pattern's peaks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "spectra/pattern.h"

namespace spectra {

// One constituent: its atom count and its isotopes as arrays owned elsewhere
// (mass numbers, masses in u, fractions normalised to sum 1, uncertainties).
struct ElementView {
  int count = 0;
  std::size_t isotopes = 0;
  const std::int16_t* massNumbers = nullptr;
  const double* masses = nullptr;
  const double* fractions = nullptr;
  const double* uncertainties = nullptr;
};

// One fraction that the uncertainty is propagated from: isotope `isotope` of
// constituent `element`. Varying it by d, with the element's other fractions
// scaled by (1 - p - d) / (1 - p), changes ln P of an isotopologue with k
// atoms of that isotope, of n atoms of the element, by
// (k / (p (1 - p)) - n / (1 - p)) d.
struct Variable {
  std::size_t element;
  std::size_t isotope;
  std::size_t flatIsotope;  // index among all isotopes, as in a configuration signature
  double slope;             // 1 / (p (1 - p))
  double offset;            // -n / (1 - p)
  double uncertainty;
};

// The values a pattern is computed from, for the caches that keep one: the
// threshold, then per constituent its count, its isotopes' mass numbers,
// masses, fractions and uncertainties. Never where they are stored, so that
// changed fractions never meet a stale entry.
void KeyOf(const std::vector<ElementView>& elements, double threshold, std::vector<double>& key);

// An element of two isotopes is one variable (its larger stated
// uncertainty), one of a single isotope none, and each isotope of a larger
// one a variable of its own.
std::vector<Variable> VariablesOf(const std::vector<ElementView>& elements);

// Sums over the isotopologues of one peak.
struct PeakSums {
  double nominal = 0.0;  // the mass numbers summed (of the most probable isotopologue when merged)
  double probability = 0.0;
  double weightedMass = 0.0;  // probability times mass
};

// The peaks' sums with, per peak, probability times the atoms of each
// variable's isotope: `atoms[peak * variables + v]`.
struct SummedPeaks {
  std::vector<PeakSums> peaks;
  std::vector<double> atoms;
};

// The m/z of a molecule or ion of `mass`: less `charge` electrons, over |charge|.
double MzOf(double mass, std::int32_t charge);

// The peaks of at least `threshold` of the highest (a fraction, not a
// percent), by m/z, each relative intensity with the uncertainty that follows
// to first order from the variables; the highest is exactly 100 without one.
Pattern PatternOfSums(const SummedPeaks& sums, const std::vector<Variable>& variables,
                      std::int32_t charge, double threshold);

}  // namespace spectra
