// SPDX-License-Identifier: MIT
// --tsv and --json: the numbers as shortest round-trip decimals with '.',
// whatever the locale, beside the texts that the listing shows.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "expected_listing.h"
#include "quantora_run.h"

namespace cli_test {
namespace {

// de_DE.UTF-8 when it is there, so that a '.' shows it is not the locale's.
std::vector<std::string> CommaLocale() {
  // The locale object is a probe for whether the system has this locale. The test's own locale
  // stays unchanged; the program gets the name through LC_ALL.
  locale_t locale = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  if (locale == nullptr) {
    // Without the locale the callers still check the numbers, but the run may no longer show that
    // they ignore a decimal comma.
    return {};
  }
  freelocale(locale);
  return {"LC_ALL=de_DE.UTF-8"};
}

// The number a field holds, and that the field is its shortest form.
double ShortestNumber(const std::string& field) {
  // Stays 0 if nothing parses. An empty field then fails the comparison below, because 0 is
  // written as "0".
  double value = 0.0;
  // from_chars ignores the locale: in "18,0153" it stops at the comma, and the end pointer gives
  // the error away.
  const auto parsed = std::from_chars(field.data(), field.data() + field.size(), value);
  EXPECT_EQ(parsed.ptr, field.data() + field.size()) << field;
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // a field such as "18.0150" fails. It adds no terminator, hence the string built from two
  // pointers.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(std::string(buffer, written.ptr), field);
  return value;
}

struct Sums {
  double mass;
  double uncertainty;
};

// The expected numbers come straight from the chem functions, not from the program. FillTable
// returns the index of the last filled row, 1 for two rows, and the summed variance needs a square
// root to become the uncertainty.
Sums SumsOf(const Rows& rows) {
  chem::RowTable table;
  const chem::CompositionResult sums = chem::SumComposition(table, FillTable(rows, table));
  return {sums.totalMass, std::sqrt(sums.totalVariance)};
}

// Either concise or error is empty. An empty error marks a formula that must succeed, and its rows
// then give the expected sums.
struct TsvCase {
  std::string_view formula;  // as given on the line
  std::string_view field;    // the formula field
  Rows rows;
  std::string_view concise;
  std::string_view error;
};

// In CuSO4·5H2O the oxygens of both parts share one row, 4 + 5 = 9, and rows follow the first
// appearance of their symbols. The tab in the fourth formula would split its line into one field
// too many, so the formula field shows a space.
constexpr TsvCase kTsvCases[] = {
    {"H2O", "H2O", {{{"H  ", 2}, {"O  ", 1}}}, "18.0153(3)", ""},
    {"Ca(OH", "Ca(OH", {}, "", "missing \")\" at column 6"},
    {"CuSO4·5H2O",
     "CuSO4·5H2O",
     {{{"Cu ", 1}, {"S  ", 1}, {"O  ", 9}, {"H  ", 10}}},
     "249.686(7)",
     ""},
    {"C\t12", "C 12", {}, "", "count without a symbol at column 3"},
    {"Tc10", "Tc10", {{{"Tc ", 10}}}, "9.8(1)E2", ""},
    {"Xx", "Xx", {}, "", "unknown symbol \"Xx\" at column 1"},
};

TEST(MachineFormatsTest, TsvHasAHeaderAndOneLinePerFormula) {
  // The comment and the blank line must add no output line.
  std::string input = "# a comment line\n\n";
  for (const TsvCase& c : kTsvCases) {
    input += std::string(c.formula) + "\n";
  }
  const RunResult run =
      RunQuantora({"--tsv"}, RunOptions().WithInput(input).WithEnvironment(CommaLocale()));
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = Split(run.out, '\n');
  // The two extra entries are the header and the empty piece after the last newline: six cases
  // give eight. ASSERT stops here because the loop indexes lines by case.
  ASSERT_EQ(lines.size(), std::size(kTsvCases) + 2) << run.out;
  EXPECT_EQ(lines.front(), "formula\tmolar_mass\tuncertainty\tconcise\terror\tcharge");
  EXPECT_EQ(lines.back(), "");
  std::string errors;
  for (std::size_t k = 0; k < std::size(kTsvCases); ++k) {
    const TsvCase& c = kTsvCases[k];
    SCOPED_TRACE(c.field);
    const std::vector<std::string> fields = Split(lines[k + 1], '\t');
    ASSERT_EQ(fields.size(), 6u) << lines[k + 1];
    EXPECT_EQ(fields[0], c.field);
    EXPECT_EQ(fields[3], c.concise);
    EXPECT_EQ(fields[4], c.error);
    EXPECT_EQ(fields[5], c.error.empty() ? "0" : "");
    if (c.error.empty()) {
      const Sums sums = SumsOf(c.rows);
      // Exact equality is fair for doubles here, since the shortest form reads back to the
      // identical value.
      EXPECT_EQ(ShortestNumber(fields[1]), sums.mass);
      EXPECT_EQ(ShortestNumber(fields[2]), sums.uncertainty);
    } else {
      // Empty rather than 0, so that a failure cannot be taken for a mass.
      EXPECT_EQ(fields[1], "");
      EXPECT_EQ(fields[2], "");
      // Messages show a tab escaped, as every control character.
      const std::string shown = c.formula == "C\t12" ? "C\\x0912" : std::string(c.formula);
      errors += "quantora: " + shown + ": " + std::string(c.error) + "\n";
    }
  }
  EXPECT_EQ(run.err, errors);
}

TEST(MachineFormatsTest, TsvOfNoFormulaIsTheHeaderAlone) {
  const RunResult run = RunQuantora({"--tsv", "-"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "formula\tmolar_mass\tuncertainty\tconcise\terror\tcharge\n");
}

using Json = nlohmann::json;

// The symbol is passed in without padding because the table's keys are filled up to three
// characters, as in "H  ".
void ExpectRow(const Json& row, std::string_view symbol, std::int32_t count,
               const chem::RowResult& expected, const chem::RowTable& table) {
  const auto i = static_cast<std::size_t>(expected.row);
  EXPECT_EQ(row.at("symbol"), symbol);
  EXPECT_EQ(row.at("count"), count);
  EXPECT_EQ(row.at("atomic_mass").get<double>(), table.AtomicMass[i]);
  // Read as float to match single precision: a decimal text read as double would seldom equal the
  // stored float.
  EXPECT_EQ(row.at("atomic_mass_uncertainty").get<float>(), table.MassUncertainty[i]);
  EXPECT_EQ(row.at("percent").get<double>(), expected.percentValue);
  EXPECT_EQ(row.at("percent_uncertainty").get<float>(), expected.percentUncertainty);
  EXPECT_EQ(row.at("percent_text"), expected.percent.text);
  EXPECT_EQ(row.at("atomic_mass_text"), expected.mass.text);
}

TEST(MachineFormatsTest, JsonHoldsEveryFormulaWithItsRows) {
  const RunResult run =
      RunQuantora({"--json", "H2O", "Ca(OH", "Tc10"}, RunOptions().WithEnvironment(CommaLocale()));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quantora: Ca(OH: missing \")\" at column 6\n");
  const Json document = Json::parse(run.out);
  ASSERT_TRUE(document.is_array());
  ASSERT_EQ(document.size(), 3u);

  const Json& water = document[0];
  chem::RowTable table;
  const Rows waterRows{{{"H  ", 2}, {"O  ", 1}}};
  // FillTable also leaves in the table the masses that ExpectRow compares later.
  const chem::CompositionResult expected =
      chem::ComputeComposition(table, FillTable(waterRows, table), chem::kPaperTargets, '.');
  EXPECT_EQ(water.at("formula"), "H2O");
  EXPECT_EQ(water.at("molar_mass").get<double>(), expected.totalMass);
  EXPECT_EQ(water.at("uncertainty").get<double>(), std::sqrt(expected.totalVariance));
  EXPECT_EQ(water.at("concise"), "18.0153(3)");
  EXPECT_TRUE(water.at("error").is_null());
  EXPECT_EQ(water.at("charge"), 0);
  EXPECT_TRUE(water.at("state").is_null());
  ASSERT_EQ(water.at("rows").size(), 2u);
  ExpectRow(water.at("rows")[0], "H", 2, expected.rows[0], table);
  ExpectRow(water.at("rows")[1], "O", 1, expected.rows[1], table);
  // Literal texts check the result independently of the chem functions: 18.0153 less 15.9994
  // leaves 2.0159 for hydrogen, about 11.19 percent.
  EXPECT_EQ(water.at("rows")[0].at("percent_text"), "11.1898(8)");
  EXPECT_EQ(water.at("rows")[1].at("atomic_mass_text"), "15.9994(3)");

  const Json& failed = document[1];
  EXPECT_EQ(failed.at("formula"), "Ca(OH");
  for (const char* key : {"molar_mass", "uncertainty", "concise"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(failed.at(key).is_null());
  }
  // Rows stay an array even on failure, so a consumer can loop over them without testing for null.
  EXPECT_EQ(failed.at("rows"), Json::array());
  EXPECT_EQ(failed.at("error"), "missing \")\" at column 6");
  EXPECT_TRUE(failed.at("charge").is_null());

  // A row holding the whole mass: 100 without uncertainty.
  const Json& technetium = document[2].at("rows").at(0);
  EXPECT_EQ(technetium.at("percent").get<double>(), 100.0);
  // The one element's mass cancels out of its own share, so its uncertainty remains in the total
  // alone.
  EXPECT_EQ(technetium.at("percent_uncertainty").get<double>(), 0.0);
  EXPECT_EQ(technetium.at("percent_text"), "100");
  EXPECT_EQ(document[2].at("concise"), "9.8(1)E2");
}

TEST(MachineFormatsTest, JsonKeepsTheKeysInOrderAndEmptyInputIsAnEmptyArray) {
  const RunResult one = RunQuantora({"--json", "C"});
  // Searched in the raw text because nlohmann::json sorts object keys when parsing and would lose
  // the written order. The opening quote keeps "uncertainty" from matching inside
  // "percent_uncertainty".
  const std::vector<std::string> keys = {"\"formula\"", "\"molar_mass\"", "\"uncertainty\"",
                                         "\"concise\"", "\"rows\"",       "\"charge\"",
                                         "\"state\"",   "\"error\""};
  std::size_t last = 0;
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    const std::size_t at = one.out.find(key);
    ASSERT_NE(at, std::string::npos) << one.out;
    EXPECT_GE(at, last);
    last = at;
  }
  const RunResult none = RunQuantora({"--json"}, RunOptions().WithInput("# nothing\n"));
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(Json::parse(none.out), Json::array());
}

// Bytes that are not UTF-8 cannot go into a JSON string as they are: the
// entry is still written, with U+FFFD in their place, and the error names the byte.
TEST(MachineFormatsTest, JsonReplacesBytesThatAreNotUtf8) {
  const RunResult run = RunQuantora({"--json"}, RunOptions().WithInput("H2\xFFO\nH2O\n"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quantora: H2<FF>O: unexpected byte 0xFF at column 3\n");
  // The parser rejects invalid UTF-8, so parsing at all shows that the raw byte is gone.
  const Json document = Json::parse(run.out);
  ASSERT_EQ(document.size(), 2u);
  EXPECT_EQ(document[0].at("formula"), "H2\xEF\xBF\xBDO");
  EXPECT_EQ(document[0].at("error"), "unexpected byte 0xFF at column 3");
  EXPECT_EQ(document[1].at("concise"), "18.0153(3)");
}

}  // namespace
}  // namespace cli_test
