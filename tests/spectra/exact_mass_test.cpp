// SPDX-License-Identifier: MIT
#include "spectra/exact_mass.h"

#include <gtest/gtest.h>

#include <cmath>

#include "reference_data.h"
#include "spectra/isotope_data.h"

namespace {

using spectra::Composition;
using spectra_test::MassOf;
using spectra_test::UncertaintyOf;

// One kind of atom with the nuclide a hand sum takes for it (the most
// abundant isotope, written out here, or the nuclide itself).
struct Atoms {
  const char* symbol;
  std::int16_t massNumber;  // 0: the natural element
  int count;
  int nuclideForSum;
};

// A species with its net charge; a positive charge means electrons removed, a negative one
// electrons added.
struct Case {
  const char* name;
  std::vector<Atoms> atoms;
  std::int32_t charge;
};

// The nominal mass follows from the last column: C10H13NO2 gives 10*12 + 13*1 + 14 + 2*16 = 179.
// Labelled atoms are rows of their own, so C5[13C]H12O6 has two rows for carbon.
const Case kCases[] = {
    {"C10H13NO2", {{"C", 0, 10, 12}, {"H", 0, 13, 1}, {"N", 0, 1, 14}, {"O", 0, 2, 16}}, 0},
    {"C10H14NO2+", {{"C", 0, 10, 12}, {"H", 0, 14, 1}, {"N", 0, 1, 14}, {"O", 0, 2, 16}}, 1},
    {"C8H10N4O2", {{"C", 0, 8, 12}, {"H", 0, 10, 1}, {"N", 0, 4, 14}, {"O", 0, 2, 16}}, 0},
    {"C6H12NaO6+", {{"C", 0, 6, 12}, {"H", 0, 12, 1}, {"Na", 0, 1, 23}, {"O", 0, 6, 16}}, 1},
    {"C2H6ClO-", {{"C", 0, 2, 12}, {"H", 0, 6, 1}, {"Cl", 0, 1, 35}, {"O", 0, 1, 16}}, -1},
    {"FeS2", {{"Fe", 0, 1, 56}, {"S", 0, 2, 32}}, 0},
    {"CH3Br", {{"C", 0, 1, 12}, {"H", 0, 3, 1}, {"Br", 0, 1, 79}}, 0},
    {"C5[13C]H12O6", {{"C", 0, 5, 12}, {"C", 13, 1, 13}, {"H", 0, 12, 1}, {"O", 0, 6, 16}}, 0},
    {"CD3OD", {{"C", 0, 1, 12}, {"H", 2, 4, 2}, {"O", 0, 1, 16}}, 0},
    {"SO4 2-", {{"S", 0, 1, 32}, {"O", 0, 4, 16}}, -2},
    {"[15N]H4+", {{"N", 15, 1, 15}, {"H", 0, 4, 1}}, 1},
    {"C2934H4615N781O897S39",
     {{"C", 0, 2934, 12},
      {"H", 0, 4615, 1},
      {"N", 0, 781, 14},
      {"O", 0, 897, 16},
      {"S", 0, 39, 32}},
     0},
};

TEST(MonoisotopicMass, EqualsTheHandSumOverTheDataFiles) {
  const double electron = spectra_test::ReferenceElectronMass();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Composition composition;
    double sum = 0.0;
    int nominal = 0;
    for (const Atoms& a : c.atoms) {
      composition.Add(a.symbol, a.massNumber, a.count);
      sum += a.count * MassOf(a.symbol, a.nuclideForSum);
      nominal += a.count * a.nuclideForSum;
    }
    composition.charge = c.charge;
    // Subtracting charge times electron mass handles both signs: NH4+ loses one electron mass, and
    // SO4 2- gains two.
    sum -= c.charge * electron;
    const spectra::ExactMass mass = spectra::MonoisotopicMass(composition);
    ASSERT_TRUE(mass.ok()) << mass.error;
    EXPECT_NEAR(mass.mass, sum, 1e-9);
    // Nominal mass counts mass numbers only, so the charge does not change it.
    EXPECT_EQ(mass.nominal, nominal);
    const spectra::MassToCharge mz = spectra::MassToChargeOf(mass, c.charge);
    // The absolute charge keeps m/z positive for anions, and a neutral species keeps its undivided
    // mass.
    EXPECT_NEAR(mz.mz, c.charge == 0 ? sum : sum / std::abs(c.charge), 1e-9);
  }
}

TEST(MonoisotopicMass, TheIonsThatChemistsQuote) {
  Composition ion;
  ion.Add("C", 0, 10);
  ion.Add("H", 0, 14);
  ion.Add("N", 0, 1);
  ion.Add("O", 0, 2);
  ion.charge = 1;
  // The tolerance is half a unit in the fourth decimal. One electron weighs about 0.00055, so
  // leaving out the charge correction would fail here.
  EXPECT_NEAR(spectra::MonoisotopicMass(ion).mass, 180.1019, 0.5e-4);
  Composition sodiated;
  sodiated.Add("C", 0, 6);
  sodiated.Add("H", 0, 12);
  sodiated.Add("O", 0, 6);
  sodiated.Add("Na", 0, 1);
  sodiated.charge = 1;
  EXPECT_NEAR(spectra::MonoisotopicMass(sodiated).mass, 203.0526, 0.5e-4);
}

