// SPDX-License-Identifier: MIT
#include "spectra/pattern_sums.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chem/nuclides.h"

namespace spectra {

void KeyOf(const std::vector<ElementView>& elements, double threshold, std::vector<double>& key) {
  key.assign(1, threshold);
  for (const ElementView& element : elements) {
    key.push_back(element.count);
    key.push_back(static_cast<double>(element.isotopes));
    key.insert(key.end(), element.massNumbers, element.massNumbers + element.isotopes);
    key.insert(key.end(), element.masses, element.masses + element.isotopes);
    key.insert(key.end(), element.fractions, element.fractions + element.isotopes);
    key.insert(key.end(), element.uncertainties, element.uncertainties + element.isotopes);
  }
}

std::vector<Variable> VariablesOf(const std::vector<ElementView>& elements) {
  std::vector<Variable> variables;
  std::size_t flat = 0;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const ElementView& element = elements[e];
    const std::size_t isotopes = element.isotopes;
    const std::size_t varied = isotopes == 2 ? 1 : (isotopes == 1 ? 0 : isotopes);
    for (std::size_t i = 0; i < varied; ++i) {
      const double p = element.fractions[i];
      double u = element.uncertainties[i];
      if (isotopes == 2) {
        u = std::max(u, element.uncertainties[1]);
      }
      if (u > 0.0 && p > 0.0 && p < 1.0) {
        variables.push_back({e, i, flat + i, 1.0 / (p * (1.0 - p)), -element.count / (1.0 - p), u});
      }
    }
    flat += isotopes;
  }
  return variables;
}

double MzOf(double mass, std::int32_t charge) {
  if (charge == 0) {
    return mass;
  }
  return (mass - charge * chem::kElectronMass) / std::abs(static_cast<double>(charge));
}

namespace {

double DerivativeOf(const SummedPeaks& sums, std::size_t peak,
                    const std::vector<Variable>& variables, std::size_t v) {
  return variables[v].slope * sums.atoms[peak * variables.size() + v] +
         variables[v].offset * sums.peaks[peak].probability;
}

}  // namespace

Pattern PatternOfSums(const SummedPeaks& sums, const std::vector<Variable>& variables,
                      std::int32_t charge, double threshold) {
  Pattern pattern;
  const auto highest = std::max_element(
      sums.peaks.begin(), sums.peaks.end(),
      [](const PeakSums& a, const PeakSums& b) { return a.probability < b.probability; });
  if (highest == sums.peaks.end() || !(highest->probability > 0.0)) {
    pattern.error = "the pattern has no peak";
    return pattern;
  }
  const auto top = static_cast<std::size_t>(highest - sums.peaks.begin());
  const double topProbability = highest->probability;
  const double divisor = charge == 0 ? 1.0 : std::abs(static_cast<double>(charge));
  for (std::size_t k = 0; k < sums.peaks.size(); ++k) {
    const PeakSums& peak = sums.peaks[k];
    if (!(peak.probability >= threshold * topProbability)) {
      continue;
    }
    Peak shown;
    shown.mz = MzOf(peak.weightedMass / peak.probability, charge);
    shown.nominal = peak.nominal / divisor;
    shown.fraction = peak.probability;
    shown.relative = 100.0 * (peak.probability / topProbability);  // exactly 100 for the highest
    double variance = 0.0;
    for (std::size_t v = 0; v < variables.size() && k != top; ++v) {
      const double derivative = 100.0 *
                                (DerivativeOf(sums, k, variables, v) * topProbability -
                                 peak.probability * DerivativeOf(sums, top, variables, v)) /
                                (topProbability * topProbability);
      variance += std::pow(derivative * variables[v].uncertainty, 2);
    }
    shown.relativeUncertainty = static_cast<float>(std::sqrt(variance));
    pattern.peaks.push_back(shown);
  }
  std::sort(pattern.peaks.begin(), pattern.peaks.end(),
            [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
  return pattern;
}

}  // namespace spectra
