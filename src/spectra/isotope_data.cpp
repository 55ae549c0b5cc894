// SPDX-License-Identifier: MIT
#include "spectra/isotope_data.h"

#include <array>

namespace spectra {
namespace {

// Element symbols are an upper-case letter and at most one lower-case one.
constexpr std::size_t kSymbolSlots = 26 * 27;

std::size_t SlotOf(std::string_view symbol) {
  if (symbol.empty() || symbol.size() > 2 || symbol[0] < 'A' || symbol[0] > 'Z') {
    return kSymbolSlots;
  }
  const std::size_t second = symbol.size() == 2 && symbol[1] >= 'a' && symbol[1] <= 'z'
                                 ? static_cast<std::size_t>(symbol[1] - 'a' + 1)
                                 : (symbol.size() == 2 ? 27 : 0);
  return second == 27 ? kSymbolSlots : static_cast<std::size_t>(symbol[0] - 'A') * 27 + second;
}

// A value for each element by the slot of its symbol, from its first
// nuclide; an element whose value is Value{} is asked again at each nuclide.
template <typename Value, typename ValueOf>
std::array<Value, kSymbolSlots> BySymbol(ValueOf valueOf) {
  std::array<Value, kSymbolSlots> slots{};
  for (const chem::Nuclide& nuclide : chem::Nuclides()) {
    const std::size_t slot = SlotOf(nuclide.symbol);
    if (slot != kSymbolSlots && slots[slot] == Value{}) {
      slots[slot] = valueOf(nuclide);
    }
  }
  return slots;
}

// The most abundant isotope of each element, by the slot of its symbol: read
// once from the compositions, so that a batch of formulas looks each up at once.
const chem::Nuclide* MostAbundant(std::string_view symbol) {
  static const auto table = BySymbol<const chem::Nuclide*>([](const chem::Nuclide& nuclide) {
    const chem::IsotopeFraction* best = nullptr;
    for (const chem::IsotopeFraction& isotope :
         chem::IsotopicComposition(nuclide.symbol, chem::kDefaultAbundances)) {
      if (best == nullptr || isotope.fraction > best->fraction) {
        best = &isotope;
      }
    }
    return best != nullptr ? best->nuclide : nullptr;
  });
  const std::size_t slot = SlotOf(symbol);
  return slot == kSymbolSlots ? nullptr : table[slot];
}

using NaturalElements = std::array<NaturalElement, kSymbolSlots>;

NaturalElements NaturalElementsOf(chem::Abundances abundances) {
  NaturalElements slots{};
  for (const chem::Nuclide& nuclide : chem::Nuclides()) {
    const std::size_t slot = SlotOf(nuclide.symbol);
    if (slot == kSymbolSlots || !slots[slot].fractions.empty()) {
      continue;
    }
    for (const NormalisedIsotope& isotope : NaturalIsotopes(nuclide.symbol, abundances)) {
      slots[slot].massNumbers.push_back(isotope.nuclide->massNumber);
      slots[slot].masses.push_back(isotope.nuclide->mass);
      slots[slot].fractions.push_back(isotope.fraction);
      slots[slot].uncertainties.push_back(isotope.uncertainty);
    }
  }
  return slots;
}

// Each set's table, built on its first use.
const NaturalElements& ElementsOf(chem::Abundances abundances) {
  if (abundances == chem::Abundances::kBest2013) {
    static const NaturalElements best = NaturalElementsOf(abundances);
    return best;
  }
  static const NaturalElements representative = NaturalElementsOf(abundances);
  return representative;
}

}  // namespace

std::int16_t AtomicNumberOf(std::string_view symbol) {
  static const auto table =
      BySymbol<std::int16_t>([](const chem::Nuclide& nuclide) { return nuclide.atomicNumber; });
  const std::size_t slot = SlotOf(symbol);
  return slot == kSymbolSlots ? 0 : table[slot];
}

const NaturalElement* NaturalElementOf(std::string_view symbol, chem::Abundances abundances) {
  const NaturalElements& table = ElementsOf(abundances);
  const std::size_t slot = SlotOf(symbol);
  return slot == kSymbolSlots || table[slot].fractions.empty() ? nullptr : &table[slot];
}

std::vector<NormalisedIsotope> NaturalIsotopes(std::string_view symbol,
                                               chem::Abundances abundances) {
  const std::span<const chem::IsotopeFraction> listed =
      chem::IsotopicComposition(symbol, abundances);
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
  const chem::Nuclide* best = MostAbundant(symbol);
  if (best == nullptr) {
    error = std::string(symbol) + " has no stable isotope, so no monoisotopic mass or pattern";
  }
  return best;
}

}  // namespace spectra
