// SPDX-License-Identifier: MIT
// The mass decomposer of OpenMS (its IMS RealMassDecomposer, Böcker and
// Lipták's extended residue table over integer masses) on the three queries
// of bench/finder_bench.sh: the same ranges as constraints, the same M window
// of [M+H]+ at 5 ppm, the same AME 2020 masses (from the chem layer), and
// the precision 1 / 5963.337687 at which it is fastest here (1e-4 and 1e-5
// are slower, 1e-2 does not finish). Prints per query: name, decompositions,
// microseconds per query (the mean over at least MIN_SECONDS, default 0.2).

#include <OpenMS/CHEMISTRY/MASSDECOMPOSITION/IMS/RealMassDecomposer.h>
#include <OpenMS/CHEMISTRY/MASSDECOMPOSITION/IMS/Weights.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chem/nuclides.h"

namespace {

struct Element {
  const char* symbol;
  std::int16_t massNumber;
  unsigned int maximum;
};

struct Query {
  const char* name;
  double mz;
  std::vector<Element> elements;  // by increasing mass, as the decomposer takes them
};

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

void Run(const Query& query, double minSeconds) {
  std::vector<double> masses;
  OpenMS::ims::RealMassDecomposer::constraints_type constraints;
  for (const Element& element : query.elements) {
    constraints[static_cast<unsigned int>(masses.size())] = {0u, element.maximum};
    masses.push_back(chem::FindNuclide(element.symbol, element.massNumber)->mass);
  }
  OpenMS::ims::Weights weights(masses, 1.0 / 5963.337687);
  OpenMS::ims::RealMassDecomposer decomposer(weights);
  // M of [M+H]+ within 5 ppm of the ion's m/z, as its centre and half width.
  const double proton = chem::FindNuclide("H", 1)->mass - chem::kElectronMass;
  const double low = query.mz / (1.0 + 5e-6) - proton;
  const double high = query.mz / (1.0 - 5e-6) - proton;
  const double centre = (low + high) / 2.0;
  const double error = (high - low) / 2.0;
  std::size_t found = decomposer.getDecompositions(centre, error, constraints).size();
  std::int64_t runs = 0;
  const auto start = std::chrono::steady_clock::now();
  auto now = start;
  while (Seconds(now - start) < minSeconds) {
    found = decomposer.getDecompositions(centre, error, constraints).size();
    ++runs;
    now = std::chrono::steady_clock::now();
  }
  std::printf("%s\t%zu\t%.3f\n", query.name, found, Seconds(now - start) / runs * 1e6);
}

}  // namespace

int main() {
  const char* minimum = std::getenv("MIN_SECONDS");
  const double minSeconds = minimum != nullptr ? std::atof(minimum) : 0.2;
  const Query queries[] = {
      {"180", 180.1019, {{"H", 1, 40}, {"C", 12, 20}, {"N", 14, 5}, {"O", 16, 10}}},
      {"494",
       494.1511,
       {{"H", 1, 80},
        {"C", 12, 40},
        {"N", 14, 10},
        {"O", 16, 15},
        {"P", 31, 2},
        {"S", 32, 3},
        {"Cl", 35, 3},
        {"Br", 79, 2}}},
      {"1019",
       1019.4478,
       {{"H", 1, 120}, {"C", 12, 80}, {"N", 14, 20}, {"O", 16, 20}, {"S", 32, 4}}},
  };
  for (const Query& query : queries) {
    Run(query, minSeconds);
  }
  return 0;
}
