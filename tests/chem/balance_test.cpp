// SPDX-License-Identifier: MIT
#include "chem/balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chem {
namespace {

struct BalancedCase {
  std::string_view equation;
  std::string_view balanced;  // the expected coefficients, as chemists write them
};

// Textbook equations; coefficients as the textbooks give them, each also
// checked against sympy's nullspace.
constexpr BalancedCase kTextbook[] = {
    {"C8H18 + O2 -> CO2 + H2O", "2 C8H18 + 25 O2 -> 16 CO2 + 18 H2O"},
    {"KMnO4 + HCl -> KCl + MnCl2 + H2O + Cl2",
     "2 KMnO4 + 16 HCl -> 2 KCl + 2 MnCl2 + 8 H2O + 5 Cl2"},
    {"K4Fe(CN)6 + KMnO4 + H2SO4 -> KHSO4 + Fe2(SO4)3 + MnSO4 + HNO3 + CO2 + H2O",
     "10 K4Fe(CN)6 + 122 KMnO4 + 299 H2SO4 -> 162 KHSO4 + 5 Fe2(SO4)3 + 122 MnSO4 + 60 HNO3 + "
     "60 CO2 + 188 H2O"},
    {"Cu + HNO3 -> Cu(NO3)2 + NO + H2O", "3 Cu + 8 HNO3 -> 3 Cu(NO3)2 + 2 NO + 4 H2O"},
    {"Cu + HNO3 -> Cu(NO3)2 + NO2 + H2O", "Cu + 4 HNO3 -> Cu(NO3)2 + 2 NO2 + 2 H2O"},
    {"MnO4^- + Fe^2+ + H^+ -> Mn^2+ + Fe^3+ + H2O",
     "MnO4^- + 5 Fe^2+ + 8 H^+ -> Mn^2+ + 5 Fe^3+ + 4 H2O"},
    {"MnO4^- + H^+ + e- -> Mn^2+ + H2O", "MnO4^- + 8 H^+ + 5 e- -> Mn^2+ + 4 H2O"},
    {"Cr2O7^2- + H^+ + e- -> Cr^3+ + H2O", "Cr2O7^2- + 14 H^+ + 6 e- -> 2 Cr^3+ + 7 H2O"},
    {"Cr2O7^2- + Fe^2+ + H^+ -> Cr^3+ + Fe^3+ + H2O",
     "Cr2O7^2- + 6 Fe^2+ + 14 H^+ -> 2 Cr^3+ + 6 Fe^3+ + 7 H2O"},
    {"Fe^3+ + e- -> Fe^2+", "Fe^3+ + e- -> Fe^2+"},
    {"Cu + Ag^+ -> Cu^2+ + Ag", "Cu + 2 Ag^+ -> Cu^2+ + 2 Ag"},
    {"IO3^- + I^- + H^+ -> I2 + H2O", "IO3^- + 5 I^- + 6 H^+ -> 3 I2 + 3 H2O"},
    {"MnO4^- + C2O4^2- + H^+ -> Mn^2+ + CO2 + H2O",
     "2 MnO4^- + 5 C2O4^2- + 16 H^+ -> 2 Mn^2+ + 10 CO2 + 8 H2O"},
    {"S2O3^2- + I2 -> S4O6^2- + I^-", "2 S2O3^2- + I2 -> S4O6^2- + 2 I^-"},
    {"Fe + O2 -> Fe2O3", "4 Fe + 3 O2 -> 2 Fe2O3"},
    {"C3H8 + O2 -> CO2 + H2O", "C3H8 + 5 O2 -> 3 CO2 + 4 H2O"},
    {"C6H12O6 + O2 -> CO2 + H2O", "C6H12O6 + 6 O2 -> 6 CO2 + 6 H2O"},
    {"Fe2O3 + CO -> Fe + CO2", "Fe2O3 + 3 CO -> 2 Fe + 3 CO2"},
    {"Ca3(PO4)2 + SiO2 + C -> CaSiO3 + P4 + CO",
     "2 Ca3(PO4)2 + 6 SiO2 + 10 C -> 6 CaSiO3 + P4 + 10 CO"},
    {"NaOH + H2SO4 -> Na2SO4 + H2O", "2 NaOH + H2SO4 -> Na2SO4 + 2 H2O"},
    {"Pb(NO3)2 -> PbO + NO2 + O2", "2 Pb(NO3)2 -> 2 PbO + 4 NO2 + O2"},
    {"KClO3 -> KCl + O2", "2 KClO3 -> 2 KCl + 3 O2"},
    {"NH3 + O2 -> NO + H2O", "4 NH3 + 5 O2 -> 4 NO + 6 H2O"},
    {"FeS2 + O2 -> Fe2O3 + SO2", "4 FeS2 + 11 O2 -> 2 Fe2O3 + 8 SO2"},
    {"As2S3 + HNO3 + H2O -> H3AsO4 + H2SO4 + NO",
     "3 As2S3 + 28 HNO3 + 4 H2O -> 6 H3AsO4 + 9 H2SO4 + 28 NO"},
    {"Ca(OH)2 + H3PO4 -> Ca3(PO4)2 + H2O", "3 Ca(OH)2 + 2 H3PO4 -> Ca3(PO4)2 + 6 H2O"},
    {"Al2(SO4)3 + Ca(OH)2 -> Al(OH)3 + CaSO4", "Al2(SO4)3 + 3 Ca(OH)2 -> 2 Al(OH)3 + 3 CaSO4"},
    {"O3 -> O2", "2 O3 -> 3 O2"},
    // The user's coefficients are replaced; the arrow is kept as written.
    {"4 H2 + 7 O2 = H2O", "2 H2 + O2 = 2 H2O"},
};

// chempy's balance_stoichiometry tests and examples, where they state a
// result (chempy/tests/test_chemistry.py, chempy/chemistry.py); chempy's
// "Zn+2" is written Zn^2+ here. The last three are chempy's answers with
// allow_duplicates, the species it drops left out.
constexpr BalancedCase kChempy[] = {
    {"NH4ClO4 + Al -> Al2O3 + HCl + H2O + N2",
     "6 NH4ClO4 + 10 Al -> 5 Al2O3 + 6 HCl + 9 H2O + 3 N2"},
    {"C2H6 + O2 -> CO2 + H2O", "2 C2H6 + 7 O2 -> 4 CO2 + 6 H2O"},
    {"C7H5(NO2)3 + NH4NO3 -> CO + H2O + N2", "2 C7H5(NO2)3 + 7 NH4NO3 -> 14 CO + 19 H2O + 10 N2"},
    {"CuSCN + KIO3 + HCl -> CuSO4 + KCl + HCN + ICl + H2O",
     "4 CuSCN + 7 KIO3 + 14 HCl -> 4 CuSO4 + 7 KCl + 4 HCN + 7 ICl + 5 H2O"},
    {"Zn^2+ + e- -> Zn", "Zn^2+ + 2 e- -> Zn"},
    {"Zn -> Zn^2+ + e-", "Zn -> Zn^2+ + 2 e-"},
    {"Na2CO3 -> Na2O + CO2", "Na2CO3 -> Na2O + CO2"},
    {"C2H2 + O2 -> CO + H2O", "2 C2H2 + 3 O2 -> 4 CO + 2 H2O"},
    {"H2 + O2 -> H2O2", "H2 + O2 -> H2O2"},
    {"HPO3 + H2O -> H4P2O7", "2 HPO3 + H2O -> H4P2O7"},
    {"H2O2 + H -> H2O", "H2O2 + 2 H -> 2 H2O"},
    {"C + CO2 -> CO", "C + CO2 -> 2 CO"},
    {"CO -> C + CO2", "2 CO -> C + CO2"},
};

// What the formula language reads, by hand: Fe0.95O has Fe 0.95, so 0.95a =
// 2c and a + 2b = 3c give a = 40, c = 19, b = 8.5, doubled.
constexpr BalancedCase kNotations[] = {
    {"Fe0.95O + O2 -> Fe2O3", "80 Fe0.95O + 17 O2 -> 38 Fe2O3"},
    {"CuSO4\u00b75H2O -> CuSO4 + H2O", "CuSO4\u00b75H2O -> CuSO4 + 5 H2O"},
    {"H2 + D2 -> HD", "H2 + D2 -> 2 HD"},
    {"[13C]O2 + H2O -> [13C]6H12O6 + O2", "6 [13C]O2 + 6 H2O -> [13C]6H12O6 + 6 O2"},
    {"MeOH + O2 -> CO2 + H2O", "2 MeOH + 3 O2 -> 2 CO2 + 4 H2O"},
    {"Ba\u00b2\u207a + SO\u2084\u00b2\u207b \u2192 BaSO\u2084",
     "Ba\u00b2\u207a + SO\u2084\u00b2\u207b \u2192 BaSO\u2084"},
    {"Zn(s) + H^+(aq) \u21cc Zn^2+(aq) + H2(g)", "Zn(s) + 2 H^+(aq) \u21cc Zn^2+(aq) + H2(g)"},
    {"2 Fe^3+ + 3e- -> 5Fe", "Fe^3+ + 3 e- -> Fe"},
};

void ExpectBalanced(std::span<const BalancedCase> cases) {
  for (const BalancedCase& c : cases) {
    SCOPED_TRACE(c.equation);
    const BalanceResult result = BalanceEquation(c.equation);
    ASSERT_TRUE(result.ok()) << static_cast<int>(result.error.kind);
    EXPECT_EQ(BalancedText(result.equation, result.coefficients), c.balanced);
  }
}

TEST(BalanceTest, TextbookEquations) {
  ExpectBalanced(kTextbook);
}

TEST(BalanceTest, ChempysStatedResults) {
  ExpectBalanced(kChempy);
}

TEST(BalanceTest, TheFormulaLanguagesNotations) {
  ExpectBalanced(kNotations);
}

struct FailureCase {
  std::string_view equation;
  EquationErrorKind kind;
  std::vector<std::int16_t> species;
  std::int32_t balances;
  std::string_view element;
};

// The null space dimensions and forced zeros checked against sympy.
const FailureCase kFailures[] = {
    // chempy: underdetermined, refused with underdetermined=False.
    {"C2H6 + O2 -> H2O + CO2 + CO", EquationErrorKind::kSeveralBalances, {}, 2, ""},
    {"Fe + O2 -> FeO + Fe2O3", EquationErrorKind::kSeveralBalances, {}, 2, ""},
    {"O2 + Fe + Al + Cr -> FeO + Fe2O3 + Fe3O4 + Al2O3 + Cr2O3 + CrO3",
     EquationErrorKind::kSeveralBalances,
     {},
     6,
     ""},
    {"O2 + O3 + C + NO + N2O + NO2 + N2O4 -> CO + CO2 + N2",
     EquationErrorKind::kSeveralBalances,
     {},
     7,
     ""},
    // chempy's issue 67: chempy picks all ones by minimising; two balances mix here.
    {"C21H27N7O14P2^2- + H^+ + C7H5O3^- + O2 -> C21H26N7O14P2^- + H2O + C7H5O4^-",
     EquationErrorKind::kSeveralBalances,
     {},
     2,
     ""},
    // chempy: impossible.
    {"CO -> CO2", EquationErrorKind::kCannotBalance, {}, 0, ""},
    {"C3H6O3 -> C3H4O3", EquationErrorKind::kCannotBalance, {}, 0, ""},
    // chempy's pull 86: one balance, in which C5H8O3 cannot take part.
    {"C21H36N7O16P3S + C3H4O3 -> H2O + C5H8O3 + C24H38N7O18P3S",
     EquationErrorKind::kCannotBalance,
     {3},
     0,
     ""},
    // D is conserved only if H2 takes no part.
    {"H2O + D2O -> HDO + H2", EquationErrorKind::kCannotBalance, {3}, 0, ""},
    // chempy: a component missing from one side.
    {"C3H4O3 + H3PO4 -> C3H6O3", EquationErrorKind::kElementOnOneSide, {1}, 0, "P"},
    {"C7H5(NO2)3 + Al + NH4NO3 -> CO + H2O + N2",
     EquationErrorKind::kElementOnOneSide,
     {1},
     0,
     "Al"},
    {"[13C]O2 -> CO2", EquationErrorKind::kElementOnOneSide, {0}, 0, "[13C]"},
    {"Zn -> Zn^2+", EquationErrorKind::kChargeOnOneSide, {1}, 0, ""},
    {"Fe^2+ + Fe^3+ -> Fe", EquationErrorKind::kChargeOnOneSide, {0, 1}, 0, ""},
    // Fe2O3 -> 3 FeO - Fe: Fe belongs on the left; C + CO -> CO2 is 2 CO -> C + CO2.
    {"Fe2O3 -> FeO + Fe", EquationErrorKind::kNeedsOtherSide, {2}, 0, ""},
    {"C + CO -> CO2", EquationErrorKind::kNeedsOtherSide, {0}, 0, ""},
    {"CO + CO2 -> C", EquationErrorKind::kElementOnOneSide, {0, 1}, 0, "O"},
    // chempy's duplicates: refused, not cancelled.
    {"C + CO + CO2 -> C + CO", EquationErrorKind::kSpeciesOnBothSides, {0, 3}, 0, ""},
    {"H4P2O7 + HPO3 + H2O -> H4P2O7 + HPO3", EquationErrorKind::kSpeciesOnBothSides, {0, 3}, 0, ""},
    {"H2 + O2 + 2 H2 -> H2O", EquationErrorKind::kSpeciesRepeated, {0, 2}, 0, ""},
    // Python's exact integers give this balance's last coefficient as
    // 2181995493566903012169205158, beyond 2^63.
    {"C1437671202H648563996O1692975436 + C869949150H1807665179O1582723311 + "
     "C1907131032H1688920084O1500227407 -> CHO",
     EquationErrorKind::kOverflow,
     {},
     0,
     ""},
};

TEST(BalanceTest, FailuresSayWhy) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.equation);
    const BalanceResult result = BalanceEquation(c.equation);
    EXPECT_EQ(result.error.kind, c.kind);
    EXPECT_EQ(result.error.species, c.species);
    EXPECT_EQ(result.error.balances, c.balances);
    EXPECT_EQ(result.error.element, c.element);
    EXPECT_TRUE(result.coefficients.empty());
  }
}

