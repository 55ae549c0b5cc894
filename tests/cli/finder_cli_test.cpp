// SPDX-License-Identifier: MIT
// --find of the built program: the formulas of a measured m/z in each
// encoding, the exit statuses, batches on several threads and bad input.
//
// The window counts and ranks expected here come from a brute-force
// enumeration over the same ranges outside the program (every composition,
// AME 2020 masses from the data file, the ion less one electron, the
// golden rules as Kind and Fiehn state them): for caffeine's 195.0877 the
// one composition C8H10N4O2 at 0.2459 ppm; for glibenclamide's 494.1512
// 872 compositions, of which the rules keep 104, C13H36BrN9S3 closest at
// 0.0107 ppm and C23H28ClN3O5S sixth at 0.2098 ppm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "quantora_run.h"

namespace cli_test {
namespace {

using Json = nlohmann::ordered_json;

const std::vector<std::string> kCaffeine = {"--find=195.0877", "--ion=[M+H]+",
                                            "--elements=C0-20H0-40N0-10O0-10"};
const std::vector<std::string> kGlibenclamide = {
    "--find=494.1512", "--ion=[M+H]+", "--elements=C0-40H0-80N0-10O0-15S0-3P0-2Cl0-3Br0-2"};
// Glibenclamide's [M+H]+ pattern as a measurement gives it (the engine's
// tests say how they were made): M+1 raised and M+2 lowered by 2 %.
constexpr const char* kGlibenclamidePeaks =
    "494.1512:100,495.1542:27.8,496.1491:40.3,497.1516:10.7,498.1495:3.1";

std::vector<std::string> With(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The formula column of each TSV line after the header.
std::vector<std::string> TsvFormulas(const std::string& out) {
  std::vector<std::string> formulas;
  const std::vector<std::string> lines = LinesOf(out);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    formulas.push_back(FieldsOf(lines[i]).at(4));
  }
  return formulas;
}

TEST(FinderCommand, CaffeineIsFirstInAnAlignedTable) {
  const RunResult run = RunQuantora(kCaffeine);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Measured m/z:  195.0877\n"
            "Ion:           [M+H]+\n"
            "Window:        \xC2\xB1"
            "5 ppm\n"
            "Compositions:  1 in the window, 1 kept by the golden rules\n"
            "\n"
            "Rank  Formula    Ion        m/z               Error (ppm)  Error (mDa)  DBE\n"
            "1     C8H10N4O2  C8H11N4O2  195.087652026(1)  0.25         0.05         6\n");
}

TEST(FinderCommand, GlibenclamideIsListedThenFirstWithItsPeaks) {
  const RunResult table = RunQuantora(kGlibenclamide);
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("Compositions:  872 in the window, 104 kept by the golden rules, the "
                           "best 20 shown\n"),
            std::string::npos)
      << table.out;

  const RunResult byPpm = RunQuantora(With(kGlibenclamide, {"--tsv"}));
  EXPECT_EQ(byPpm.status, 0) << byPpm.err;
  const std::vector<std::string> formulas = TsvFormulas(byPpm.out);
  ASSERT_EQ(formulas.size(), 104u);
  EXPECT_EQ(formulas[0], "C13H36BrN9S3");
  EXPECT_EQ(formulas[5], "C23H28ClN3O5S");

  const RunResult byScore =
      RunQuantora(With(kGlibenclamide, {"--tsv", std::string("--peaks=") + kGlibenclamidePeaks}));
  EXPECT_EQ(byScore.status, 0) << byScore.err;
  const std::vector<std::string> lines = LinesOf(byScore.out);
  ASSERT_EQ(lines.size(), 105u);
  EXPECT_EQ(FieldsOf(lines[1]).at(4), "C23H28ClN3O5S");
  EXPECT_GT(std::stod(FieldsOf(lines[1]).at(11)), 0.999);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    EXPECT_LE(std::stod(FieldsOf(lines[i]).at(11)), std::stod(FieldsOf(lines[i - 1]).at(11)));
  }

  // The same peaks one a line from a file rank the same.
  const TemporaryDirectory directory;
  std::string file = "# m/z\tintensity\n";
  for (std::string peaks = kGlibenclamidePeaks; !peaks.empty();) {
    const std::size_t comma = std::min(peaks.find(','), peaks.size());
    std::string peak = peaks.substr(0, comma);
    peak[peak.find(':')] = ' ';
    file += peak + "\n";
    peaks.erase(0, comma + 1);
  }
  WriteWholeFile(directory.path() / "peaks.txt", file);
  const RunResult fromFile = RunQuantora(
      With(kGlibenclamide, {"--tsv", "--peaks=@" + (directory.path() / "peaks.txt").string()}));
  EXPECT_EQ(fromFile.out, byScore.out) << fromFile.err;
}

