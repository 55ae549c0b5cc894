// SPDX-License-Identifier: MIT
// The isotope pattern with the uncertainties of its intensities, coarse and
// to 0.01 % of the highest peak, of two small molecules, and the m/z of
// [M+H]+ from a composition: the work per formula of --pattern and --ion,
// without parsing and output.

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
  benchmark::RegisterBenchmark("MonoisotopicMz/C10H13NO2_M+H", ProtonatedMass, c10);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
