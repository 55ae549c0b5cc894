// SPDX-License-Identifier: MIT
#include "chem/formula.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace chem {
namespace {

// The rows as "name count" pairs: "Ca 2, S 2, O 9, H 2".
std::string Describe(const ParsedFormula& parsed) {
  // Rows are written in the order the parser gives them, so comparing this text also checks the
  // order of first appearance. A refused formula has no rows and gives an empty text.
  std::string text;
  for (const FormulaRow& row : parsed.rows) {
    text += (text.empty() ? "" : ", ") + row.name() + " " + row.countText();
  }
  return text;
}

// The defaults mean that a table row naming just a formula and its rows still demands a charge of
// 0 and an empty state.
struct Reading {
  std::string_view formula;
  std::string_view rows;
  std::int32_t charge = 0;
  std::string_view state = {};
};

void ExpectReadings(std::span<const Reading> readings) {
  for (const Reading& c : readings) {
    SCOPED_TRACE(c.formula);
    const ParsedFormula parsed = ParseFormula(c.formula);
    ASSERT_TRUE(parsed.ok()) << Describe(parsed.error);
    EXPECT_EQ(Describe(parsed), c.rows);
    EXPECT_EQ(parsed.charge, c.charge);
    EXPECT_EQ(parsed.state, c.state);
  }
}

// Counts multiply outwards through brackets and then add up across parts. In "K4[Fe(CN)6]·3H2O"
// the bracket gives C 6 and N 6, and the water adds H 3 x 2 = 6 and O 3. In "PhSiMe3" the groups
// give C 6 + 3 = 9 and H 5 + 9 = 14. "(H2)1073741823H" reaches 2 x 1073741823 + 1 = 2147483647,
// the largest count that is accepted.
constexpr Reading kPlainReadings[] = {
    {"H2O", "H 2, O 1"},
    {"CuSO4·5H2O", "Cu 1, S 1, O 9, H 10"},
    {"CaSO4.2H2O", "Ca 1, S 1, O 6, H 4"},
    {"Na2CO3*10H2O", "Na 2, C 1, O 13, H 20"},
    {"K4[Fe(CN)6]·3H2O", "K 4, Fe 1, C 6, N 6, H 6, O 3"},
    {"{[Co(NH3)6]}Cl3", "Co 1, N 6, H 18, Cl 3"},
    {"Fe2(SO4)3", "Fe 2, S 3, O 12"},
    {"CuSO4.5(H2O)", "Cu 1, S 1, O 9, H 10"},
    {"C6H5.CH3", "C 7, H 8"},
    {" Ca(OH)2\t", "Ca 1, O 2, H 2"},
    {"CuSO4 · 5 H2O", "Cu 1, S 1, O 9, H 10"},
    {"C H3 C O O H", "C 2, H 4, O 2"},
    // Longest match first, case-sensitive; groups and residues give their elements.
    {"AsN", "As 1, N 1"},
    {"Co", "Co 1"},
    {"CO", "C 1, O 1"},
    {"PrO", "Pr 1, O 1"},
    {"CH", "C 1, H 1"},
    {"Asn", "C 4, H 6, N 2, O 2"},
    {"Ch", "C 6, H 11"},
    {"Cp2Fe", "C 10, H 10, Fe 1"},
    {"MeOH", "C 1, H 4, O 1"},
    {"PhSiMe3", "C 9, H 14, Si 1"},
    {"PhCOOH", "C 7, H 6, O 2"},
    {"AlaGlyGlyAla", "C 10, H 16, N 4, O 4"},
    {"(Me)2", "C 2, H 6"},
    // Repeated symbols are summed into the row of their first appearance.
    {"CH3COOH", "C 2, H 4, O 2"},
    {"H(OH)2H", "H 4, O 2"},
    {"H007", "H 7"},
    {"H2147483647", "H 2147483647"},
    {"(H2)1073741823H", "H 2147483647"},
};

TEST(FormulaTest, PlainFormulasGiveTheirElements) {
  ExpectReadings(kPlainReadings);
}

// The point rule depends on what follows the digits. "CuSO4.5H2O" splits because water follows,
// giving O 4 + 5 = 9, while "Cu2.5H2O2" keeps 2.5 because H2O2 is not a joined part. In
// "CaSO4.0.5H2O" the first point joins and the second is decimal, so O is 4 + 0.5 = 4.5 and H is
// 0.5 x 2 = 1. Counts print without trailing zeros, so "0.50" comes back as 0.5.
constexpr Reading kCoefficientReadings[] = {
    // A coefficient belongs to its part only; in one part it multiplies it.
    {"2CaSO4·H2O", "Ca 2, S 2, O 9, H 2"},
    {"2NH3·2HCl", "N 2, H 8, Cl 2"},
    {"3CdSO4·8H2O", "Cd 3, S 3, O 20, H 16"},
    {"2H2O", "H 4, O 2"},
    {"CaSO4·0.5H2O", "Ca 1, S 1, O 4.5, H 1"},
    // Decimal counts.
    {"Fe0.95O", "Fe 0.95, O 1"},
    {"La0.7Sr0.3MnO3", "La 0.7, Sr 0.3, Mn 1, O 3"},
    {"Li1.5Al0.5Ge1.5(PO4)3", "Li 1.5, Al 0.5, Ge 1.5, P 3, O 12"},
    {"(PO4)1.5", "P 1.5, O 6"},
    {"YBa2Cu3O6.5", "Y 1, Ba 2, Cu 3, O 6.5"},
    {"(H2.5O)2", "H 5, O 2"},
    {"H0.000001", "H 0.000001"},
    {"(Fe0.5)0.5", "Fe 0.25"},
    {"Fe0.50O", "Fe 0.5, O 1"},
    {"Me0.5", "C 0.5, H 1.5"},
    // The point between digits: a decimal point, unless a coefficient and a
    // joined part (water, ammonia, a hydrogen halide) follow it.
    {"CuSO4.5H2O", "Cu 1, S 1, O 9, H 10"},
    {"Ca(NO3)2.4H2O", "Ca 1, N 2, O 10, H 8"},
    {"CaSO4.0.5H2O", "Ca 1, S 1, O 4.5, H 1"},
    {"CaCl2.8NH3", "Ca 1, Cl 2, N 8, H 24"},
    {"C6H14N2O2.2HCl", "C 6, H 16, N 2, O 2, Cl 2"},
    {"MgSO4.7D2O", "Mg 1, S 1, O 11, D 14"},
    {"C5H5N.1HF", "C 5, H 6, N 1, F 1"},
    {"Li1.5Si2", "Li 1.5, Si 2"},
    {"C1.5O3", "C 1.5, O 3"},
    {"Fe1.5O2", "Fe 1.5, O 2"},
    {"Na3.4Sc2(PO4)3", "Na 3.4, Sc 2, P 3, O 12"},
    {"Cu2.5H2O2", "Cu 2.5, H 2, O 2"},
    {"CuSO₄.5H₂O", "Cu 1, S 1, O 9, H 10"},
    // "·", "*", "..", a point between blanks and the Unicode dots always join.
    {"2NH3 . 2HCl", "N 2, H 8, Cl 2"},
    {"CuSO4..5H2O", "Cu 1, S 1, O 9, H 10"},
    {"Fe2O3*1.5H2O", "Fe 2, O 4.5, H 3"},
    {"CuSO4•5H2O", "Cu 1, S 1, O 9, H 10"},
    {"CuSO4⋅5H2O", "Cu 1, S 1, O 9, H 10"},
    {"Fe2O3·2.5Al2O3", "Fe 2, O 10.5, Al 5"},
};

TEST(FormulaTest, CoefficientsAndDecimalCounts) {
  ExpectReadings(kCoefficientReadings);
}

// D and [2H] are one nuclide and share a row, so "[2H]2OD" sums to D 2 + 1 = 3; T and [3H] do the
// same. Other nuclides keep their brackets in the row name and stay apart from the plain element,
// as in "C5[13C]H12O6". "Th", "Thr", "Tc" and "Dy2O3" check that the one-letter T and D give way
// to a longer symbol.
constexpr Reading kIsotopeReadings[] = {
    {"[13C]6H12O6", "[13C] 6, H 12, O 6"},
    {"CH3[2H]", "C 1, H 3, D 1"},
    {"[18O]2", "[18O] 2"},
    {"[14N]3", "[14N] 3"},
    {"¹³CO2", "[13C] 1, O 2"},
    {"¹⁵NH3", "[15N] 1, H 3"},
    {"C5[13C]H12O6", "C 5, [13C] 1, H 12, O 6"},
    {"D2O", "D 2, O 1"},
    {"HDO", "H 1, D 1, O 1"},
    {"[2H]2OD", "D 3, O 1"},
    {"T2O", "T 2, O 1"},
    {"[3H]T", "T 2"},
    {"Th", "Th 1"},
    {"Thr", "C 4, H 7, N 1, O 2"},
    {"Tc", "Tc 1"},
    {"Dy2O3", "Dy 2, O 3"},
    {"[238U]F6", "[238U] 1, F 6"},
    {"[35Cl]2", "[35Cl] 2"},
};

TEST(FormulaTest, IsotopesHaveRowsOfTheirOwn) {
  ExpectReadings(kIsotopeReadings);
}

// A number before the final sign is read by its surroundings. After a square bracket it is the
// charge, so "[AsO4]3-" has charge -3; after a round bracket it is a count, so "Fe(SCN)2+" has two
// SCN and charge 1. A caret or underscore settles it: "SO4^2-" is O 4 with -2, and "SO42^-" is O
// 42 with -1. In "H-Gly-OH-" the inner hyphens are bonds and the last one is the charge. A state
// suffix comes after the charge and is reported without its brackets.
constexpr Reading kChargeReadings[] = {
    {"Na+", "Na 1", 1},
    {"Cl-", "Cl 1", -1},
    {"CO3--", "C 1, O 3", -2},
    {"Fe+++", "Fe 1", 3},
    {"Fe+3", "Fe 1", 3},
    {"SO4-2", "S 1, O 4", -2},
    {"[Fe(CN)6]-3", "Fe 1, C 6, N 6", -3},
    {"SO4^2-", "S 1, O 4", -2},
    {"Fe^3+", "Fe 1", 3},
    {"Fe3^+", "Fe 3", 1},
    {"SO42^-", "S 1, O 42", -1},
    {"SO4^-2", "S 1, O 4", -2},
    {"SO4_2-", "S 1, O 4", -2},
    {"[SO4]2_4-", "S 2, O 8", -4},
    {"Fe(2+)", "Fe 1", 2},
    {"Cl(-)", "Cl 1", -1},
    {"Cu(NH3)4(2+)", "Cu 1, N 4, H 12", 2},
    {"SO₄²⁻", "S 1, O 4", -2},
    {"Na⁺", "Na 1", 1},
    {"Fe³⁺", "Fe 1", 3},
    {"SO4²-", "S 1, O 4", -2},
    {"[AsO4]3-", "As 1, O 4", -3},
    {"[Fe(CN)6]4-", "Fe 1, C 6, N 6", -4},
    {"[Cu(NH3)4]2+", "Cu 1, N 4, H 12", 2},
    // One digit before a final sign is a count, with a charge of one.
    {"NH4+", "N 1, H 4", 1},
    {"MnO4-", "Mn 1, O 4", -1},
    {"Fe(SCN)2+", "Fe 1, S 2, C 2, N 2", 1},
    {"C60+", "C 60", 1},
    {"SO₄-", "S 1, O 4", -1},
    {"SO4−2", "S 1, O 4", -2},
    {"HPO4−−", "H 1, P 1, O 4", -2},
    {"Fe0.5+", "Fe 0.5", 1},
    // Peptides: a hyphen between units is a bond.
    {"H-Gly-Ala-Ser-OH", "H 15, C 8, N 3, O 5"},
    {"H-Gly-OH-", "H 5, C 2, N 1, O 2", -1},
    {"H-Gly-OH+2", "H 5, C 2, N 1, O 2", 2},
    // State suffixes.
    {"NaCl(aq)", "Na 1, Cl 1", 0, "aq"},
    {"SO4-2(aq)", "S 1, O 4", -2, "aq"},
    {"H2O(l)", "H 2, O 1", 0, "l"},
    {"H2O (g)", "H 2, O 1", 0, "g"},
    {"NaCl(s)", "Na 1, Cl 1", 0, "s"},
    {"C(cr)", "C 1", 0, "cr"},
    {"Na⁺(aq)", "Na 1", 1, "aq"},
    // Unicode subscripts.
    {"H₂O", "H 2, O 1"},
    {"CuSO₄·5H₂O", "Cu 1, S 1, O 9, H 10"},
    {"C₁₂H₂₂O₁₁", "C 12, H 22, O 11"},
};

TEST(FormulaTest, ChargesStatesAndUnicode) {
  ExpectReadings(kChargeReadings);
}

// Columns start at 1 and count characters rather than bytes: the second dot of "H2O··H2O" is at
// column 5, although the first takes two bytes in UTF-8. Column 0 marks a refusal that concerns
// the formula as a whole, such as an empty one.
struct Refusal {
  std::string_view formula;
  std::string_view message;
  std::int16_t column;
};

// A missing bracket is reported at the place where it was expected, so "Ca(OH" names column 6, one
// past its end. Sums that overflow are reported at the number or symbol that pushed them over:
// "(H1000000)3000" makes 3000000000 and names the multiplier at column 11, and "2H1073741824O"
// makes 2147483648, one too many, and names the coefficient at column 1. The product 0.333333 x
// 0.5 = 0.1666665 needs a seventh decimal place, so it is refused rather than rounded.
constexpr Refusal kRefusals[] = {
    {"Ca(OH", "missing \")\" at column 6", 6},
    {"K4[Fe(CN)6", "missing \"]\" at column 11", 11},
    {"{H2O", "missing \"}\" at column 5", 5},
    {"Ca(OH·H2O", "missing \")\" at column 6", 6},
    {"Ca(OH+", "missing \")\" at column 6", 6},
    {"H2O)", "unmatched \")\" at column 4", 4},
    {"H}2", "unmatched \"}\" at column 2", 2},
    {"Ca(OH]2", "mismatched \"]\" at column 6 (expected \")\")", 6},
    {"[Fe(CN}6]", "mismatched \"}\" at column 7 (expected \")\")", 7},
    {"H()", "empty \"()\" at column 2", 2},
    {"H2Xx", "unknown symbol \"Xx\" at column 3", 3},
    {"NaCL", "unknown symbol \"L\" at column 4 (symbols are case-sensitive: did you mean NaCl?)",
     4},
    {"", "empty formula", 0},
    {" \t ", "empty formula", 0},
    {"(aq)", "state without a formula", 0},
    {"H0", "count of 0 at column 2", 2},
    {"0H2O", "count of 0 at column 1", 1},
    {"Fe0.0O", "count of 0 at column 3", 3},
    {"H0.1234567", "more than 6 decimal places at column 4", 4},
    {"(H0.333333)0.5", "product of counts with more than 6 decimal places at column 12", 12},
    {"H2147483648", "count too large at column 2", 2},
    {"H99999999999999999999999", "count too large at column 2", 2},
    {"(H1000000)3000", "summed count of H too large at column 11", 11},
    {"H2147483647H", "summed count of H too large at column 12", 12},
    {"2H1073741824O", "summed count of H too large at column 1", 1},
    {"H2147483647·H", "summed count of H too large at column 13", 13},
    {"H2147483647.5", "count too large at column 2", 2},
    {"D2147483647D", "summed count of D too large at column 12", 12},
    {"HHeLiBeBCNOFNeNaMgAlSiPSClArKCaScTiVCrMnFeCoNiCuZnGa",
     "more than 30 distinct symbols at column 51", 51},
    {"H2O·", "empty part at column 5", 5},
    {"·H2O", "empty part at column 1", 1},
    {"H2O··H2O", "empty part at column 5", 5},
    {"H2O*", "empty part at column 5", 5},
    {"H2O·5", "coefficient without a formula at column 5", 5},
    {"5", "coefficient without a formula at column 1", 1},
    {"2 3H2O", "count without a symbol at column 3", 3},
    {"NaCl 2H2O", "count without a symbol at column 6", 6},
    {"Ca(OH) 2", "count without a symbol at column 8", 8},
    {"(2H2O)", "count without a symbol at column 2", 2},
    {"CuSO4·5H2O%", "unexpected \"%\" at column 11", 11},
    {"H2\"O", "unexpected '\"' at column 3", 3},
    {"H2€", "unexpected \"€\" at column 3", 3},
    {"H2O\n", "unexpected character U+000A at column 4", 4},
    {"H2O\xFF", "unexpected byte 0xFF at column 4", 4},
    {"H2O\xC2", "unexpected byte 0xC2 at column 4", 4},
    {"H2O\xC2\x9B", "unexpected \"\\u009b\" at column 4", 4},
    // Isotopes.
    {"[99C]", "unknown nuclide \"[99C]\" at column 1", 1},
    {"H2[0O]", "unknown nuclide \"[0O]\" at column 3", 3},
    {"⁹⁹C", "unknown nuclide \"⁹⁹C\" at column 1", 1},
    {"[13Xx]", "unknown symbol \"Xx\" at column 4", 4},
    // Charges.
    {"+", "charge without a formula at column 1", 1},
    {"(2+)", "charge without a formula at column 1", 1},
    {"H2O^", "charge without a sign and number after it at column 4", 4},
    {"H2O^2", "charge without a sign and number after it at column 4", 4},
    {"SO4^0-", "charge of 0 at column 5", 5},
    {"Fe+0", "charge of 0 at column 4", 4},
    {"Fe+99999999999", "charge too large at column 4", 4},
    {"Fe+-", "mixed signs in the charge at column 3", 3},
    {"C¹³", "charge without a sign at column 2", 2},
    {"H+O", "charge before the end of the formula at column 2", 2},
    {"H-2O", "charge before the end of the formula at column 2", 2},
    {"H2O^2-H", "charge without a sign and number after it at column 4", 4},
};

// Each refused with its message and column, leaving no rows or charge.
void ExpectRefusals(std::span<const Refusal> refusals) {
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.formula);
    const ParsedFormula parsed = ParseFormula(c.formula);
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(Describe(parsed.error), c.message);
    EXPECT_EQ(parsed.error.column, c.column);
    EXPECT_TRUE(parsed.rows.empty());
    EXPECT_EQ(parsed.charge, 0);
  }
}

