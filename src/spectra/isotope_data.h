// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chem/nuclides.h"

namespace spectra {

// One isotope of an element in its natural composition, its fraction
// normalised so that the element's fractions sum to 1 (the data file's
// fractions sum to 1 only within their uncertainties), the uncertainty scaled alike.
struct NormalisedIsotope {
  const chem::Nuclide* nuclide;
  double fraction;
  double uncertainty;
};

// The isotopes with a fraction above 0 of the element in the set
// `abundances`, by mass number; empty when the element has no stable or
// long-lived composition.
std::vector<NormalisedIsotope> NaturalIsotopes(std::string_view symbol,
                                               chem::Abundances abundances);

// An element's natural isotopes as parallel arrays, as IsoSpec takes them.
struct NaturalElement {
  std::vector<std::int16_t> massNumbers;
  std::vector<double> masses;
  std::vector<double> fractions;  // normalised
  std::vector<double> uncertainties;
};
// Those of the element in the set `abundances`, built once for each; null
// for an element without a stable or long-lived composition.
const NaturalElement* NaturalElementOf(std::string_view symbol, chem::Abundances abundances);

// The atomic number of the element `symbol`; 0 for none.
std::int16_t AtomicNumberOf(std::string_view symbol);

// The nuclide that stands for a constituent in a monoisotopic mass: the most
// abundant isotope of a natural element (the lighter of two equally abundant
// ones), or the nuclide itself. Null, with `error` set, when there is none.
// The most abundant isotope is read from the default set; it is the same
// nuclide in both sets, so that exact masses do not depend on the set.
const chem::Nuclide* RepresentativeNuclide(std::string_view symbol, std::int16_t massNumber,
                                           std::string& error);

}  // namespace spectra
