// SPDX-License-Identifier: MIT
// The isotope pattern with the uncertainties of its intensities, coarse and
// to 0.01 % of the highest peak, of two small molecules, and the m/z of
// [M+H]+ from a composition: the work per formula of --pattern and --ion,
// without parsing and output; a formula met before takes the sums kept of
// it, nine formulas in turn (more than are kept) compute theirs. Beside them
// IsoSpec's own walk over the isotopologues a walk would sum (down to 10^-7
// of the most probable): over a reset generator, and over a new one for the
// nine in turn.

#include <IsoSpec++/isoSpec++.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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

// The peaks an instrument of resolving power 60000 shows: the isotopologues
// walked until the coarse pattern vouches for each peak, and their profile.
void ResolvedPattern(benchmark::State& state, const spectra::Composition& molecule) {
  spectra::PatternRequest request;
  request.fine = true;
  request.resolution = 60000.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(spectra::IsotopePattern(molecule, request));
  }
  state.SetItemsProcessed(state.iterations());
}

// Nine molecules near C10H13NO2 in size, more than the patterns keep
// IsoSpec's generators of, so that each pattern builds its own.
std::vector<spectra::Composition> Rotation() {
  std::vector<spectra::Composition> molecules;
  for (int hydrogens = 9; hydrogens <= 17; ++hydrogens) {
    molecules.push_back(Make({{"C", 10}, {"H", hydrogens}, {"N", 1}, {"O", 2}}));
  }
  return molecules;
}

void CoarsePatternInTurn(benchmark::State& state) {
  const std::vector<spectra::Composition> molecules = Rotation();
  const spectra::PatternRequest request;
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(spectra::IsotopePattern(molecules[next], request));
    next = (next + 1) % molecules.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// IsoSpec's input for a molecule: the same masses and fractions as the pattern's.
struct IsoInput {
  std::vector<spectra::PatternElement> elements;
  std::vector<int> isotopes;
  std::vector<int> counts;
  std::vector<const double*> masses;
  std::vector<const double*> fractions;

  explicit IsoInput(const spectra::Composition& molecule) {
    std::string error;
    spectra::PatternInput(molecule, chem::kDefaultAbundances, elements, error);
    for (const spectra::PatternElement& element : elements) {
      isotopes.push_back(static_cast<int>(element.fractions.size()));
      counts.push_back(element.count);
      masses.push_back(element.masses.data());
      fractions.push_back(element.fractions.data());
    }
  }

  // A generator of the same isotopologues: a thousandth of the 0.01 %
  // threshold, relative to the most abundant one.
  std::unique_ptr<IsoSpec::IsoThresholdGenerator> Generator() const {
    return std::make_unique<IsoSpec::IsoThresholdGenerator>(
        IsoSpec::Iso(static_cast<int>(elements.size()), isotopes.data(), counts.data(),
                     masses.data(), fractions.data()),
        1e-7, false);
  }
};

double Walked(IsoSpec::IsoThresholdGenerator& generator) {
  double total = 0.0;
  while (generator.advanceToNextConfiguration()) {
    total += generator.prob();
  }
  return total;
}

// A formula met before walked by IsoSpec alone over a reset generator,
// nothing summed but the isotopologues' probabilities.
void IsoSpecAlone(benchmark::State& state, const spectra::Composition& molecule) {
  const IsoInput input(molecule);
  const std::unique_ptr<IsoSpec::IsoThresholdGenerator> generator = input.Generator();
  for (auto _ : state) {
    generator->reset();
    benchmark::DoNotOptimize(Walked(*generator));
  }
  state.SetItemsProcessed(state.iterations());
}

// Nine formulas in turn walked by IsoSpec alone: a new generator for each walk.
void IsoSpecAloneInTurn(benchmark::State& state) {
  std::vector<IsoInput> inputs;
  for (const spectra::Composition& molecule : Rotation()) {
    inputs.emplace_back(molecule);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Walked(*inputs[next].Generator()));
    next = (next + 1) % inputs.size();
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
  benchmark::RegisterBenchmark("IsotopePattern/C10H9-17NO2_in_turn", CoarsePatternInTurn);
  benchmark::RegisterBenchmark("IsotopePattern/C8H10N4O2_at_60000", ResolvedPattern, caffeine);
  benchmark::RegisterBenchmark("Floor/C10H9-17NO2_in_turn", IsoSpecAloneInTurn);
  benchmark::RegisterBenchmark("MonoisotopicMz/C10H13NO2_M+H", ProtonatedMass, c10);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
