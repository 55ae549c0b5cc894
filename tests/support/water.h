// SPDX-License-Identifier: MIT
#pragma once

#include "chem/composition.h"
#include "chem/weights.h"

namespace testsupport {

// Water: row 0 "H  " with count 2 and row 1 "O  " with count 1, with their
// masses looked up in `weights`, as the form stores them.
inline chem::RowTable WaterRows(const chem::WeightsTable& weights = chem::ClassicWeights()) {
  chem::RowTable table;
  table.Symbol[0] = "H  ";
  table.Count[0] = 2;
  table.Symbol[1] = "O  ";
  table.Count[1] = 1;
  for (std::size_t row = 0; row < 2; ++row) {
    chem::LookupSymbol(weights, table.Symbol[row], table.AtomicMass[row],
                       table.MassUncertainty[row]);
  }
  return table;
}

// The printed listing of those rows, built-in weights, "." as the decimal separator.
inline constexpr const char* kWaterListing =
    "Element    Number     % Composition     Atomic Mass\n"
    "_______  __________  _______________   ______________\n"
    "  H      2           11.1898(8)          1.00794(7)\n"
    "  O      1           88.810(2)          15.9994(3)\n"
    "\n"
    "                     Molar Mass:        18.0153(3)\n"
    "\n"
    "\n";

}  // namespace testsupport
