// SPDX-License-Identifier: MIT
// --ion, --pattern, --ea, --found and --report of the built program: the
// lines for a paper, the machine formats and every refused input.
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "quantora_run.h"

namespace cli_test {
namespace {

using Json = nlohmann::json;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t end;; start = end + 1) {
    end = line.find('\t', start);
    fields.push_back(line.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) {
      return fields;
    }
  }
}

TEST(ReportCommand, WritesTheTwoLinesOfAPaper) {
  const RunResult run =
      RunQuantora({"--report", "--ion=[M+H]+", "--found=180.1021", "--ea", "C10H13NO2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Anal. Calcd for C10H13NO2: C, 67.02; H, 7.31; N, 7.82.\n"
            "HRMS (ESI) m/z: [M + H]+ Calcd for C10H14NO2 180.1019; Found 180.1021.\n");
  EXPECT_EQ(run.err, "");
}

TEST(ReportCommand, FoundPercentagesIonisationAndNegativeIons) {
  const RunResult run = RunQuantora({"--report", "--ion=[M-H]-", "--ionisation=APCI",
                                     "--found=C:66.95,H:7.35,N:7.80", "C10H13NO2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Anal. Calcd for C10H13NO2: C, 67.02; H, 7.31; N, 7.82. Found: C, 66.95; H, 7.35; N, "
            "7.80.\n"
            "HRMS (APCI) m/z: [M - H]- Calcd for C10H12NO2 178.0874.\n");
}

TEST(ReportCommand, BeyondTheToleranceGivesStatusOneAndSaysWhich) {
  const RunResult run =
      RunQuantora({"--report", "--found=C:66.50,H:7.35", "--tolerance=0.3", "C10H13NO2", "H2O"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.out).front(),
            "Anal. Calcd for C10H13NO2: C, 67.02; H, 7.31. Found: C, 66.50; H, 7.35.");
  EXPECT_NE(run.err.find("C10H13NO2: the found C lies beyond the tolerance"), std::string::npos)
      << run.err;
  // The batch goes on: water lacks carbon, which is its own error.
  EXPECT_NE(run.err.find("H2O: --found names C, which the formula lacks"), std::string::npos)
      << run.err;
}

TEST(PatternCommand, CaffeineInAPipeHasNoBars) {
  const RunResult run = RunQuantora({"--pattern", "C8H10N4O2"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  bool mPlusOne = false;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("\xE2\x96"), std::string::npos) << line;
    if (line.rfind("195.08", 0) == 0) {
      mPlusOne = line.find("10.3(7)") != std::string::npos;
    }
  }
  EXPECT_TRUE(mPlusOne) << run.out;
}

// On a terminal (util-linux's script gives the program one) each peak has a
// bar in proportion: caffeine's M is 40 full blocks, M+1 four and a part.
TEST(PatternCommand, OnATerminalEachPeakHasABar) {
  std::string output;
  const std::string command =
      std::string("/usr/bin/script -qec '") + QUANTORA_PATH + " --pattern C8H10N4O2' /dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, n);
    }
    ASSERT_EQ(pclose(pipe), 0) << output;
  }
  std::string full;
  for (int i = 0; i < 40; ++i) {
    full += "\xE2\x96\x88";
  }
  bool highest = false;
  bool second = false;
  for (const std::string& line : Lines(output)) {
    if (line.rfind("194.0804", 0) == 0) {
      highest = line.find(full) != std::string::npos &&
                line.find(full + "\xE2\x96\x88") == std::string::npos;
    }
    if (line.rfind("195.0829", 0) == 0) {
      // 10.3 % of 40 cells: 4 full blocks and an eighth (4.12 cells, 33 eighths).
      second = line.find("\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x8F") !=
               std::string::npos;
    }
  }
  EXPECT_TRUE(highest) << output;
  EXPECT_TRUE(second) << output;
}

