// SPDX-License-Identifier: MIT
// FormatWithUncertainty per call over the numbers the program really formats,
// beside its floor: writing the same value as 16 significant digits.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "chem/element_table.h"
#include "chem/format.h"

namespace {

// Times chem::FormatWithUncertainty against a bare std::to_chars call on identical values, so the
// gap between the two is the cost of the uncertainty-aware formatting. MakeInputs runs sample
// formulas through AddComposition and adds the element table, filling three lists that AllInputs
// builds once. RegisterAll pairs a Format and a Floor benchmark on each list, and must run before
// the benchmarks are started.
struct Input {
  double value;
  double uncertainty;
  float target;
};

struct Inputs {
  std::vector<Input> percents;
  std::vector<Input> atomicMasses;
  std::vector<Input> molarMasses;
};

using Formula = std::vector<std::pair<std::string_view, int>>;

// A percent and its uncertainty as the composition arithmetic forms them.
void AddComposition(const Formula& formula, Inputs& inputs) {
  struct Row {
    double mass;
    float uncertainty;
    double rowMass;
    float rowVariance;
  };
  std::vector<Row> rows;
  double total = 0.0;
  double totalVariance = 0.0;
  for (const auto& [symbol, count] : formula) {
    Row row{};
    chem::LookupSymbol(symbol, row.mass, row.uncertainty);
    row.rowMass = row.mass * count;
    const double u = row.uncertainty;
    // Counts are exact, so the uncertainty scales with the count and its square is the variance: u
    // = 0.5 with count 2 gives 0.25 * 4 = 1.
    row.rowVariance = static_cast<float>(u * u * count * count);
    total += row.rowMass;
    totalVariance += row.rowVariance;
    rows.push_back(row);
  }
  // A second pass is needed because each percent divides by the total of all rows.
  for (const Row& row : rows) {
    const double percent = row.rowMass / total * 100.0;
    // Adds the relative variances of row and total, then scales the root by the percent. Row mass
    // 50 with variance 1 in a total of 100 with variance 4 gives 50 * sqrt(0.0004 + 0.0004), about
    // 1.41.
    const auto percentUncertainty =
        static_cast<float>(percent * std::sqrt(row.rowVariance / (row.rowMass * row.rowMass) +
                                               totalVariance / (total * total)));
    inputs.percents.push_back({percent, percentUncertainty, 18.0f});
    inputs.atomicMasses.push_back({row.mass, row.uncertainty, 36.0f});
  }
  inputs.molarMasses.push_back({total, std::sqrt(totalVariance), 36.0f});
}

Inputs MakeInputs() {
  Inputs inputs;
  // Symbols are padded with spaces to three characters.
  const Formula water = {{"H  ", 2}, {"O  ", 1}};
  const Formula glucose = {{"C  ", 6}, {"H  ", 12}, {"O  ", 6}};
  const Formula caffeine = {{"C  ", 8}, {"H  ", 10}, {"N  ", 4}, {"O  ", 2}};
  const Formula peptide = {{"Gly", 3}, {"Ala", 5}, {"Ser", 2}, {"Cys", 1}, {"Asp", 4}, {"Lys", 6},
                           {"Leu", 7}, {"Trp", 1}, {"Phe", 2}, {"H  ", 2}, {"O  ", 1}};
  const Formula salts = {{"Na ", 2}, {"S  ", 1}, {"O  ", 4}, {"Cu ", 1}, {"Cl ", 2}};
  const Formula heavy = {{"U  ", 1}, {"Tc ", 3}, {"Pt ", 2}, {"Me ", 4}, {"Ph ", 1}};
  for (const Formula* formula : {&water, &glucose, &caffeine, &peptide, &salts, &heavy}) {
    AddComposition(*formula, inputs);
  }
  for (const chem::ElementEntry& entry : chem::ElementEntries()) {
    inputs.atomicMasses.push_back({entry.mass, entry.uncertainty, 36.0f});
  }
  return inputs;
}

const Inputs& AllInputs() {
  // Built on the first call, outside the timed loops; later calls return the same object.
  static const Inputs inputs = MakeInputs();
  return inputs;
}

void Format(benchmark::State& state, const std::vector<Input>& inputs) {
  std::size_t i = 0;
  for (auto _ : state) {
    const Input& input = inputs[i];
    // Wraps by comparison, which spares the timed loop a division: three inputs give 0, 1, 2, 0.
    // The list must not be empty, as the element is read first.
    i = i + 1 == inputs.size() ? 0 : i + 1;
    benchmark::DoNotOptimize(
        chem::FormatWithUncertainty(input.value, input.uncertainty, input.target, '.'));
  }
  state.SetItemsProcessed(state.iterations());
}

void Floor(benchmark::State& state, const std::vector<Input>& inputs) {
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    const Input& input = inputs[i];
    i = i + 1 == inputs.size() ? 0 : i + 1;
    // Precision 15 counts digits after the point, so with the leading digit 16 are written. Sign,
    // point and exponent still fit in 32 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, input.value,
                                      std::chars_format::scientific, 15);
    benchmark::DoNotOptimize(result.ptr);
    // Makes the compiler treat the buffer as read, so the digit writes are not dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void RegisterAll() {
  const Inputs& inputs = AllInputs();
  const std::pair<const char*, const std::vector<Input>*> sets[] = {
      {"percents", &inputs.percents},
      {"atomic_masses", &inputs.atomicMasses},
      {"molar_masses", &inputs.molarMasses},
  };
  for (const auto& [name, values] : sets) {
    benchmark::RegisterBenchmark((std::string("Format/") + name).c_str(), Format, *values);
    benchmark::RegisterBenchmark((std::string("Floor/") + name).c_str(), Floor, *values);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