TEST(BalanceTest, AReadingErrorComesBackAsItIs) {
  const BalanceResult result = BalanceEquation("H2 + Xx -> H2O");
  EXPECT_EQ(result.error.kind, EquationErrorKind::kFormula);
  EXPECT_EQ(result.error.columnOffset, 5);
}

// Random equations made balanced by construction: reactants with chosen
// coefficients, products cut from the atoms (and charge) they hold, the last
// product all that is left. The checks share no code with the balancer:
// conservation from the read species, the null space's dimension from a rank
// modulo a prime.
class BalanceRandomTest : public ::testing::Test {
 protected:
  struct Composition {
    std::map<std::string, std::int64_t> atoms;
    std::int64_t charge = 0;
  };
  struct Made {
    std::vector<std::string> texts;  // reactants, then products
    std::size_t reactants = 0;
    std::vector<std::int64_t> chosen;
  };

  static constexpr std::string_view kSymbols[] = {"C",  "H",  "N",  "O",  "S", "Cl",
                                                  "Na", "Fe", "Cu", "Mn", "P", "K"};

  std::int64_t Uniform(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
  }

  static std::string Text(const Composition& composition) {
    std::string text;
    for (const auto& [symbol, count] : composition.atoms) {
      text += symbol + (count == 1 ? "" : std::to_string(count));
    }
    if (composition.charge != 0) {
      const std::int64_t magnitude =
          composition.charge < 0 ? -composition.charge : composition.charge;
      text += "^" + (magnitude == 1 ? "" : std::to_string(magnitude)) +
              (composition.charge < 0 ? "-" : "+");
    }
    return text;
  }

