// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chem/nuclides.h"
#include "spectra/composition.h"

namespace spectra {

struct PatternRequest {
  bool fine = false;               // each isotopologue (or merged within resolution) apart
  double thresholdPercent = 0.01;  // of the highest peak; 0 < threshold <= 100
  double resolution = 0.0;         // m/dm for merging the fine structure; 0 merges nothing
  chem::Abundances abundances = chem::kDefaultAbundances;
  // The most isotopologues walked before the pattern is refused, so that a
  // huge molecule ends with a message rather than running for hours (BSA to
  // 0.01 % walks 2.7 million); the fine structure keeps at most 2 million.
  std::int64_t isotopologueLimit = 20'000'000;
};

struct Peak {
  double mz = 0.0;                   // the abundance-weighted mean m/z of its isotopologues
  double nominal = 0.0;              // the nominal m/z (mass numbers over |charge|)
  double fraction = 0.0;             // of all molecules
  double relative = 0.0;             // percent of the highest peak
  float relativeUncertainty = 0.0f;  // percent points, from the isotopic fractions
};

struct Pattern {
  std::vector<Peak> peaks;  // by increasing m/z
  std::string error;        // empty on success
  bool ok() const { return error.empty(); }
};

// The isotope pattern of a molecule or ion through IsoSpec, fed with the
// AME 2020 masses and the fractions of the request's set of compositions
// (normalised per element). The
// coarse pattern has one peak per nominal mass; the fine one each
// isotopologue down to the threshold, or with a resolution the isotopologues
// merged while each lies within m/R of the one before. Isotopologues below a
// thousandth of the threshold are left out of the coarse and merged peaks.
//
// Each relative intensity's uncertainty follows to first order from the
// uncertainties of the isotopic fractions: each fraction varied alone with
// the element's other fractions rescaled to keep the sum 1 (an element of two
// isotopes is one variable, its larger stated uncertainty), the
// contributions in quadrature.
//
// Each thread keeps IsoSpec's generators of its last few small molecules, so
// that a formula met again walks its tables without building them anew.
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
