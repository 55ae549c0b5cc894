// SPDX-License-Identifier: MIT
#include "spectra/isotope_data.h"

namespace spectra {

std::vector<NormalisedIsotope> NaturalIsotopes(std::string_view symbol) {
  const std::span<const chem::IsotopeFraction> listed = chem::IsotopicComposition(symbol);
  double sum = 0.0;
  for (const chem::IsotopeFraction& isotope : listed) {
    sum += isotope.fraction;
  }
  std::vector<NormalisedIsotope> isotopes;
  if (!(sum > 0.0)) {
    return isotopes;
  }
  isotopes.reserve(listed.size());
  for (const chem::IsotopeFraction& isotope : listed) {
    if (isotope.fraction > 0.0) {
      isotopes.push_back({isotope.nuclide, isotope.fraction / sum, isotope.uncertainty / sum});
    }
  }
  return isotopes;
}

const chem::Nuclide* RepresentativeNuclide(std::string_view symbol, std::int16_t massNumber,
                                           std::string& error) {
  if (massNumber != 0) {
    const chem::Nuclide* nuclide = chem::FindNuclide(symbol, massNumber);
    if (nuclide == nullptr) {
      error = "no nuclide [" + std::to_string(massNumber) + std::string(symbol) + "] is known";
    }
    return nuclide;
  }
  const chem::IsotopeFraction* best = nullptr;
  for (const chem::IsotopeFraction& isotope : chem::IsotopicComposition(symbol)) {
    if (best == nullptr || isotope.fraction > best->fraction) {
      best = &isotope;
    }
  }
  if (best == nullptr) {
    error = std::string(symbol) + " has no stable isotope, so no monoisotopic mass or pattern";
    return nullptr;
  }
  return best->nuclide;
}

}  // namespace spectra
