// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chem/nuclides.h"
#include "spectra/composition.h"

namespace spectra {

struct PatternRequest {
  bool fine = false;               // each isotopologue (or the peaks at `resolution`) apart
  double thresholdPercent = 0.01;  // of the highest peak; 0 < threshold <= 100
  double resolution = 0.0;  // the resolving power m/FWHM of the fine structure; 0 resolves all
  chem::Abundances abundances = chem::kDefaultAbundances;
  // The most isotopologues that the fine structure or the peaks at a
  // resolution walk before the pattern is refused (fewer when the molecule
  // has many varied isotopes, so that they take at most some 100 MB).
  std::int64_t isotopologueLimit = 2'000'000;
};

struct Peak {
  double mz = 0.0;                   // the abundance-weighted mean m/z of its isotopologues
  double nominal = 0.0;              // the nominal m/z (mass numbers over |charge|; of the
                                     // most probable isotopologue of a resolved peak)
  double fraction = 0.0;             // of all molecules
  double relative = 0.0;             // percent of the highest peak
  float relativeUncertainty = 0.0f;  // percent points, from the isotopic fractions
};

struct Pattern {
  std::vector<Peak> peaks;  // by increasing m/z
  std::string error;        // empty on success
  bool ok() const { return error.empty(); }
};

// The isotope pattern of a molecule or ion, from the AME 2020 masses and the
// fractions of the request's set of compositions (normalised per element).
//
// The coarse pattern has one peak per nominal mass, each the sum over all its
// isotopologues, computed without walking them: each element's distribution
// over its mass numbers raised to its atom count by polynomial products,
// carrying the sums of mass and of the atoms of each varied isotope along,
// and only tails below 1e-12 of the threshold cut off. No peak then depends
// on the threshold that decides which are shown.
//
// The fine structure is each isotopologue down to the threshold, walked by
// IsoSpec. With a resolution R it is the peaks an instrument of resolving
// power R shows: each isotopologue a Gaussian of area its fraction and FWHM
// its m/z over R, each peak the isotopologues whose climb on the summed
// profile reaches the same maximum, at their fraction-weighted mean m/z.
// Isotopologues are walked ever deeper (from a thousandth of the threshold)
// until the coarse pattern shows each shown peak missing at most 3e-7 of
// itself in the nominal masses it spans.
//
// Each relative intensity's uncertainty follows to first order from the
// uncertainties of the isotopic fractions: each fraction varied alone with
// the element's other fractions rescaled to keep the sum 1 (an element of two
// isotopes is one variable, its larger stated uncertainty), the
// contributions in quadrature. The highest peak is exactly 100 without one.
//
// A pattern that would take more than about a second or some 100 MB is
// refused before its tables are built, with the advice to raise the
// threshold where that helps. Each thread keeps IsoSpec's generators of its
// last few small molecules, so that a fine structure met again walks its
// tables without building them anew.
Pattern IsotopePattern(const Composition& composition, const PatternRequest& request);

// The data IsoSpec is fed with, for checks against other implementations:
// per constituent its atom count, and its isotopes' masses and fractions.
struct PatternElement {
  std::int32_t count = 0;
  std::vector<std::int16_t> massNumbers;
  std::vector<double> masses;
  std::vector<double> fractions;
  std::vector<double> uncertainties;
};
// False, with `error` set, for a decimal count or a constituent without isotope data.
bool PatternInput(const Composition& composition, chem::Abundances abundances,
                  std::vector<PatternElement>& elements, std::string& error);

// The same pattern from explicit input, for the uncertainty checks that vary
// the fractions; `charge` as in the composition.
Pattern PatternOf(const std::vector<PatternElement>& elements, std::int32_t charge,
                  const PatternRequest& request);

}  // namespace spectra
