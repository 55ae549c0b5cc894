// SPDX-License-Identifier: MIT
#include "chem/quantity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "chem/formula_composition.h"
#include "chem/units.h"

namespace chem {
namespace {

// A relative tolerance for values computed in double from decimal inputs.
void ExpectClose(double actual, double expected, double relative = 1e-12) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * relative) << "expected " << expected;
}

// Uncertainties are kept in single precision.
void ExpectUncertainty(float actual, double expected) {
  EXPECT_NEAR(static_cast<double>(actual), expected, expected * 1e-6) << "expected " << expected;
}

struct ReadCase {
  std::string_view text;
  char decimalChar;
  double value;
  double uncertainty;
  Unit unit;
};

constexpr ReadCase kReadCases[] = {
    {"250mg", '.', 250.0, 0.0, Unit::kMilligram},
    {"250 mg", '.', 250.0, 0.0, Unit::kMilligram},
    {"  250 mg  ", '.', 250.0, 0.0, Unit::kMilligram},
    {"250.0(2) mg", '.', 250.0, 0.2, Unit::kMilligram},
    {"250.0±0.2 mg", '.', 250.0, 0.2, Unit::kMilligram},
    {"250.0 ± 0.2 mg", '.', 250.0, 0.2, Unit::kMilligram},
    {"12.011(1) g", '.', 12.011, 0.001, Unit::kGram},
    {"1.2345(23) g", '.', 1.2345, 0.0023, Unit::kGram},
    {"250(2) mg", '.', 250.0, 2.0, Unit::kMilligram},
    {"9.8(1)E2 mg", '.', 980.0, 10.0, Unit::kMilligram},
    {"2.5e-3 mol", '.', 0.0025, 0.0, Unit::kMole},
    {"1.0±1e-3 mol", '.', 1.0, 0.001, Unit::kMole},
    {"2.5 mmol", '.', 2.5, 0.0, Unit::kMillimole},
    {"7 umol", '.', 7.0, 0.0, Unit::kMicromole},
    {"7 \u00b5mol", '.', 7.0, 0.0, Unit::kMicromole},
    {"7 nmol", '.', 7.0, 0.0, Unit::kNanomole},
    {"1.5 kg", '.', 1.5, 0.0, Unit::kKilogram},
    {"250 \u00b5g", '.', 250.0, 0.0, Unit::kMicrogram},
    {"250 \u03bcg", '.', 250.0, 0.0, Unit::kMicrogram},
    {"250 ug", '.', 250.0, 0.0, Unit::kMicrogram},
    {"3 ng", '.', 3.0, 0.0, Unit::kNanogram},
    {"0.1 M", '.', 0.1, 0.0, Unit::kMolar},
    {"0.1 mol/L", '.', 0.1, 0.0, Unit::kMolar},
    {"5 mM", '.', 5.0, 0.0, Unit::kMillimolar},
    {"5 uM", '.', 5.0, 0.0, Unit::kMicromolar},
    {"5 \u00b5M", '.', 5.0, 0.0, Unit::kMicromolar},
    {"5 nM", '.', 5.0, 0.0, Unit::kNanomolar},
    {"25 mL", '.', 25.0, 0.0, Unit::kMillilitre},
    {"25 ml", '.', 25.0, 0.0, Unit::kMillilitre},
    {"1 L", '.', 1.0, 0.0, Unit::kLitre},
    {"1 l", '.', 1.0, 0.0, Unit::kLitre},
    {"50 uL", '.', 50.0, 0.0, Unit::kMicrolitre},
    {"50 \u00b5L", '.', 50.0, 0.0, Unit::kMicrolitre},
    {"5 g/L", '.', 5.0, 0.0, Unit::kGramPerLitre},
    {"2 mg/mL", '.', 2.0, 0.0, Unit::kMilligramPerMillilitre},
    {"1.49 g/mL", '.', 1.49, 0.0, Unit::kGramPerMillilitre},
    {"98 %", '.', 98.0, 0.0, Unit::kPercent},
    {"98.0(5)%", '.', 98.0, 0.5, Unit::kPercent},
    {"5. g", '.', 5.0, 0.0, Unit::kGram},
    {".5 g", '.', 0.5, 0.0, Unit::kGram},
    {"0 g", '.', 0.0, 0.0, Unit::kGram},
    // The locale's separator beside the point.
    {"0,1 M", ',', 0.1, 0.0, Unit::kMolar},
    {"250,0(2) mg", ',', 250.0, 0.2, Unit::kMilligram},
    {"250,0±0,2 mg", ',', 250.0, 0.2, Unit::kMilligram},
    {"2.5 mmol", ',', 2.5, 0.0, Unit::kMillimole},
};

