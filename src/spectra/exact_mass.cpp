// SPDX-License-Identifier: MIT
#include "spectra/exact_mass.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "spectra/isotope_data.h"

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

ExactMass MonoisotopicMass(const Composition& composition) {
  ExactMass result;
  if (composition.constituents.size() > kMaxShares) {
    result.error = "more than " + std::to_string(kMaxShares) + " kinds of atoms";
    return result;
  }
  Shares shares;
  for (const Constituent& constituent : composition.constituents) {
    const chem::Nuclide* nuclide =
        RepresentativeNuclide(constituent.symbol, constituent.massNumber, result.error);
    if (nuclide == nullptr) {
      return result;
    }
    result.mass += constituent.count * nuclide->mass;
    result.nominal += constituent.count * nuclide->massNumber;
    AddShare(shares, nuclide, constituent.count);
  }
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

}  // namespace spectra