TEST(MonoisotopicMass, UncertaintyLinearWithinANuclideInQuadratureBetween) {
  Composition composition;
  composition.Add("H", 0, 4);
  composition.Add("O", 0, 2);
  composition.Add("H", 1, 3);  // the same nuclide as natural H's 1H: adds linearly
  composition.charge = -2;
  // The 4 natural H and 3 explicit 1H share one mass, so their errors add to 7u; treating them as
  // independent would give only sqrt(16 + 9) = 5u.
  const double expected =
      std::hypot(7 * UncertaintyOf("H", 1), 2 * UncertaintyOf("O", 16), 2 * 9.7e-15);
  const spectra::ExactMass mass = spectra::MonoisotopicMass(composition);
  ASSERT_TRUE(mass.ok());
  EXPECT_NEAR(mass.uncertainty, expected, expected * 1e-6);
  const spectra::MassToCharge mz = spectra::MassToChargeOf(mass, composition.charge);
  // Division by |-2| halves the uncertainty along with the mass.
  EXPECT_NEAR(mz.uncertainty, expected / 2, expected * 1e-6);
}

// The monoisotopic mass takes each element's most abundant isotope, which
// is the same in both sets of compositions, so that exact masses do not
// depend on the set (the lighter of two equally abundant ones would be taken).
TEST(MonoisotopicMass, TheMostAbundantIsotopeIsTheSameInBothSets) {
  const auto mostAbundant = [](const std::vector<spectra_test::ReferenceIsotope>& isotopes) {
    const spectra_test::ReferenceIsotope* best = &isotopes.front();
    for (const spectra_test::ReferenceIsotope& isotope : isotopes) {
      best = isotope.fraction > best->fraction ? &isotope : best;
    }
    return best->massNumber;
  };
  const auto& representative = spectra_test::RepresentativeCompositions();
  const auto& best = spectra_test::BestCompositions();
  ASSERT_EQ(representative.size(), best.size());
  for (const auto& [symbol, isotopes] : representative) {
    SCOPED_TRACE(symbol);
    ASSERT_EQ(best.count(symbol), 1u);
    const int massNumber = mostAbundant(isotopes);
    EXPECT_EQ(mostAbundant(best.at(symbol)), massNumber);
    std::string error;
    const chem::Nuclide* taken = spectra::RepresentativeNuclide(symbol, 0, error);
    ASSERT_NE(taken, nullptr) << error;
    EXPECT_EQ(taken->massNumber, massNumber);
  }
}

// An ion keeps zero electrons at the least: a proton is H less one, water
// stripped bare is H2O less ten.
TEST(MonoisotopicMass, AChargeBeyondTheElectronsIsRefused) {
  struct Stripped {
    std::vector<std::pair<const char*, int>> atoms;
    std::int32_t charge;
    double electrons;
    const char* says;  // null: a mass
  };
  const Stripped kStripped[] = {
      {{{"H", 1}}, 1, 0.0, nullptr},
      {{{"H", 2}, {"O", 1}}, 10, 0.0, nullptr},
      {{{"H", 2}, {"O", 1}}, -3, 13.0, nullptr},
      {{{"H", 2}, {"O", 1}},
       11,
       -1.0,
       "a charge of 11+ is more than the 10 electrons of its atoms"},
      {{{"H", 3}, {"O", 1}},
       1000,
       -989.0,
       "a charge of 1000+ is more than the 11 electrons of its atoms"},
      {{{"H", 1}}, 2, -1.0, "a charge of 2+ is more than the 1 electron of its atoms"},
  };
  for (const Stripped& c : kStripped) {
    SCOPED_TRACE(c.charge);
    Composition composition;
    for (const auto& [symbol, count] : c.atoms) {
      composition.Add(symbol, 0, count);
    }
    composition.charge = c.charge;
    EXPECT_EQ(spectra::ElectronCount(composition), c.electrons);
    const spectra::ExactMass mass = spectra::MonoisotopicMass(composition);
    std::string error;
    EXPECT_EQ(spectra::HoldsItsCharge(composition, error), c.says == nullptr);
    if (c.says == nullptr) {
      EXPECT_TRUE(mass.ok()) << mass.error;
    } else {
      EXPECT_EQ(mass.error, c.says);
      EXPECT_EQ(error, c.says);
    }
  }
}

TEST(MonoisotopicMass, RefusedWithoutIsotopeData) {
  struct Refusal {
    const char* symbol;
    std::int16_t massNumber;
    const char* says;
  };
  const Refusal refusals[] = {
      {"Tc", 0, "Tc has no stable isotope"},
      {"Pm", 0, "Pm has no stable isotope"},
      {"C", 99, "no nuclide [99C]"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.says);
    Composition composition;
    // Oxygen alone has a mass, so the refusal must come from the second kind of atom.
    composition.Add("O", 0, 4);
    composition.Add(r.symbol, r.massNumber, 1);
    const spectra::ExactMass mass = spectra::MonoisotopicMass(composition);
    EXPECT_FALSE(mass.ok());
    // The reason is searched for within the message, which may hold more text around it.
    EXPECT_NE(mass.error.find(r.says), std::string::npos) << mass.error;
  }
}

// A decimal count's nominal mass is the sum of whole millionths, written as
// such: 0.95 x 56 + 16 is 69.2, not the 69.19999999999999 of the double sum.
TEST(MonoisotopicMass, DecimalCountsGiveTheNominalMassOfTheirDigits) {
  Composition composition;
  composition.Add("Fe", 0, 0.95);
  composition.Add("O", 0, 1);
  EXPECT_EQ(spectra::MonoisotopicMass(composition).nominal, 69.2);
}

}  // namespace
