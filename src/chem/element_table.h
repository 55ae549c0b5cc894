// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace chem {

// One key of the element table: an element, an organic group or an amino-acid
// residue. `mass` is a relative atomic mass (carbon 12.011), `uncertainty` its
// absolute uncertainty in the same unit as its table states it (a standard
// uncertainty in the built-in table), always positive.
struct ElementEntry {
  std::string_view symbol;  // exactly 3 characters, canonical case, blank-padded
  double mass;
  float uncertainty;
};

// The built-in table (chem/weights.h: ClassicWeights()): the 131 keys in their
// listed order, elements by atomic number, then the groups, then the residues
// alphabetically. No mass is 0 or negative.
std::span<const ElementEntry> ElementEntries();

// The position among ElementEntries() of the key equal to `symbol`, compared
// as LookupSymbol compares; -1 when no key is.
std::int16_t FindKey(std::string_view symbol);

// Looks up a canonical 3-character symbol ("H  ", "Cl ", "Ala") in the
// built-in table: the exact characters and length are compared, with no case
// folding or trimming. A key of the table writes its mass and uncertainty.
// Three blanks write mass 0 and any other text mass -1; in both cases
// `uncertainty` is left untouched.
void LookupSymbol(std::string_view symbol, double& mass, float& uncertainty);

}  // namespace chem
