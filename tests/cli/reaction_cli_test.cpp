// SPDX-License-Identifier: MIT
// --balance and --reaction of the built program: balanced equations as
// chemists write them, the reasons an equation cannot be balanced, the
// notebook's reaction table and the machine formats of both.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "output_reading.h"
#include "quantora_run.h"

namespace cli_test {
namespace {

using Json = nlohmann::json;

struct BalanceCase {
  const char* equation;
  const char* balanced;
};

// Textbook balances, each checked by counting its atoms and charges.
constexpr BalanceCase kTextbook[] = {
    {"KMnO4 + HCl -> KCl + MnCl2 + H2O + Cl2",
     "2 KMnO4 + 16 HCl -> 2 KCl + 2 MnCl2 + 8 H2O + 5 Cl2"},
    {"C8H18 + O2 -> CO2 + H2O", "2 C8H18 + 25 O2 -> 16 CO2 + 18 H2O"},
    {"K4Fe(CN)6 + KMnO4 + H2SO4 -> KHSO4 + Fe2(SO4)3 + MnSO4 + HNO3 + CO2 + H2O",
     "10 K4Fe(CN)6 + 122 KMnO4 + 299 H2SO4 -> 162 KHSO4 + 5 Fe2(SO4)3 + 122 MnSO4 + 60 HNO3 + "
     "60 CO2 + 188 H2O"},
    {"Cu + HNO3 \u2192 Cu(NO3)2 + NO + H2O", "3 Cu + 8 HNO3 \u2192 3 Cu(NO3)2 + 2 NO + 4 H2O"},
    {"MnO4^- + Fe^2+ + H^+ -> Mn^2+ + Fe^3+ + H2O",
     "MnO4^- + 5 Fe^2+ + 8 H^+ -> Mn^2+ + 5 Fe^3+ + 4 H2O"},
    {"Cr2O7^2- + H^+ + e- = Cr^3+ + H2O", "Cr2O7^2- + 14 H^+ + 6 e- = 2 Cr^3+ + 7 H2O"},
    {"3 N2 + 5 H2 \u21cc NH3", "N2 + 3 H2 \u21cc 2 NH3"},
};

TEST(BalanceCommand, WritesEachEquationAsChemistsWriteIt) {
  std::vector<std::string> arguments;
  std::string expected;
  for (const BalanceCase& c : kTextbook) {
    arguments.push_back("--balance");
    arguments.push_back(c.equation);
    expected += std::string(c.balanced) + "\n";
  }
  const RunResult run = RunQuantora(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
}

// Every equation that cannot be balanced fails alone, with its reason; blank
// lines and comments are skipped as for formulas.
TEST(BalanceCommand, EquationsFromStandardInputAndTheReasonsTheyFail) {
  const RunResult run =
      RunQuantora({"--balance=-"}, RunOptions().WithInput("# reactions\n"
                                                          "H2 + O2 -> H2O\n"
                                                          "\n"
                                                          "H2 + O2 -> H2O + H2O2\n"
                                                          "Fe2O3 -> FeO + Fe\n"
                                                          "CO -> CO2\n"
                                                          "H2O + D2O -> HDO + H2\n"
                                                          "Na -> Cl\n"
                                                          "Zn -> Zn^2+\n"
                                                          "Fe + O2 -> Fe2O3 + Xx\n"
                                                          "NaCL + H2O -> NaOH + HCl\n"
                                                          "H2O -> H2O\n"
                                                          "H2O\n"
                                                          "C + O2 -> CO2\n"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "2 H2 + O2 -> 2 H2O\nC + O2 -> CO2\n");
  EXPECT_EQ(run.err,
            "quantora: H2 + O2 -> H2O + H2O2: has 2 independent balances: add or remove a "
            "species so that one is left\n"
            "quantora: Fe2O3 -> FeO + Fe: Fe belongs on the other side: the only balance gives "
            "it a negative coefficient\n"
            "quantora: CO -> CO2: cannot be balanced: only coefficients of 0 conserve every "
            "element and the charge\n"
            "quantora: H2O + D2O -> HDO + H2: cannot be balanced: H2 takes part in no balance\n"
            "quantora: Na -> Cl: only the reactants hold Na (Na): no balance conserves it\n"
            "quantora: Zn -> Zn^2+: only the products are charged (Zn^2+): no balance conserves "
            "the charge\n"
            "quantora: Fe + O2 -> Fe2O3 + Xx: unknown symbol \"Xx\" at column 20\n"
            "quantora: NaCL + H2O -> NaOH + HCl: unknown symbol \"L\" at column 4 (symbols are "
            "case-sensitive: did you mean NaCl?)\n"
            "quantora: H2O -> H2O: H2O (columns 1 and 8) is on both sides: take it off the side "
            "where it is neither consumed nor made\n"
            "quantora: H2O: no arrow between the sides: write ->, \u2192, = or \u21cc\n");
}

// The true coefficient of CHO here is a 28-digit number: no balance rather
// than a wrong one.
TEST(BalanceCommand, AnOverflowIsAnErrorNeverAWrongBalance) {
  const std::string equation =
      "C1437671202H648563996O1692975436 + C869949150H1807665179O1582723311 + "
      "C1907131032H1688920084O1500227407 -> CHO";
  const RunResult run = RunQuantora({"--balance", equation});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "quantora: " + equation +
                         ": overflow: the balance needs numbers beyond 64 bits, and none is "
                         "given\n");
}

TEST(BalanceCommand, JsonGivesTheCoefficientOfEachSpecies) {
  const RunResult run = RunQuantora(
      {"--json", "--balance", "KMnO4 + HCl -> KCl + MnCl2 + H2O + Cl2", "--balance", "CO -> CO2"});
  EXPECT_EQ(run.status, 1);
  const Json entries = Json::parse(run.out);
  ASSERT_EQ(entries.size(), 2u);
  const Json& permanganate = entries[0];
  EXPECT_EQ(permanganate.at("equation"), "KMnO4 + HCl -> KCl + MnCl2 + H2O + Cl2");
  EXPECT_EQ(permanganate.at("balanced"), "2 KMnO4 + 16 HCl -> 2 KCl + 2 MnCl2 + 8 H2O + 5 Cl2");
  EXPECT_TRUE(permanganate.at("error").is_null());
  const Json& species = permanganate.at("species");
  ASSERT_EQ(species.size(), 6u);
  const std::tuple<const char*, const char*, int> kSpecies[] = {
      {"KMnO4", "reactant", 2}, {"HCl", "reactant", 16}, {"KCl", "product", 2},
      {"MnCl2", "product", 2},  {"H2O", "product", 8},   {"Cl2", "product", 5}};
  for (std::size_t j = 0; j < species.size(); ++j) {
    const auto& [formula, side, coefficient] = kSpecies[j];
    EXPECT_EQ(species[j].at("formula"), formula);
    EXPECT_EQ(species[j].at("side"), side);
    EXPECT_EQ(species[j].at("coefficient"), coefficient);
  }
  EXPECT_TRUE(entries[1].at("balanced").is_null());
  EXPECT_TRUE(entries[1].at("species").empty());
  EXPECT_EQ(entries[1].at("error"),
            "cannot be balanced: only coefficients of 0 conserve every element and the charge");
}

TEST(BalanceCommand, TsvGivesALinePerEquation) {
  const RunResult run = RunQuantora({"--tsv", "--balance=-"},
                                    RunOptions().WithInput("Cu + HNO3 -> Cu(NO3)2 + NO + H2O\n"
                                                           "Na -> Cl\n"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "equation\tbalanced\tcoefficients\terror\n"
            "Cu + HNO3 -> Cu(NO3)2 + NO + H2O\t3 Cu + 8 HNO3 -> 3 Cu(NO3)2 + 2 NO + 4 H2O\t"
            "3 8 3 2 4\t\n"
            "Na -> Cl\t\t\tonly the reactants hold Na (Na): no balance conserves it\n");
}

// C6H5Br + Mg -> C6H5MgBr from 1.57 g and 0.29 g, classic weights, by hand:
// M(C6H5Br) = 157.0097(61), n = 1.57 / 157.0097 = 9.999382 mmol, u =
// 3.8803e-4 mmol: 9.9994(4) mmol. n(Mg) = 0.29 / 24.305 = 11.931701 mmol, u
// = 2.9455e-4: 11.9317(3) mmol. Equivalents of Mg 1.1932438, u = 5.4880e-5:
// 1.19324(5). The Grignard reagent's mass 1.57 x 181.3147 / 157.0097 =
// 1.8130350 g; C, H and Br are in both molar masses, and their shares cancel
// to first order: u = 1.11777e-5 g, 1.81303(1) g (1.8130 g to four
// decimals). Obtained 1.50 g: 82.734201 % of it, u = 82.734201 x 1.11777e-5
// / 1.8130350 = 5.1007e-4 %.
TEST(ReactionCommand, TheNotebooksTableOfAGrignardReagent) {
  const RunResult run = RunQuantora(
      {"--reaction", "C6H5Br + Mg -> C6H5MgBr", "--have=C6H5Br:1.57g", "--have=Mg:0.29g"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Equation:          C6H5Br + Mg -> C6H5MgBr\n"
            "Limiting reagent:  C6H5Br\n"
            "\n"
            "Reagent  Coefficient  M (g/mol)    Amount           Mass    Equivalents\n"
            "C6H5Br   1            157.010(6)    9.9994(4) mmol  1.57 g  1\n"
            "Mg       1             24.3050(6)  11.9317(3) mmol  0.29 g  1.19324(5)\n"
            "\n"
            "Product   Coefficient  M (g/mol)   Amount          Mass          Equivalents\n"
            "C6H5MgBr  1            181.315(6)  9.9994(4) mmol  1.81303(1) g  1\n");
  EXPECT_EQ(run.err, "");
}

TEST(ReactionCommand, JsonGivesARowPerSpeciesWithTheYield) {
  const RunResult run =
      RunQuantora({"--json", "--reaction=C6H5Br + Mg -> C6H5MgBr", "--have=C6H5Br:1.57g",
                   "--have=Mg:0.29g", "--got=C6H5MgBr:1.50g"});
  EXPECT_EQ(run.status, 0) << run.err;
  const Json entry = Json::parse(run.out).at(0);
  EXPECT_EQ(entry.at("balanced"), "C6H5Br + Mg -> C6H5MgBr");
  EXPECT_EQ(entry.at("limiting"), "C6H5Br");
  EXPECT_TRUE(entry.at("error").is_null());
  const Json& species = entry.at("species");
  ASSERT_EQ(species.size(), 3u);

  const Json& bromobenzene = species[0];
  EXPECT_EQ(bromobenzene.at("species"), "C6H5Br");
  EXPECT_EQ(bromobenzene.at("role"), "limiting");
  EXPECT_EQ(bromobenzene.at("coefficient"), 1);
  ExpectNear(bromobenzene.at("molar_mass"), 157.0097, 1e-12);
  ExpectNear(bromobenzene.at("amount"), 9.999382203774672, 1e-12);
  ExpectNear(bromobenzene.at("amount_uncertainty"), 3.8803e-4, 1e-4);
  EXPECT_EQ(bromobenzene.at("amount_unit"), "mmol");
  EXPECT_EQ(bromobenzene.at("mass"), 1.57);
  EXPECT_EQ(bromobenzene.at("mass_unit"), "g");
  EXPECT_EQ(bromobenzene.at("equivalents"), 1.0);
  EXPECT_TRUE(bromobenzene.at("yield").is_null());

  const Json& magnesium = species[1];
  EXPECT_EQ(magnesium.at("role"), "given");
  ExpectNear(magnesium.at("amount"), 11.931701296029622, 1e-12);
  ExpectNear(magnesium.at("amount_uncertainty"), 2.9455e-4, 1e-4);
  ExpectNear(magnesium.at("equivalents"), 1.1932438477574663, 1e-12);
  ExpectNear(magnesium.at("equivalents_uncertainty"), 5.4880e-5, 1e-4);

  const Json& grignard = species[2];
  EXPECT_EQ(grignard.at("role"), "product");
  ExpectNear(grignard.at("molar_mass"), 181.3147, 1e-12);
  ExpectNear(grignard.at("mass"), 1.8130349844627436, 1e-12);
  ExpectNear(grignard.at("mass_uncertainty"), 1.11777e-5, 1e-4);
  EXPECT_EQ(grignard.at("mass_unit"), "g");
  EXPECT_EQ(grignard.at("obtained_mass"), 1.5);
  EXPECT_EQ(grignard.at("obtained_mass_unit"), "g");
  ExpectNear(grignard.at("yield"), 82.734201, 1e-7);
  ExpectNear(grignard.at("yield_uncertainty"), 5.1007e-4, 1e-4);
}

// 1.05 mL of bromobenzene at 1.495 g/mL weigh 1.56975 g, 9.99779 mmol; Mg,
// given no quantity, is what that consumes: the same amount, 243.00 mg.
// With --got the product gains its yield: 1.50 g of 1.8127463 g
// (9.9977899e-3 mol x 181.3147), 82.7474 %.
TEST(ReactionCommand, AVolumeWithItsDensityARequiredReagentAndTheYield) {
  const RunResult run = RunQuantora({"--reaction=C6H5Br + Mg -> C6H5MgBr", "--have=C6H5Br:1.05mL",
                                     "--density=C6H5Br:1.495g/mL", "--got=C6H5MgBr:1.50g"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Equation:          C6H5Br + Mg -> C6H5MgBr\n"
            "Limiting reagent:  C6H5Br\n"
            "\n"
            "Reagent  Coefficient  M (g/mol)    Amount          Mass          Volume   "
            "Equivalents\n"
            "C6H5Br   1            157.010(6)   9.9978(4) mmol    1.56975 g   1.05 mL  1\n"
            "Mg       1             24.3050(6)  9.9978(4) mmol  243.00(1) mg           1\n"
            "\n"
            "Product   Coefficient  M (g/mol)   Amount          Mass          Equivalents  "
            "Obtained  Yield (%)\n"
            "C6H5MgBr  1            181.315(6)  9.9978(4) mmol  1.81275(1) g  1            "
            "1.5 g     82.7474(5)\n");
}

// NaOH + HCl -> NaCl + H2O with 0.150 g NaOH and 25.00 mL of 0.1000(5) M
// HCl: n(HCl) = 2.5000(125) mmol limits against 3.75027 mmol of NaOH; NaCl
// 2.5e-3 x 58.442468 = 146.106 mg, u = 0.7305 mg.
TEST(ReactionCommand, TsvGivesALinePerSpeciesLedByTheEquation) {
  const RunResult run =
      RunQuantora({"--tsv", "--reaction=NaOH + HCl -> NaCl + H2O", "--have=NaOH:0.150g",
                   "--have=HCl:25.00mL", "--concentration=HCl:0.1000(5)M"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Split(run.out, '\n');
  ASSERT_EQ(lines.size(), 6u) << run.out;
  const std::vector<std::string> header = Split(lines[0], '\t');
  ASSERT_EQ(header.size(), 26u) << lines[0];
  EXPECT_EQ(header[0], "equation");
  EXPECT_EQ(header[1], "species");
  EXPECT_EQ(header[2], "role");
  EXPECT_EQ(header[9], "mass");
  EXPECT_EQ(header[11], "mass_unit");
  EXPECT_EQ(header[25], "error");
  const std::vector<std::string> acid = Split(lines[2], '\t');
  ASSERT_EQ(acid.size(), 26u);
  EXPECT_EQ(acid[0], "NaOH + HCl -> NaCl + H2O");
  EXPECT_EQ(acid[1], "HCl");
  EXPECT_EQ(acid[2], "limiting");
  EXPECT_NEAR(std::stod(acid[6]), 2.5, 1e-12);
  EXPECT_NEAR(std::stod(acid[7]), 0.0125, 1e-6);
  EXPECT_EQ(acid[8], "mmol");
  EXPECT_EQ(acid[12], "25");
  EXPECT_EQ(acid[14], "mL");
  const std::vector<std::string> salt = Split(lines[3], '\t');
  EXPECT_EQ(salt[1], "NaCl");
  EXPECT_EQ(salt[2], "product");
  EXPECT_NEAR(std::stod(salt[9]), 146.10617, 1e-5);
  EXPECT_NEAR(std::stod(salt[10]), 0.7305343, 1e-5);
  EXPECT_EQ(salt[11], "mg");
  EXPECT_EQ(lines[5], "");
}

TEST(ReactionCommand, WhatCannotMakeATable) {
  const std::tuple<std::vector<std::string>, int, const char*> kCases[] = {
      {{"--reaction=H2 + O2 -> H2O + H2O2", "--have=H2:1g"},
       1,
       "quantora: H2 + O2 -> H2O + H2O2: has 2 independent balances: add or remove a species so "
       "that one is left\n"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:0g"},
       1,
       "quantora: H2 + O2 -> H2O: H2 is given as 0: nothing reacts\n"},
      {{"--reaction=H2 + O2 -> H2O", "--have=N2:1g"},
       2,
       "quantora: --have names N2, which the equation lacks\nTry 'quantora --help'.\n"},
      {{"--have=Mg:1g", "--balance=Mg + O2 -> MgO"},
       2,
       "quantora: --have needs --reaction\nTry 'quantora --help'.\n"},
  };
  for (const auto& [arguments, status, err] : kCases) {
    SCOPED_TRACE(err);
    const RunResult run = RunQuantora(arguments);
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, err);
  }
}

}  // namespace
}  // namespace cli_test
