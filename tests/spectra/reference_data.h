// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace spectra_test {

// The data files read here directly, sharing no code with the program.
struct ReferenceNuclide {
  double mass = 0.0;
  double uncertainty = 0.0;
};
struct ReferenceIsotope {
  int massNumber = 0;
  double fraction = 0.0;
  double uncertainty = 0.0;
};

// Keyed by symbol and mass number.
const std::map<std::pair<std::string, int>, ReferenceNuclide>& ReferenceNuclides();
// Keyed by symbol, by mass number: of the representative compositions (2009)
// or of the best measurements (2013).
using ReferenceComposition = std::map<std::string, std::vector<ReferenceIsotope>>;
const ReferenceComposition& RepresentativeCompositions();
const ReferenceComposition& BestCompositions();

double MassOf(const std::string& symbol, int massNumber);
double UncertaintyOf(const std::string& symbol, int massNumber);

// The electron's mass as the nuclide file's header states it.
double ReferenceElectronMass();

}  // namespace spectra_test
