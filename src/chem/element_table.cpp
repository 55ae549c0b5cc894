// SPDX-License-Identifier: MIT
#include "chem/element_table.h"

#include "chem/weights.h"

namespace chem {

// Serves the built-in table by forwarding to ClassicWeights(), so listing and lookup read the same
// data.
std::span<const ElementEntry> ElementEntries() {
  return ClassicWeights().entries;
}

void LookupSymbol(std::string_view symbol, double& mass, float& uncertainty) {
  LookupSymbol(ClassicWeights(), symbol, mass, uncertainty);
}

}  // namespace chem
