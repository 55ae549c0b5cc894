// SPDX-License-Identifier: MIT
// Balancing: one equation read and balanced per iteration, in turn over the
// equations of a file, with the reader's buffers kept as a batch keeps them.
// bench/balance_bench.sh makes the files with balance_equations.py and runs
// sympy's nullspace over the same equations beside it.
//   balance_bench --large=FILE --batch=FILE [benchmark flags]
//   balance_bench --coefficients=FILE   one line per equation, as balance_sympy.py writes them

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "chem/balance.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

void BalanceInTurn(benchmark::State& state, const std::vector<std::string>& equations) {
  chem::EquationReader reader;
  std::vector<std::int64_t> coefficients;
  std::size_t next = 0;
  for (auto _ : state) {
    const chem::EquationReading& reading = reader.Read(equations[next]);
    benchmark::DoNotOptimize(chem::Balance(reading.equation, coefficients));
    next = next + 1 == equations.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

// The coefficients, "dim N" for several balances, or the error's kind.
std::string Described(const chem::BalanceResult& result) {
  if (result.error.kind == chem::EquationErrorKind::kSeveralBalances) {
    return "dim " + std::to_string(result.error.balances);
  }
  if (!result.ok()) {
    return "error " + std::to_string(static_cast<int>(result.error.kind));
  }
  std::string text;
  for (std::int64_t coefficient : result.coefficients) {
    text += (text.empty() ? "" : " ") + std::to_string(coefficient);
  }
  return text;
}

// The value of --name=VALUE in argv, taken out of it; empty when absent.
std::string TakeFlag(int& argc, char** argv, std::string_view name) {
  const std::string prefix = "--" + std::string(name) + "=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(prefix)) {
      std::string value(argument.substr(prefix.size()));
      for (int j = i; j + 1 < argc; ++j) {
        argv[j] = argv[j + 1];
      }
      --argc;
      return value;
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string coefficients = TakeFlag(argc, argv, "coefficients");
  if (!coefficients.empty()) {
    for (const std::string& line : Lines(coefficients)) {
      std::printf("%s\n", Described(chem::BalanceEquation(line)).c_str());
    }
    return 0;
  }
  const std::vector<std::string> large = Lines(TakeFlag(argc, argv, "large"));
  const std::vector<std::string> batch = Lines(TakeFlag(argc, argv, "batch"));
  if (large.empty() || batch.empty()) {
    std::fprintf(stderr, "usage: balance_bench --large=FILE --batch=FILE [benchmark flags]\n");
    return 2;
  }
  benchmark::RegisterBenchmark("Balance/20_species", BalanceInTurn, large);
  benchmark::RegisterBenchmark("Balance/batch", BalanceInTurn, batch);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
