// SPDX-License-Identifier: MIT
#include "spectra/adduct.h"

#include <gtest/gtest.h>

namespace {

using spectra::AdductError;
using spectra::AdductNotation;

// Parses each notation, compares its parts with the table, then spells it back. A number before M
// becomes the multiple, but a number inside a term stays in that term's text: "[M+2H]2+" gives the
// single term "2H" with sign 1, and its charge of 2 comes from after the bracket.
TEST(AdductNotation, ReadsTheCommonIons) {
  struct Case {
    const char* text;
    std::int32_t multiple;
    // Sign (1 or -1) and formula text of each term, in the order written.
    std::vector<std::pair<int, std::string>> terms;
    std::int32_t charge;
    // The spelling puts spaces around the inner signs and leaves out a multiple or a charge number
    // of 1.
    const char* spelled;
  };
  const Case cases[] = {
      {"[M+H]+", 1, {{1, "H"}}, 1, "[M + H]+"},
      {"[M+Na]+", 1, {{1, "Na"}}, 1, "[M + Na]+"},
      {"[M+NH4]+", 1, {{1, "NH4"}}, 1, "[M + NH4]+"},
      {"[M+2H]2+", 1, {{1, "2H"}}, 2, "[M + 2H]2+"},
      {"[2M+H]+", 2, {{1, "H"}}, 1, "[2M + H]+"},
      {"[M+H-H2O]+", 1, {{1, "H"}, {-1, "H2O"}}, 1, "[M + H - H2O]+"},
      {"[M-H]-", 1, {{-1, "H"}}, -1, "[M - H]-"},
      {"[M+HCOO]-", 1, {{1, "HCOO"}}, -1, "[M + HCOO]-"},
      {"[M]+", 1, {}, 1, "[M]+"},
      {"[M]-", 1, {}, -1, "[M]-"},
      {"[M-3H]3-", 1, {{-1, "3H"}}, -3, "[M - 3H]3-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdductNotation notation;
    AdductError error;
    ASSERT_TRUE(spectra::ParseAdductNotation(c.text, notation, error)) << error.message;
    EXPECT_EQ(notation.multiple, c.multiple);
    EXPECT_EQ(notation.charge, c.charge);
    // Must stop the test on a mismatch, since the loop below indexes the parsed terms by the
    // expected count.
    ASSERT_EQ(notation.terms.size(), c.terms.size());
    for (std::size_t i = 0; i < c.terms.size(); ++i) {
      EXPECT_EQ(notation.terms[i].sign, c.terms[i].first);
      EXPECT_EQ(notation.terms[i].formula, c.terms[i].second);
    }
    EXPECT_EQ(spectra::SpelledForReport(notation), c.spelled);
  }
}

// Columns count from 1, in bytes. Text that ends too early is reported one past its end: "[M+H]"
// has five characters, so the missing charge is at column 6. A bad number is reported where it
// starts, as in "[M+H]99999+", also column 6.
TEST(AdductNotation, RefusalsNameTheColumn) {
  struct Case {
    const char* text;
    std::int16_t column;
    const char* says;
  };
  const Case cases[] = {
      {"M+H", 1, "starts with \"[\""},
      {"", 1, "starts with \"[\""},
      {"[M+H]", 6, "expected the charge"},
      {"[M+H]2", 7, "expected the charge"},
      {"[X+H]+", 2, "expected M"},
      {"[M+]+", 4, "expected a formula after \"+\""},
      {"[M+H+]+", 6, "expected a formula after \"+\""},
      {"[M+H]++", 7, "unexpected \"+\" after the charge"},
      {"[0M+H]+", 2, "a multiple of M is 1 or more"},
      {"[M+H]0+", 6, "a charge is 1 or more"},
      {"[M+H", 5, "expected \"+\", \"-\" or \"]\""},
      {"[M+H]99999+", 6, "a charge is at most"},
      {"[M\xC2\xB7+H]+", 3, "expected \"+\", \"-\" or \"]\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdductNotation notation;
    AdductError error;
    EXPECT_FALSE(spectra::ParseAdductNotation(c.text, notation, error));
    EXPECT_EQ(error.column, c.column);
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    // The message has to give the same column as the error's own field.
    EXPECT_NE(error.message.find("at column " + std::to_string(c.column)), std::string::npos)
        << error.message;
  }
}

spectra::Composition Water() {
  spectra::Composition water;
  water.Add("H", 0, 2);
  water.Add("O", 0, 1);
  return water;
}

// Two glucose make C12H24O12; adding Na and taking away H2O leaves C12H22NaO11.
TEST(ApplyAdduct, MultipleTermsAndCharge) {
  spectra::Adduct adduct;
  AdductError error;
  ASSERT_TRUE(spectra::ParseAdductNotation("[2M+Na-H2O]+", adduct.notation, error));
  spectra::Composition sodium;
  sodium.Add("Na", 0, 1);
  // Same order as the parsed terms. Water is given with positive counts, as the minus comes from
  // the notation.
  adduct.terms = {sodium, Water()};
  spectra::Composition glucose;
  glucose.Add("C", 0, 6);
  glucose.Add("H", 0, 12);
  glucose.Add("O", 0, 6);
  spectra::Composition ion;
  std::string message;
  ASSERT_TRUE(spectra::ApplyAdduct(glucose, adduct, ion, message)) << message;
  EXPECT_EQ(spectra::HillFormula(ion), "C12H22NaO11");
  EXPECT_EQ(ion.charge, 1);
}

// Methane has enough H to lose two but no O, so the refusal names O.
TEST(ApplyAdduct, RefusesToTakeAwayWhatIsNotThere) {
  spectra::Adduct adduct;
  AdductError error;
  ASSERT_TRUE(spectra::ParseAdductNotation("[M-H2O]+", adduct.notation, error));
  adduct.terms = {Water()};
  spectra::Composition methane;
  methane.Add("C", 0, 1);
  methane.Add("H", 0, 4);
  spectra::Composition ion;
  std::string message;
  EXPECT_FALSE(spectra::ApplyAdduct(methane, adduct, ion, message));
  EXPECT_NE(message.find("takes away more O"), std::string::npos) << message;
}

}  // namespace