TEST(FormulaTest, RefusalsSayWhatAndWhere) {
  ExpectRefusals(kRefusals);
}

// Text pasted without its superscripts that reads two ways names both.
constexpr Refusal kAmbiguousCharges[] = {
    {"Fe3+",
     "ambiguous charge at column 3: write Fe^3+ for a charge of 3+, or Fe3^+ for a count of 3 "
     "and a charge of 1+",
     3},
    {"SO42-",
     "ambiguous charge at column 3: write SO4^2- for a charge of 2-, or SO42^- for a count of 42 "
     "and a charge of 1-",
     3},
    {"PO43-",
     "ambiguous charge at column 3: write PO4^3- for a charge of 3-, or PO43^- for a count of 43 "
     "and a charge of 1-",
     3},
    {"O2-",
     "ambiguous charge at column 2: write O^2- for a charge of 2-, or O2^- for a count of 2 and "
     "a charge of 1-",
     2},
    {"[13C]2+",
     "ambiguous charge at column 6: write [13C]^2+ for a charge of 2+, or [13C]2^+ for a count "
     "of 2 and a charge of 1+",
     6},
    {"Fe3−",
     "ambiguous charge at column 3: write Fe^3− for a charge of 3-, or Fe3^− for a count of 3 "
     "and a charge of 1-",
     3},
};