TEST(PatternCommand, CommaLocaleAndAlignedColumns) {
  locale_t locale = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  if (locale == nullptr) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  freelocale(locale);
  const RunResult run =
      RunQuantora({"--pattern", "C8H10N4O2"}, RunOptions().WithEnvironment({"LC_ALL=de_DE.UTF-8"}));
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::size_t> commas;
  for (const std::string& line : Lines(run.out)) {
    if (line.rfind("19", 0) == 0) {
      EXPECT_EQ(line.find('.'), std::string::npos) << line;
      commas.push_back(line.find(',', line.find("  ")));  // the relative column's comma
    }
  }
  ASSERT_GE(commas.size(), 3u) << run.out;
  // 10,3(7) and 0,89(7) share the column of their decimal character.
  EXPECT_EQ(commas[1], commas[2]) << run.out;
}

TEST(JsonCommand, SodiatedGlucoseWithItsUncertainty) {
  const RunResult run = RunQuantora({"--json", "--ion=[M+Na]+", "C6H12O6"});
  EXPECT_EQ(run.status, 0) << run.err;
  const Json entries = Json::parse(run.out);
  ASSERT_EQ(entries.size(), 1u);
  const Json& entry = entries[0];
  EXPECT_EQ(entry["hill"], "C6H12O6");
  EXPECT_EQ(entry["dbe"], 1.0);
  EXPECT_EQ(entry["nominal_mass"], 180);
  EXPECT_NEAR(entry["monoisotopic_mass"].get<double>(), 180.0634, 0.5e-4);
  const Json& ion = entry["ions"][0];
  EXPECT_EQ(ion["adduct"], "[M+Na]+");
  EXPECT_EQ(ion["formula"], "C6H12NaO6");
  EXPECT_EQ(ion["charge"], 1);
  EXPECT_NEAR(ion["mz"].get<double>(), 203.0526, 0.5e-4);
  EXPECT_GT(ion["mz_uncertainty"].get<double>(), 0.0);
  EXPECT_LT(ion["mz_uncertainty"].get<double>(), 1e-7);
  EXPECT_TRUE(ion["found"].is_null());
}

TEST(JsonCommand, EveryEntryGainsTheExactMassFields) {
  const RunResult run = RunQuantora({"--json", "H2O", "Tc2O7", "NaCl"});
  EXPECT_EQ(run.status, 0) << run.err;
  const Json entries = Json::parse(run.out);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]["hill"], "H2O");
  EXPECT_EQ(entries[0]["dbe"], 0.0);
  // Technetium has no isotope data: no monoisotopic mass, but no error either.
  EXPECT_TRUE(entries[1]["monoisotopic_mass"].is_null());
  EXPECT_TRUE(entries[1]["error"].is_null());
  EXPECT_TRUE(entries[2]["dbe"].is_null());
  EXPECT_EQ(entries[2]["hill"], "ClNa");
}

TEST(JsonCommand, PatternAndAnalysis) {
  const RunResult run =
      RunQuantora({"--json", "--pattern", "--threshold=1", "--found=C:40.1", "C6H12O6"});
  EXPECT_EQ(run.status, 0) << run.err;
  const Json entry = Json::parse(run.out)[0];
  const Json& peaks = entry["pattern"]["peaks"];
  ASSERT_EQ(peaks.size(), 3u) << run.out;
  EXPECT_EQ(peaks[0]["relative"], 100.0);
  EXPECT_GT(peaks[1]["relative_uncertainty"].get<double>(), 0.0);
  const Json& carbon = entry["ea"][0];
  EXPECT_EQ(carbon["symbol"], "C");
  EXPECT_EQ(carbon["found"], 40.1);
  EXPECT_NEAR(carbon["difference"].get<double>(), 0.1, 1e-9);
  EXPECT_EQ(carbon["within_tolerance"], true);
}

