// SPDX-License-Identifier: MIT
// The nuclide masses and isotopic compositions against the data files they
// are built from, read here with no help from the build's generator.
#include "chem/nuclides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "chem/element_table.h"
#include "support/nearest_value.h"

namespace chem {
namespace {

using testsupport::NearestDouble;

// The data lines of a tab-separated file after its header: each line's fields.
std::vector<std::vector<std::string>> DataLines(const char* path) {
  // A file that cannot be opened gives no lines rather than an error. The tests index fields 0 to
  // 4 without a check, so each data line must have all five.
  std::ifstream in(path);
  std::vector<std::vector<std::string>> lines;
  bool headerSeen = false;
  for (std::string line; std::getline(in, line);) {
    // Notes are skipped before the header is looked for, otherwise a note at the top would be
    // taken for the header and the real header returned as data.
    if (line.starts_with("#")) {
      continue;
    }
    if (!headerSeen) {
      headerSeen = true;
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream fieldsIn(line);
    for (std::string field; std::getline(fieldsIn, field, '\t');) {
      fields.push_back(field);
    }
    lines.push_back(std::move(fields));
  }
  return lines;
}

TEST(NuclidesTest, EveryNuclideIsTheFilesLine) {
  const auto lines = DataLines(QUANTORA_NUCLIDE_MASSES_DATA);
  // Must be an ASSERT: the loop uses the same index for both lists, and the order of the nuclides
  // has to be that of the file.
  ASSERT_EQ(lines.size(), Nuclides().size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string>& line = lines[i];
    const Nuclide& nuclide = Nuclides()[i];
    SCOPED_TRACE(line[1] + "-" + line[2]);
    EXPECT_EQ(nuclide.atomicNumber, std::stoi(line[0]));
    EXPECT_EQ(nuclide.symbol, line[1]);
    EXPECT_EQ(nuclide.massNumber, std::stoi(line[2]));
    // Equality is exact, with no tolerance: the file's decimal text, converted to the nearest
    // double, has to be the very value built into the table.
    EXPECT_EQ(nuclide.mass, NearestDouble(line[3]));
    EXPECT_EQ(nuclide.uncertainty, NearestDouble(line[4]));
    // Compares addresses, not contents. The lookup must return the table's own entry, which also
    // means that no earlier entry may share its symbol and mass number.
    EXPECT_EQ(FindNuclide(nuclide.symbol, nuclide.massNumber), &nuclide);
  }
}

TEST(NuclidesTest, SymbolsAreThoseOfTheElementTable) {
  const auto entries = ElementEntries();
  for (const Nuclide& nuclide : Nuclides()) {
    // Elements beyond 103 are not compared, so the highest index used below is 102.
    if (nuclide.atomicNumber > 103) {
      continue;
    }
    // Entries are ordered by atomic number from 1, so carbon, number 6, is at index 5.
    const std::string_view key = entries[static_cast<std::size_t>(nuclide.atomicNumber - 1)].symbol;
    // The key may carry more text after a space; only the part before it is the symbol. Without a
    // space find gives npos and substr returns the whole key.
    EXPECT_EQ(key.substr(0, key.find(' ')), nuclide.symbol) << nuclide.atomicNumber;
  }
}

TEST(NuclidesTest, LookUpByElementAndMassNumber) {
  struct Case {
    const char* symbol;
    std::int16_t massNumber;
    const char* mass;  // null: no such nuclide
  };
  // The misses cover a mass number that is not listed, an unknown symbol and a lower-case one: the
  // lookup tells "c" from "C".
  const Case kCases[] = {
      {"H", 1, "1.007825031898"},
      {"H", 2, "2.014101777844"},
      {"C", 12, "12.0000000"},
      {"C", 13, "13.00335483534"},
      {"N", 14, "14.00307400425"},
      {"Cl", 37, "36.965902573"},
      {"C", 99, nullptr},
      {"C", 0, nullptr},
      {"Xx", 1, nullptr},
      {"c", 12, nullptr},
      {"", 1, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.symbol) + "-" + std::to_string(c.massNumber));
    const Nuclide* nuclide = FindNuclide(c.symbol, c.massNumber);
    if (c.mass == nullptr) {
      EXPECT_EQ(nuclide, nullptr);
    } else {
      ASSERT_NE(nuclide, nullptr);
      EXPECT_EQ(nuclide->mass, NearestDouble(c.mass));
    }
  }
}

struct CompositionFile {
  Abundances abundances;
  const char* path;
};
const CompositionFile kCompositionFiles[] = {
    {Abundances::kRepresentative2009, QUANTORA_COMPOSITIONS_2009_DATA},
    {Abundances::kBest2013, QUANTORA_COMPOSITIONS_2013_DATA},
};

TEST(NuclidesTest, EveryIsotopeOfEachSetIsItsFilesLine) {
  for (const CompositionFile& file : kCompositionFiles) {
    SCOPED_TRACE(file.path);
    std::map<std::string, std::vector<std::vector<std::string>>> byElement;
    for (const auto& line : DataLines(file.path)) {
      byElement[line[1]].push_back(line);
    }
    ASSERT_GT(byElement.size(), 80u);
    for (const auto& [symbol, isotopeLines] : byElement) {
      SCOPED_TRACE(symbol);
      const auto isotopes = IsotopicComposition(symbol, file.abundances);
      ASSERT_EQ(isotopes.size(), isotopeLines.size());
      for (std::size_t i = 0; i < isotopes.size(); ++i) {
        const std::vector<std::string>& line = isotopeLines[i];
        EXPECT_EQ(isotopes[i].nuclide,
                  FindNuclide(symbol, static_cast<std::int16_t>(std::stoi(line[2]))));
        EXPECT_EQ(isotopes[i].nuclide->atomicNumber, std::stoi(line[0]));
        EXPECT_EQ(isotopes[i].fraction, NearestDouble(line[3]));
        EXPECT_EQ(isotopes[i].uncertainty, NearestDouble(line[4]));
      }
    }
    EXPECT_EQ(IsotopicComposition("Ru", file.abundances).size(), 7u);
    EXPECT_EQ(IsotopicComposition("Ru", file.abundances)[0].nuclide->atomicNumber, 44);
  }
  // The two sets differ where the representative values are rounded to cover
  // natural variation.
  EXPECT_EQ(IsotopicComposition("C", Abundances::kRepresentative2009)[1].fraction, 0.0107);
  EXPECT_EQ(IsotopicComposition("C", Abundances::kBest2013)[1].fraction, 0.011078);
}

TEST(NuclidesTest, ElementsWithoutAStableCompositionHaveNoIsotopes) {
  for (const CompositionFile& file : kCompositionFiles) {
    SCOPED_TRACE(file.path);
    for (const char* symbol : {"Tc", "Pm", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Np", "Og", "Xx"}) {
      EXPECT_TRUE(IsotopicComposition(symbol, file.abundances).empty()) << symbol;
    }
    EXPECT_EQ(IsotopicComposition("F", file.abundances).size(), 1u);
    EXPECT_EQ(IsotopicComposition("F", file.abundances)[0].fraction, 1.0);
  }
}

TEST(NuclidesTest, SetsByIdAndName) {
  struct Case {
    const char* id;
    std::optional<Abundances> found;
  };
  const Case kCases[] = {
      {"representative-2009", Abundances::kRepresentative2009},
      {"best-2013", Abundances::kBest2013},
      {"Best-2013", std::nullopt},
      {"best", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(FindAbundances(c.id), c.found);
    if (c.found) {
      EXPECT_EQ(AbundancesId(*c.found), c.id);
    }
  }
  ASSERT_EQ(AllAbundances().size(), 2u);
  EXPECT_EQ(AllAbundances()[0], kDefaultAbundances);
  EXPECT_EQ(kDefaultAbundances, Abundances::kRepresentative2009);
  EXPECT_EQ(AbundancesName(Abundances::kRepresentative2009), "IUPAC 2009 representative");
  EXPECT_EQ(AbundancesName(Abundances::kBest2013), "CIAAW 2013 best measurement");
}

TEST(NuclidesTest, ElectronMassIsTheHeadersValue) {
  std::ifstream in(QUANTORA_NUCLIDE_MASSES_DATA);
  std::stringstream text;
  text << in.rdbuf();
  // The text is read whole because the value stands in a note, which DataLines skips. The (97)
  // applies to the last two of twelve decimals, which gives the 0.000000000097E-4 below.
  EXPECT_NE(text.str().find("is 5.485799090441(97)E-4"), std::string::npos);
  EXPECT_EQ(kElectronMass, NearestDouble("5.485799090441E-4"));
  EXPECT_EQ(kElectronMassUncertainty, NearestDouble("0.000000000097E-4"));
}

}  // namespace
}  // namespace chem
