#pragma once

#include <string_view>

namespace chem {

// Looks up a canonical 3-character symbol ("H  ", "Cl ", "Ala"): the exact
// characters and length are compared, with no case folding or trimming.
// A key of the table writes its mass and uncertainty. Three blanks write mass
// 0 and any other text mass -1; in both cases `uncertainty` is left untouched.
void LookupSymbol(std::string_view symbol, double& mass, float& uncertainty);

}  // namespace chem
