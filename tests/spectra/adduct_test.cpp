// SPDX-License-Identifier: MIT
#include "spectra/adduct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "make_composition.h"
#include "reference_data.h"
#include "spectra/exact_mass.h"

namespace {

using spectra::AdductError;
using spectra::AdductNotation;

TEST(AdductNotation, ReadsTheCommonIons) {
  struct Case {
    const char* text;
    std::int32_t multiple;
    std::vector<std::pair<int, std::string>> terms;
    std::int32_t charge;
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
      {"[M + H]+", 1, {{1, "H"}}, 1, "[M + H]+"},
      {"[ 2 M + Na - H2 O ]+", 2, {{1, "Na"}, {-1, "H2O"}}, 1, "[2M + Na - H2O]+"},
      {"[M+2ACN+H]+", 1, {{1, "2ACN"}, {1, "H"}}, 1, "[M + 2ACN + H]+"},
      {"[M]+\xE2\x80\xA2", 1, {}, 1, "[M]+\xE2\x80\xA2"},
      {"[M]\xE2\x80\xA2+", 1, {}, 1, "[M]+\xE2\x80\xA2"},
      {"[M]+.", 1, {}, 1, "[M]+\xE2\x80\xA2"},
      {"[M]-\xE2\x80\xA2", 1, {}, -1, "[M]-\xE2\x80\xA2"},
      {"M+\xE2\x80\xA2", 1, {}, 1, "[M]+\xE2\x80\xA2"},
      {"M\xE2\x80\xA2+", 1, {}, 1, "[M]+\xE2\x80\xA2"},
      {"[M+2H]\xC2\xB2\xE2\x81\xBA", 1, {{1, "2H"}}, 2, "[M + 2H]2+"},
      {"[M\xE2\x88\x92H]\xE2\x88\x92", 1, {{-1, "H"}}, -1, "[M - H]-"},
      {"[M+3H]+++", 1, {{1, "3H"}}, 3, "[M + 3H]3+"},
      {"[M+2H]^+2", 1, {{1, "2H"}}, 2, "[M + 2H]2+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdductNotation notation;
    AdductError error;
    ASSERT_TRUE(spectra::ParseAdductNotation(c.text, notation, error)) << error.message;
    EXPECT_EQ(notation.multiple, c.multiple);
    EXPECT_EQ(notation.charge, c.charge);
    ASSERT_EQ(notation.terms.size(), c.terms.size());
    for (std::size_t i = 0; i < c.terms.size(); ++i) {
      EXPECT_EQ(notation.terms[i].sign, c.terms[i].first);
      EXPECT_EQ(notation.terms[i].formula, c.terms[i].second);
    }
    EXPECT_EQ(spectra::SpelledForReport(notation), c.spelled);
    EXPECT_EQ(notation.radical, std::string(c.spelled).find("\xE2\x80\xA2") != std::string::npos);
  }
}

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
      {"[M+H]+-", 7, "unexpected \"-\" after the charge"},
      {"[M+H]+2+", 8, "unexpected \"+\" after the charge"},
      {"[M]+..", 6, "unexpected \".\" after the charge"},
      {"M+H", 1, "starts with \"[\""},
      {"M+", 1, "starts with \"[\""},
      {"[M + H", 7, "expected \"+\", \"-\" or \"]\""},
      {"[M+ ]+", 5, "expected a formula after \"+\""},
      // A blank between the bytes of U+207B: left out, they would make a sign.
      {"[M+H\xE2 \x81\xBBO]+", 7, "unexpected byte \\x81"},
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

spectra::Adduct Read(const char* text) {
  spectra::Adduct adduct;
  AdductError error;
  EXPECT_TRUE(spectra::ReadAdduct(text, adduct, error)) << text << ": " << error.message;
  return adduct;
}

double MzOf(const spectra::Composition& molecule, const char* adduct) {
  spectra::Composition ion;
  std::string error;
  EXPECT_TRUE(spectra::ApplyAdduct(molecule, Read(adduct), ion, error)) << error;
  const spectra::ExactMass mass = spectra::MonoisotopicMass(ion);
  EXPECT_TRUE(mass.ok()) << mass.error;
  return spectra::MassToChargeOf(mass, ion.charge).mz;
}

// Each adduct's ion of C10H13NO2, its atoms counted here by hand, against
// the sum over the masses file's most abundant isotopes less the charge in
// electron masses from its header, over the charge.
TEST(ReadAdduct, EachAdductsMzIsTheSumOverTheDataFiles) {
  struct Case {
    const char* adduct;
    std::vector<std::pair<const char*, int>> ion;  // element, atoms
    int charge;
  };
  const Case kCases[] = {
      {"[M+H]+", {{"C", 10}, {"H", 14}, {"N", 1}, {"O", 2}}, 1},
      {"[M+Na]+", {{"C", 10}, {"H", 13}, {"N", 1}, {"Na", 1}, {"O", 2}}, 1},
      {"[M+NH4]+", {{"C", 10}, {"H", 17}, {"N", 2}, {"O", 2}}, 1},
      {"[M+2H]2+", {{"C", 10}, {"H", 15}, {"N", 1}, {"O", 2}}, 2},
      {"[M-H]-", {{"C", 10}, {"H", 12}, {"N", 1}, {"O", 2}}, -1},
      {"[M+Cl]-", {{"C", 10}, {"H", 13}, {"Cl", 1}, {"N", 1}, {"O", 2}}, -1},
      {"[M+ACN+H]+", {{"C", 12}, {"H", 17}, {"N", 2}, {"O", 2}}, 1},
      {"[M+2ACN+H]+", {{"C", 14}, {"H", 20}, {"N", 3}, {"O", 2}}, 1},
      {"[M+FA-H]-", {{"C", 11}, {"H", 14}, {"N", 1}, {"O", 4}}, -1},
      {"[M+HAc-H]-", {{"C", 12}, {"H", 16}, {"N", 1}, {"O", 4}}, -1},
      {"[M+Hac-H]-", {{"C", 12}, {"H", 16}, {"N", 1}, {"O", 4}}, -1},
      {"[M+TFA-H]-", {{"C", 12}, {"H", 13}, {"F", 3}, {"N", 1}, {"O", 4}}, -1},
      {"[M+DMSO+H]+", {{"C", 12}, {"H", 20}, {"N", 1}, {"O", 3}, {"S", 1}}, 1},
      {"[M+IsoProp+H]+", {{"C", 13}, {"H", 22}, {"N", 1}, {"O", 3}}, 1},
      {"[M+OAc]-", {{"C", 12}, {"H", 16}, {"N", 1}, {"O", 4}}, -1},
      {"[M+MeOH+H]+", {{"C", 11}, {"H", 18}, {"N", 1}, {"O", 3}}, 1},
      {"[M+EtOH+H]+", {{"C", 12}, {"H", 20}, {"N", 1}, {"O", 3}}, 1},
      {"[M+K]+", {{"C", 10}, {"H", 13}, {"K", 1}, {"N", 1}, {"O", 2}}, 1},
      {"[2M+Na]+", {{"C", 20}, {"H", 26}, {"N", 2}, {"Na", 1}, {"O", 4}}, 1},
      {"[M+H-H2O]+", {{"C", 10}, {"H", 12}, {"N", 1}, {"O", 1}}, 1},
      {"[M]+\xE2\x80\xA2", {{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}}, 1},
      {"[M]-\xE2\x80\xA2", {{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}}, -1},
  };
  // The most abundant isotope of each element, as the composition files list it.
  const std::map<std::string, int> kTaken = {{"C", 12},  {"H", 1},   {"N", 14},
                                             {"O", 16},  {"F", 19},  {"S", 32},
                                             {"Na", 23}, {"Cl", 35}, {"K", 39}};
  const spectra::Composition molecule =
      spectra_test::Make({{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}});
  const double electron = spectra_test::ReferenceElectronMass();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.adduct);
    double sum = -c.charge * electron;
    for (const auto& [symbol, atoms] : c.ion) {
      sum += atoms * spectra_test::MassOf(symbol, kTaken.at(symbol));
    }
    EXPECT_NEAR(MzOf(molecule, c.adduct), sum / std::abs(c.charge), 1e-9);
  }
}