TEST(FormulaTest, AmbiguousChargesNameBothSpellings) {
  for (const Refusal& c : kAmbiguousCharges) {
    SCOPED_TRACE(c.formula);
    const ParsedFormula parsed = ParseFormula(c.formula);
    EXPECT_EQ(Describe(parsed.error), c.message);
    EXPECT_EQ(parsed.error.column, c.column);
  }
}

// An unknown symbol proposes the re-cased formulas that parse, element symbols first.
constexpr Refusal kCaseHints[] = {
    {"co2",
     "unknown symbol \"co\" at column 1 (symbols are case-sensitive: did you mean CO2 or Co2?)", 1},
    {"nacl", "unknown symbol \"nacl\" at column 1 (symbols are case-sensitive: did you mean NaCl?)",
     1},
    {"ch3oh", "unknown symbol \"ch\" at column 1 (symbols are case-sensitive: did you mean CH3OH?)",
     1},
    {"h2o", "unknown symbol \"h\" at column 1 (symbols are case-sensitive: did you mean H2O?)", 1},
    {"Cacl2", "unknown symbol \"cl\" at column 3 (symbols are case-sensitive: did you mean CaCl2?)",
     3},
    {"ALA", "unknown symbol \"A\" at column 1 (symbols are case-sensitive: did you mean Ala?)", 1},
    {"d2o", "unknown symbol \"d\" at column 1 (symbols are case-sensitive: did you mean D2O?)", 1},
    {"nh4+(aq)",
     "unknown symbol \"nh\" at column 1 (symbols are case-sensitive: did you mean NH4+(aq)?)", 1},
    {"qq2", "unknown symbol \"qq\" at column 1", 1},
    // A group key that is also two element symbols is not proposed where the
    // symbols read.
    {"Ch3oh", "unknown symbol \"oh\" at column 4 (symbols are case-sensitive: did you mean CH3OH?)",
     4},
    // Ligands read inside brackets, so the hint is for what is wrong.
    {"[Co(en)3]cl3",
     "unknown symbol \"cl\" at column 10 (symbols are case-sensitive: did you mean "
     "[Co(en)3]Cl3?)",
     10},
    {"Cp*2fe",
     "unknown symbol \"fe\" at column 5 (symbols are case-sensitive: did you mean Cp*2Fe?)", 5},
};

