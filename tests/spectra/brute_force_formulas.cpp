// SPDX-License-Identifier: MIT
#include "brute_force_formulas.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "reference_data.h"

namespace spectra_test {
namespace {

int MostAbundant(const std::string& symbol) {
  const auto& isotopes = RepresentativeCompositions().at(symbol);
  int best = 0;
  double fraction = -1.0;
  for (const ReferenceIsotope& isotope : isotopes) {
    if (isotope.fraction > fraction) {
      fraction = isotope.fraction;
      best = isotope.massNumber;
    }
  }
  return best;
}

// Nested loops over every element but one, whose few counts that can reach
// the coarse window are then each checked exactly.
struct Loops {
  std::vector<double> masses;
  std::vector<int> lowest;
  std::vector<int> highest;
  std::size_t solved = 0;
  double coarseLow = 0.0;
  double coarseHigh = 0.0;
  std::function<bool(const std::vector<int>&)> accept;
  std::set<std::vector<int>> found;

  void Run(std::size_t index, double partial, std::vector<int>& counts) {
    if (index == masses.size()) {
      const double m = masses[solved];
      const int base = lowest[solved];
      const int first =
          std::max(base, base + static_cast<int>(std::ceil((coarseLow - partial) / m)) - 1);
      const int last = std::min(
          highest[solved], base + static_cast<int>(std::floor((coarseHigh - partial) / m)) + 1);
      for (int x = first; x <= last; ++x) {
        counts[solved] = x;
        if (accept(counts)) {
          found.insert(counts);
        }
      }
      counts[solved] = lowest[solved];
      return;
    }
    if (index == solved) {
      Run(index + 1, partial, counts);
      return;
    }
    for (int c = lowest[index]; c <= highest[index]; ++c) {
      const double mass = partial + (c - lowest[index]) * masses[index];
      if (mass > coarseHigh) {
        break;
      }
      counts[index] = c;
      Run(index + 1, mass, counts);
    }
    counts[index] = lowest[index];
  }
};

Loops Prepared(const std::vector<BruteElement>& elements, double coarseLow, double coarseHigh) {
  Loops loops;
  loops.coarseLow = coarseLow;
  loops.coarseHigh = coarseHigh;
  double minima = 0.0;
  for (const BruteElement& element : elements) {
    loops.masses.push_back(BruteMass(element.symbol, element.massNumber));
    minima += element.minimum * loops.masses.back();
  }
  // The loops add each element's atoms above its minimum to the minima's mass.
  loops.coarseLow -= minima;
  loops.coarseHigh -= minima;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    loops.lowest.push_back(elements[i].minimum);
    const int allowed =
        elements[i].minimum + static_cast<int>(std::floor(coarseHigh / loops.masses[i])) + 1;
    loops.highest.push_back(elements[i].maximum < 0 ? allowed : elements[i].maximum);
    if (loops.highest[i] - loops.lowest[i] >
        loops.highest[loops.solved] - loops.lowest[loops.solved]) {
      loops.solved = i;
    }
  }
  return loops;
}

std::set<std::vector<int>> Enumerated(Loops& loops) {
  std::vector<int> counts = loops.lowest;
  loops.Run(0, 0.0, counts);
  return loops.found;
}

}  // namespace

double BruteMass(const std::string& symbol, int massNumber) {
  return MassOf(symbol, massNumber == 0 ? MostAbundant(symbol) : massNumber);
}

std::set<std::vector<int>> BruteForceFormulas(const std::vector<BruteElement>& elements,
                                              const BruteIon& ion, const BruteWindow& window) {
  const double electron = ReferenceElectronMass();
  // The terms' atoms by element, those of the searched elements apart.
  std::map<std::string, double> termAtoms;
  for (const BruteTerm& term : ion.terms) {
    for (const auto& [symbol, count] : term.atoms) {
      termAtoms[std::string(symbol)] += term.sign * count;
    }
  }
  std::vector<double> added(elements.size(), 0.0);
  double otherMass = 0.0;
  double otherAtoms = 0.0;
  bool impossible = false;
  for (const auto& [symbol, count] : termAtoms) {
    bool searched = false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (elements[i].symbol == symbol && elements[i].massNumber == 0) {
        added[i] += count;
        searched = true;
      }
    }
    if (!searched) {
      otherMass += count * BruteMass(symbol, 0);
      otherAtoms += count;
      impossible = impossible || count < 0;
    }
  }
  if (impossible) {
    return {};
  }
  double termMass = otherMass;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    termMass += added[i] * BruteMass(elements[i].symbol, elements[i].massNumber);
  }
  const double z = ion.charge;
  const double magnitude = ion.charge == 0 ? 1.0 : std::abs(z);
  const double width = (window.ppm ? window.tolerance * 1e-6 * window.mz : window.tolerance * 1e-3);
  const auto moleculeMass = [&](double mz) {
    return (mz * magnitude + z * electron - termMass) / ion.multiple;
  };
  Loops loops = Prepared(elements, moleculeMass(window.mz - 2.0 * width) - 1e-6,
                         moleculeMass(window.mz + 2.0 * width) + 1e-6);
  loops.accept = [&](const std::vector<int>& counts) {
    double mass = otherMass;
    double atoms = otherAtoms;
    int moleculeAtoms = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const double n = ion.multiple * counts[i] + added[i];
      if (n < 0.0) {
        return false;
      }
      mass += n * loops.masses[i];
      atoms += n;
      moleculeAtoms += counts[i];
    }
    if (moleculeAtoms == 0 || atoms <= 0.0) {
      return false;
    }
    const double calculated = (mass - z * electron) / magnitude;
    const double error =
        window.ppm ? (window.mz - calculated) / calculated * 1e6 : (window.mz - calculated) * 1e3;
    return std::abs(error) <= window.tolerance;
  };
  return Enumerated(loops);
}

std::set<std::vector<int>> BruteForceMasses(const std::vector<BruteElement>& elements, double low,
                                            double high) {
  Loops loops = Prepared(elements, low - 1e-6, high + 1e-6);
  loops.accept = [&](const std::vector<int>& counts) {
    double mass = 0.0;
    int atoms = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      mass += counts[i] * loops.masses[i];
      atoms += counts[i];
    }
    return atoms > 0 && mass >= low && mass <= high;
  };
  return Enumerated(loops);
}

}  // namespace spectra_test