TEST(QuantityTest, ReadsNumberUncertaintyAndUnit) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.text);
    const QuantityReading reading = ReadQuantity(c.text, c.decimalChar);
    ASSERT_TRUE(reading.ok()) << static_cast<int>(reading.error.kind);
    ExpectClose(reading.quantity.value, c.value);
    EXPECT_FLOAT_EQ(reading.quantity.uncertainty, static_cast<float>(c.uncertainty));
    EXPECT_EQ(reading.quantity.unit, c.unit);
  }
}

struct ErrorCase {
  std::string_view text;
  QuantityErrorKind kind;
  std::int16_t column;
};

constexpr ErrorCase kErrorCases[] = {
    {"", QuantityErrorKind::kNoNumber, 1},
    {"mg", QuantityErrorKind::kNoNumber, 1},
    {"+5 mg", QuantityErrorKind::kNoNumber, 1},
    {" . mg", QuantityErrorKind::kNoNumber, 2},
    {"250", QuantityErrorKind::kMissingUnit, 4},
    {"250.0(2)  ", QuantityErrorKind::kMissingUnit, 11},
    {"250 mq", QuantityErrorKind::kUnknownUnit, 5},
    {"250 Mg", QuantityErrorKind::kUnknownUnit, 5},
    {"250±0.2 mq", QuantityErrorKind::kUnknownUnit, 9},  // "±" is one character
    {"0,1 M", QuantityErrorKind::kUnknownUnit, 2},       // ',' is no separator under '.'
    {"-5 mg", QuantityErrorKind::kNegative, 1},
    {" \u22125 mg", QuantityErrorKind::kNegative, 2},
    {"inf mg", QuantityErrorKind::kNotFinite, 1},
    {"NaN g", QuantityErrorKind::kNotFinite, 1},
    {"Infinity g", QuantityErrorKind::kNotFinite, 1},
    {"1e999 g", QuantityErrorKind::kNotFinite, 1},
    {"1(2)e999 g", QuantityErrorKind::kNotFinite, 1},
    {"1(99999999999999999999999999999999999999999) g", QuantityErrorKind::kNotFinite, 2},
    {"1e-999 g", QuantityErrorKind::kOutOfRange, 1},
    {"250.0(2 mg", QuantityErrorKind::kBadUncertainty, 6},
    {"250.0() mg", QuantityErrorKind::kBadUncertainty, 6},
    {"250.0(x) mg", QuantityErrorKind::kBadUncertainty, 6},
    {"250 ± mg", QuantityErrorKind::kBadUncertainty, 5},
    {"250 ±-0.2 mg", QuantityErrorKind::kBadUncertainty, 5},
};

TEST(QuantityTest, RefusesWithTheKindAndColumn) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.text);
    const QuantityReading reading = ReadQuantity(c.text, '.');
    EXPECT_EQ(reading.error.kind, c.kind);
    EXPECT_EQ(reading.error.column, c.column);
  }
}

// Columns are 16-bit: past the largest one they stay there.
TEST(QuantityTest, AColumnBeyondTheLargestIsTheLargest) {
  const std::string text = std::string(40000, ' ') + "5 mq";
  EXPECT_EQ(ReadQuantity(text, '.').error.column, 32767);
}

TEST(QuantityTest, UnknownUnitKeepsItsText) {
  const QuantityReading reading = ReadQuantity("3 furlongs ", '.');
  EXPECT_EQ(reading.error.kind, QuantityErrorKind::kUnknownUnit);
  EXPECT_EQ(reading.error.unitText, "furlongs");
}

TEST(QuantityTest, UnitOfAnotherKindThanThePlaceAllows) {
  const UnitKindSet massOrAmount = UnitKindSet(UnitKind::kMass) | UnitKind::kAmount;
  EXPECT_TRUE(ReadQuantity("2.5 mmol", '.', massOrAmount).ok());
  const QuantityReading reading = ReadQuantity("25 mL", '.', massOrAmount);
  EXPECT_EQ(reading.error.kind, QuantityErrorKind::kWrongKind);
  EXPECT_EQ(reading.error.column, 4);
  EXPECT_EQ(reading.error.unit, Unit::kMillilitre);
  EXPECT_EQ(reading.error.allowed, massOrAmount);
}

struct SensibleCase {
  UnitKind kind;
  double baseValue;
  Unit unit;
};