TEST(FormulaTest, UnknownSymbolsProposeOtherCases) {
  for (const Refusal& c : kCaseHints) {
    SCOPED_TRACE(c.formula);
    const ParsedFormula parsed = ParseFormula(c.formula);
    EXPECT_EQ(Describe(parsed.error), c.message);
    EXPECT_EQ(parsed.error.column, c.column);
  }
}

constexpr Reading kWrittenGroupReadings[] = {
    // Acetate in written formulas, where O and Ac gave palladium acetate 592.
    {"Pd(OAc)2", "Pd 1, C 4, H 6, O 4"},
    {"NaOAc", "Na 1, C 2, H 3, O 2"},
    {"EtOAc", "C 4, H 8, O 2"},
    {"HOAc", "H 4, C 2, O 2"},
    // Protecting groups; TBS and TBDPS read as tritium, boron and more before.
    {"TsOH", "C 7, H 8, O 3, S 1"},
    {"MeOTf", "C 2, H 3, F 3, O 3, S 1"},
    {"TBSCl", "C 6, H 15, Si 1, Cl 1"},
    {"TBDPS", "C 16, H 19, Si 1"},
    {"BocNHCH2COOH", "C 7, H 13, O 4, N 1"},
    {"Ts", "C 7, H 7, O 2, S 1"},
    {"Tr", "C 19, H 15"},
    {"Trp", "C 11, H 10, N 2, O 1"},
    // Ligands inside brackets.
    {"[Ru(bpy)3]Cl2", "Ru 1, C 30, H 24, N 6, Cl 2"},
    {"[Rh(cod)Cl]2", "Rh 2, C 16, H 24, Cl 2"},
    {"[Co(en)3]Cl3", "Co 1, C 6, H 24, N 6, Cl 3"},
    {"Pd(PPh3)4", "Pd 1, P 4, C 72, H 60"},
    {"Fe(acac)3", "Fe 1, C 15, H 21, O 6"},
    {"[Co(ox)3]3-", "Co 1, C 6, O 12", -3},
    {"[Fe(phen)3]2+", "Fe 1, C 36, H 24, N 6", 2},
    // A star right after Cp is part of the key; elsewhere it joins parts.
    {"Cp*2Fe", "C 20, H 30, Fe 1"},
    {"Cp*Co(CO)2", "C 12, H 15, Co 1, O 2"},
    {"Cp *2Fe", "C 5, H 5, Fe 2"},
    {"Cp2Fe*H2O", "C 10, H 12, Fe 1, O 1"},
};

