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

// kListedNuclides, kListedIsotopes and the electron's mass, generated at build
// time from data/nuclide-masses-ame2020.tsv and
// data/isotopic-compositions-ciaaw-2013.tsv.
#include "chem/nuclides.inc"

static_assert(kListedElectronMass == kElectronMass, "kElectronMass is not the data file's value");
static_assert(kListedElectronMassUncertainty == kElectronMassUncertainty,
              "kElectronMassUncertainty is not the data file's value");

constexpr std::size_t kNuclideCount = std::size(kListedNuclides);
constexpr std::size_t kIsotopeCount = std::size(kListedIsotopes);
constexpr std::size_t kElementCount = 118;

// The elements' first and one-past-last places in a table sorted by Z.
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
};

template <typename AtomicNumberOf>
constexpr std::array<Range, kElementCount + 1> RangesByElement(std::size_t count,
                                                               AtomicNumberOf atomicNumberOf) {
  std::array<Range, kElementCount + 1> ranges{};
  for (std::size_t i = 0; i < count; ++i) {
    Range& range = ranges[static_cast<std::size_t>(atomicNumberOf(i))];
    if (range.end == 0) {
      range.begin = i;
    }
    range.end = i + 1;
  }
  return ranges;
}

constexpr auto kNuclideRanges =
    RangesByElement(kNuclideCount, [](std::size_t i) { return kListedNuclides[i].atomicNumber; });
constexpr auto kIsotopeRanges = RangesByElement(kIsotopeCount, [](std::size_t i) {
  return kListedNuclides[kListedIsotopes[i].nuclide].atomicNumber;
});

// Each element's fractions add up to 1 within the file's rounding; a larger
// gap is a line lost or mistyped.
constexpr bool FractionsAddUpToOne() {
  for (const Range& range : kIsotopeRanges) {
    if (range.end == 0) {
      continue;
    }
    double sum = 0.0;
    for (std::size_t i = range.begin; i < range.end; ++i) {
      sum += kListedIsotopes[i].fraction;
    }
    if (sum < 0.999 || sum > 1.001) {
      return false;
    }
  }
  return true;
}
static_assert(FractionsAddUpToOne(), "an element's isotopic fractions do not add up to 1");

struct Tables {
  std::array<Nuclide, kNuclideCount> nuclides;
  std::array<IsotopeFraction, kIsotopeCount> isotopes;
};

const Tables& BuiltTables() {
  static const Tables tables = [] {
    Tables built{};
    for (std::size_t i = 0; i < kNuclideCount; ++i) {
      const ListedNuclide& listed = kListedNuclides[i];
      built.nuclides[i] = {listed.atomicNumber, listed.massNumber, listed.symbol, listed.mass,
                           listed.uncertainty};
    }
    for (std::size_t i = 0; i < kIsotopeCount; ++i) {
      const ListedIsotope& listed = kListedIsotopes[i];
      built.isotopes[i] = {&built.nuclides[listed.nuclide], listed.fraction, listed.uncertainty};
    }
    return built;
  }();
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

std::span<const IsotopeFraction> IsotopicComposition(std::string_view symbol) {
  const Range& range = kIsotopeRanges[static_cast<std::size_t>(AtomicNumberOf(symbol))];
  return std::span<const IsotopeFraction>(BuiltTables().isotopes)
      .subspan(range.begin, range.end - range.begin);
}

}  // namespace chem