constexpr SensibleCase kSensibleCases[] = {
    {UnitKind::kMass, 0.4854829, Unit::kMilligram},
    {UnitKind::kMass, 6.24215, Unit::kGram},
    {UnitKind::kMass, 1.0, Unit::kGram},
    {UnitKind::kMass, 0.999, Unit::kMilligram},
    {UnitKind::kMass, 1500.0, Unit::kKilogram},
    {UnitKind::kMass, 2.5e-6, Unit::kMicrogram},
    {UnitKind::kMass, 1e-12, Unit::kNanogram},
    {UnitKind::kMass, 0.0, Unit::kGram},
    {UnitKind::kAmount, 0.0025, Unit::kMillimole},
    {UnitKind::kAmount, 2.5e-7, Unit::kNanomole},
    {UnitKind::kAmount, 12.0, Unit::kMole},
    {UnitKind::kAmount, 0.0, Unit::kMole},
    {UnitKind::kVolume, 0.025, Unit::kMillilitre},
    {UnitKind::kVolume, 5e-6, Unit::kMicrolitre},
    {UnitKind::kMolarConcentration, 0.1, Unit::kMillimolar},
    {UnitKind::kMolarConcentration, 2.0, Unit::kMolar},
    {UnitKind::kMassConcentration, 0.001, Unit::kGramPerLitre},
    {UnitKind::kFraction, 0.98, Unit::kPercent},
};

TEST(QuantityTest, SensibleUnitHasAWholeDigitAndTheFewest) {
  for (const SensibleCase& c : kSensibleCases) {
    SCOPED_TRACE(c.baseValue);
    EXPECT_EQ(SensibleUnit(c.kind, c.baseValue), c.unit);
  }
}

TEST(QuantityTest, UnitsConvertToTheirBaseAndBack) {
  const Measured base = InBaseUnit({250.0, 0.2f, Unit::kMilligram});
  ExpectClose(base.value, 0.25);
  ExpectUncertainty(base.uncertainty, 2e-4);
  ExpectClose(InBaseUnit({1.49, 0.0f, Unit::kGramPerMillilitre}).value, 1490.0);
  ExpectClose(InBaseUnit({98.0, 0.0f, Unit::kPercent}).value, 0.98);
  const Quantity back = InUnit(base, Unit::kMicrogram);
  ExpectClose(back.value, 250000.0);
  ExpectUncertainty(back.uncertainty, 200.0);
  EXPECT_EQ(UnitText(Unit::kMicromole), "\u00b5mol");
}

class PortionTest : public ::testing::Test {
 protected:
  static Measured MolarMass(std::string_view formula) {
    const ParsedFormula parsed = ParseFormula(formula);
    EXPECT_TRUE(parsed.ok()) << formula;
    return MolarMassOf(parsed, ClassicWeights());
  }
};

// Classic weights by hand: C8H10N4O2 is 8 x 12.011 + 10 x 1.00794 +
// 4 x 14.00674 + 2 x 15.9994 = 194.19316, its variance (8 x 0.001)^2 +
// (10 x 0.00007)^2 + (4 x 0.00007)^2 + (2 x 0.0003)^2 = 6.49290e-5, u =
// 0.0080578. 2.5 mmol weigh 0.48548290 g with u = 2.5e-3 x 0.0080578 =
// 2.01445e-5 g: 485.48(2) mg.
TEST_F(PortionTest, AnAmountOfCaffeineGivesTheMassToWeigh) {
  const Measured molar = MolarMass("C8H10N4O2");
  ExpectClose(molar.value, 194.19316);
  ExpectUncertainty(molar.uncertainty, 0.00805781608);
  const PortionResult result = PortionOf({2.5, 0.0f, Unit::kMillimole}, molar);
  ASSERT_TRUE(result.ok());
  ExpectClose(result.portion.amount.value, 0.0025);
  EXPECT_EQ(result.portion.amount.uncertainty, 0.0f);
  ExpectClose(result.portion.weighed.value, 0.4854829);
  ExpectUncertainty(result.portion.weighed.uncertainty, 2.01445402e-5);
  const Quantity shown = InSensibleUnit(result.portion.weighed, UnitKind::kMass);
  EXPECT_EQ(shown.unit, Unit::kMilligram);
  ExpectClose(shown.value, 485.4829);
  EXPECT_EQ(FormatFormulaValue(shown.value, shown.uncertainty, 0.0f, '.').text, "485.48(2)");
}

// CuSO4·5H2O: 63.546 + 32.066 + 9 x 15.9994 + 10 x 1.00794 = 249.686, u^2 =
// 0.003^2 + 0.006^2 + (9 x 0.0003)^2 + (10 x 0.00007)^2 = 5.27800e-5, u =
// 0.0072650. 0.1 M x 0.25 L = 0.025 mol weigh 6.24215 g, u = 0.025 x
// 0.0072650 = 1.81625e-4 g: 6.2422(2) g.
TEST_F(PortionTest, ASolutionOfCopperSulfatePentahydrate) {
  const PortionResult result = SolutionPortion(
      {0.1, 0.0f, Unit::kMolar}, {250.0, 0.0f, Unit::kMillilitre}, MolarMass("CuSO4\u00b75H2O"));
  ASSERT_TRUE(result.ok());
  ExpectClose(result.portion.amount.value, 0.025);
  ExpectClose(result.portion.weighed.value, 6.24215);
  ExpectUncertainty(result.portion.weighed.uncertainty, 1.81624613e-4);
  const Quantity shown = InSensibleUnit(result.portion.weighed, UnitKind::kMass);
  EXPECT_EQ(shown.unit, Unit::kGram);
  EXPECT_EQ(FormatFormulaValue(shown.value, shown.uncertainty, 0.0f, '.').text, "6.2422(2)");
}

