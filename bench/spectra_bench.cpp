// SPDX-License-Identifier: MIT
// The isotope pattern with the uncertainties of its intensities, coarse and
// to 0.01 % of the highest peak, of two small molecules, and the m/z of
// [M+H]+ from a composition: the work per formula of --pattern and --ion,
// without parsing and output. The pattern's floor is IsoSpec's own walk.

#include <IsoSpec++/isoSpec++.h>
#include <benchmark/benchmark.h>

#include "spectra/adduct.h"
#include "spectra/exact_mass.h"
#include "spectra/pattern.h"

namespace {

spectra::Composition Make(std::initializer_list<std::pair<const char*, double>> atoms) {
  spectra::Composition composition;
  for (const auto& [symbol, count] : atoms) {
    composition.Add(symbol, 0, count);
  }
  return composition;
}

void CoarsePattern(benchmark::State& state, const spectra::Composition& molecule) {
  const spectra::PatternRequest request;
  for (auto _ : state) {
    benchmark::DoNotOptimize(spectra::IsotopePattern(molecule, request));
  }
  state.SetItemsProcessed(state.iterations());
}

// The floor: IsoSpec alone walking the same isotopologues (a thousandth of
// the 0.01 % threshold, relative to the most abundant one) from the same
// masses and fractions, with nothing summed but their probabilities.
void IsoSpecAlone(benchmark::State& state, const spectra::Composition& molecule) {
  std::vector<spectra::PatternElement> elements;
  std::string error;
  spectra::PatternInput(molecule, elements, error);
  std::vector<int> isotopes;
  std::vector<int> counts;
  std::vector<const double*> masses;
  std::vector<const double*> fractions;
  for (const spectra::PatternElement& element : elements) {
    isotopes.push_back(static_cast<int>(element.fractions.size()));
    counts.push_back(element.count);
    masses.push_back(element.masses.data());
    fractions.push_back(element.fractions.data());
  }
  for (auto _ : state) {
    IsoSpec::IsoThresholdGenerator generator(
        IsoSpec::Iso(static_cast<int>(elements.size()), isotopes.data(), counts.data(),
                     masses.data(), fractions.data()),
        1e-7, false);
    double total = 0.0;
    while (generator.advanceToNextConfiguration()) {
      total += generator.prob();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations());
}

void ProtonatedMass(benchmark::State& state, const spectra::Composition& molecule) {
  spectra::Adduct adduct;
  spectra::AdductError error;
  spectra::ParseAdductNotation("[M+H]+", adduct.notation, error);
  adduct.terms = {Make({{"H", 1}})};
  for (auto _ : state) {
    spectra::Composition ion;
    std::string message;
    spectra::ApplyAdduct(molecule, adduct, ion, message);
    benchmark::DoNotOptimize(spectra::MassToChargeOf(spectra::MonoisotopicMass(ion), ion.charge));
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  const spectra::Composition c10 = Make({{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}});
  const spectra::Composition caffeine = Make({{"C", 8}, {"H", 10}, {"N", 4}, {"O", 2}});
  benchmark::RegisterBenchmark("IsotopePattern/C10H13NO2", CoarsePattern, c10);
  benchmark::RegisterBenchmark("IsotopePattern/C8H10N4O2", CoarsePattern, caffeine);
  benchmark::RegisterBenchmark("Floor/C10H13NO2", IsoSpecAlone, c10);
  benchmark::RegisterBenchmark("Floor/C8H10N4O2", IsoSpecAlone, caffeine);
  benchmark::RegisterBenchmark("MonoisotopicMz/C10H13NO2_M+H", ProtonatedMass, c10);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
