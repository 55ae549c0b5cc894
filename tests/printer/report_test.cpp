// SPDX-License-Identifier: MIT
#include "report/report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/recording_printer.h"
#include "support/water.h"

namespace report {
namespace {

using testsupport::RecordingPrinter;

// Checks the listing that PrintComposition makes from a row table, mostly by comparing it byte for
// byte or column by column. Tests fill a table through SetRow or WaterRows, print it into a
// RecordingPrinter and read back the bytes and call counts. Tests on the fixture go through Print,
// which leaves the return value in result_; the others call PrintComposition directly. Some make a
// chosen printer call fail, to show that a listing cut short is never ended as a document.
struct Element {
  const char* symbol;  // canonical 3-character form
  double mass;
  // Absolute, in the unit of the mass: 0.00007 on 1.00794 is printed as 1.00794(7).
  float uncertainty;
};
constexpr Element kHydrogen{"H  ", 1.00794, 0.00007f};
constexpr Element kCarbon{"C  ", 12.011, 0.001f};
constexpr Element kNitrogen{"N  ", 14.00674, 0.00007f};
constexpr Element kOxygen{"O  ", 15.9994, 0.0003f};
constexpr Element kSodium{"Na ", 22.989768, 0.000006f};
constexpr Element kSulfur{"S  ", 32.066, 0.006f};
constexpr Element kChlorine{"Cl ", 35.4527, 0.0009f};
constexpr Element kIron{"Fe ", 55.847, 0.003f};

// Fills just the four input fields and leaves RowMass and RowVariance alone. The row must be a
// valid index, since the cast would turn a negative one into a huge subscript.
void SetRow(chem::RowTable& table, std::int16_t row, const Element& element, std::int32_t count) {
  const auto i = static_cast<std::size_t>(row);
  table.Symbol[i] = element.symbol;
  table.Count[i] = count;
  table.AtomicMass[i] = element.mass;
  table.MassUncertainty[i] = element.uncertainty;
}

// The newline that ends the last line adds no entry, but empty lines do count: "a\n\n" gives "a"
// and "".
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream stream(bytes);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Last rows are inclusive indexes counted from 0, so 9 covers ten rows and 29 covers thirty.
constexpr std::int16_t kShortLastRow = 9;
constexpr std::int16_t kTallLastRow = 29;

constexpr const char* kHeading =
    "Element    Number     % Composition     Atomic Mass\n"
    "_______  __________  _______________   ______________\n";

class PrintCompositionTest : public ::testing::Test {
 protected:
  // Prints `table_` on a fresh recording printer and returns that printer.
  RecordingPrinter Print(std::int16_t lastRow = kShortLastRow, char decimalChar = '.',
                         std::int32_t failingCall = RecordingPrinter::kNeverFail) {
    RecordingPrinter out(failingCall);
    // Each call overwrites result_, so a test has to check it before printing again.
    result_ = PrintComposition(table_, lastRow, decimalChar, out);
    return out;
  }

  void SetWater() { table_ = testsupport::WaterRows(); }

  chem::RowTable table_;
  bool result_ = false;
};

TEST_F(PrintCompositionTest, WaterListingIsExact) {
  SetWater();
  const RecordingPrinter out = Print();
  EXPECT_TRUE(result_);
  EXPECT_EQ(out.bytes(), testsupport::kWaterListing);
  EXPECT_EQ(out.documentsEnded(), 1);
  EXPECT_FALSE(out.writtenAfterEnd());
  EXPECT_DOUBLE_EQ(table_.RowMass[0], 2 * table_.AtomicMass[0]);
  // Oxygen has a count of 1, so its row variance is the plain square of the uncertainty, with no
  // factor for the count.
  EXPECT_FLOAT_EQ(table_.RowVariance[1], table_.MassUncertainty[1] * table_.MassUncertainty[1]);
}

TEST_F(PrintCompositionTest, CommaSeparatorKeepsTheColumns) {
  SetWater();
  const RecordingPrinter out = Print(kShortLastRow, ',');
  EXPECT_TRUE(result_);
  EXPECT_EQ(out.bytes(), std::string(kHeading) +
                             "  H      2           11,1898(8)          1,00794(7)\n"
                             "  O      1           88,810(2)          15,9994(3)\n"
                             "\n"
                             "                     Molar Mass:        18,0153(3)\n"
                             "\n"
                             "\n");
}

TEST_F(PrintCompositionTest, SingleRowShowsHundredWithoutUncertainty) {
  // A lone element makes up all of the mass whatever its atomic mass is, so the percentage is
  // exact and carries no uncertainty, while the molar mass keeps its own.
  SetRow(table_, 0, kCarbon, 1);
  const RecordingPrinter out = Print();
  EXPECT_TRUE(result_);
  EXPECT_EQ(out.bytes(), std::string(kHeading) +
                             "  C      1                100           12.011(1)\n"
                             "\n"
                             "                     Molar Mass:        12.011(1)\n"
                             "\n"
                             "\n");
  const std::vector<std::string> lines = Lines(out.bytes());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2].substr(26, 3), "100");  // columns 27 to 29
}