  Composition RandomSpecies() {
    Composition species;
    const std::int64_t elements = Uniform(1, 4);
    while (static_cast<std::int64_t>(species.atoms.size()) < elements) {
      species.atoms[std::string(kSymbols[Uniform(0, std::size(kSymbols) - 1)])] = Uniform(1, 6);
    }
    species.charge = Uniform(0, 3) == 0 ? Uniform(-3, 3) : 0;
    return species;
  }

  // A part of the pool that `coefficient` copies fit in; may be empty.
  Composition CutFrom(const Composition& pool, std::int64_t coefficient) {
    Composition part;
    for (const auto& [symbol, count] : pool.atoms) {
      if (count >= coefficient && Uniform(0, 1) == 1) {
        part.atoms[symbol] = Uniform(1, std::min<std::int64_t>(count / coefficient, 6));
      }
    }
    part.charge = Uniform(0, 3) == 0 ? Uniform(-2, 2) : 0;
    return part;
  }

  // An ion keeps at least no electron: the atoms' atomic numbers times their
  // counts, less the charge; the reader refuses any other.
  static bool KeepsElectrons(const Composition& composition) {
    static const std::map<std::string, std::int64_t> kAtomicNumbers = {
        {"C", 6},   {"H", 1},   {"N", 7},   {"O", 8},   {"S", 16}, {"Cl", 17},
        {"Na", 11}, {"Fe", 26}, {"Cu", 29}, {"Mn", 25}, {"P", 15}, {"K", 19}};
    std::int64_t electrons = 0;
    for (const auto& [symbol, count] : composition.atoms) {
      electrons += kAtomicNumbers.at(symbol) * count;
    }
    return electrons >= composition.charge;
  }

