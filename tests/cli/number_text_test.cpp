// SPDX-License-Identifier: MIT
// Numbers as the built program writes them: the same digits under every
// locale, outside text escaped in every TSV, buffers that hold every double,
// and never more than 17 significant digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "output_reading.h"
#include "quantora_run.h"

namespace cli_test {
namespace {

const std::vector<std::string> kComma = {"LC_ALL=de_DE.UTF-8"};
const std::vector<std::string> kPoint = {"LC_ALL=C.UTF-8"};

// 13C weighs 13.00335483534(25) u (AME 2020): one digit of its uncertainty
// in the tenth place, with a point in the machine formats.
TEST(NumberText, MachineFormatsWriteAPointUnderACommaLocale) {
  if (!HasLocale("de_DE.UTF-8")) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  const RunResult tsv = RunQuantora({"--tsv", "[13C]"}, RunOptions().WithEnvironment(kComma));
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  const std::vector<std::string> lines = Split(tsv.out, '\n');
  ASSERT_GE(lines.size(), 2u) << tsv.out;
  EXPECT_EQ(Split(lines[1], '\t').at(3), "13.0033548353(2)");

  const RunResult json = RunQuantora({"--json", "[13C]"}, RunOptions().WithEnvironment(kComma));
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json entry = nlohmann::json::parse(json.out).at(0);
  EXPECT_EQ(entry.at("concise"), "13.0033548353(2)");
  EXPECT_EQ(entry.at("rows").at(0).at("atomic_mass_text"), "13.0033548353(2)");
}

// The decimal character is all that a comma locale changes in the listing:
// the nuclide's mass keeps its column, apart from the percent.
TEST(NumberText, TheListingUnderACommaLocaleDiffersOnlyInTheDecimalCharacter) {
  if (!HasLocale("de_DE.UTF-8")) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  const RunResult comma = RunQuantora({"[13C]", "H2O"}, RunOptions().WithEnvironment(kComma));
  const RunResult point = RunQuantora({"[13C]", "H2O"}, RunOptions().WithEnvironment(kPoint));
  ASSERT_EQ(comma.status, 0) << comma.err;
  std::string expected = point.out;
  std::replace(expected.begin(), expected.end(), '.', ',');
  EXPECT_EQ(comma.out, expected);
  EXPECT_NE(comma.out.find("100           13,0033548353(2)"), std::string::npos) << comma.out;
}

// A control character in a formula is escaped in every TSV alike, with --ion too.
TEST(NumberText, EveryTsvEscapesTheFormulaField) {
  const std::string input = "C\x1b[31mH4\n";
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--tsv"},
                                                    {"--tsv", "--ion=[M+H]+"},
                                                    {"--tsv", "--pattern"},
                                                    {"--tsv", "--ea"}}) {
    SCOPED_TRACE(arguments.back());
    const RunResult run = RunQuantora(arguments, RunOptions().WithInput(input));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
    const std::vector<std::string> lines = Split(run.out, '\n');
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(Split(lines[1], '\t').front(), "C\\x1b[31mH4");
  }
}

bool AllPrintable(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == '\n' || (c >= ' ' && c <= '~'); });
}

// A found m/z far beyond any ion's never runs past a buffer: the report
// line keeps the text as typed (1e60), the table writes the double's digits
// in full (1e308: a 1 and 308 zeros). Either lies beyond --ppm, so the
// status is 1.
TEST(NumberText, AHugeFoundValueIsWrittenInFull) {
  const RunResult report = RunQuantora({"--report", "--ion=[M+H]+", "--found=1e60", "H2O"});
  EXPECT_EQ(report.status, 1) << report.err;
  EXPECT_EQ(report.out, "HRMS (ESI) m/z: [M + H]+ Calcd for H3O 19.0178; Found 1e60.\n");

  const RunResult table = RunQuantora({"--ion=[M+H]+", "--found=1e308", "H2O"});
  EXPECT_EQ(table.status, 1) << table.err;
  EXPECT_TRUE(AllPrintable(table.out)) << table.out;
  EXPECT_NE(table.out.find("  1" + std::string(308, '0') + "  "), std::string::npos) << table.out;
}

// No text claims more than 17 significant digits, and where the double's own
// rounding exceeds the uncertainty, the uncertainty covers it.
TEST(NumberText, NoValueClaimsMoreThanSeventeenDigits) {
  // 2 x 2147483647 x 12 u less one electron, 51539607527.99945142 u; the
  // double holds it to half an ulp, 2^-18 u = 3.8e-6 u: (4) in the sixth place.
  const RunResult ion = RunQuantora({"--ion=[M+C2147483647]+", "C2147483647"});
  EXPECT_EQ(ion.status, 0) << ion.err;
  EXPECT_NE(ion.out.find("  51539607527.999451(4)\n"), std::string::npos) << ion.out;
  // 12000000 u + 13.00335483534(25) u is held as 12000013.00335483625531...;
  // half its ulp (9.3e-10) would give 18 digits, so nine places remain.
  const RunResult mass = RunQuantora({"-m", "[12C]1000000[13C]"});
  EXPECT_EQ(mass.status, 0) << mass.err;
  EXPECT_EQ(mass.out, "12000013.003354836(1)\n");
}

}  // namespace
}  // namespace cli_test