TEST(FinderCommand, TsvColumnsAndALineForAQueryWithoutFormulas) {
  const RunResult run = RunQuantora(With(kCaffeine, {"--tsv", "--ion=[M+Na]+"}));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0],
            "query\tname\tadduct\trank\tformula\tion\tmz\tmz_uncertainty\terror_ppm\terror_mda\tdbe"
            "\tscore\terror");
  const std::vector<std::string> caffeine = FieldsOf(lines[1]);
  ASSERT_EQ(caffeine.size(), 13u);
  EXPECT_EQ(caffeine[0], "195.0877");
  EXPECT_EQ(caffeine[1], "");
  EXPECT_EQ(caffeine[2], "[M+H]+");
  EXPECT_EQ(caffeine[3], "1");
  EXPECT_EQ(caffeine[4], "C8H10N4O2");
  EXPECT_EQ(caffeine[5], "C8H11N4O2");
  EXPECT_NEAR(std::stod(caffeine[6]), 195.087652026, 1e-9);
  EXPECT_NEAR(std::stod(caffeine[7]), 1.2e-9, 0.1e-9);
  EXPECT_NEAR(std::stod(caffeine[8]), 0.2459, 1e-4);
  EXPECT_NEAR(std::stod(caffeine[9]), 0.0480, 1e-4);
  EXPECT_EQ(caffeine[10], "6");
  EXPECT_EQ(caffeine[11], "");
  EXPECT_EQ(caffeine[12], "");
  // [M+Na]+ of 195.0877 is no formula of these ranges: a line all the same.
  EXPECT_EQ(lines[2], "195.0877\t\t[M+Na]+\t\t\t\t\t\t\t\t\t\t");
}

TEST(FinderCommand, JsonPerQueryWithItsCounts) {
  const RunResult run = RunQuantora(With(kCaffeine, {"--json", "--find=0"}));
  EXPECT_EQ(run.status, 1);
  const Json entries = Json::parse(run.out);
  ASSERT_EQ(entries.size(), 2u);
  const Json& caffeine = entries[0];
  std::vector<std::string> keys;
  for (const auto& item : caffeine.items()) {
    keys.push_back(item.key());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"query", "name", "adduct", "window", "kept", "error",
                                            "candidates"}));
  EXPECT_EQ(caffeine["query"], 195.0877);
  EXPECT_TRUE(caffeine["name"].is_null());
  EXPECT_EQ(caffeine["adduct"], "[M+H]+");
  EXPECT_EQ(caffeine["window"], 1);
  EXPECT_EQ(caffeine["kept"], 1);
  EXPECT_TRUE(caffeine["error"].is_null());
  ASSERT_EQ(caffeine["candidates"].size(), 1u);
  const Json& first = caffeine["candidates"][0];
  keys.clear();
  for (const auto& item : first.items()) {
    keys.push_back(item.key());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"rank", "formula", "ion", "mz", "mz_uncertainty",
                                            "error_ppm", "error_mda", "dbe", "score"}));
  EXPECT_EQ(first["rank"], 1);
  EXPECT_EQ(first["formula"], "C8H10N4O2");
  EXPECT_EQ(first["ion"], "C8H11N4O2");
  EXPECT_NEAR(first["mz"].get<double>(), 195.087652026, 1e-9);
  EXPECT_NEAR(first["error_ppm"].get<double>(), 0.2459, 1e-4);
  EXPECT_NEAR(first["error_mda"].get<double>(), 0.0480, 1e-4);
  EXPECT_EQ(first["dbe"], 6.0);
  EXPECT_TRUE(first["score"].is_null());

  const Json& refused = entries[1];
  EXPECT_EQ(refused["query"], 0.0);
  EXPECT_EQ(refused["error"], "[M+H]+: an m/z must be above 0");
  EXPECT_TRUE(refused["window"].is_null());
  EXPECT_TRUE(refused["candidates"].empty());
}

