// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace chem {

// One nuclide of the 2020 Atomic Mass Evaluation: its atomic mass in u with
// the standard uncertainty (0 for 12C, exact by definition).
struct Nuclide {
  std::int16_t atomicNumber;  // Z
  std::int16_t massNumber;    // A
  std::string_view symbol;    // the element's symbol without padding: "H", "Cl"
  double mass;                // u
  double uncertainty;         // u
};

// Every nuclide of data/nuclide-masses-ame2020.tsv, by Z, then A.
std::span<const Nuclide> Nuclides();

// The nuclide of the element `symbol` ("C", "Cl"; case-sensitive, no padding)
// with mass number `massNumber`; null when the table has none.
const Nuclide* FindNuclide(std::string_view symbol, std::int16_t massNumber);

// The electron's relative atomic mass (CODATA 2022) with its standard
// uncertainty, as the nuclide file's header states it; the build checks that
// these are the file's values.
inline constexpr double kElectronMass = 5.485799090441e-4;
inline constexpr double kElectronMassUncertainty = 9.7e-15;

// One isotope of an element's composition in normal terrestrial material:
// the amount fraction, 0 to 1, with its standard uncertainty.
struct IsotopeFraction {
  const Nuclide* nuclide;
  double fraction;
  double uncertainty;
};

// The sets of isotopic compositions, each a data file.
enum class Abundances : std::int16_t {
  // IUPAC's representative compositions (2009), for ordinary samples: their
  // uncertainties cover the natural variation. The default.
  kRepresentative2009,
  // CIAAW's best measurements (2013), each of one reference material, for
  // isotope-ratio work.
  kBest2013,
};
inline constexpr Abundances kDefaultAbundances = Abundances::kRepresentative2009;

// "representative-2009" or "best-2013": as --abundances and QUANTORA_ABUNDANCES take it.
std::string_view AbundancesId(Abundances abundances);
// "IUPAC 2009 representative" or "CIAAW 2013 best measurement": as named beside results.
std::string_view AbundancesName(Abundances abundances);
// Every set, the default first: for "valid names are ..." messages.
std::span<const Abundances> AllAbundances();
// The set of that id, exactly as spelt; empty for an unknown id.
std::optional<Abundances> FindAbundances(std::string_view id);

// The isotopes of the element `symbol` in the set `abundances`, by mass
// number, with the fractions as the set's file lists them (not normalised:
// those of 2013 sum to 1 only within 1e-4). Empty for an element without a
// stable or long-lived composition (Tc, Pm, Po, ...). Both sets hold the same
// elements and each element's most abundant isotope is the same in both.
//   data/isotopic-compositions-representative-2009.tsv
//   data/isotopic-compositions-ciaaw-2013.tsv
std::span<const IsotopeFraction> IsotopicComposition(std::string_view symbol,
                                                     Abundances abundances);

}  // namespace chem
