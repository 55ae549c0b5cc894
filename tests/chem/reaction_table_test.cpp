// SPDX-License-Identifier: MIT
#include "chem/reaction_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>

#include "chem/balance.h"

namespace chem {
namespace {

void ExpectMeasured(const Measured& actual, double value, double uncertainty) {
  EXPECT_NEAR(actual.value, value, std::fabs(value) * 1e-12) << "value " << value;
  EXPECT_NEAR(static_cast<double>(actual.uncertainty), uncertainty, uncertainty * 1e-5)
      << "uncertainty " << uncertainty;
}

class ReactionTableTest : public ::testing::Test {
 protected:
  void Balance(std::string_view equation) {
    balanced_ = BalanceEquation(equation);
    ASSERT_TRUE(balanced_.ok());
  }

  SpeciesQuantity Of(std::string_view species, Quantity quantity,
                     std::optional<Quantity> perVolume = std::nullopt) const {
    return {FindSpecies(balanced_.equation, species), quantity, perVolume};
  }

  ReactionTableResult Table(const ReactionInput& input) const {
    return MakeReactionTable(balanced_.equation, balanced_.coefficients, input, ClassicWeights());
  }

  BalanceResult balanced_;
};

// C6H5Br + Mg -> C6H5MgBr with 1.57 g and 0.29 g, classic weights, by hand:
//   M(C6H5Br) = 6 x 12.011 + 5 x 1.00794 + 79.904 = 157.0097, u^2 = (6 x
//   0.001)^2 + (5 x 0.00007)^2 + 0.001^2, u = 0.0060928;
//   n = 1.57 / 157.0097 = 9.999382e-3 mol, u = n u(M) / M = 3.8803e-7 mol:
//   9.9994(4) mmol. n(Mg) = 0.29 / 24.305 = 11.931701e-3 mol, u = n x
//   0.0006 / 24.305 = 2.9455e-7 mol: 11.9317(3) mmol. Bromobenzene limits.
//   Equivalents of Mg 1.1932438, the two share no atom: u_r^2 = (3.8803e-7 /
//   9.999382e-3)^2 + (2.9455e-7 / 11.931701e-3)^2, u = 5.4880e-5: 1.19324(5).
//   The product's mass m = 1.57 x M(P) / M(B) with M(P) = M(B) + A(Mg) =
//   181.3147: m = 1.8130350 g. C, H and Br are in both molar masses, so m =
//   1.57 (1 + A(Mg) / M(B)) and dm/dA(C) = -6 x 1.57 A(Mg) / M(B)^2 (H and Br
//   likewise with 5 and 1): u^2 = (1.57 x 24.305 / 157.0097^2)^2 u(M(B))^2 +
//   (1.57 / 157.0097 x 0.0006)^2 = (1.54790e-3 x 0.0060928)^2 + (5.9996e-6)^2,
//   u = 1.11777e-5 g: 1.81303(1) g. Taking n(B) and M(P) as independent
//   would give 9.33e-5 g instead.
TEST_F(ReactionTableTest, BromobenzeneLimitsTheGrignard) {
  Balance("C6H5Br + Mg -> C6H5MgBr");
  const ReactionTableResult result =
      Table({{Of("C6H5Br", {1.57, 0.0f, Unit::kGram}), Of("Mg", {0.29, 0.0f, Unit::kGram})}, {}});
  ASSERT_TRUE(result.ok());
  const ReactionTable& table = result.table;
  EXPECT_EQ(table.limiting, 0);
  ASSERT_EQ(table.rows.size(), 3u);

  const ReactionRow& bromobenzene = table.rows[0];
  EXPECT_EQ(bromobenzene.role, ReactionRole::kGiven);
  EXPECT_EQ(bromobenzene.coefficient, 1);
  ExpectMeasured(bromobenzene.molarMass, 157.0097, 0.00609282365);
  ExpectMeasured(bromobenzene.amount, 0.009999382203774672, 3.8802999e-7);
  ExpectMeasured(bromobenzene.mass, 1.57, 0.0);
  ExpectMeasured(bromobenzene.equivalents, 1.0, 0.0);

  const ReactionRow& magnesium = table.rows[1];
  EXPECT_EQ(magnesium.role, ReactionRole::kGiven);
  ExpectMeasured(magnesium.amount, 0.011931701296029622, 2.9454930e-7);
  ExpectMeasured(magnesium.equivalents, 1.1932438477574663, 5.4879763e-5);

  const ReactionRow& grignard = table.rows[2];
  EXPECT_EQ(grignard.role, ReactionRole::kProduct);
  ExpectMeasured(grignard.molarMass, 181.3147, 0.00612229532);
  ExpectMeasured(grignard.amount, 0.009999382203774672, 3.8802999e-7);
  ExpectMeasured(grignard.mass, 1.8130349844627436, 1.11776837e-5);
  ExpectMeasured(grignard.equivalents, 1.0, 0.0);
  EXPECT_FALSE(table.obtained);
}

// 1.50 g obtained of the theoretical 1.8130350 g: 82.734201 %. The obtained
// mass is exact, so the yield's relative uncertainty is the theoretical
// mass's, correlations included: 82.734201 x 1.11777e-5 / 1.8130350.
TEST_F(ReactionTableTest, PercentYieldOfTheObtainedProduct) {
  Balance("C6H5Br + Mg -> C6H5MgBr");
  const ReactionTableResult result =
      Table({{Of("C6H5Br", {1.57, 0.0f, Unit::kGram}), Of("Mg", {0.29, 0.0f, Unit::kGram})},
             Of("C6H5MgBr", {1.50, 0.0f, Unit::kGram})});
  ASSERT_TRUE(result.ok());
  ASSERT_TRUE(result.table.obtained);
  const ObtainedYield& yield = *result.table.obtained;
  EXPECT_EQ(yield.species, 2);
  ExpectMeasured(yield.mass, 1.50, 0.0);
  ExpectMeasured(yield.percent, 82.73420054519768, 5.10071087e-4);
}

// A volume with a density: 1.05 mL x 1.495 g/mL = 1.56975 g, 9.9977899e-3 mol.
// Without Mg given, Mg is what the limiting reagent needs: the same amount.
TEST_F(ReactionTableTest, AVolumeWithADensityAndARequiredReagent) {
  Balance("C6H5Br + Mg -> C6H5MgBr");
  const ReactionTableResult result = Table({{Of("C6H5Br", {1.05, 0.0f, Unit::kMillilitre},
                                                Quantity{1.495, 0.0f, Unit::kGramPerMillilitre})},
                                            {}});
  ASSERT_TRUE(result.ok());
  const ReactionRow& bromobenzene = result.table.rows[0];
  EXPECT_NEAR(bromobenzene.mass.value, 1.56975, 1e-12);
  EXPECT_NEAR(bromobenzene.amount.value, 0.009997789945461969, 1e-15);
  const ReactionRow& magnesium = result.table.rows[1];
  EXPECT_EQ(magnesium.role, ReactionRole::kRequired);
  EXPECT_NEAR(magnesium.amount.value, 0.009997789945461969, 1e-15);
  EXPECT_NEAR(magnesium.mass.value, 0.009997789945461969 * 24.305, 1e-15);
  ExpectMeasured(magnesium.equivalents, 1.0, 0.0);
}

// NaOH + HCl -> NaCl + H2O with 0.150 g NaOH and 25.00 mL of 0.1000(5) M HCl:
// n(HCl) = 2.5e-3 mol, u = 0.025 x 0.0005 = 1.25e-5, limiting against n(NaOH)
// = 0.150 / 39.997108 = 3.7502711e-3 (u(M) = sqrt(0.000006^2 + 0.0003^2 +
// 0.00007^2) = 3.0812e-4, u(n) = 2.8890e-8). NaCl: 2.5e-3 x 58.442468 =
// 0.14610617 g, u^2 = (1.25e-5 x 58.442468)^2 + (2.5e-3 x 0.00090002)^2.
TEST_F(ReactionTableTest, AVolumeOfASolutionLimits) {
  Balance("NaOH + HCl -> NaCl + H2O");
  const ReactionTableResult result =
      Table({{Of("NaOH", {0.150, 0.0f, Unit::kGram}),
              Of("HCl", {25.00, 0.0f, Unit::kMillilitre}, Quantity{0.1, 0.0005f, Unit::kMolar})},
             {}});
  ASSERT_TRUE(result.ok());
  const ReactionTable& table = result.table;
  EXPECT_EQ(table.limiting, 1);
  ExpectMeasured(table.rows[0].amount, 0.003750271144603755, 2.88901331e-8);
  ExpectMeasured(table.rows[0].equivalents, 1.5001084578415018, 0.00750055119);
  ExpectMeasured(table.rows[1].amount, 0.0025, 1.25e-5);
  ExpectMeasured(table.rows[2].mass, 0.14610617000000004, 7.30534315e-4);
  ExpectMeasured(table.rows[3].mass, 0.04503820000000001, 2.25192521e-4);
}

// Ag^+ + e- -> Ag: the ion's molar mass is the atom's less an electron's,
// 107.8682 - 5.485799e-4; 1 mmol of it gives 0.1078682 g of silver.
TEST_F(ReactionTableTest, IonsAndElectronsCarryTheElectronMass) {
  Balance("Ag^+ + e- -> Ag");
  const ReactionTableResult result = Table({{Of("Ag^+", {1.0, 0.0f, Unit::kMillimole})}, {}});
  ASSERT_TRUE(result.ok());
  EXPECT_NEAR(result.table.rows[0].molarMass.value, 107.86765142009095, 1e-12);
  EXPECT_NEAR(result.table.rows[1].molarMass.value, 5.485799090441e-4, 1e-18);
  EXPECT_EQ(result.table.rows[1].role, ReactionRole::kRequired);
  ExpectMeasured(result.table.rows[2].mass, 0.1078682, 2e-7);
}

TEST_F(ReactionTableTest, RefusesInputsThatMakeNoTable) {
  Balance("NaOH + HCl -> NaCl + H2O");
  const Quantity gram{1.0, 0.0f, Unit::kGram};
  const Quantity volume{10.0, 0.0f, Unit::kMillilitre};
  struct Case {
    const char* name;
    ReactionInput input;
    ReactionErrorKind kind;
    std::int16_t species;
  };
  const Case cases[] = {
      {"nothing given", {{}, Of("NaCl", gram)}, ReactionErrorKind::kNoReagentGiven, -1},
      {"a product as a reagent", {{Of("NaCl", gram)}, {}}, ReactionErrorKind::kNotAReagent, 2},
      {"a reagent as obtained",
       {{Of("NaOH", gram)}, Of("HCl", gram)},
       ReactionErrorKind::kNotAProduct,
       1},
      {"twice", {{Of("NaOH", gram), Of("NaOH", gram)}, {}}, ReactionErrorKind::kGivenTwice, 0},
      {"unknown", {{Of("KOH", gram)}, {}}, ReactionErrorKind::kUnknownSpecies, -1},
      {"a volume alone", {{Of("HCl", volume)}, {}}, ReactionErrorKind::kMissingPerVolume, 1},
      {"a percentage",
       {{Of("HCl", {5.0, 0.0f, Unit::kPercent})}, {}},
       ReactionErrorKind::kWrongKind,
       1},
      {"a volume per gram", {{Of("HCl", volume, gram)}, {}}, ReactionErrorKind::kWrongKind, 1},
      {"none of it",
       {{Of("NaOH", {0.0, 0.0f, Unit::kGram}), Of("HCl", gram)}, {}},
       ReactionErrorKind::kZeroAmount,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReactionTableResult result = Table(c.input);
    EXPECT_EQ(result.error.kind, c.kind);
    EXPECT_EQ(result.error.species, c.species);
    EXPECT_TRUE(result.table.rows.empty());
  }
}

TEST_F(ReactionTableTest, WrongKindNamesTheQuantityAndWhatItsPlaceAllows) {
  Balance("NaOH + HCl -> NaCl + H2O");
  const ReactionTableResult result =
      Table({{Of("HCl", {10.0, 0.0f, Unit::kMillilitre}, Quantity{1.0, 0.0f, Unit::kGram})}, {}});
  EXPECT_EQ(result.error.quantity.unit, Unit::kGram);
  EXPECT_EQ(result.error.allowed,
            UnitKindSet(UnitKind::kMassConcentration) | UnitKind::kMolarConcentration);
}

TEST_F(ReactionTableTest, FindSpeciesByItsText) {
  Balance("2 H2 + O2 -> 2 H2O");
  EXPECT_EQ(FindSpecies(balanced_.equation, "O2"), 1);
  EXPECT_EQ(FindSpecies(balanced_.equation, "H2O"), 2);
  EXPECT_EQ(FindSpecies(balanced_.equation, "2 H2O"), -1);
}

}  // namespace
}  // namespace chem