TEST(TsvCommand, OneLinePerIonPeakOrElement) {
  const RunResult ions = RunQuantora({"--tsv", "--ion=[M+H]+,[M+Na]+", "-"},
                                     RunOptions().WithInput("C10H13NO2\nTc\nH2O\n"));
  EXPECT_EQ(ions.status, 1);
  const std::vector<std::string> lines = Lines(ions.out);
  ASSERT_EQ(lines.size(), 6u) << ions.out;
  EXPECT_EQ(lines[0], "formula\tion\thill\tcharge\tmz\tmz_uncertainty\tfound\terror_ppm\terror");
  const std::vector<std::string> first = Fields(lines[1]);
  ASSERT_EQ(first.size(), 9u);
  EXPECT_EQ(first[1], "[M+H]+");
  EXPECT_EQ(first[2], "C10H14NO2");
  EXPECT_NEAR(std::stod(first[4]), 180.1019, 0.5e-4);
  const std::vector<std::string> technetium = Fields(lines[3]);
  ASSERT_EQ(technetium.size(), 9u);
  EXPECT_EQ(technetium[0], "Tc");
  EXPECT_NE(technetium[8].find("no stable isotope"), std::string::npos);
  EXPECT_EQ(Fields(lines[5])[2], "H2NaO");

  const RunResult peaks = RunQuantora({"--tsv", "--pattern", "CH4"});
  EXPECT_EQ(Lines(peaks.out).front(),
            "formula\tmz\tfraction\trelative\trelative_uncertainty\terror");
  EXPECT_EQ(Fields(Lines(peaks.out)[1]).size(), 6u);
  const RunResult elements = RunQuantora({"--tsv", "--ea", "CH4"});
  EXPECT_EQ(Lines(elements.out),
            (std::vector<std::string>{"formula\tsymbol\tpercent\tfound\tdifference\terror",
                                      Lines(elements.out)[1], Lines(elements.out)[2]}));
  EXPECT_EQ(Fields(Lines(elements.out)[1])[1], "C");
}

