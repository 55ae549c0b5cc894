// SPDX-License-Identifier: MIT
// Masses of formulas with decimal counts, nuclides and charges against hand
// arithmetic from the values of the data files: CIAAW 2024
// (data/atomic-weights-ciaaw-2024.tsv), AME 2020 and the electron's mass
// (data/nuclide-masses-ame2020.tsv and its header).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "quantora_run.h"

namespace cli_test {
namespace {

using Json = nlohmann::json;

// Standard atomic weights with their uncertainties, CIAAW 2024.
constexpr double kH = 1.0080, kUH = 0.0002;
constexpr double kC = 12.011, kUC = 0.002;
constexpr double kO = 15.999, kUO = 0.001;
constexpr double kS = 32.06, kUS = 0.02;
constexpr double kFe = 55.845, kUFe = 0.002;
constexpr double kLa = 138.90547, kULa = 0.00007;
constexpr double kSr = 87.62, kUSr = 0.01;
constexpr double kMn = 54.938043, kUMn = 0.000002;
constexpr double kSi = 28.085, kUSi = 0.001;
constexpr double kPd = 106.42, kUPd = 0.01;
// AME 2020.
constexpr double kC13 = 13.00335483534, kUC13 = 0.00000000025;
constexpr double kH2 = 2.014101777844, kUH2 = 0.000000000015;
// CODATA 2022, from the nuclide file's header.
constexpr double kElectron = 5.485799090441e-4, kUElectron = 9.7e-15;

struct Expected {
  std::string formula;
  double mass;
  double uncertainty;
  int charge;
};

Json Entries(const std::vector<std::string>& formulas, const std::string& weights) {
  std::vector<std::string> arguments{"--json", "--weights=" + weights};
  arguments.insert(arguments.end(), formulas.begin(), formulas.end());
  const RunResult run = RunQuantora(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return Json::parse(run.out);
}

void ExpectMasses(const std::vector<Expected>& cases, const std::string& weights) {
  std::vector<std::string> formulas;
  for (const Expected& c : cases) {
    formulas.push_back(c.formula);
  }
  const Json entries = Entries(formulas, weights);
  ASSERT_EQ(entries.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Expected& c = cases[i];
    SCOPED_TRACE(c.formula);
    EXPECT_NEAR(entries[i].at("molar_mass").get<double>(), c.mass, c.mass * 1e-13);
    // Uncertainties pass through single precision, as the form's do.
    EXPECT_NEAR(entries[i].at("uncertainty").get<double>(), c.uncertainty, c.uncertainty * 1e-6);
    EXPECT_EQ(entries[i].at("charge").get<int>(), c.charge);
  }
}

double Quadrature(std::initializer_list<double> parts) {
  double sum = 0.0;
  for (double part : parts) {
    sum += part * part;
  }
  return std::sqrt(sum);
}

TEST(FormulaMassTest, DecimalCountsScaleMassAndUncertainty) {
  ExpectMasses({{"Fe0.95O", 0.95 * kFe + kO, Quadrature({0.95 * kUFe, kUO}), 0},
                {"La0.7Sr0.3MnO3", 0.7 * kLa + 0.3 * kSr + kMn + 3 * kO,
                 Quadrature({0.7 * kULa, 0.3 * kUSr, kUMn, 3 * kUO}), 0},
                {"C1.5O3", 1.5 * kC + 3 * kO, Quadrature({1.5 * kUC, 3 * kUO}), 0}},
               "ciaaw-2024");
}

// Groups give their elements: the nine carbons of Ph and three Me share one
// atomic weight, so their uncertainties add linearly.
TEST(FormulaMassTest, GroupsAddTheirAtomsToTheElementRows) {
  ExpectMasses({{"PhSiMe3", 9 * kC + 14 * kH + kSi, Quadrature({9 * kUC, 14 * kUH, kUSi}), 0}},
               "ciaaw-2024");
}

// The groups and ligands of written formulas count as their atoms:
// palladium acetate is Pd(C2H3O2)2, decamethylferrocene C20H30Fe.
TEST(FormulaMassTest, WrittenGroupsAndLigandsAddTheirAtoms) {
  ExpectMasses({{"Pd(OAc)2", kPd + 4 * kC + 6 * kH + 4 * kO,
                 Quadrature({kUPd, 4 * kUC, 6 * kUH, 4 * kUO}), 0},
                {"Cp*2Fe", 20 * kC + 30 * kH + kFe, Quadrature({20 * kUC, 30 * kUH, kUFe}), 0}},
               "ciaaw-2024");
}

// An ion that would keep fewer than no electrons is a formula's error.
TEST(FormulaMassTest, AChargeBeyondTheAtomsElectronsIsRefused) {
  const RunResult run = RunQuantora({"-m", "H^1000+", "H^2147483647+", "H2^2+"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "quantora: H^1000+: charge of 1000+ at column 2: the formula's atoms have only 1 "
            "electron\n"
            "quantora: H^2147483647+: charge of 2147483647+ at column 2: the formula's atoms have "
            "only 1 electron\n");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

// A nuclide's mass comes from AME 2020 whatever table is chosen.
TEST(FormulaMassTest, NuclidesTakeTheirOwnMasses) {
  const std::vector<Expected> cases = {
      {"[13C]6H12O6", 6 * kC13 + 12 * kH + 6 * kO, Quadrature({6 * kUC13, 12 * kUH, 6 * kUO}), 0},
      {"C5[13C]H12O6", 5 * kC + kC13 + 12 * kH + 6 * kO,
       Quadrature({5 * kUC, kUC13, 12 * kUH, 6 * kUO}), 0},
      {"D2O", 2 * kH2 + kO, Quadrature({2 * kUH2, kUO}), 0},
  };
  ExpectMasses(cases, "ciaaw-2024");
  const Json classic = Entries({"D"}, "classic");
  EXPECT_EQ(classic[0].at("molar_mass").get<double>(), kH2);
  EXPECT_EQ(classic[0].at("rows")[0].at("symbol"), "D");
}

// A nuclide's uncertainty is far below any element's: its mass is written to
// that uncertainty's digit, not in an exponent form meant for small values.
TEST(FormulaMassTest, NuclideMassesAreWrittenInFull) {
  const Json entries = Entries({"[13C]", "[12C]"}, "classic");
  ASSERT_EQ(entries.size(), 2u);
  const std::string carbon13 = entries[0].at("concise");
  EXPECT_EQ(carbon13.rfind("13.0033548353(", 0), 0u) << carbon13;
  EXPECT_EQ(entries[0].at("rows")[0].at("atomic_mass_text"), carbon13);
  EXPECT_EQ(entries[1].at("concise"), "12");  // exact by definition
}

// An ion has its atoms' mass less z electrons, their uncertainty added.
TEST(FormulaMassTest, IonsLoseOrGainElectrons) {
  ExpectMasses(
      {{"SO4^2-", kS + 4 * kO + 2 * kElectron, Quadrature({kUS, 4 * kUO, 2 * kUElectron}), -2},
       {"Fe^3+", kFe - 3 * kElectron, Quadrature({kUFe, 3 * kUElectron}), 3},
       {"[13C]O2+", kC13 + 2 * kO - kElectron, Quadrature({kUC13, 2 * kUO, kUElectron}), 1}},
      "ciaaw-2024");
}

// The examples that close the issue: compositions, charges and states.
TEST(FormulaMassTest, JsonCarriesCountsChargesAndStates) {
  const Json entries =
      Entries({"La0.7Sr0.3MnO3", "[13C]6H12O6", "SO4^2-", "H₂O", "NaCl(aq)"}, "classic");
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].at("rows")[0].at("symbol"), "La");
  EXPECT_EQ(entries[0].at("rows")[0].at("count").get<double>(), 0.7);
  EXPECT_TRUE(entries[0].at("rows")[2].at("count").is_number_integer());
  EXPECT_EQ(entries[1].at("rows")[0].at("symbol"), "[13C]");
  EXPECT_EQ(entries[1].at("rows")[0].at("atomic_mass").get<double>(), kC13);
  EXPECT_EQ(entries[2].at("charge"), -2);
  EXPECT_EQ(entries[3].at("rows").size(), 2u);
  EXPECT_EQ(entries[3].at("charge"), 0);
  EXPECT_TRUE(entries[3].at("state").is_null());
  EXPECT_EQ(entries[4].at("state"), "aq");
}

// The listing shows counts as summed and nuclides by their names, and an
// ion's charge in a last line.
TEST(FormulaMassTest, TheListingShowsDecimalsNuclidesAndTheCharge) {
  const RunResult run = RunQuantora({"Fe0.95O", "[13C]O3^2-"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\n  Fe     0.95        "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  [13C]  1  "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n\n\nCharge: 2-\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Charge"), run.out.rfind("Charge"));
}

}  // namespace
}  // namespace cli_test
