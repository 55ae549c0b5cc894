// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "chem/composition.h"
#include "chem/element_table.h"
#include "chem/weights.h"
#include "report/report.h"
#include "support/recording_printer.h"

namespace cli_test {

struct Row {
  std::string_view symbol;  // canonical 3-character key
  std::int32_t count;
};
using Rows = std::array<Row, 6>;  // an empty symbol ends the rows

// The table the form holds after these rows were typed, the symbols looked
// up in `weights`.
inline std::int16_t FillTable(const Rows& rows, chem::RowTable& table,
                              const chem::WeightsTable& weights = chem::ClassicWeights()) {
  std::int16_t last = -1;
  for (const Row& row : rows) {
    if (row.symbol.empty()) {
      break;
    }
    const auto i = static_cast<std::size_t>(++last);
    table.Symbol[i] = std::string(row.symbol);
    table.Count[i] = row.count;
    chem::LookupSymbol(weights, row.symbol, table.AtomicMass[i], table.MassUncertainty[i]);
  }
  return last;
}

// The bytes that printing these rows sends to the printer.
inline std::string PrintedListing(const Rows& rows, char decimalChar,
                                  const chem::WeightsTable& weights = chem::ClassicWeights()) {
  chem::RowTable table;
  const std::int16_t lastRow = FillTable(rows, table, weights);
  testsupport::RecordingPrinter printer;
  report::PrintComposition(table, lastRow, decimalChar, printer, weights);
  return printer.bytes();
}

}  // namespace cli_test
