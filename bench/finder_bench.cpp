// SPDX-License-Identifier: MIT
// The formula finder per query: the three queries of its peers' comparison
// (bench/finder_bench.sh) as FormulaFinder::Find with no rules and with the
// golden rules, and the decomposer alone over the same M windows. Then the
// decomposer over CHNOPS without bounds at 5 ppm from 200 to 1,600 u, where
// the compositions of the window grow by more than a hundredfold: its time per
// composition ("per_composition", in seconds) stays of one order. The finder is built
// once per element set, outside the timing, as a batch builds it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "spectra/formula_finder.h"

namespace {

struct Query {
  const char* name;
  double mz;
  const char* ranges;
};

constexpr Query kQueries[] = {
    {"180", 180.1019, "C0-20H0-40N0-5O0-10"},
    {"494", 494.1511, "C0-40H0-80N0-10O0-15S0-3P0-2Cl0-3Br0-2"},
    {"1019", 1019.4478, "C0-80H0-120N0-20O0-20S0-4"},
};

std::vector<spectra::ElementRange> Ranges(const char* text) {
  std::vector<spectra::ElementRange> ranges;
  spectra::RangesError error;
  spectra::ParseElementRanges(text, ranges, error);
  return ranges;
}

spectra::Adduct Protonated() {
  spectra::Adduct adduct;
  spectra::AdductError error;
  spectra::ParseAdductNotation("[M+H]+", adduct.notation, error);
  spectra::Composition hydrogen;
  hydrogen.Add("H", 0, 1);
  adduct.terms = {hydrogen};
  return adduct;
}

// The neutral M window of [M+H]+ at 5 ppm, as the finder derives it.
std::pair<double, double> MoleculeWindow(double mz) {
  const double proton = chem::FindNuclide("H", 1)->mass - chem::kElectronMass;
  return {mz / (1.0 + 5e-6) - proton, mz / (1.0 - 5e-6) - proton};
}

// Every benchmark here reports the same counters, as the CSV output needs:
// the compositions of the window, those kept, and the seconds per composition.
void Count(benchmark::State& state, std::int64_t compositions, std::int64_t kept) {
  state.counters["compositions"] = static_cast<double>(compositions);
  state.counters["kept"] = static_cast<double>(kept);
  state.counters["per_composition"] = benchmark::Counter(
      static_cast<double>(compositions) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Find(benchmark::State& state, const Query& query, spectra::RuleSet rules) {
  const spectra::FormulaFinder finder(Ranges(query.ranges));
  const spectra::Adduct adduct = Protonated();
  spectra::FinderQuery request;
  request.mz = query.mz;
  request.adduct = &adduct;
  request.rules = rules;
  spectra::FinderResult result;
  spectra::FinderError error;
  for (auto _ : state) {
    if (!finder.Find(request, result, error)) {
      state.SkipWithError(error.message.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.formulas.data());
  }
  Count(state, result.inWindow, result.kept);
}

class Counted : public spectra::CompositionSink {
 public:
  bool Take(std::span<const std::int32_t>, double) override {
    ++count;
    return true;
  }
  std::int64_t count = 0;
};

void Decompose(benchmark::State& state, const char* ranges, double low, double high) {
  const spectra::Decomposer decomposer(Ranges(ranges));
  Counted counted;
  for (auto _ : state) {
    counted.count = 0;
    benchmark::DoNotOptimize(decomposer.Decompose(low, high, counted));
  }
  Count(state, counted.count, counted.count);
}

}  // namespace

int main(int argc, char** argv) {
  for (const Query& query : kQueries) {
    const std::string name(query.name);
    benchmark::RegisterBenchmark(("Find/" + name).c_str(), Find, query, spectra::RuleSet::kNone);
    benchmark::RegisterBenchmark(("FindGolden/" + name).c_str(), Find, query,
                                 spectra::RuleSet::kGolden);
    const auto [low, high] = MoleculeWindow(query.mz);
    benchmark::RegisterBenchmark(("Decompose/" + name).c_str(), Decompose, query.ranges, low, high);
  }
  for (double mass : {200.0, 400.0, 800.0, 1600.0}) {
    const std::string name = "CHNOPS_" + std::to_string(static_cast<int>(mass));
    benchmark::RegisterBenchmark(("DecomposeScaling/" + name).c_str(), Decompose, "CHNOPS",
                                 mass * (1.0 - 5e-6), mass * (1.0 + 5e-6));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
