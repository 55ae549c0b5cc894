// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "chem/composition.h"
#include "chem/formula_composition.h"
#include "chem/weights.h"
#include "printer/printer.h"

namespace report {

// Prints the composition of rows 0..lastRow as a listing: the heading, one line
// per counted row (symbol, count, percent composition, atomic mass), the molar
// mass, then ends the document. The rows hold masses from `weights`; any
// table but the built-in one is named in one extra line at the very end.
// Writes RowMass and RowVariance of the counted rows. When no row counts,
// calls nothing on `out` and returns true. Returns false at the first failed
// printer call; nothing more is written then and the document is not ended.
bool PrintComposition(chem::RowTable& table, std::int16_t lastRow, char decimalChar,
                      printer::Printer& out,
                      const chem::WeightsTable& weights = chem::ClassicWeights());

// The same listing for a formula typed as text: each row named as listed
// ("[13C]", "D") with its count as summed ("0.95"), and for an ion a last
// line "Charge: 2-". A neutral formula of whole counts of elements gives the
// bytes PrintComposition gives for the same rows.
bool PrintFormula(chem::FormulaComposition& formula, char decimalChar, printer::Printer& out,
                  const chem::WeightsTable& weights = chem::ClassicWeights());

}  // namespace report
