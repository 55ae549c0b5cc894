// SPDX-License-Identifier: MIT
#include "spectra/elemental_analysis.h"

#include <algorithm>
#include <cmath>

#include "chem/nuclides.h"

namespace spectra {
namespace {

// The element table's key of a symbol: padded with blanks to 3 characters.
std::string KeyOf(std::string_view symbol) {
  std::string key(symbol);
  key.resize(3, ' ');
  return key;
}

bool AtomMass(const Constituent& constituent, const chem::WeightsTable& weights, double& mass,
              std::string& error) {
  if (constituent.massNumber != 0) {
    const chem::Nuclide* nuclide = chem::FindNuclide(constituent.symbol, constituent.massNumber);
    if (nuclide == nullptr) {
      error = "no nuclide [" + std::to_string(constituent.massNumber) +
              std::string(constituent.symbol) + "] is known";
      return false;
    }
    mass = nuclide->mass;
    return true;
  }
  float uncertainty = 0.0f;
  chem::LookupSymbol(weights, KeyOf(constituent.symbol), mass, uncertainty);
  if (!(mass > 0.0)) {
    error = "no atomic weight of " + std::string(constituent.symbol);
    return false;
  }
  return true;
}

int AnalysisRank(std::string_view symbol) {
  if (symbol == "C") {
    return 0;
  }
  if (symbol == "H") {
    return 1;
  }
  return symbol == "N" ? 2 : 3;
}

}  // namespace

double RoundedTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

bool ElementalAnalysis(const Composition& composition, const chem::WeightsTable& weights,
                       std::vector<ElementPercent>& percents, std::string& error) {
  percents.clear();
  std::vector<double> masses;
  double total = 0.0;
  for (const Constituent& constituent : composition.constituents) {
    double mass = 0.0;
    if (!AtomMass(constituent, weights, mass, error)) {
      return false;
    }
    const double share = mass * constituent.count;
    total += share;
    auto same = std::find_if(percents.begin(), percents.end(), [&](const ElementPercent& p) {
      return p.symbol == constituent.symbol;
    });
    if (same == percents.end()) {
      ElementPercent element;
      element.symbol = constituent.symbol;
      percents.push_back(element);
      masses.push_back(share);
    } else {
      masses[static_cast<std::size_t>(same - percents.begin())] += share;
    }
  }
  if (!(total > 0.0)) {
    error = "a formula without atoms has no elemental analysis";
    return false;
  }
  for (std::size_t i = 0; i < percents.size(); ++i) {
    percents[i].percent = 100.0 * masses[i] / total;
  }
  std::sort(percents.begin(), percents.end(), [](const ElementPercent& a, const ElementPercent& b) {
    const int rankA = AnalysisRank(a.symbol);
    const int rankB = AnalysisRank(b.symbol);
    return rankA != rankB ? rankA < rankB : a.symbol < b.symbol;
  });
  return true;
}

bool CompareFound(std::vector<ElementPercent>& percents, const std::vector<FoundPercent>& found,
                  double tolerance, std::string& error) {
  for (const FoundPercent& value : found) {
    auto element = std::find_if(percents.begin(), percents.end(),
                                [&](const ElementPercent& p) { return p.symbol == value.symbol; });
    if (element == percents.end()) {
      error = "--found names " + value.symbol + ", which the formula lacks";
      return false;
    }
    element->found = value.percent;
    // The difference from the value as printed, so that the check agrees with
    // what a reader compares; a tiny margin keeps 0.40 from failing by rounding.
    element->difference = RoundedTo(value.percent - RoundedTo(element->percent, 2), 6);
    element->withinTolerance = std::fabs(element->difference) <= tolerance + 1e-9;
  }
  return true;
}

}  // namespace spectra
