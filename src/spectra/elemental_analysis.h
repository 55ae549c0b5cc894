// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chem/weights.h"
#include "spectra/composition.h"

namespace spectra {

// One element's mass percent, with what was found when a percentage was given.
struct ElementPercent {
  std::string_view symbol;
  double percent = 0.0;         // calculated
  std::optional<double> found;  // percent, as given
  double difference = 0.0;      // found minus the calculated value rounded to two decimals
  bool withinTolerance = true;
};

// The mass percent of each element: C, H and N first, then the other
// elements in Hill order. Natural elements weigh their atomic weight of
// `weights`; a nuclide weighs its own mass and counts to its element. False,
// with `error` set, when an element has no weight.
bool ElementalAnalysis(const Composition& composition, const chem::WeightsTable& weights,
                       std::vector<ElementPercent>& percents, std::string& error);

// What an analysis found: element symbol and mass percent, in the order given.
struct FoundPercent {
  std::string symbol;
  double percent = 0.0;
};

// Adds the found values and marks each difference beyond `tolerance`
// (percentage points; a difference of exactly the tolerance is within it).
// False, with `error` set, when a found element is not in the formula.
bool CompareFound(std::vector<ElementPercent>& percents, const std::vector<FoundPercent>& found,
                  double tolerance, std::string& error);

// The value rounded half away from zero to `decimals` places, as printed.
double RoundedTo(double value, int decimals);

}  // namespace spectra
