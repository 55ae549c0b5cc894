#pragma once

#include "chem/composition.h"

namespace testing_support {

// Row 0 "H  " with count 2, row 1 "O  " with count 1, with the table masses of
// hydrogen (1.00794 ± 0.00007) and oxygen (15.9994 ± 0.0003).
inline chem::RowTable HydrogenPeroxideRows() {
  chem::RowTable table;
  table.Symbol[0] = "H  ";
  table.Count[0] = 2;
  table.AtomicMass[0] = 1.00794;
  table.MassUncertainty[0] = 0.00007f;
  table.Symbol[1] = "O  ";
  table.Count[1] = 1;
  table.AtomicMass[1] = 15.9994;
  table.MassUncertainty[1] = 0.0003f;
  return table;
}

// The printed listing of those rows with "." as the decimal separator.
inline constexpr const char* kHydrogenPeroxideListing =
    "Element    Number     % Composition     Atomic Mass\n"
    "_______  __________  _______________   ______________\n"
    "  H      2           11.1898(8)          1.00794(7)\n"
    "  O      1           88.810(2)          15.9994(3)\n"
    "\n"
    "                     Molar Mass:        18.0153(3)\n"
    "\n"
    "\n";

}  // namespace testing_support