  static void Take(Composition& pool, const Composition& part, std::int64_t coefficient) {
    for (const auto& [symbol, count] : part.atoms) {
      pool.atoms[symbol] -= coefficient * count;
      if (pool.atoms[symbol] == 0) {
        pool.atoms.erase(symbol);
      }
    }
    pool.charge -= coefficient * part.charge;
  }

  // False when the cut left nothing for the last product or repeated a text.
  bool Make(Made& made) {
    made = {};
    Composition pool;
    const std::int64_t reactants = Uniform(1, 4);
    for (std::int64_t i = 0; i < reactants; ++i) {
      const Composition species = RandomSpecies();
      if (!KeepsElectrons(species)) {
        return false;
      }
      const std::int64_t coefficient = Uniform(1, 5);
      Take(pool, species, -coefficient);
      made.texts.push_back(Text(species));
      made.chosen.push_back(coefficient);
    }
    made.reactants = made.texts.size();
    const std::int64_t cuts = Uniform(0, 3);
    for (std::int64_t i = 0; i < cuts; ++i) {
      const std::int64_t coefficient = Uniform(1, 3);
      const Composition part = CutFrom(pool, coefficient);
      if (part.atoms.empty() || !KeepsElectrons(part)) {
        continue;
      }
      Take(pool, part, coefficient);
      made.texts.push_back(Text(part));
      made.chosen.push_back(coefficient);
    }
    if (pool.atoms.empty()) {
      return false;
    }
    std::int64_t divisor = pool.charge < 0 ? -pool.charge : pool.charge;
    for (const auto& [symbol, count] : pool.atoms) {
      divisor = std::gcd(divisor, count);
    }
    Composition last;
    for (const auto& [symbol, count] : pool.atoms) {
      last.atoms[symbol] = count / divisor;
    }
    last.charge = pool.charge / divisor;
    if (!KeepsElectrons(last)) {
      return false;
    }
    made.texts.push_back(Text(last));
    made.chosen.push_back(divisor);
    for (std::size_t i = 0; i < made.texts.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (made.texts[i] == made.texts[j]) {
          return false;
        }
      }
    }
    return true;
  }

  static std::string EquationText(const Made& made) {
    std::string text;
    for (std::size_t i = 0; i < made.texts.size(); ++i) {
      text += i == 0 ? "" : i == made.reactants ? " -> " : " + ";
      text += made.texts[i];
    }
    return text;
  }

  // The element-and-charge matrix read from the species, signed by side.
  static std::vector<std::vector<std::int64_t>> Rows(const Equation& equation) {
    std::map<std::string, std::vector<std::int64_t>> byElement;
    std::vector<std::int64_t> charge(equation.species.size(), 0);
    for (std::size_t j = 0; j < equation.species.size(); ++j) {
      const Species& species = equation.species[j];
      const std::int64_t sign = species.side == Side::kReactant ? 1 : -1;
      for (const FormulaRow& row : species.rows) {
        auto& counts = byElement[row.name()];
        counts.resize(equation.species.size(), 0);
        counts[j] += sign * row.scaledCount / kCountScale;
      }
      charge[j] = sign * species.charge;
    }
    std::vector<std::vector<std::int64_t>> rows;
    for (auto& [name, counts] : byElement) {
      rows.push_back(std::move(counts));
    }
    rows.push_back(std::move(charge));
    return rows;
  }

  static void ExpectConserved(const Equation& equation,
                              const std::vector<std::int64_t>& coefficients) {
    for (const std::vector<std::int64_t>& row : Rows(equation)) {
      std::int64_t sum = 0;
      for (std::size_t j = 0; j < row.size(); ++j) {
        sum += row[j] * coefficients[j];
      }
      EXPECT_EQ(sum, 0);
    }
  }

  // The rank modulo 2^31 - 1 by Gaussian elimination; for these small
  // entries the rank over the rationals.
  static std::int32_t Rank(std::vector<std::vector<std::int64_t>> rows) {
    constexpr std::int64_t kPrime = 2147483647;
    auto power = [](std::int64_t base, std::int64_t exponent) {
      std::int64_t result = 1;
      for (base %= kPrime; exponent > 0; exponent >>= 1, base = base * base % kPrime) {
        result = exponent & 1 ? result * base % kPrime : result;
      }
      return result;
    };
    for (auto& row : rows) {
      for (auto& entry : row) {
        entry = (entry % kPrime + kPrime) % kPrime;
      }
    }
    std::int32_t rank = 0;
    const std::size_t columns = rows.empty() ? 0 : rows.front().size();
    for (std::size_t column = 0; column < columns; ++column) {
      std::size_t pivot = static_cast<std::size_t>(rank);
      while (pivot < rows.size() && rows[pivot][column] == 0) {
        ++pivot;
      }
      if (pivot == rows.size()) {
        continue;
      }
      std::swap(rows[pivot], rows[static_cast<std::size_t>(rank)]);
      const auto& top = rows[static_cast<std::size_t>(rank)];
      const std::int64_t inverse = power(top[column], kPrime - 2);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == static_cast<std::size_t>(rank) || rows[i][column] == 0) {
          continue;
        }
        const std::int64_t factor = rows[i][column] * inverse % kPrime;
        for (std::size_t j = 0; j < columns; ++j) {
          rows[i][j] = ((rows[i][j] - factor * top[j]) % kPrime + kPrime) % kPrime;
        }
      }
      ++rank;
    }
    return rank;
  }

  static std::vector<std::int64_t> Reduced(std::vector<std::int64_t> values) {
    std::int64_t divisor = 0;
    for (std::int64_t value : values) {
      divisor = std::gcd(divisor, value);
    }
    for (std::int64_t& value : values) {
      value /= divisor;
    }
    return values;
  }

  std::mt19937_64 random_{20240611};
};

