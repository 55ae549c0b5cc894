// SPDX-License-Identifier: MIT
#include "spectra/element_ranges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using spectra::ElementRange;
using spectra::kAsTheMassAllows;
using spectra::RangesError;
using spectra::RangesFault;

struct Expected {
  const char* symbol;
  std::int16_t massNumber;
  std::int32_t minimum;
  std::int32_t maximum;
};

TEST(ElementRanges, ReadsRangesCountsAndOpenElements) {
  struct Case {
    const char* text;
    std::vector<Expected> ranges;
  };
  const Case cases[] = {
      {"C0-60H0-120N0-10O0-20S0-3",
       {{"C", 0, 0, 60}, {"H", 0, 0, 120}, {"N", 0, 0, 10}, {"O", 0, 0, 20}, {"S", 0, 0, 3}}},
      {"C5-20HNO",
       {{"C", 0, 5, 20},
        {"H", 0, 0, kAsTheMassAllows},
        {"N", 0, 0, kAsTheMassAllows},
        {"O", 0, 0, kAsTheMassAllows}}},
      {"C6H12O6", {{"C", 0, 6, 6}, {"H", 0, 12, 12}, {"O", 0, 6, 6}}},
      {"C0-10[13C]0-3", {{"C", 0, 0, 10}, {"C", 13, 0, 3}}},
      {"CH[2H]1-4", {{"C", 0, 0, kAsTheMassAllows}, {"H", 0, 0, kAsTheMassAllows}, {"H", 2, 1, 4}}},
      {"DT0-1", {{"H", 2, 0, kAsTheMassAllows}, {"H", 3, 0, 1}}},
      {"ClBr0-2", {{"Cl", 0, 0, kAsTheMassAllows}, {"Br", 0, 0, 2}}},
      {"CO", {{"C", 0, 0, kAsTheMassAllows}, {"O", 0, 0, kAsTheMassAllows}}},
      {"Co2-2", {{"Co", 0, 2, 2}}},
      {"C0-10000", {{"C", 0, 0, 10000}}},
      {"C007-0010", {{"C", 0, 7, 10}}},
      {"H0N0C1-2", {{"H", 0, 0, 0}, {"N", 0, 0, 0}, {"C", 0, 1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<ElementRange> ranges;
    RangesError error;
    ASSERT_TRUE(spectra::ParseElementRanges(c.text, ranges, error)) << error.message;
    ASSERT_EQ(ranges.size(), c.ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_EQ(ranges[i].symbol, c.ranges[i].symbol);
      EXPECT_EQ(ranges[i].massNumber, c.ranges[i].massNumber);
      EXPECT_EQ(ranges[i].minimum, c.ranges[i].minimum);
      EXPECT_EQ(ranges[i].maximum, c.ranges[i].maximum);
    }
  }
}

TEST(ElementRanges, RefusalsNameTheFaultAndItsColumn) {
  struct Case {
    const char* text;
    RangesFault fault;
    std::int16_t column;
    const char* says;
  };
  const Case cases[] = {
      {"", RangesFault::kEmpty, 1, "no elements"},
      {"C0H0", RangesFault::kEmpty, 1, "maximum is 0"},
      {"CXx0-2", RangesFault::kUnknownSymbol, 2, "unknown element \"Xx\""},
      {"CHNOPQ", RangesFault::kUnknownSymbol, 6, "unknown element \"Q\""},
      {"Tc0-1", RangesFault::kNoStableIsotope, 1, "no stable isotope"},
      {"C[99C]0-1", RangesFault::kUnknownNuclide, 2, "[99C]"},
      {"[0C]", RangesFault::kUnknownNuclide, 1, "[0C]"},
      {"C20-5", RangesFault::kMinimumAboveMaximum, 2, "minimum is above the maximum"},
      {"HC0-100000", RangesFault::kBoundTooLarge, 5, "at most 10000"},
      {"C10001", RangesFault::kBoundTooLarge, 2, "at most 10000"},
      {"C0-99999999999999999999", RangesFault::kBoundTooLarge, 4, "at most 10000"},
      {"CHC", RangesFault::kRepeated, 3, "\"C\" is named twice"},
      {"C[12C]", RangesFault::kRepeated, 2, "\"[12C]\" is named twice"},
      {"HDD", RangesFault::kRepeated, 3, "\"D\" is named twice"},
      {"c0-5", RangesFault::kSyntax, 1, "expected an element symbol, not \"c\""},
      {"C0-5,H0-10", RangesFault::kSyntax, 5, "not \",\""},
      {"C0-60 H0-120", RangesFault::kSyntax, 6, "not \" \""},
      {"C5-", RangesFault::kSyntax, 4, "expected the maximum of C after \"-\""},
      {"C-5", RangesFault::kSyntax, 2, "not \"-\""},
      {"[13C", RangesFault::kSyntax, 5, "expected \"]\""},
      {"[C]", RangesFault::kSyntax, 2, "expected a mass number"},
      {"[13]", RangesFault::kSyntax, 4, "expected an element symbol"},
      {"C\xC2\xB7H", RangesFault::kSyntax, 2, "byte \\xc2"},
      {"HHeLiBeBCNOFNeNaMgAlSiPSCl", RangesFault::kTooManyElements, 25, "more than 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<ElementRange> ranges;
    RangesError error;
    EXPECT_FALSE(spectra::ParseElementRanges(c.text, ranges, error));
    EXPECT_TRUE(ranges.empty());
    EXPECT_EQ(error.fault, c.fault);
    EXPECT_EQ(error.column, c.column);
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
  }
}

TEST(ElementRanges, WrittenBackReadsAsTheSameRanges) {
  for (const char* text : {"C0-60H0-120N0-10O0-20S0-3", "C5-20HNO", "[13C]0-3D1-2T", "Cl2-2Br"}) {
    SCOPED_TRACE(text);
    std::vector<ElementRange> ranges;
    std::vector<ElementRange> again;
    RangesError error;
    ASSERT_TRUE(spectra::ParseElementRanges(text, ranges, error));
    ASSERT_TRUE(spectra::ParseElementRanges(spectra::RangesText(ranges), again, error))
        << error.message;
    ASSERT_EQ(again.size(), ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_EQ(again[i].symbol, ranges[i].symbol);
      EXPECT_EQ(again[i].massNumber, ranges[i].massNumber);
      EXPECT_EQ(again[i].minimum, ranges[i].minimum);
      EXPECT_EQ(again[i].maximum, ranges[i].maximum);
    }
  }
}

TEST(ElementRanges, TheDefaultIsChnopsWithoutBounds) {
  const std::vector<ElementRange> ranges = spectra::DefaultElementRanges();
  EXPECT_EQ(spectra::RangesText(ranges), "CHNOPS");
  for (const ElementRange& range : ranges) {
    EXPECT_EQ(range.minimum, 0);
    EXPECT_EQ(range.maximum, kAsTheMassAllows);
  }
}

}  // namespace