TEST(FormulaTest, WrittenGroupsAndLigandsGiveTheirElements) {
  ExpectReadings(kWrittenGroupReadings);
}

constexpr Reading kNewNotationReadings[] = {
    // Charges in square or curly brackets at the end, as pymatgen writes them.
    {"Ca[2+]", "Ca 1", 2},
    {"Cl[-]", "Cl 1", -1},
    {"SO4[2-]", "S 1, O 4", -2},
    {"Fe(OH)4[+1]", "Fe 1, O 4, H 4", 1},
    {"Ca{2+}", "Ca 1", 2},
    {"[Fe(CN)6][4-]", "Fe 1, C 6, N 6", -4},
    // A point between subscript digits is a decimal point.
    {"Fe₀.₉₅O", "Fe 0.95, O 1"},
    {"Ca₂.₈₃₂Fe₀.₆₂₈₅Mg₅.₃₉₅(CO₃)₆", "Ca 2.832, Fe 0.6285, Mg 5.395, C 6, O 18"},
    {"CuSO₄.5H₂O", "Cu 1, S 1, O 9, H 10"},
    // Superscript charges after a caret.
    {"SO4^²⁻", "S 1, O 4", -2},
    {"Fe^³⁺", "Fe 1", 3},
    {"NH4^⁺", "N 1, H 4", 1},
    // An ion may keep no electron at all.
    {"He^2+", "He 1", 2},
    {"D^+", "D 1", 1},
};