TEST_F(BalanceRandomTest, BalanceConservesAndIsTheSmallest) {
  std::int32_t unique = 0;
  std::int32_t several = 0;
  for (std::int32_t made = 0; made < 3000;) {
    Made equation;
    if (!Make(equation)) {
      continue;
    }
    ++made;
    const std::string text = EquationText(equation);
    SCOPED_TRACE(text);
    const BalanceResult result = BalanceEquation(text);
    ASSERT_EQ(result.equation.species.size(), equation.texts.size());
    const std::int32_t dimension =
        static_cast<std::int32_t>(equation.texts.size()) - Rank(Rows(result.equation));
    ASSERT_GE(dimension, 1);  // the chosen coefficients balance
    if (dimension > 1) {
      ++several;
      EXPECT_EQ(result.error.kind, EquationErrorKind::kSeveralBalances);
      EXPECT_EQ(result.error.balances, dimension);
      continue;
    }
    ++unique;
    ASSERT_TRUE(result.ok()) << static_cast<int>(result.error.kind);
    ExpectConserved(result.equation, result.coefficients);
    EXPECT_EQ(Reduced(result.coefficients), result.coefficients);  // gcd 1
    EXPECT_EQ(result.coefficients, Reduced(equation.chosen));
  }
  // Both branches ran often enough to mean something.
  EXPECT_GT(unique, 1000);
  EXPECT_GT(several, 100);
}