TEST_F(PrintCompositionTest, LargestCountFillsTheNumberRule) {
  // Equal counts cancel out of the percentages: 1.00794 / 17.00734 is 5.9265 %. The total does not
  // shrink with them: 17.00734 x 2147483647 is about 3.6523E10, beyond 32-bit integers and printed
  // with an exponent.
  SetRow(table_, 0, kHydrogen, 2147483647);
  SetRow(table_, 1, kOxygen, 2147483647);
  const RecordingPrinter out = Print();
  EXPECT_TRUE(result_);
  EXPECT_EQ(out.bytes(), std::string(kHeading) +
                             "  H      2147483647   5.9265(4)          1.00794(7)\n"
                             "  O      2147483647  94.074(2)          15.9994(3)\n"
                             "\n"
                             "                     Molar Mass:       3.65230(7)E10\n"
                             "\n"
                             "\n");
  const std::vector<std::string> lines = Lines(out.bytes());
  ASSERT_GE(lines.size(), 4u);
  for (const std::string& line : {lines[2], lines[3]}) {
    SCOPED_TRACE(line);
    // Ten digits, with the sign position before them and the trailing blank after them, take
    // exactly these twelve columns.
    EXPECT_EQ(line.substr(8, 12), " 2147483647 ");                // columns 9 to 20
    EXPECT_GE(line.find_first_not_of(' ', 20), std::size_t{21});  // percent from column 22 on
  }
}

TEST_F(PrintCompositionTest, ThirtyRowsAreListedInOrderAndAligned) {
  constexpr Element kCycle[] = {kHydrogen, kCarbon,   kNitrogen, kOxygen,
                                kSodium,   kChlorine, kSulfur,   kIron};
  for (std::int16_t row = 0; row <= kTallLastRow; ++row) {
    // Symbols repeat after eight rows, but the counts run from 1 to 30, so a swapped or missing
    // row shows: rows 0 and 8 are both hydrogen, with counts 1 and 9.
    SetRow(table_, row, kCycle[row % 8], row + 1);
  }
  const RecordingPrinter out = Print(kTallLastRow);
  EXPECT_TRUE(result_);
  const std::vector<std::string> lines = Lines(out.bytes());
  // Two heading lines, thirty rows, then a blank line, the molar mass and two more blank lines.
  ASSERT_EQ(lines.size(), 2u + 30u + 4u);
  for (std::int16_t row = 0; row <= kTallLastRow; ++row) {
    const std::string& line = lines[static_cast<std::size_t>(row) + 2];
    SCOPED_TRACE(line);
    EXPECT_EQ(line.substr(0, 5), std::string("  ") + kCycle[row % 8].symbol);
    EXPECT_EQ(line.substr(8, 2 + std::to_string(row + 1).size()),
              " " + std::to_string(row + 1) + " ");
    // The search is case-sensitive, so the symbol "Fe" does not trip it.
    ASSERT_EQ(line.find('E'), std::string::npos);  // every text here is fixed-form
    EXPECT_EQ(line[23], '.');                      // percent separator in column 24
    EXPECT_EQ(line[42], '.');                      // mass separator in column 43
  }
  // Index 33 follows the two heading lines, the thirty rows and one blank line.
  EXPECT_EQ(lines[33].substr(0, 32), std::string(21, ' ') + "Molar Mass:");
  EXPECT_EQ(lines[33][42], '.');
}

TEST_F(PrintCompositionTest, RowsAboveLastRowAreNeverPrinted) {
  for (std::int16_t row = 0; row <= kShortLastRow; ++row) {
    SetRow(table_, row, row % 2 == 0 ? kCarbon : kHydrogen, row + 1);
  }
  const std::string withoutRow12 = Print().bytes();

  SetRow(table_, 12, kIron, 5);
  const RecordingPrinter out = Print();
  EXPECT_TRUE(result_);
  // Equality of the whole text shows more than a missing iron line: row 12 does not add to the
  // molar mass or shift the percentages either.
  EXPECT_EQ(out.bytes(), withoutRow12);
  EXPECT_EQ(out.bytes().find("Fe"), std::string::npos);
  EXPECT_EQ(Lines(out.bytes()).size(), 2u + 10u + 4u);
}