// A purity divides what to weigh, its relative uncertainty added in
// quadrature: 0.4854829 / 0.98 = 0.49539071 g, u_r^2 = (2.01445e-5 /
// 0.4854829)^2 + (0.5 / 98)^2, u = 0.0025276 g.
TEST_F(PortionTest, PurityScalesWhatToWeigh) {
  const PortionResult result = PortionOf({2.5, 0.0f, Unit::kMillimole}, MolarMass("C8H10N4O2"),
                                         {98.0, 0.5f, Unit::kPercent});
  ASSERT_TRUE(result.ok());
  ExpectClose(result.portion.pureMass.value, 0.4854829);
  ExpectClose(result.portion.weighed.value, 0.49539071428571);
  ExpectUncertainty(result.portion.weighed.uncertainty, 0.00252758723);
}

// NaCl 22.989768 + 35.4527 = 58.442468, u = 0.00090002. 250.0(2) mg are
// 4.2777112e-3 mol, u_r^2 = (0.2 / 250)^2 + (0.00090002 / 58.442468)^2;
// at 98 % the weighed mass holds 0.245 g: 4.1921570e-3 mol.
TEST_F(PortionTest, AMassGivesTheAmountOfSubstance) {
  const Measured molar = MolarMass("NaCl");
  const PortionResult pure = PortionOf({250.0, 0.2f, Unit::kMilligram}, molar);
  ASSERT_TRUE(pure.ok());
  ExpectClose(pure.portion.amount.value, 0.004277711201381844);
  ExpectUncertainty(pure.portion.amount.uncertainty, 3.42280297e-6);
  ExpectClose(pure.portion.weighed.value, 0.25);
  const PortionResult impure =
      PortionOf({250.0, 0.0f, Unit::kMilligram}, molar, {98.0, 0.0f, Unit::kPercent});
  ASSERT_TRUE(impure.ok());
  ExpectClose(impure.portion.amount.value, 0.004192156977354207);
  ExpectClose(impure.portion.pureMass.value, 0.245);
  ExpectClose(impure.portion.weighed.value, 0.25);
}

// 5 g/L x 250 mL = 1.25 g of NaCl, 1.25 / 58.442468 = 0.021388556 mol.
TEST_F(PortionTest, ASolutionByMassConcentration) {
  const PortionResult result = SolutionPortion({5.0, 0.0f, Unit::kGramPerLitre},
                                               {250.0, 0.0f, Unit::kMillilitre}, MolarMass("NaCl"));
  ASSERT_TRUE(result.ok());
  ExpectClose(result.portion.pureMass.value, 1.25);
  ExpectClose(result.portion.amount.value, 0.02138855600690922);
  ExpectUncertainty(result.portion.amount.uncertainty, 3.29385956e-7);
}

TEST_F(PortionTest, RefusesPurityOutsideZeroToHundredAndWrongKinds) {
  const Measured molar = MolarMass("NaCl");
  const Quantity mass{1.0, 0.0f, Unit::kGram};
  EXPECT_TRUE(PortionOf(mass, molar, {100.0, 0.0f, Unit::kPercent}).ok());
  EXPECT_EQ(PortionOf(mass, molar, {0.0, 0.0f, Unit::kPercent}).error.kind,
            QuantityErrorKind::kOutOfRange);
  EXPECT_EQ(PortionOf(mass, molar, {100.5, 0.0f, Unit::kPercent}).error.kind,
            QuantityErrorKind::kOutOfRange);
  EXPECT_EQ(PortionOf(mass, molar, {1.0, 0.0f, Unit::kGram}).error.kind,
            QuantityErrorKind::kWrongKind);
  EXPECT_EQ(PortionOf({25.0, 0.0f, Unit::kMillilitre}, molar).error.kind,
            QuantityErrorKind::kWrongKind);
  EXPECT_EQ(SolutionPortion(mass, {25.0, 0.0f, Unit::kMillilitre}, molar).error.kind,
            QuantityErrorKind::kWrongKind);
  EXPECT_EQ(SolutionPortion({0.1, 0.0f, Unit::kMolar}, mass, molar).error.kind,
            QuantityErrorKind::kWrongKind);
}

}  // namespace
}  // namespace chem