TEST(FormulaTest, BracketChargesSubscriptDecimalsAndSuperscriptCharges) {
  ExpectReadings(kNewNotationReadings);
}

// Refusals that name the real fault.
constexpr Refusal kPointedRefusals[] = {
    // A count too large for any reading, not a rewritten spelling.
    {"Fe99999999999+", "count too large at column 3", 3},
    {"H2147483648-", "count too large at column 2", 2},
    // A charge before a joint.
    {"CuSO4^2-·5H2O", "charge on a part at column 6: a charge ends the whole formula", 6},
    {"Fe(2+)·6H2O", "charge on a part at column 3: a charge ends the whole formula", 3},
    {"Fe3+·6H2O", "charge on a part at column 4: a charge ends the whole formula", 4},
    {"CuSO₄²⁻·5H₂O", "charge on a part at column 6: a charge ends the whole formula", 6},
    {"Na+.H2O", "charge on a part at column 3: a charge ends the whole formula", 3},
    // Elements after lawrencium.
    {"Og", "element \"Og\" at column 1 is beyond the table, which ends at Lr", 1},
    {"CuRg2", "element \"Rg\" at column 3 is beyond the table, which ends at Lr", 3},
    {"Nh3",
     "element \"Nh\" at column 1 is beyond the table, which ends at Lr (symbols are "
     "case-sensitive: did you mean NH3?)",
     1},
    // Ligands only inside brackets.
    {"bpy", "unknown symbol \"bpy\" at column 1 (symbols are case-sensitive: did you mean BPY?)",
     1},
    {"[2+]", "charge without a formula at column 1", 1},
    // Fewer than no electrons left.
    {"H^1000+", "charge of 1000+ at column 2: the formula's atoms have only 1 electron", 2},
    {"H^2147483647+", "charge of 2147483647+ at column 2: the formula's atoms have only 1 electron",
     2},
    {"He^3+", "charge of 3+ at column 3: the formula's atoms have only 2 electrons", 3},
    {"[13C]^7+", "charge of 7+ at column 6: the formula's atoms have only 6 electrons", 6},
    {"H0.5^+", "charge of 1+ at column 5: the formula's atoms have only 0.5 electrons", 5},
    {"H·H^3+", "charge of 3+ at column 4: the formula's atoms have only 2 electrons", 4},
};

