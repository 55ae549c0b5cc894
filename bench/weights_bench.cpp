// SPDX-License-Identifier: MIT
// The tables of atomic weights: a lookup in the CIAAW table beside the same
// lookup in the built-in one (its floor), and the groups and residues computed
// from their formulas, the work the CIAAW table does once, on first use.

#include <benchmark/benchmark.h>

#include "chem/abbreviations.h"
#include "chem/element_table.h"
#include "chem/weights.h"

namespace {

constexpr std::size_t kElementCount = 103;

// Every key in turn, so that hits near the start and the end of the table count alike.
void Lookup(benchmark::State& state, const chem::WeightsTable& table) {
  const auto keys = chem::ElementEntries();
  std::size_t i = 0;
  for (auto _ : state) {
    double mass = 0.0;
    float uncertainty = 0.0f;
    chem::LookupSymbol(table, keys[i].symbol, mass, uncertainty);
    i = i + 1 == keys.size() ? 0 : i + 1;
    benchmark::DoNotOptimize(mass);
    benchmark::DoNotOptimize(uncertainty);
  }
  state.SetItemsProcessed(state.iterations());
}

void AllAbbreviations(benchmark::State& state) {
  const auto elements = chem::Ciaaw2024Weights().entries.first(kElementCount);
  for (auto _ : state) {
    for (const chem::Abbreviation& abbreviation : chem::Abbreviations())
      benchmark::DoNotOptimize(chem::AbbreviationMass(abbreviation, elements));
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("LookupSymbol/ciaaw_2024", Lookup, chem::Ciaaw2024Weights());
  benchmark::RegisterBenchmark("Floor/ciaaw_2024", Lookup, chem::ClassicWeights());
  benchmark::RegisterBenchmark("AbbreviationMass/all_28", AllAbbreviations);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