// A row counts only with a symbol, a positive count and an index up to the last row. With no such
// row the call succeeds without a heading or even an EndDocument, so no empty document is made.
TEST(PrintCompositionNothingCountedTest, NoCallReachesThePrinter) {
  struct Case {
    const char* name;
    const char* symbol;
    std::int32_t count;
    std::int16_t row;
  };
  constexpr Case kCases[] = {
      {"empty table", "   ", 0, 0},
      {"symbol without count", "O  ", 0, 0},
      {"count without symbol", "   ", 3, 0},
      {"negative count", "O  ", -1, 0},
      {"counted row above last row", "O  ", 2, 12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    chem::RowTable table;
    SetRow(table, c.row, {c.symbol, kOxygen.mass, kOxygen.uncertainty}, c.count);
    RecordingPrinter out;
    EXPECT_TRUE(PrintComposition(table, kShortLastRow, '.', out));
    EXPECT_EQ(out.calls(), 0);
  }
}

TEST_F(PrintCompositionTest, FailureStopsTheListingWithoutEndingIt) {
  SetWater();
  const RecordingPrinter complete = Print();
  ASSERT_TRUE(result_);
  // The complete run sets the range, so every call gets its turn to fail, including the last one,
  // which is EndDocument.
  for (std::int32_t failing = 1; failing <= complete.calls(); ++failing) {
    SCOPED_TRACE(failing);
    const RecordingPrinter out = Print(kShortLastRow, '.', failing);
    EXPECT_FALSE(result_);
    EXPECT_EQ(out.calls(), failing);
    EXPECT_EQ(out.callsAfterFailure(), 0);
    EXPECT_EQ(out.documentsEnded(), 0);
    // What was written before the failure must be an exact beginning of the complete listing.
    EXPECT_EQ(complete.bytes().compare(0, out.bytes().size(), out.bytes()), 0);
  }
}

// With CIAAW 2024: H 2 x 1.0080(2) = 2.016, O 15.999(1), 18.015 +- 0.0011;
// H 11.1907 +- 11.1907 x sqrt((0.0004/2.016)^2 + (0.0011/18.015)^2) = 0.0023,
// O 88.8093 +- 88.8093 x sqrt((0.001/15.999)^2 + (0.0011/18.015)^2) = 0.0077.
TEST(PrintCompositionWeightsTest, OnlyATableOtherThanTheBuiltInOneIsNamedAtTheEnd) {
  struct Case {
    const chem::WeightsTable& weights;
    std::string listing;
  };
  // The uncertainties are rounded to one digit and the values cut to match: 0.0023 turns 11.1907
  // into 11.191(2), and 0.0077 turns 88.8093 into 88.809(8).
  const Case kCases[] = {
      {chem::ClassicWeights(), testsupport::kWaterListing},
      {chem::Ciaaw2024Weights(), std::string(kHeading) +
                                     "  H      2           11.191(2)           1.0080(2)\n"
                                     "  O      1           88.809(8)          15.999(1)\n"
                                     "\n"
                                     "                     Molar Mass:        18.015(1)\n"
                                     "\n"
                                     "\n"
                                     "Atomic weights: CIAAW 2024\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.weights.id);
    chem::RowTable table = testsupport::WaterRows(c.weights);
    RecordingPrinter out;
    // Rows and weights are separate arguments, so both come from the same table here; otherwise
    // the closing line could name a table that the figures did not come from.
    EXPECT_TRUE(PrintComposition(table, kShortLastRow, '.', out, c.weights));
    EXPECT_EQ(out.bytes(), c.listing);
    EXPECT_EQ(out.documentsEnded(), 1);
  }
}

TEST(PrintCompositionWeightsTest, FailureOnTheTablesLineLeavesTheDocumentOpen) {
  chem::RowTable table = testsupport::WaterRows(chem::Ciaaw2024Weights());
  RecordingPrinter complete;
  ASSERT_TRUE(PrintComposition(table, kShortLastRow, '.', complete, chem::Ciaaw2024Weights()));
  const std::int32_t endCall = complete.calls();
  // Calls are counted from 1, so endCall is EndDocument itself and the two before it are the last
  // writes. A failed EndDocument does not count as an ended document either.
  for (std::int32_t failing : {endCall - 2, endCall - 1, endCall}) {
    SCOPED_TRACE(failing);
    RecordingPrinter out(failing);
    EXPECT_FALSE(PrintComposition(table, kShortLastRow, '.', out, chem::Ciaaw2024Weights()));
    EXPECT_EQ(out.callsAfterFailure(), 0);
    EXPECT_EQ(out.documentsEnded(), 0);
  }
}

}  // namespace
}  // namespace report