TEST(FormulaTest, RefusalsPointAtTheRealFault) {
  ExpectRefusals(kPointedRefusals);
}

// Every element after Lr says so, but tennessine: Ts is tosyl.
TEST(FormulaTest, ElementsBeyondTheTableSaySo) {
  for (std::string_view symbol :
       {"Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Og"}) {
    SCOPED_TRACE(symbol);
    const ParsedFormula parsed = ParseFormula(std::string("Cl") + std::string(symbol) + "2");
    EXPECT_EQ(parsed.error.kind, FormulaErrorKind::kBeyondTable);
    EXPECT_EQ(parsed.error.text, symbol);
    EXPECT_EQ(parsed.error.column, 3);
    EXPECT_TRUE(Describe(parsed.error)
                    .starts_with("element \"" + std::string(symbol) +
                                 "\" at column 3 is beyond the table"));
  }
  EXPECT_TRUE(ParseFormula("ClTs").ok());
}

TEST(FormulaTest, TrailingBlanksDoNotCountTowardTheLength) {
  const ParsedFormula longest = ParseFormula(std::string(kMaxFormulaBytes, 'H') + " \t ");
  ASSERT_TRUE(longest.ok()) << Describe(longest.error);
  EXPECT_EQ(Describe(longest), "H 16384");
  const ParsedFormula tooLong = ParseFormula(std::string(kMaxFormulaBytes + 1, 'H') + "  ");
  EXPECT_EQ(Describe(tooLong.error), "formula longer than 16384 bytes");
}

struct NoteCase {
  std::string_view formula;
  std::string_view rows;
  std::vector<std::string_view> notes;
  std::vector<std::int16_t> columns;
};

// A reading the writer may not have meant is kept, with a note.
const NoteCase kNotes[] = {
    {"Ch3OH",
     "C 18, H 34, O 1",
     {"Ch is cyclohexyl, C6H11; for carbon and hydrogen write CH"},
     {1}},
    {"ChCl3",
     "C 6, H 11, Cl 3",
     {"Ch is cyclohexyl, C6H11; for carbon and hydrogen write CH"},
     {1}},
    {"CH2(Ch)Ch", "C 13, H 24", {"Ch is cyclohexyl, C6H11; for carbon and hydrogen write CH"}, {5}},
    {"Ph3", "C 18, H 15", {"Ph is phenyl, C6H5; for phosphorus and hydrogen write PH"}, {1}},
    {"BnOH", "C 7, H 8, O 1", {"Bn is benzyl, C7H7; for boron and nitrogen write BN"}, {1}},
    {"AcOH", "Ac 1, O 1, H 1", {"Ac is actinium; for acetyl write C2H3O"}, {1}},
    {"Ac2O", "Ac 2, O 1", {"Ac is actinium; for acetyl write C2H3O"}, {1}},
    {"HAc", "H 1, Ac 1", {"Ac is actinium; for acetyl write C2H3O"}, {2}},
    {"ChOAc·Ac2O",
     "C 8, H 14, O 3, Ac 2",
     {"Ch is cyclohexyl, C6H11; for carbon and hydrogen write CH",
      "Ac is actinium; for acetyl write C2H3O"},
     {1, 7}},
    // None where no such key is read.
    {"CH3OH", "C 1, H 4, O 1", {}, {}},
    {"HOAc", "H 4, C 2, O 2", {}, {}},
    {"AcCl3", "Ac 1, Cl 3", {}, {}},
    {"Cp*2Fe", "C 20, H 30, Fe 1", {}, {}},
};

TEST(FormulaTest, ReadingsThatMayNotBeMeantHaveNotes) {
  for (const NoteCase& c : kNotes) {
    SCOPED_TRACE(c.formula);
    const ParsedFormula parsed = ParseFormula(c.formula);
    ASSERT_TRUE(parsed.ok()) << Describe(parsed.error);
    EXPECT_EQ(Describe(parsed), c.rows);
    std::vector<std::string> notes;
    std::vector<std::int16_t> columns;
    for (const FormulaNote& note : parsed.notes) {
      notes.push_back(Describe(note));
      columns.push_back(note.column);
    }
    EXPECT_EQ(notes, std::vector<std::string>(c.notes.begin(), c.notes.end()));
    EXPECT_EQ(columns, c.columns);
  }
}