TEST(IonCommand, FoundGivesTheErrorInMilliDaltonAndPpm) {
  const RunResult run = RunQuantora({"--ion=[M+H]+", "--found=180.1021", "C10H13NO2"});
  EXPECT_EQ(run.status, 0) << run.err;
  // 180.1021 - 180.101906 = 0.19 mDa, 1.08 ppm
  EXPECT_NE(run.out.find("0.19"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1.08"), std::string::npos) << run.out;
}

TEST(IonCommand, NuclidesKeepTheirMass) {
  const RunResult run = RunQuantora({"--tsv", "--ion=[M+H]+", "[13C]6H12O6"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  // Six 13C and the added proton.
  const std::vector<std::string> labelled = Fields(lines[1]);
  EXPECT_EQ(labelled[2], "[13C]6H13O6");
  EXPECT_NEAR(std::stod(labelled[4]), 187.0908, 0.5e-4);
}

struct Refusal {
  std::vector<std::string> arguments;
  int status;
  std::string says;
};

TEST(SpectraOptions, EveryBadInputIsAClearError) {
  const Refusal refusals[] = {
      {{"--ion=[M+Xx]+", "H2O"}, 2, "adduct '[M+Xx]+': unknown symbol \"Xx\" at column 4"},
      {{"H2O", "--ion"}, 2, "option '--ion' requires an argument"},
      {{"H2O", "--found"}, 2, "option '--found' requires an argument"},
      {{"--pattern=3", "H2O"}, 2, "option '--pattern' doesn't allow an argument"},
      {{"--ion=[M+H]", "H2O"}, 2, "adduct '[M+H]': expected the charge after \"]\""},
      {{"--ion=M+H", "H2O"}, 2, "adduct 'M+H': an adduct starts with \"[\""},
      {{"--ion=[M+H]+,", "H2O"}, 2, "adduct '': an adduct starts with"},
      {{"--ion=[M+H]\x1b[2J+", "H2O"}, 2, "adduct '[M+H]\\x1b[2J+'"},
      {{"--found=", "--ion=[M+H]+", "H2O"}, 2, "--found: '' is neither an m/z"},
      {{"--found=abc", "--ion=[M+H]+", "H2O"}, 2, "is neither an m/z"},
      {{"--found=C:", "H2O"}, 2, "--found: 'C:' is not SYMBOL:PERCENT"},
      {{"--found=Xq:5", "H2O"}, 2, "is not SYMBOL:PERCENT"},
      {{"--found=C:50,C:40", "H2O"}, 2, "--found names C twice"},
      {{"--found=180.1", "H2O"}, 2, "--found with an m/z needs exactly one --ion"},
      {{"--found=180.1", "--found=181", "--ion=[M+H]+", "H2O"}, 2, "given twice"},
      {{"--threshold=0", "--pattern", "H2O"}, 2, "--threshold: '0' is not a number above 0"},
      {{"--threshold=100.5", "--pattern", "H2O"}, 2, "--threshold: '100.5'"},
      {{"--threshold=-1", "--pattern", "H2O"}, 2, "--threshold: '-1'"},
      {{"--threshold=x", "--pattern", "H2O"}, 2, "--threshold: 'x'"},
      {{"--resolution=0", "H2O"}, 2, "--resolution: '0' is not a number above 0"},
      {{"--resolution=-5", "H2O"}, 2, "--resolution: '-5'"},
      {{"--tolerance=x", "--ea", "H2O"}, 2, "--tolerance: 'x'"},
      {{"--ionisation=FAB", "--report", "H2O"}, 2, "is not one of ESI, APCI, EI, MALDI"},
      {{"-m", "--ion=[M+H]+", "H2O"}, 2, "cannot be combined with --mass"},
      {{"--report", "--json", "H2O"}, 2, "--report cannot be combined with --json"},
      {{"--pattern", "--ion=[M+H]+,[M+Na]+", "H2O"}, 2, "--pattern takes at most one --ion"},
      {{"--tsv", "--ea", "--ion=[M+H]+", "H2O"}, 2, "--tsv writes either --ea or"},
      {{"--found=N:5", "C6H6"}, 1, "C6H6: --found names N, which the formula lacks"},
      {{"--pattern", "TcO4"}, 1, "TcO4: Tc has no stable isotope"},
      {{"--ion=[M+H]+", "Pm2O3"}, 1, "Pm2O3: Pm has no stable isotope"},
      {{"--ion=[M-H2O]+", "CH4"}, 1, "CH4: [M-H2O]+ takes away more O than the formula has"},
      {{"--pattern", "Fe0.95O"}, 1, "Fe0.95O: a decimal count has no isotope pattern"},
      {{"--fine", "Sn100"}, 1, "Sn100: the isotopes of its elements make more than a million"},
      {{"--ion=[M+Q]+", "H2O"}, 2, "adduct '[M+Q]+': unknown symbol"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.arguments.front());
    const RunResult run = RunQuantora(r.arguments);
    EXPECT_EQ(run.status, r.status) << run.err;
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    if (r.status == 2) {
      EXPECT_NE(run.err.find("Try 'quantora --help'."), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "");
    }
  }
}

TEST(SpectraOptions, TheOtherFormulasOfABatchGoOn) {
  const RunResult run = RunQuantora({"--report", "--ion=[M+H]+", "TcO4", "C10H13NO2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "HRMS (ESI) m/z: [M + H]+ Calcd for C10H14NO2 180.1019.\n");
}

TEST(SpectraOptions, HelpNamesEveryOptionWithAnExample) {
  const RunResult run = RunQuantora({"--help"});
  for (const char* option : {"--ion=ADDUCT", "--pattern", "--fine", "--threshold=PERCENT",
                             "--resolution=R", "--found=MZ", "--found=C:66.95", "--ea",
                             "--tolerance=PP", "--report", "--ionisation=ESI|APCI|EI|MALDI"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace cli_test
