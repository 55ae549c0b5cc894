// SPDX-License-Identifier: MIT
#include "report/report.h"

#include "report/print_writer.h"

namespace report {
namespace {

// Print columns (1-based) of the listing.
constexpr std::int16_t kCountColumn = 9;  // the sign blank; digits follow from column 10
// Blanks, not a column: written at the start of a line they put "Molar Mass:" in columns 22 to 32,
// and the next character lands in column 33.
constexpr std::int16_t kMolarMassIndent = 21;

bool PrintHeading(PrintWriter& writer) {
  return writer.Line("Element    Number     % Composition     Atomic Mass") &&
         writer.Line("_______  __________  _______________   ______________");
}

// `row.row` is the index into the table's parallel arrays. A count of 12 is written as " 12 " in
// columns 9 to 12, which leaves the writer at column 13; a percent start column below that would
// push the percentage onto a new line.
bool PrintRow(PrintWriter& writer, const chem::RowTable& table, const chem::RowResult& row) {
  const auto i = static_cast<std::size_t>(row.row);
  return writer.Text("  ") && writer.Text(table.Symbol[i]) && writer.AdvanceTo(kCountColumn) &&
         writer.Number(table.Count[i]) && writer.AdvanceTo(row.percent.startColumn) &&
         writer.Text(row.percent.text) && writer.AdvanceTo(row.mass.startColumn) &&
         writer.Line(row.mass.text);
}

bool PrintMolarMass(PrintWriter& writer, const chem::FormattedValue& molarMass) {
  // The empty `Line()` separates the total from the rows and also makes the indent count from
  // column 1.
  return writer.Line() && writer.Blanks(kMolarMassIndent) && writer.Text("Molar Mass:") &&
         writer.AdvanceTo(molarMass.startColumn) && writer.Line(molarMass.text) && writer.Line() &&
         writer.Line();
}

bool PrintWeightsName(PrintWriter& writer, const chem::WeightsTable& weights) {
  // Tables are told apart by `id`, not by name; for the classic one nothing is written and the
  // chain of calls in the caller goes on.
  if (weights.id == chem::ClassicWeights().id) {
    return true;
  }
  return writer.Text("Atomic weights: ") && writer.Line(weights.name);
}

// Blanks up to `column`, or one blank when a long name has gone beyond it.
bool AdvanceOrBlank(PrintWriter& writer, std::int16_t column) {
  // `AdvanceTo` would end the line here and separate a long name from its count, so a single blank
  // is written instead.
  return writer.column() <= column ? writer.AdvanceTo(column) : writer.Text(" ");
}

// As PrintRow, with the count as text in the place of the number: a blank,
// the digits, a blank.
bool PrintFormulaRow(PrintWriter& writer, const chem::CountedRow& counted,
                     const chem::RowResult& row) {
  constexpr std::int16_t kSymbolWidth = 3;
  const std::string name = counted.name();
  // Negative for a name longer than three bytes: "[13C]" gives -2, for which `Blanks` writes
  // nothing and still succeeds. The two blanks and the name then reach column 8, and one more
  // blank leads to the count column.
  const std::int16_t padding =
      static_cast<std::int16_t>(kSymbolWidth - static_cast<std::int16_t>(name.size()));
  return writer.Text("  ") && writer.Text(name) && writer.Blanks(padding) &&
         AdvanceOrBlank(writer, kCountColumn) && writer.Text(" ") &&
         writer.Text(counted.countText()) && writer.Text(" ") &&
         writer.AdvanceTo(row.percent.startColumn) && writer.Text(row.percent.text) &&
         writer.AdvanceTo(row.mass.startColumn) && writer.Line(row.mass.text);
}

bool PrintCharge(PrintWriter& writer, std::int32_t charge) {
  return charge == 0 || (writer.Text("Charge: ") && writer.Line(chem::ChargeText(charge)));
}

}  // namespace

// Computes first and creates the writer only when some row counted, so an empty result never
// touches the printer. `formula` is not const because it is handed to the computation, and the
// rows are read again from it for printing.
bool PrintFormula(chem::FormulaComposition& formula, char decimalChar, printer::Printer& out,
                  const chem::WeightsTable& weights) {
  const chem::CompositionResult result =
      chem::ComputeFormula(formula, chem::kPaperTargets, decimalChar);
  if (!result.anyCounted) {
    return true;
  }
  PrintWriter writer(out);
  if (!PrintHeading(writer)) {
    return false;
  }
  for (const chem::RowResult& row : result.rows) {
    // `row.row` leads from the result back to the formula row that holds the name and the count
    // text.
    if (!PrintFormulaRow(writer, formula.rows[static_cast<std::size_t>(row.row)], row)) {
      return false;
    }
  }
  // The order fixes the end of the listing: total, name of the weights, charge. `EndDocument`
  // comes last in the chain, so a failed write leaves the document open.
  return PrintMolarMass(writer, result.molarMass) && PrintWeightsName(writer, weights) &&
         PrintCharge(writer, formula.charge) && writer.EndDocument();
}

bool PrintComposition(chem::RowTable& table, std::int16_t lastRow, char decimalChar,
                      printer::Printer& out, const chem::WeightsTable& weights) {
  const chem::CompositionResult result =
      chem::ComputeComposition(table, lastRow, chem::kPaperTargets, decimalChar);
  if (!result.anyCounted) {
    return true;
  }
  PrintWriter writer(out);
  if (!PrintHeading(writer)) {
    return false;
  }
  // Only the rows in the result are printed, in its order; each carries the index of its table
  // row.
  for (const chem::RowResult& row : result.rows) {
    if (!PrintRow(writer, table, row)) {
      return false;
    }
  }
  return PrintMolarMass(writer, result.molarMass) && PrintWeightsName(writer, weights) &&
         writer.EndDocument();
}

}  // namespace report
