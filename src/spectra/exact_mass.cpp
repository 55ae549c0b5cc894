// SPDX-License-Identifier: MIT
#include "spectra/exact_mass.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "spectra/isotope_data.h"
#include "text/number_text.h"

namespace spectra {
namespace {

// The linear share of each distinct nuclide's uncertainty, so that the
// natural element and the same nuclide written apart ("C" and "[12C]") add
// linearly, as one nuclide.
struct NuclideShare {
  const chem::Nuclide* nuclide;
  double count;
};

// More kinds of atoms than any formula the parser accepts (30 rows).
constexpr std::size_t kMaxShares = 64;

struct Shares {
  std::array<NuclideShare, kMaxShares> entries;
  std::size_t size = 0;
};

void AddShare(Shares& shares, const chem::Nuclide* nuclide, double count) {
  for (std::size_t i = 0; i < shares.size; ++i) {
    NuclideShare& share = shares.entries[i];
    if (share.nuclide->atomicNumber == nuclide->atomicNumber &&
        share.nuclide->massNumber == nuclide->massNumber) {
      share.count += count;
      return;
    }
  }
  if (shares.size < kMaxShares) {
    shares.entries[shares.size++] = {nuclide, count};
  }
}

}  // namespace

double ElectronCount(const Composition& composition) {
  double electrons = -static_cast<double>(composition.charge);
  for (const Constituent& constituent : composition.constituents) {
    electrons += AtomicNumberOf(constituent.symbol) * constituent.count;
  }
  return electrons;
}

std::string TooManyChargesText(std::int32_t charge, double electrons) {
  return "a charge of " + std::to_string(charge) + "+ is more than the " +
         text::Shortest(electrons).str() + (electrons == 1.0 ? " electron" : " electrons") +
         " of its atoms";
}

bool HoldsItsCharge(const Composition& composition, std::string& error) {
  const double electrons = ElectronCount(composition);
  if (!(electrons < 0.0)) {
    return true;
  }
  error = TooManyChargesText(composition.charge, electrons + composition.charge);
  return false;
}

ExactMass MonoisotopicMass(const Composition& composition) {
  ExactMass result;
  if (composition.constituents.size() > kMaxShares) {
    result.error = "more than " + std::to_string(kMaxShares) + " kinds of atoms";
    return result;
  }
  Shares shares;
  double held = 0.0;  // the electrons of the atoms
  for (const Constituent& constituent : composition.constituents) {
    const chem::Nuclide* nuclide =
        RepresentativeNuclide(constituent.symbol, constituent.massNumber, result.error);
    if (nuclide == nullptr) {
      return result;
    }
    result.mass += constituent.count * nuclide->mass;
    result.nominal += constituent.count * nuclide->massNumber;
    held += constituent.count * nuclide->atomicNumber;
    AddShare(shares, nuclide, constituent.count);
  }
  if (held < composition.charge) {
    result = ExactMass{};
    result.error = TooManyChargesText(composition.charge, held);
    return result;
  }
  // Counts are whole millionths and mass numbers whole, so the nominal mass
  // is a whole number of millionths: the sum's rounding is taken off.
  result.nominal = std::round(result.nominal * 1e6) / 1e6;
  const double electrons = composition.charge;
  result.mass -= electrons * chem::kElectronMass;
  double variance = std::pow(electrons * chem::kElectronMassUncertainty, 2);
  for (std::size_t i = 0; i < shares.size; ++i) {
    const NuclideShare& share = shares.entries[i];
    variance += std::pow(share.count * share.nuclide->uncertainty, 2);
  }
  result.uncertainty = static_cast<float>(std::sqrt(variance));
  return result;
}

MassToCharge MassToChargeOf(const ExactMass& mass, std::int32_t charge) {
  const double divisor = charge == 0 ? 1.0 : std::abs(static_cast<double>(charge));
  return {mass.mass / divisor, static_cast<float>(mass.uncertainty / divisor)};
}

MzError CompareMz(double calculated, double found, double tolerancePpm) {
  MzError error;
  error.milliDalton = (found - calculated) * 1e3;
  error.ppm = (found - calculated) / calculated * 1e6;
  error.withinTolerance = std::fabs(std::round(error.ppm * 100.0) / 100.0) <= tolerancePpm + 1e-9;
  return error;
}

}  // namespace spectra
