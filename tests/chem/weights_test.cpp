// SPDX-License-Identifier: MIT
#include "chem/weights.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chem/abbreviations.h"
#include "chem/composition.h"
#include "support/nearest_value.h"

namespace chem {
namespace {

using testsupport::NearestDouble;
using testsupport::NearestFloat;

// Also the index where the abbreviations begin: element z stands at z - 1, so 0 to 102 are
// elements.
constexpr std::size_t kElementCount = 103;

// One element line of the data file the CIAAW table is built from, read here
// with no help from the build's generator.
struct DataLine {
  // Counts comment and header lines too, so it matches the number an editor shows.
  std::int32_t lineNumber;
  std::int32_t atomicNumber;
  std::string symbol;
  // Kept as text so that each number is converted once, straight to its own type. An uncertainty
  // parsed as double and then narrowed to float could be rounded twice.
  std::string value;
  std::string uncertainty;
};

// Neighbouring tabs give an empty field and a tab at the end gives a last empty one, so field
// numbers stay true to the columns. A line without tabs comes back as one field.
std::vector<std::string> SplitAtTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

// Comment lines start with '#'; the first other line is the header.
std::vector<DataLine> ReadDataFile() {
  // A file that cannot be opened gives no lines and no failure here; the first test checks for the
  // empty result.
  std::ifstream in(QUANTORA_CIAAW_2024_DATA);
  std::vector<DataLine> lines;
  bool headerSeen = false;
  std::int32_t lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (line.starts_with('#'))
      continue;
    if (!headerSeen) {
      headerSeen = true;
      continue;
    }
    const std::vector<std::string> fields = SplitAtTabs(line);
    // The fields used go up to index 4, so a shorter line is reported and left out instead of
    // being read past its end. An empty line has one field and is reported too.
    if (fields.size() < 5)
      ADD_FAILURE() << "data file line " << lineNumber << ": " << line;
    else
      lines.push_back({lineNumber, std::stoi(fields[0]), fields[1], fields[3], fields[4]});
  }
  return lines;
}

std::string Key(std::string symbol) {
  // Fills with blanks to the three characters of a table key, "H" to "H  "; a longer text would be
  // cut.
  symbol.resize(3, ' ');
  return symbol;
}

TEST(Ciaaw2024WeightsTest, ListedElementsHoldTheNearestDoubleAndFloatOfTheDataFile) {
  const std::vector<DataLine> lines = ReadDataFile();
  ASSERT_FALSE(lines.empty()) << "cannot read " << QUANTORA_CIAAW_2024_DATA;
  const auto entries = Ciaaw2024Weights().entries;
  for (const DataLine& line : lines) {
    SCOPED_TRACE("data file line " + std::to_string(line.lineNumber) + ": " + line.symbol);
    // These stop the test before the index is formed: an atomic number of 0 would wrap round to a
    // huge one.
    ASSERT_GE(line.atomicNumber, 1);
    ASSERT_LE(line.atomicNumber, static_cast<std::int32_t>(kElementCount));
    const ElementEntry& entry = entries[static_cast<std::size_t>(line.atomicNumber - 1)];
    EXPECT_EQ(entry.symbol, Key(line.symbol));
    // Exact equality is meant: a decimal text has one nearest double, and the table must hold that
    // one and not a neighbour.
    EXPECT_EQ(entry.mass, NearestDouble(line.value));
    EXPECT_EQ(entry.uncertainty, NearestFloat(line.uncertainty));
  }
}

// Tc, Pm, Po to Ac and Np to Lr have no standard atomic weight.
TEST(Ciaaw2024WeightsTest, UnlistedElementsKeepTheBuiltInValues) {
  // Starts with every atomic number and loses those in the data file.
  std::set<std::int32_t> unlisted;
  for (std::int32_t z = 1; z <= static_cast<std::int32_t>(kElementCount); ++z)
    unlisted.insert(z);
  for (const DataLine& line : ReadDataFile())
    unlisted.erase(line.atomicNumber);
  // Written out so that a line dropped from the data file fails here; the test above checks only
  // the lines that are present.
  const std::set<std::int32_t> expected{43, 61, 84, 85, 86, 87,  88,  89,  93, 94,
                                        95, 96, 97, 98, 99, 100, 101, 102, 103};
  EXPECT_EQ(unlisted, expected);
  for (std::int32_t z : unlisted) {
    const auto i = static_cast<std::size_t>(z - 1);
    const ElementEntry& classic = ClassicWeights().entries[i];
    const ElementEntry& ciaaw = Ciaaw2024Weights().entries[i];
    SCOPED_TRACE(classic.symbol);
    // Exact comparison, since these entries are to be the same values and not recomputed ones.
    EXPECT_EQ(ciaaw.symbol, classic.symbol);
    EXPECT_EQ(ciaaw.mass, classic.mass);
    EXPECT_EQ(ciaaw.uncertainty, classic.uncertainty);
  }
}

TEST(WeightsTablesTest, EveryTableHasTheKeysOfTheElementTableInItsOrder) {
  const auto keys = ElementEntries();
  for (const WeightsTable* table : AllWeights()) {
    SCOPED_TRACE(table->id);
    // The size must match before the loop, which indexes both tables by the positions of the keys.
    ASSERT_EQ(table->entries.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
      EXPECT_EQ(table->entries[i].symbol, keys[i].symbol);
  }
}

TEST(WeightsTablesTest, AbbreviationsAreTheKeysAfterTheElements) {
  const auto keys = ElementEntries();
  const auto abbreviations = Abbreviations();
  // Elements and abbreviations together have to fill the key list, which leaves no key outside the
  // two checks.
  ASSERT_EQ(kElementCount + abbreviations.size(), keys.size());
  for (std::size_t i = 0; i < abbreviations.size(); ++i)
    EXPECT_EQ(abbreviations[i].key, keys[kElementCount + i].symbol);
}

// The rule applied to the built-in element values meets each built-in group
// and residue within its stated uncertainty, and gives that uncertainty to its
// one digit. Tyr, 0.003 above its formula, lies within its 0.009.
TEST(ClassicWeightsTest, GroupsAndResiduesAgreeWithTheirFormulas) {
  for (const Abbreviation& abbreviation : Abbreviations()) {
    SCOPED_TRACE(abbreviation.key);
    double mass = 0.0;
    float uncertainty = 0.0f;
    LookupSymbol(ClassicWeights(), abbreviation.key, mass, uncertainty);
    const FormulaMass computed = AbbreviationMass(abbreviation, ClassicWeights().entries);
    // The allowed difference is the entry's own uncertainty. Classic Cp is 5 x 12.011 + 5 x
    // 1.00794 = 65.0947 against 65.094, well within 0.005.
    EXPECT_LE(std::abs(computed.mass - mass), uncertainty) << computed.mass;
    // The decimal place of the stated uncertainty's leading digit: 0.009 gives 0.001. The small
    // addition is for floats such as 0.01f, which lies slightly below 0.01 and could otherwise
    // fall into the next lower decade.
    const double place = std::pow(10.0, std::floor(std::log10(uncertainty) + 1e-6));
    // Both are counted in units of that place, so a computed 0.0046 agrees with a stated 0.005:
    // each gives 5.
    EXPECT_EQ(std::lround(computed.uncertainty / place), std::lround(uncertainty / place))
        << computed.uncertainty;
  }
}

// C 12.011(2), H 1.0080(2), N 14.007(1), O 15.999(1), S 32.06(2); each
// element's uncertainty times its count, those added in quadrature.
TEST(Ciaaw2024WeightsTest, GroupsAndResiduesComeFromTheTablesElementValues) {
  struct Case {
    std::string_view key;
    double mass;
    float uncertainty;
  };
  constexpr Case kCases[] = {
      // 12.011 + 3 x 1.0080; sqrt(0.002^2 + 0.0006^2)
      {"Me ", 15.035, 0.00208806f},
      // 5 x 12.011 + 5 x 1.0080; sqrt(0.010^2 + 0.001^2)
      {"Cp ", 65.095, 0.01004988f},
      // 4 x 12.011 + 6 x 1.0080 + 2 x 14.007 + 2 x 15.999; sqrt(0.008^2 + 0.0012^2 + 0.002^2 +
      // 0.002^2)
      {"Asn", 114.104, 0.00856971f},
      // 3 x 12.011 + 5 x 1.0080 + 14.007 + 15.999 + 32.06; sqrt(0.006^2 + 0.001^2 + 0.001^2 +
      // 0.001^2 + 0.02^2)
      {"Cys", 103.139, 0.02095233f},
      // 11 x 12.011 + 10 x 1.0080 + 2 x 14.007 + 15.999; sqrt(0.022^2 + 0.002^2 + 0.002^2 +
      // 0.001^2)
      {"Trp", 186.214, 0.02220360f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    double mass = 0.0;
    float uncertainty = 0.0f;
    LookupSymbol(Ciaaw2024Weights(), c.key, mass, uncertainty);
    // These masses are sums formed in binary, so they are compared with a tolerance. The expected
    // uncertainties are written to eight decimals, which the tolerance on the next line allows
    // for.
    EXPECT_NEAR(mass, c.mass, 1e-9);
    EXPECT_NEAR(uncertainty, c.uncertainty, 1e-8f);
  }
}

// The built-in entries that contradicted their own formulas: Cp (C5H5) read
// 69.094 and Asn 98.105, the mass of C4H6N2O, one oxygen short.
TEST(ClassicWeightsTest, CyclopentadienylAndAsparagineMatchTheirFormulas) {
  struct Case {
    std::string_view key;
    double mass;
    float uncertainty;
  };
  constexpr Case kCases[] = {{"Cp ", 65.094, 0.005f}, {"Asn", 114.104, 0.004f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    double mass = 0.0;
    float uncertainty = 0.0f;
    LookupSymbol(ClassicWeights(), c.key, mass, uncertainty);
    // Exact here, because the lookup returns a stored entry and no sum is involved.
    EXPECT_EQ(mass, c.mass);
    EXPECT_EQ(uncertainty, c.uncertainty);
  }
}

// Exactly representable as a float, so comparing for equality shows whether the lookup wrote
// anything.
constexpr float kUntouched = -123.25f;

// Three blanks are an empty row and give mass 0; a key that is not found gives -1. In both cases
// the uncertainty keeps what the caller had. Keys match only with their capitals and their blanks,
// so "h  " and "H" are not found, and an empty text is not a blank key.
TEST(WeightsLookupTest, TheChosenTableAnswersWithTheSameSentinels) {
  struct Case {
    const WeightsTable& table;
    std::string_view symbol;
    double mass;
    float uncertainty;  // kUntouched where the lookup must not write it
  };
  const Case kCases[] = {
      {ClassicWeights(), "H  ", 1.00794, 0.00007f}, {Ciaaw2024Weights(), "H  ", 1.0080, 0.0002f},
      {Ciaaw2024Weights(), "Pb ", 207.2, 1.1f},     {Ciaaw2024Weights(), "Tc ", 98.0, 1.0f},
      {Ciaaw2024Weights(), "   ", 0.0, kUntouched}, {Ciaaw2024Weights(), "h  ", -1.0, kUntouched},
      {Ciaaw2024Weights(), "H", -1.0, kUntouched},  {Ciaaw2024Weights(), "", -1.0, kUntouched},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.table.id) + " '" + std::string(c.symbol) + "'");
    // No case expects 555, so a lookup that failed to set the mass would show.
    double mass = 555.0;
    float uncertainty = kUntouched;
    LookupSymbol(c.table, c.symbol, mass, uncertainty);
    EXPECT_EQ(mass, c.mass);
    EXPECT_EQ(uncertainty, c.uncertainty);
  }
}

TEST(WeightsLookupTest, TheThreeArgumentLookupMeansTheBuiltInTable) {
  // Runs over the abbreviations as well as the elements, since entries holds both.
  for (const ElementEntry& entry : ClassicWeights().entries) {
    SCOPED_TRACE(entry.symbol);
    double mass = 0.0;
    float uncertainty = 0.0f;
    LookupSymbol(entry.symbol, mass, uncertainty);
    EXPECT_EQ(mass, entry.mass);
    EXPECT_EQ(uncertainty, entry.uncertainty);
  }
}

TEST(FindWeightsTest, KnownIdsAndUnknownOnes) {
  struct Case {
    std::string_view id;
    const WeightsTable* expected;
  };
  // An id must match to the letter: other capitals, a blank for the hyphen, a shortened id or a
  // blank at the end find nothing. "CIAAW 2024" is the table's name, not its id.
  const Case kCases[] = {
      {"classic", &ClassicWeights()},
      {"ciaaw-2024", &Ciaaw2024Weights()},
      {"CIAAW-2024", nullptr},
      {"CIAAW 2024", nullptr},
      {"ciaaw", nullptr},
      {"classic ", nullptr},
      {"", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    // Compares addresses, so the answer has to be the one shared table and not an equal copy.
    EXPECT_EQ(FindWeights(c.id), c.expected);
  }
}

TEST(FindWeightsTest, AllWeightsListsTheBuiltInTableFirst) {
  const auto tables = AllWeights();
  // The next lines index the list, so a wrong size has to stop the test.
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0], &ClassicWeights());
  EXPECT_EQ(tables[1], &Ciaaw2024Weights());
  EXPECT_EQ(ClassicWeights().id, "classic");
  EXPECT_EQ(ClassicWeights().name, "classic");
  EXPECT_EQ(Ciaaw2024Weights().id, "ciaaw-2024");
  EXPECT_EQ(Ciaaw2024Weights().name, "CIAAW 2024");
}

// Molar masses worked out by hand from the element values: classic first,
// then CIAAW 2024. Rows add in quadrature, counts scale within a row.
struct Row {
  // Filled to three characters as in the tables; a bare "H" would not be found.
  std::string_view symbol;
  std::int32_t count;
};
struct CompoundCase {
  // Carries the worked sum, which SCOPED_TRACE prints beside a failing result.
  const char* name;
  std::vector<Row> rows;
  const char* classic;
  const char* ciaaw;
};

// The copper sulfate case holds oxygen in two rows on purpose of the rule above: its classic
// shares 0.0012 and 0.0015 combine to about 0.0019, where one row of nine would give 0.0027. In
// each text the uncertainty's leading digit sets the last place, so water's 0.0011 gives
// "18.015(1)".
const CompoundCase kCompounds[] = {
    {"water: 2 x 1.00794 + 15.9994 = 18.01528 +- 0.00033; "
     "2 x 1.0080 + 15.999 = 18.015 +- sqrt(0.0004^2 + 0.001^2) = 0.0011",
     {{"H  ", 2}, {"O  ", 1}},
     "18.0153(3)",
     "18.015(1)"},
    {"NaCl: 22.989768 + 35.4527 = 58.442468 +- 0.0009; "
     "22.98976928 + 35.45 = 58.43976928 +- 0.01",
     {{"Na ", 1}, {"Cl ", 1}},
     "58.4425(9)",
     "58.44(1)"},
    {"TiO2: 47.88 + 2 x 15.9994 = 79.8788 +- sqrt(0.03^2 + 0.0006^2) = 0.030; "
     "47.867 + 2 x 15.999 = 79.865 +- sqrt(0.001^2 + 0.002^2) = 0.0022",
     {{"Ti ", 1}, {"O  ", 2}},
     "79.88(3)",
     "79.865(2)"},
    {"caffeine C8H10N4O2: 96.088 + 10.0794 + 56.02696 + 31.9988 = 194.19316 +- "
     "sqrt(0.008^2 + 0.0007^2 + 0.00028^2 + 0.0006^2) = 0.0081; "
     "96.088 + 10.080 + 56.028 + 31.998 = 194.194 +- "
     "sqrt(0.016^2 + 0.002^2 + 0.004^2 + 0.002^2) = 0.017",
     {{"C  ", 8}, {"H  ", 10}, {"N  ", 4}, {"O  ", 2}},
     "194.193(8)",
     "194.19(2)"},
    {"CuSO4.5H2O typed as Cu S O4 H10 O5: 63.546 + 32.066 + 63.9976 + 10.0794 + 79.997 = "
     "249.686 +- sqrt(0.003^2 + 0.006^2 + 0.0012^2 + 0.0007^2 + 0.0015^2) = 0.0070; "
     "63.546 + 32.06 + 63.996 + 10.080 + 79.995 = 249.677 +- "
     "sqrt(0.003^2 + 0.02^2 + 0.004^2 + 0.002^2 + 0.005^2) = 0.021",
     {{"Cu ", 1}, {"S  ", 1}, {"O  ", 4}, {"H  ", 10}, {"O  ", 5}},
     "249.686(7)",
     "249.68(2)"},
    {"Gly-Ala-Ser with the termini H2O: 57.052 + 71.079 + 87.078 + 2.01588 + 15.9994 = "
     "233.22428 +- sqrt(0.002^2 + 0.003^2 + 0.003^2 + 0.00014^2 + 0.0003^2) = 0.0047; "
     "57.052 + 71.079 + 87.078 + 2.016 + 15.999 = 233.224 +- "
     "sqrt(0.00428^2 + 0.00624^2 + 0.00648^2 + 0.0004^2 + 0.001^2) = 0.010",
     {{"Gly", 1}, {"Ala", 1}, {"Ser", 1}, {"H  ", 2}, {"O  ", 1}},
     "233.224(5)",
     "233.22(1)"},
};

// The rows as the form stores them, looked up in `weights`, and their sums.
CompositionResult Compose(const WeightsTable& weights, std::span<const Row> rows) {
  // The caller must not pass more rows than the table's arrays hold, as nothing here checks it;
  // the longest case has five. Rows beyond those given keep the state RowTable starts with.
  RowTable table;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    table.Symbol[i] = std::string(rows[i].symbol);
    table.Count[i] = rows[i].count;
    // Writes straight into the row's two slots. A symbol that is not found would put -1 into the
    // mass and leave the uncertainty slot as it was.
    LookupSymbol(weights, rows[i].symbol, table.AtomicMass[i], table.MassUncertainty[i]);
  }
  return ComputeComposition(table, 9, kScreenTargets, '.');
}

TEST(WeightsCompositionTest, CompoundsWithBothTables) {
  for (const CompoundCase& c : kCompounds) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Compose(ClassicWeights(), c.rows).molarMass.text, c.classic);
    EXPECT_EQ(Compose(Ciaaw2024Weights(), c.rows).molarMass.text, c.ciaaw);
  }
}

// Ferrocene as Fe + 2 Cp: 55.847 + 2 x 65.094 = 186.035 (with Cp at 69.094 it was 194.035).
TEST(WeightsCompositionTest, FerroceneFromCyclopentadienyl) {
  const Row ferrocene[] = {{"Fe ", 1}, {"Cp ", 2}};
  // Checks the sum itself, since the formatted text would hide a small difference; the tolerance
  // covers binary rounding.
  EXPECT_NEAR(Compose(ClassicWeights(), ferrocene).totalMass, 186.035, 1e-9);
}

}  // namespace
}  // namespace chem
