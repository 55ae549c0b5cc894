// SPDX-License-Identifier: MIT
// The default output is the listing that the Print button sends for the same rows.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "expected_listing.h"
#include "quantora_run.h"

namespace cli_test {
namespace {

struct ListingCase {
  std::string_view formula;
  Rows rows;
  std::string_view err = {};
};

// Ph is also P and H in another case: its reading gets a note.
constexpr std::string_view kPhNote =
    "quantora: AlaGly2Ph: note: Ph is phenyl, C6H5; for phosphorus and hydrogen write PH\n";

constexpr ListingCase kListingCases[] = {
    {"H2O2", {{{"H  ", 2}, {"O  ", 2}}}},
    {"K4[Fe(CN)6]·3H2O",
     {{{"K  ", 4}, {"Fe ", 1}, {"C  ", 6}, {"N  ", 6}, {"H  ", 6}, {"O  ", 3}}}},
    {"Tc10", {{{"Tc ", 10}}}},  // the percent 100 and the large exponent form
    {"C2147483647H", {{{"C  ", 2147483647}, {"H  ", 1}}}},  // the small exponent form
    // Residues and groups give the rows of their elements.
    {"AlaGly2Ph", {{{"C  ", 13}, {"H  ", 16}, {"N  ", 3}, {"O  ", 3}}}, kPhNote},
};

bool GermanLocaleAvailable() {
  locale_t locale = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  if (locale == nullptr) {
    return false;
  }
  freelocale(locale);
  return true;
}

TEST(ListingTest, EachFormulaPrintsWhatThePrinterReceives) {
  for (const ListingCase& c : kListingCases) {
    SCOPED_TRACE(c.formula);
    const RunResult run = RunQuantora({std::string(c.formula)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, PrintedListing(c.rows, '.'));
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(ListingTest, GermanLocaleWritesDecimalCommas) {
  if (!GermanLocaleAvailable()) {
    GTEST_SKIP() << "de_DE.UTF-8 is not generated (./build.sh test generates it)";
  }
  for (const ListingCase& c : kListingCases) {
    SCOPED_TRACE(c.formula);
    const RunResult run =
        RunQuantora({std::string(c.formula)}, RunOptions().WithEnvironment({"LC_ALL=de_DE.UTF-8"}));
    EXPECT_EQ(run.status, 0);
    const std::string expected = PrintedListing(c.rows, ',');
    EXPECT_EQ(run.out, expected);
    EXPECT_NE(expected.find(','), std::string::npos);
  }
}

// Listings follow one another; a failed formula writes nothing to standard
// output, its message goes to standard error, and the others still run.
TEST(ListingTest, FormulasInArgumentsAndStandardInputFollowInOrder) {
  std::string expected;
  for (const ListingCase& c : kListingCases) {
    expected += PrintedListing(c.rows, '.');
  }
  const RunResult arguments =
      RunQuantora({"H2O2", "K4[Fe(CN)6]·3H2O", "Tc10", "Ca(OH", "C2147483647H", "AlaGly2Ph"});
  EXPECT_EQ(arguments.status, 1);
  EXPECT_EQ(arguments.out, expected);
  EXPECT_EQ(arguments.err, "quantora: Ca(OH: missing \")\" at column 6\n" + std::string(kPhNote));

  // No FORMULA and standard input not a terminal read it; "-" reads it in its place.
  const RunResult input = RunQuantora(
      {}, RunOptions().WithInput("H2O2\nK4[Fe(CN)6]·3H2O\nTc10\nC2147483647H\nAlaGly2Ph\n"));
  EXPECT_EQ(input.status, 0);
  EXPECT_EQ(input.out, expected);
  const RunResult dash = RunQuantora(
      {"H2O2", "-", "AlaGly2Ph"}, RunOptions().WithInput("K4[Fe(CN)6]·3H2O\nTc10\nC2147483647H\n"));
  EXPECT_EQ(dash.status, 0);
  EXPECT_EQ(dash.out, expected);
}

}  // namespace
}  // namespace cli_test