// A reactant of a unique balance moved to the products: it needs the other
// side, unless the move leaves an element or the charge on one side only.
TEST_F(BalanceRandomTest, AReactantMovedToTheProductsNeedsTheOtherSide) {
  std::int32_t checked = 0;
  for (std::int32_t made = 0; made < 3000;) {
    Made equation;
    if (!Make(equation) || equation.reactants < 2) {
      continue;
    }
    ++made;
    const std::string moving = equation.texts.front();
    equation.texts.erase(equation.texts.begin());
    equation.texts.push_back(moving);
    --equation.reactants;
    const std::string text = EquationText(equation);
    SCOPED_TRACE(text);
    const BalanceResult result = BalanceEquation(text);
    const auto moved = static_cast<std::int16_t>(equation.texts.size() - 1);
    const std::vector<std::vector<std::int64_t>> rows = Rows(result.equation);
    if (static_cast<std::int32_t>(equation.texts.size()) - Rank(rows) != 1) {
      continue;
    }
    bool oneSided = false;
    for (const auto& row : rows) {
      bool positive = false;
      bool negative = false;
      for (std::int64_t entry : row) {
        positive = positive || entry > 0;
        negative = negative || entry < 0;
      }
      oneSided = oneSided || positive != negative;
    }
    if (oneSided) {
      EXPECT_TRUE(result.error.kind == EquationErrorKind::kElementOnOneSide ||
                  result.error.kind == EquationErrorKind::kChargeOnOneSide);
      continue;
    }
    ++checked;
    EXPECT_EQ(result.error.kind, EquationErrorKind::kNeedsOtherSide);
    EXPECT_EQ(result.error.species, std::vector<std::int16_t>{moved});
  }
  EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace chem