TEST(FormulaTest, AFailureAndTheNextFormulaKeepNoNotes) {
  FormulaParser parser;
  EXPECT_EQ(parser.Parse("Ch4").notes.size(), 1u);
  EXPECT_TRUE(parser.Parse("Ch4Xx").notes.empty());
  EXPECT_TRUE(parser.Parse("CH4").notes.empty());
}

TEST(FormulaTest, AShiftedNoteKeepsItsWords) {
  const ParsedFormula parsed = ParseFormula("Ch4");
  ASSERT_EQ(parsed.notes.size(), 1u);
  const FormulaNote shifted = parsed.notes[0].Shifted(3);
  EXPECT_EQ(shifted.column, 4);
  EXPECT_EQ(Describe(shifted), Describe(parsed.notes[0]));
}

// Both readings that gave wrong masses without a word before.
TEST(FormulaTest, MendedCoefficientAndDecimalPoint) {
  // The coefficient stops at the dot: O is 2 x 4 + 1 = 9 and H is 2. Applied to both parts it
  // would give O 10 and H 4.
  EXPECT_EQ(Describe(ParseFormula("2CaSO4·H2O")), "Ca 2, S 2, O 9, H 2");
  // What follows the point is not a joined part, so it is a decimal point. Splitting there would
  // give C 1 and O 15.
  EXPECT_EQ(Describe(ParseFormula("C1.5O3")), "C 1.5, O 3");
}

TEST(FormulaTest, CountsAreExactMillionths) {
  const ParsedFormula parsed = ParseFormula("Fe0.95O");
  // The size has to be settled before the rows are indexed below.
  ASSERT_EQ(parsed.rows.size(), 2u);
  // Counts are held as integers in millionths, so 0.95 is exactly 950000 and adding counts gathers
  // no rounding error. As a double 0.95 is inexact, which is why count() is compared with a small
  // tolerance on the next line.
  EXPECT_EQ(parsed.rows[0].scaledCount, 950000);
  EXPECT_DOUBLE_EQ(parsed.rows[0].count(), 0.95);
  EXPECT_FALSE(parsed.rows[0].wholeCount());
  EXPECT_TRUE(parsed.rows[1].wholeCount());
  // The symbol is the three-character key padded with blanks, in the form the element table uses.
  // A mass number of 0 means that no nuclide was named.
  EXPECT_EQ(parsed.rows[0].symbol, "Fe ");
  EXPECT_EQ(parsed.rows[0].massNumber, 0);
  const ParsedFormula heavy = ParseFormula("D2[13C]");
  ASSERT_EQ(heavy.rows.size(), 2u);
  // D is stored as hydrogen with mass number 2, not as a symbol of its own, which is what lets D
  // and [2H] fall into one row.
  EXPECT_EQ(heavy.rows[0], (FormulaRow{"H  ", 2, 2 * kCountScale}));
  EXPECT_EQ(heavy.rows[1], (FormulaRow{"C  ", 13, kCountScale}));
}

TEST(FormulaTest, ThirtyDistinctSymbolsFillTheRowTable) {
  const ParsedFormula parsed = ParseFormula("HHeLiBeBCNOFNeNaMgAlSiPSClArKCaScTiVCrMnFeCoNiCuZn");
  ASSERT_TRUE(parsed.ok()) << Describe(parsed.error);
  ASSERT_EQ(parsed.rows.size(), kMaxFormulaSymbols);
  EXPECT_EQ(parsed.rows.front(), (FormulaRow{"H  ", 0, kCountScale}));
  EXPECT_EQ(parsed.rows.back(), (FormulaRow{"Zn ", 0, kCountScale}));
}

TEST(FormulaTest, LengthIsBoundedInBytes) {
  const ParsedFormula longest = ParseFormula(std::string(kMaxFormulaBytes, 'H'));
  ASSERT_TRUE(longest.ok()) << Describe(longest.error);
  EXPECT_EQ(Describe(longest), "H 16384");

  const ParsedFormula tooLong = ParseFormula(std::string(kMaxFormulaBytes + 1, 'H'));
  EXPECT_EQ(Describe(tooLong.error), "formula longer than 16384 bytes");
  EXPECT_EQ(tooLong.error.column, 0);
}

// The parser keeps its buffers: a failure leaves nothing behind for the next formula.
TEST(FormulaTest, AReusedParserStartsAfresh) {
  FormulaParser parser;
  EXPECT_FALSE(parser.Parse("K4[Fe(CN").ok());
  EXPECT_EQ(parser.Parse("SO4^2-(aq)").charge, -2);
  const ParsedFormula& water = parser.Parse("H2O");
  ASSERT_TRUE(water.ok()) << Describe(water.error);
  EXPECT_EQ(Describe(water), "H 2, O 1");
  EXPECT_EQ(water.charge, 0);
  EXPECT_TRUE(water.state.empty());
}

}  // namespace
}  // namespace chem
