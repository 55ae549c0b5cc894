// SPDX-License-Identifier: MIT
#include "chem/abbreviations.h"

#include <cmath>

#include "chem/composition.h"

namespace chem {
namespace {

// Symbols are padded with blanks to three characters because FindEntry compares whole strings: "C"
// would not find "C  ". A residue is its amino acid less one water, so alanine, C3H7NO2, stands
// here as C3H5NO. Places not listed are value-initialized, with an empty symbol and count 0.
constexpr std::array<Abbreviation, 28> kAbbreviations{{
    {"Ph ", {{{"C  ", 6}, {"H  ", 5}}}},
    {"Me ", {{{"C  ", 1}, {"H  ", 3}}}},
    {"Et ", {{{"C  ", 2}, {"H  ", 5}}}},
    {"Cp ", {{{"C  ", 5}, {"H  ", 5}}}},
    {"Bu ", {{{"C  ", 4}, {"H  ", 9}}}},
    {"Pn ", {{{"C  ", 5}, {"H  ", 11}}}},
    {"Hx ", {{{"C  ", 6}, {"H  ", 13}}}},
    {"Ch ", {{{"C  ", 6}, {"H  ", 11}}}},
    {"Ala", {{{"C  ", 3}, {"H  ", 5}, {"N  ", 1}, {"O  ", 1}}}},
    {"Arg", {{{"C  ", 6}, {"H  ", 12}, {"N  ", 4}, {"O  ", 1}}}},
    {"Asn", {{{"C  ", 4}, {"H  ", 6}, {"N  ", 2}, {"O  ", 2}}}},
    {"Asp", {{{"C  ", 4}, {"H  ", 5}, {"N  ", 1}, {"O  ", 3}}}},
    {"Cys", {{{"C  ", 3}, {"H  ", 5}, {"N  ", 1}, {"O  ", 1}, {"S  ", 1}}}},
    {"Gln", {{{"C  ", 5}, {"H  ", 8}, {"N  ", 2}, {"O  ", 2}}}},
    {"Glu", {{{"C  ", 5}, {"H  ", 7}, {"N  ", 1}, {"O  ", 3}}}},
    {"Gly", {{{"C  ", 2}, {"H  ", 3}, {"N  ", 1}, {"O  ", 1}}}},
    {"His", {{{"C  ", 6}, {"H  ", 7}, {"N  ", 3}, {"O  ", 1}}}},
    {"Ile", {{{"C  ", 6}, {"H  ", 11}, {"N  ", 1}, {"O  ", 1}}}},
    {"Leu", {{{"C  ", 6}, {"H  ", 11}, {"N  ", 1}, {"O  ", 1}}}},
    {"Lys", {{{"C  ", 6}, {"H  ", 12}, {"N  ", 2}, {"O  ", 1}}}},
    {"Met", {{{"C  ", 5}, {"H  ", 9}, {"N  ", 1}, {"O  ", 1}, {"S  ", 1}}}},
    {"Phe", {{{"C  ", 9}, {"H  ", 9}, {"N  ", 1}, {"O  ", 1}}}},
    {"Pro", {{{"C  ", 5}, {"H  ", 7}, {"N  ", 1}, {"O  ", 1}}}},
    {"Ser", {{{"C  ", 3}, {"H  ", 5}, {"N  ", 1}, {"O  ", 2}}}},
    {"Thr", {{{"C  ", 4}, {"H  ", 7}, {"N  ", 1}, {"O  ", 2}}}},
    {"Trp", {{{"C  ", 11}, {"H  ", 10}, {"N  ", 2}, {"O  ", 1}}}},
    {"Tyr", {{{"C  ", 9}, {"H  ", 9}, {"N  ", 1}, {"O  ", 2}}}},
    {"Val", {{{"C  ", 5}, {"H  ", 9}, {"N  ", 1}, {"O  ", 1}}}},
}};

// A linear search in which the first match wins. The pointer refers into the caller's entries and
// is valid only as long as they are; null means the symbol is absent.
const ElementEntry* FindEntry(std::span<const ElementEntry> entries, std::string_view symbol) {
  for (const ElementEntry& entry : entries) {
    if (entry.symbol == symbol)
      return &entry;
  }
  return nullptr;
}

}  // namespace

// The span views a constant with static storage, so callers may keep it.
std::span<const Abbreviation> Abbreviations() {
  return kAbbreviations;
}

// An element missing from `entries` contributes nothing; the formulas name
// only H, C, N, O and S, which every table holds.
FormulaMass AbbreviationMass(const Abbreviation& abbreviation,
                             std::span<const ElementEntry> entries) {
  // For Me, C1H3, the mass is C + 3 H and the variance is u(C)^2 + 9 u(H)^2.
  double mass = 0.0;
  double variance = 0.0;
  for (const FormulaAtoms& atoms : abbreviation.atoms) {
    const ElementEntry* element = FindEntry(entries, atoms.symbol);
    // Skips the unused places of the array, and keeps a null element from being dereferenced
    // below.
    if (atoms.count == 0 || element == nullptr)
      continue;
    mass += RowMassOf(element->mass, atoms.count);
    // The share arrives already rounded to single and is widened again before adding, just as
    // SumRows does, so both sums follow the same rounding.
    variance += static_cast<double>(RowVarianceOf(element->uncertainty, atoms.count));
  }
  // The root is taken in double and narrowed once. If every place was skipped, both results are 0.
  return FormulaMass{mass, static_cast<float>(std::sqrt(variance))};
}

}  // namespace chem