// Every spelling of an ion reads as its plain spelling: the same multiple,
// terms, charge and m/z.
TEST(ReadAdduct, EachSpellingOfTheChargeGivesThePlainFormsMz) {
  struct Case {
    const char* spelling;
    const char* plain;
  };
  const Case kCases[] = {
      {"[M+2H]+2", "[M+2H]2+"},
      {"[M+2H]++", "[M+2H]2+"},
      {"[M-2H]--", "[M-2H]2-"},
      {"[M-H]\xE2\x88\x92", "[M-H]-"},
      {"[M\xE2\x88\x92H]\xE2\x88\x92", "[M-H]-"},
      {"[M-2H]2\xE2\x88\x92", "[M-2H]2-"},
      {"[M+H]\xE2\x81\xBA", "[M+H]+"},
      {"[M-H]\xE2\x81\xBB", "[M-H]-"},
      {"[M+2H]\xC2\xB2\xE2\x81\xBA", "[M+2H]2+"},
      {"[M+3H]\xC2\xB3\xE2\x81\xBA", "[M+3H]3+"},
      {"[M+H]^+", "[M+H]+"},
      {"[M+2H]^2+", "[M+2H]2+"},
      {"[M + H]+", "[M+H]+"},
      {"[ M+H ]+", "[M+H]+"},
      {"[2M + Na]+", "[2M+Na]+"},
      {"[M + 2 H]2+", "[M+2H]2+"},
      {"[M + H - H2O]+", "[M+H-H2O]+"},
      {"[M + ACN + H]+", "[M+ACN+H]+"},
      {"[M]+\xE2\x80\xA2", "[M]+"},
      {"[M]\xE2\x80\xA2+", "[M]+"},
      {"[M]+.", "[M]+"},
      {"M+\xE2\x80\xA2", "[M]+"},
      {"[M]-\xE2\x80\xA2", "[M]-"},
  };
  const spectra::Composition molecule =
      spectra_test::Make({{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.spelling);
    const spectra::Adduct spelt = Read(c.spelling);
    const spectra::Adduct plain = Read(c.plain);
    EXPECT_EQ(spelt.notation.multiple, plain.notation.multiple);
    EXPECT_EQ(spelt.notation.charge, plain.notation.charge);
    ASSERT_EQ(spelt.notation.terms.size(), plain.notation.terms.size());
    for (std::size_t i = 0; i < spelt.notation.terms.size(); ++i) {
      EXPECT_EQ(spelt.notation.terms[i].formula, plain.notation.terms[i].formula);
      EXPECT_EQ(spelt.notation.terms[i].sign, plain.notation.terms[i].sign);
    }
    EXPECT_EQ(MzOf(molecule, c.spelling), MzOf(molecule, c.plain));
  }
}

// Inside an adduct the abbreviations are the solvents and salts, not
// symbols: OAc is acetate, not oxygen and actinium.
TEST(ReadAdduct, AbbreviationsAreTheSolventsAndSalts) {
  struct Case {
    const char* adduct;
    std::vector<std::pair<const char*, double>> atoms;
  };
  const Case kCases[] = {
      {"[M+ACN+H]+", {{"C", 2}, {"H", 3}, {"N", 1}}},
      {"[M+2ACN+H]+", {{"C", 4}, {"H", 6}, {"N", 2}}},
      {"[M+FA-H]-", {{"C", 1}, {"H", 2}, {"O", 2}}},
      {"[M+HAc-H]-", {{"C", 2}, {"H", 4}, {"O", 2}}},
      {"[M+Hac-H]-", {{"C", 2}, {"H", 4}, {"O", 2}}},
      {"[M+TFA-H]-", {{"C", 2}, {"H", 1}, {"F", 3}, {"O", 2}}},
      {"[M+DMSO+H]+", {{"C", 2}, {"H", 6}, {"O", 1}, {"S", 1}}},
      {"[M+IsoProp+H]+", {{"C", 3}, {"H", 8}, {"O", 1}}},
      {"[M+OAc]-", {{"C", 2}, {"H", 3}, {"O", 2}}},
      {"[M+3OAc]3-", {{"C", 6}, {"H", 9}, {"O", 6}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.adduct);
    const spectra::Adduct adduct = Read(c.adduct);
    ASSERT_FALSE(adduct.terms.empty());
    const spectra::Composition& term = adduct.terms.front();
    EXPECT_EQ(term.constituents.size(), c.atoms.size());
    for (const auto& [symbol, count] : c.atoms) {
      EXPECT_EQ(term.CountOf(symbol, 0), count) << symbol;
    }
  }
  EXPECT_EQ(spectra::AdductAbbreviations().size(), 8u);
}

// The column of a term's formula error is counted in the whole adduct, its
// blanks included.
TEST(ReadAdduct, AFormulasErrorNamesItsColumnInTheAdduct) {
  struct Case {
    const char* adduct;
    std::int16_t column;
    const char* says;
  };
  const Case kCases[] = {
      {"[M+Xx]+", 4, "unknown symbol \"Xx\" at column 4"},
      {"[M + Xx]+", 6, "unknown symbol \"Xx\" at column 6"},
      {"[M + H Xx]+", 8, "unknown symbol \"Xx\" at column 8"},
      {"[M+H+Q]+", 6, "unknown symbol \"Q\" at column 6"},
      {"[M+ACNX]+", 4, "at column"},
      {"[M+(s)+H]+", 4, "state without a formula"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.adduct);
    spectra::Adduct adduct;
    AdductError error;
    EXPECT_FALSE(spectra::ReadAdduct(c.adduct, adduct, error));
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    EXPECT_EQ(error.column, c.column);
  }
}

// An ion that cannot exist is refused with its reason: a decimal count of
// atoms (a hemihydrate's [M+H]+), more charges than its atoms have
// electrons, atoms taken away that are not there, or no atom left.
TEST(ApplyAdduct, AnIonThatCannotExistIsRefusedWithItsReason) {
  struct Case {
    spectra::Composition molecule;
    const char* adduct;
    spectra::IonFailure kind;
    const char* says;
  };
  const Case kCases[] = {
      {spectra_test::Make({{"C", 10}, {"H", 14}, {"N", 1}, {"O", 2.5}}), "[M+H]+",
       spectra::IonFailure::kDecimalCount,
       "the formula has a decimal count, so no ion [M+H]+ of it exists"},
      {spectra_test::Make({{"H", 2}, {"O", 1}}), "[M+H]1000+",
       spectra::IonFailure::kTooFewElectrons,
       "[M+H]1000+: a charge of 1000+ is more than the 11 electrons of its atoms"},
      {spectra_test::Make({{"C", 1}, {"H", 4}}), "[M-H2O]+", spectra::IonFailure::kTakesAwayTooMuch,
       "[M-H2O]+ takes away more O than the formula has"},
      {spectra_test::Make({{"H", 2}, {"O", 1}}), "[M-H2O]+", spectra::IonFailure::kNoAtoms,
       "[M-H2O]+ leaves no atoms"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.adduct);
    spectra::Composition ion;
    spectra::IonError error;
    EXPECT_FALSE(spectra::ApplyAdduct(c.molecule, Read(c.adduct), ion, error));
    EXPECT_EQ(error.kind, c.kind);
    const spectra::Adduct adduct = Read(c.adduct);
    EXPECT_EQ(spectra::Described(error, adduct.notation), c.says);
    std::string message;
    EXPECT_FALSE(spectra::ApplyAdduct(c.molecule, adduct, ion, message));
    EXPECT_EQ(message, c.says);
  }
  // Twice a hemihydrate is whole: (C10H13NO2)2·H2O + H.
  spectra::Composition ion;
  spectra::IonError error;
  EXPECT_TRUE(spectra::ApplyAdduct(spectra_test::Make({{"C", 10}, {"H", 14}, {"N", 1}, {"O", 2.5}}),
                                   Read("[2M+H]+"), ion, error));
  EXPECT_EQ(spectra::HillFormula(ion), "C20H29N2O5");
  // A bare nucleus keeps no electron, and is an ion still.
  EXPECT_TRUE(
      spectra::ApplyAdduct(spectra_test::Make({{"H", 2}, {"O", 1}}), Read("[M+H]11+"), ion, error));
}

}  // namespace