// Without --ion the m/z is M's own mass: water at 1 ppm.
TEST(FinderCommand, ANeutralMassWithoutAnIon) {
  const RunResult run = RunQuantora({"--find=18.010565", "--ppm=1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Measured mass:  18.010565 u\n"
            "Window:         \xC2\xB1"
            "1 ppm\n"
            "Compositions:   1 in the window, 1 kept by the golden rules\n"
            "\n"
            "Rank  Formula  Mass              Error (ppm)  Error (mDa)  DBE\n"
            "1     H2O      18.0105646831(3)  0.02         0.00         0\n");
}

TEST(FinderCommand, ExitStatusesAndTheBatchGoesOn) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const Case kCases[] = {
      {"a formula found", kCaffeine, 0, ""},
      {"none found",
       {"--find=195.0877", "--ion=[M+Na]+", "--elements=C0-20H0-40N0-10O0-10"},
       0,
       ""},
      {"an m/z of 0", {"--find=0"}, 1, "quantora: 0: an m/z must be above 0\n"},
      {"a negative m/z and the next query", With({"--find=-195.0877"}, kCaffeine), 1,
       "quantora: -195.0877: [M+H]+: an m/z must be above 0\n"},
      {"beyond the elements",
       {"--find=5000", "--elements=C0-20H0-40"},
       1,
       "quantora: 5000: the window lies beyond what C0-20H0-40 can make\n"},
      {"a window wider than 1 u",
       {"--find=600", "--ppm=1000"},
       1,
       "quantora: 600: the window is wider than 1 u; narrow --ppm or --mda\n"},
      {"an adduct that takes away what the elements lack",
       {"--find=300", "--ion=[M-Na]-"},
       1,
       "quantora: 300: [M-Na]-: the adduct takes away Na, which CHNOPS never holds\n"},
      {"a usage error",
       {"--find=195.0877", "--elements=C0-20Q"},
       2,
       "quantora: --elements: unknown element 'Q' at column 6\nTry 'quantora --help'.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const RunResult run = RunQuantora(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
  }
  const RunResult goesOn = RunQuantora(With({"--find=-195.0877", "--tsv"}, kCaffeine));
  EXPECT_EQ(TsvFormulas(goesOn.out), (std::vector<std::string>{"", "C8H10N4O2"}));
}

// Lines of m/z values, names, comments and lines that are no m/z, from
// 150 to 800 over CHNOPS with sulfur: the records of many threads come out
// in input order, byte for byte those of one thread.
TEST(FinderCommand, ABatchFromStandardInputIsTheSameOnAnyNumberOfThreads) {
  std::string input = "# measured [M+H]+\n\n";
  for (int i = 0; i < 300; ++i) {
    const double mz = 150.0 + i * 2.1713;
    if (i % 37 == 0) {
      input += "no m/z\n";
    }
    input += (i % 10 == 0 ? "peak " + std::to_string(i) + "\t " : std::string()) +
             std::to_string(mz) + "\n";
  }
  const std::vector<std::string> finder = {"--find=-", "--ion=[M+H]+",
                                           "--elements=C0-40H0-80N0-6O0-10S0-2"};
  for (const char* encoding : {"--tsv", "--json", "--limit=3"}) {
    SCOPED_TRACE(encoding);
    const RunResult one =
        RunQuantora(With(finder, {encoding, "--jobs=1"}), RunOptions().WithInput(input));
    const RunResult eight =
        RunQuantora(With(finder, {encoding, "--jobs=8"}), RunOptions().WithInput(input));
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(eight.status, one.status);
    EXPECT_EQ(eight.err, one.err);
    EXPECT_EQ(LinesOf(one.err).size(), 9u) << one.err;
    EXPECT_TRUE(eight.out == one.out);
    if (std::string(encoding) == "--tsv") {
      // One line or more per query, each led by its m/z and name.
      double last = 0.0;
      std::set<std::string> names;
      for (const std::string& line : LinesOf(one.out)) {
        const std::vector<std::string> fields = FieldsOf(line);
        if (fields[0] == "query" || fields[0].empty()) {
          continue;
        }
        EXPECT_GE(std::stod(fields[0]), last) << line;
        last = std::stod(fields[0]);
        if (!fields[1].empty()) {
          names.insert(fields[1]);
        }
      }
      EXPECT_NEAR(last, 150.0 + 299 * 2.1713, 1e-9);
      EXPECT_EQ(names.size(), 30u);
    }
  }
}

// Outside text from standard input is escaped in the records and in the
// messages alike.
TEST(FinderCommand, OutsideTextIsEscaped) {
  const RunResult run =
      RunQuantora({"--find=-", "--ion=[M+H]+", "--elements=C0-20H0-40N0-10O0-10", "--tsv"},
                  RunOptions().WithInput("caf\x1b[31m\t195.0877\n\x1b]0;x\x07\n"));
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(FieldsOf(lines[1]).at(1), "caf\\x1b[31m");
  EXPECT_EQ(lines[2].find('\x1b'), std::string::npos);
  EXPECT_EQ(run.err,
            "quantora: \\x1b]0;x\\x07: '\\x1b]0;x\\x07' is not an m/z (MZ or NAME<tab>MZ, with a "
            "decimal point)\n");
}

TEST(FinderCommand, TablesTakeTheLocalesDecimalCharacterAndTsvAPoint) {
  if (!HasLocale("de_DE.UTF-8")) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  const RunOptions comma = RunOptions().WithEnvironment({"LC_ALL=de_DE.UTF-8"});
  const RunResult table = RunQuantora(With(kCaffeine, {"--ppm=2.5"}), comma);
  EXPECT_NE(table.out.find("Measured m/z:  195,0877\n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("\xC2\xB1"
                           "2,5 ppm\n"),
            std::string::npos);
  EXPECT_NE(table.out.find("195,087652026(1)  0,25         0,05"), std::string::npos);
  const RunResult tsv = RunQuantora(With(kCaffeine, {"--tsv"}), comma);
  EXPECT_EQ(FieldsOf(LinesOf(tsv.out).at(1)).at(0), "195.0877");
}

}  // namespace
}  // namespace cli_test
