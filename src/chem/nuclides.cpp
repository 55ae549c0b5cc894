// SPDX-License-Identifier: MIT
#include "chem/nuclides.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace chem {
namespace {

// The generated tables hold no pointers, so that they need no relocation when
// the program is loaded: the nuclides with their symbols in place, the
// isotopes with their nuclides by position. The tables of the interface, with
// string views and pointers, are built from them on first use.
struct ListedNuclide {
  std::int16_t atomicNumber;
  std::int16_t massNumber;
  char symbol[4];
  double mass;
  double uncertainty;
};

struct ListedIsotope {
  std::size_t nuclide;
  double fraction;
  double uncertainty;
};

// kListedNuclides, kRepresentative2009Isotopes, kBest2013Isotopes and the
// electron's mass, generated at build time from data/nuclide-masses-ame2020.tsv,
// data/isotopic-compositions-representative-2009.tsv and
// data/isotopic-compositions-ciaaw-2013.tsv. The generator checks that each
// element's fractions add up to 1.
#include "chem/nuclides.inc"

static_assert(kListedElectronMass == kElectronMass, "kElectronMass is not the data file's value");
static_assert(kListedElectronMassUncertainty == kElectronMassUncertainty,
              "kElectronMassUncertainty is not the data file's value");

constexpr std::size_t kNuclideCount = std::size(kListedNuclides);
constexpr std::size_t kElementCount = 118;

// The elements' first and one-past-last places in a table sorted by Z.
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
};
using Ranges = std::array<Range, kElementCount + 1>;

template <typename AtomicNumberOf>
constexpr Ranges RangesByElement(std::size_t count, AtomicNumberOf atomicNumberOf) {
  Ranges ranges{};
  for (std::size_t i = 0; i < count; ++i) {
    Range& range = ranges[static_cast<std::size_t>(atomicNumberOf(i))];
    if (range.end == 0) {
      range.begin = i;
    }
    range.end = i + 1;
  }
  return ranges;
}

template <std::size_t kCount>
constexpr Ranges IsotopeRanges(const ListedIsotope (&isotopes)[kCount]) {
  return RangesByElement(kCount, [&isotopes](std::size_t i) {
    return kListedNuclides[isotopes[i].nuclide].atomicNumber;
  });
}

constexpr auto kNuclideRanges =
    RangesByElement(kNuclideCount, [](std::size_t i) { return kListedNuclides[i].atomicNumber; });

constexpr Ranges kRepresentative2009Ranges = IsotopeRanges(kRepresentative2009Isotopes);
constexpr Ranges kBest2013Ranges = IsotopeRanges(kBest2013Isotopes);

constexpr Abundances kAllAbundances[] = {Abundances::kRepresentative2009, Abundances::kBest2013};
static_assert(kAllAbundances[0] == kDefaultAbundances, "the default set comes first");

using NuclideTable = std::array<Nuclide, kNuclideCount>;

template <std::size_t kCount>
std::array<IsotopeFraction, kCount> IsotopeTable(const ListedIsotope (&listed)[kCount],
                                                 const NuclideTable& nuclides) {
  std::array<IsotopeFraction, kCount> isotopes{};
  for (std::size_t i = 0; i < kCount; ++i) {
    isotopes[i] = {&nuclides[listed[i].nuclide], listed[i].fraction, listed[i].uncertainty};
  }
  return isotopes;
}

struct Tables {
  Tables()
      : representative2009(IsotopeTable(kRepresentative2009Isotopes, nuclides)),
        best2013(IsotopeTable(kBest2013Isotopes, nuclides)) {}

  NuclideTable nuclides = [] {
    NuclideTable table{};
    for (std::size_t i = 0; i < kNuclideCount; ++i) {
      const ListedNuclide& listed = kListedNuclides[i];
      table[i] = {listed.atomicNumber, listed.massNumber, listed.symbol, listed.mass,
                  listed.uncertainty};
    }
    return table;
  }();
  std::array<IsotopeFraction, std::size(kRepresentative2009Isotopes)> representative2009;
  std::array<IsotopeFraction, std::size(kBest2013Isotopes)> best2013;
};

const Tables& BuiltTables() {
  static const Tables tables;
  return tables;
}

// The atomic number of `symbol`; 0 when no nuclide has it.
std::int16_t AtomicNumberOf(std::string_view symbol) {
  for (std::size_t z = 1; z <= kElementCount; ++z) {
    const Range& range = kNuclideRanges[z];
    if (range.end != 0 && std::string_view(kListedNuclides[range.begin].symbol) == symbol) {
      return static_cast<std::int16_t>(z);
    }
  }
  return 0;
}

}  // namespace

std::span<const Nuclide> Nuclides() {
  return BuiltTables().nuclides;
}

const Nuclide* FindNuclide(std::string_view symbol, std::int16_t massNumber) {
  const Range& range = kNuclideRanges[static_cast<std::size_t>(AtomicNumberOf(symbol))];
  const Nuclide* first = BuiltTables().nuclides.data() + range.begin;
  const Nuclide* last = BuiltTables().nuclides.data() + range.end;
  const Nuclide* found = std::lower_bound(
      first, last, massNumber,
      [](const Nuclide& nuclide, std::int16_t a) { return nuclide.massNumber < a; });
  return found != last && found->massNumber == massNumber ? found : nullptr;
}

std::string_view AbundancesId(Abundances abundances) {
  return abundances == Abundances::kBest2013 ? "best-2013" : "representative-2009";
}

std::string_view AbundancesName(Abundances abundances) {
  return abundances == Abundances::kBest2013 ? "CIAAW 2013 best measurement"
                                             : "IUPAC 2009 representative";
}

std::span<const Abundances> AllAbundances() {
  return kAllAbundances;
}

std::optional<Abundances> FindAbundances(std::string_view id) {
  for (Abundances abundances : kAllAbundances) {
    if (AbundancesId(abundances) == id) {
      return abundances;
    }
  }
  return std::nullopt;
}

std::span<const IsotopeFraction> IsotopicComposition(std::string_view symbol,
                                                     Abundances abundances) {
  const auto z = static_cast<std::size_t>(AtomicNumberOf(symbol));
  const Tables& tables = BuiltTables();
  const auto slice = [z](std::span<const IsotopeFraction> isotopes, const Ranges& ranges) {
    return isotopes.subspan(ranges[z].begin, ranges[z].end - ranges[z].begin);
  };
  return abundances == Abundances::kBest2013
             ? slice(tables.best2013, kBest2013Ranges)
             : slice(tables.representative2009, kRepresentative2009Ranges);
}

}  // namespace chem
