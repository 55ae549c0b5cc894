// SPDX-License-Identifier: MIT
#include "spectra/decomposer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "brute_force_formulas.h"

namespace {

using spectra::Decomposer;
using spectra::DecomposerLimits;
using spectra::DecomposeStatus;
using spectra_test::BruteElement;

std::vector<spectra::ElementRange> Ranges(const char* text) {
  std::vector<spectra::ElementRange> ranges;
  spectra::RangesError error;
  EXPECT_TRUE(spectra::ParseElementRanges(text, ranges, error)) << error.message;
  return ranges;
}

// Collects what a search gives; stops after `stopAfter` compositions when set.
class Collected : public spectra::CompositionSink {
 public:
  bool Take(std::span<const std::int32_t> counts, double mass) override {
    found.emplace(counts.begin(), counts.end());
    masses.push_back(mass);
    return ++taken != stopAfter;
  }
  std::set<std::vector<int>> found;
  std::vector<double> masses;
  int taken = 0;
  int stopAfter = -1;
};

TEST(Decomposer, FindsTheBruteForceCompositionsWhateverTheTableHolds) {
  struct Case {
    const char* ranges;
    std::vector<BruteElement> elements;
    double low;
    double high;
  };
  const Case cases[] = {
      {"C0-20H0-40N0-5O0-10",
       {{"C", 0, 0, 20}, {"H", 0, 0, 40}, {"N", 0, 0, 5}, {"O", 0, 0, 10}},
       179.090,
       179.100},
      // Near 5,000 u a window of 1 u spans more integers than H's integer mass.
      {"C200-300H300-500N0-5O40-80",
       {{"C", 0, 200, 300}, {"H", 0, 300, 500}, {"N", 0, 0, 5}, {"O", 0, 40, 80}},
       4999.5,
       5000.5},
      {"CHNS0-2",
       {{"C", 0, 0, -1}, {"H", 0, 0, -1}, {"N", 0, 0, -1}, {"S", 0, 0, 2}},
       250.05,
       250.15},
      // Up to the mass limit of the lightest table (10,000 u halved five times).
      {"CHO", {{"C", 0, 0, -1}, {"H", 0, 0, -1}, {"O", 0, 0, -1}}, 312.4, 312.5},
      {"CHO", {{"C", 0, 0, -1}, {"H", 0, 0, -1}, {"O", 0, 0, -1}}, 312.5, 312.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ranges);
    const std::set<std::vector<int>> expected =
        spectra_test::BruteForceMasses(c.elements, c.low, c.high);
    ASSERT_FALSE(expected.empty());
    for (std::int32_t budget : {1, 8, 16384}) {
      SCOPED_TRACE(budget);
      DecomposerLimits limits;
      limits.tableBudget = budget;
      const Decomposer decomposer(Ranges(c.ranges), limits);
      ASSERT_TRUE(decomposer.ok()) << decomposer.error();
      Collected collected;
      EXPECT_EQ(decomposer.Decompose(c.low, c.high, collected), DecomposeStatus::kDone);
      EXPECT_EQ(collected.found, expected);
      EXPECT_EQ(collected.taken, static_cast<int>(expected.size()));
    }
  }
}

TEST(Decomposer, TheWindowIncludesItsEnds) {
  const Decomposer decomposer(Ranges("C0-5H0-10"));
  // C2H4 summed as the decomposer sums, in the elements' order.
  const double mass =
      0.0 + 2 * spectra_test::BruteMass("C", 0) + 4 * spectra_test::BruteMass("H", 0);
  struct Case {
    double low;
    double high;
    bool found;
  };
  const Case cases[] = {
      {mass, mass, true},
      {mass - 0.01, mass, true},
      {mass, mass + 0.01, true},
      {std::nextafter(mass, 100.0), mass + 0.01, false},
      {mass - 0.01, std::nextafter(mass, 0.0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    Collected collected;
    EXPECT_EQ(decomposer.Decompose(c.low, c.high, collected), DecomposeStatus::kDone);
    EXPECT_EQ(collected.found.count({2, 4}) == 1, c.found);
    for (double found : collected.masses) {
      EXPECT_GE(found, c.low);
      EXPECT_LE(found, c.high);
    }
  }
}

TEST(Decomposer, RefusesWhatItCannotSearchInBoundedTime) {
  DecomposerLimits limits;
  limits.massLimit = 500.0;
  const Decomposer decomposer(Ranges("CHNO"), limits);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double low;
    double high;
    DecomposeStatus status;
  };
  const Case cases[] = {
      {nan, 100.0, DecomposeStatus::kBadWindow},
      {100.0, nan, DecomposeStatus::kBadWindow},
      {100.0, infinity, DecomposeStatus::kBadWindow},
      {101.0, 100.0, DecomposeStatus::kBadWindow},
      {100.0, 101.000001, DecomposeStatus::kWindowTooWide},
      {499.5, 500.5, DecomposeStatus::kAboveMassLimit},
      {-5.0, -4.0, DecomposeStatus::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    Collected collected;
    EXPECT_EQ(decomposer.Decompose(c.low, c.high, collected), c.status);
    EXPECT_TRUE(collected.found.empty());
  }
}

TEST(Decomposer, EndsASearchAtItsLimitOrWhenTheSinkSaysSo) {
  Collected all;
  const Decomposer decomposer(Ranges("CHNOPS"));
  ASSERT_EQ(decomposer.Decompose(400.0, 400.05, all), DecomposeStatus::kDone);
  ASSERT_GT(all.taken, 10);

  Collected three;
  three.stopAfter = 3;
  EXPECT_EQ(decomposer.Decompose(400.0, 400.05, three), DecomposeStatus::kStopped);
  EXPECT_EQ(three.taken, 3);

  DecomposerLimits limits;
  limits.maxSteps = 50;
  const Decomposer hurried(Ranges("CHNOPS"), limits);
  Collected some;
  EXPECT_EQ(hurried.Decompose(400.0, 400.05, some), DecomposeStatus::kTooMuchWork);
  EXPECT_LT(some.taken, all.taken);
}

TEST(Decomposer, BoundsOpenRangesByTheMassLimit) {
  DecomposerLimits limits;
  limits.massLimit = 1000.0;
  const Decomposer decomposer(Ranges("C2-5HO0-3"), limits);
  ASSERT_TRUE(decomposer.ok());
  const auto elements = decomposer.elements();
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0].range.maximum, 5);
  // floor(1000 / 1.00782503190) = 992
  EXPECT_EQ(elements[1].range.maximum, 992);
  EXPECT_EQ(elements[2].range.maximum, 3);
  const double c = spectra_test::BruteMass("C", 0);
  const double h = spectra_test::BruteMass("H", 0);
  const double o = spectra_test::BruteMass("O", 0);
  EXPECT_DOUBLE_EQ(decomposer.LightestMass(), 2 * c);
  EXPECT_DOUBLE_EQ(decomposer.HeaviestMass(), 5 * c + 992 * h + 3 * o);
}

TEST(Decomposer, IsNotBuiltFromAnUnsearchableAlphabet) {
  struct Case {
    std::vector<spectra::ElementRange> ranges;
    double massLimit;
  };
  const Case cases[] = {
      {{}, 1000.0},
      {Ranges("CH"), 0.0},
      {Ranges("CH"), 20000.0},
      {{{"C", 0, 5, 2}}, 1000.0},
      {{{"Tc", 0, 0, 2}}, 1000.0},
  };
  for (const Case& c : cases) {
    DecomposerLimits limits;
    limits.massLimit = c.massLimit;
    const Decomposer decomposer(c.ranges, limits);
    EXPECT_FALSE(decomposer.ok());
    EXPECT_FALSE(decomposer.error().empty());
    Collected collected;
    EXPECT_EQ(decomposer.Decompose(10.0, 10.1, collected), DecomposeStatus::kBadWindow);
  }
}

}  // namespace
