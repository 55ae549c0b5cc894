// SPDX-License-Identifier: MIT
// --ion, --pattern, --ea, --found and --report of the built program: the
// lines for a paper, the machine formats and every refused input.
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "quantora_run.h"
#include "reference_data.h"

namespace cli_test {
namespace {

using Json = nlohmann::json;

TEST(ReportCommand, WritesTheTwoLinesOfAPaper) {
  // A plain number in --found belongs to the ion, so it appears in the HRMS line while the
  // analysis line has no Found part.
  const RunResult run =
      RunQuantora({"--report", "--ion=[M+H]+", "--found=180.1021", "--ea", "C10H13NO2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Anal. Calcd for C10H13NO2: C, 67.02; H, 7.31; N, 7.82.\n"
            "HRMS (ESI) m/z: [M + H]+ Calcd for C10H14NO2 180.1019; Found 180.1021.\n");
  EXPECT_EQ(run.err, "");
}

TEST(ReportCommand, FoundPercentagesIonisationAndNegativeIons) {
  // Found values given as SYMBOL:PERCENT go to the analysis line instead, and the HRMS line ends
  // after the calculated m/z. APCI takes the place of the ESI that is written when no ionisation
  // is named.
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
  EXPECT_EQ(LinesOf(run.out).front(),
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
  const std::vector<std::string> lines = LinesOf(run.out);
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
  for (const std::string& line : LinesOf(output)) {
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
  for (const std::string& line : LinesOf(run.out)) {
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
  // One ring or double bond: (2 * 6 + 2 - 12) / 2 = 1, with the oxygens not counted.
  EXPECT_EQ(entry["dbe"], 1.0);
  EXPECT_EQ(entry["nominal_mass"], 180);
  EXPECT_NEAR(entry["monoisotopic_mass"].get<double>(), 180.0634, 0.5e-4);
  const Json& ion = entry["ions"][0];
  EXPECT_EQ(ion["adduct"], "[M+Na]+");
  // Hill order puts C and H first and the rest by alphabet, so the added Na stands before O.
  EXPECT_EQ(ion["formula"], "C6H12NaO6");
  EXPECT_EQ(ion["charge"], 1);
  // The charge costs an electron: 180.06339 + 22.98977 - 0.00055 = 203.0526.
  EXPECT_NEAR(ion["mz"].get<double>(), 203.0526, 0.5e-4);
  EXPECT_GT(ion["mz_uncertainty"].get<double>(), 0.0);
  EXPECT_LT(ion["mz_uncertainty"].get<double>(), 1e-7);
  // Without --found the key is still there, with null as its value.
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
  // Without carbon, Hill order is purely alphabetical, which puts Cl before Na.
  EXPECT_EQ(entries[2]["hill"], "ClNa");
}

TEST(JsonCommand, PatternAndAnalysis) {
  // One call asks for both: --pattern brings the peaks, and the found percentage brings the "ea"
  // entries without --ea.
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
  // The difference is found minus calculated, and the calculated value must be rounded to 40.00
  // first. Unrounded, 72.066 / 180.156 is 40.002 %, which would give 0.098 and miss the narrow
  // 1e-9 limit.
  EXPECT_NEAR(carbon["difference"].get<double>(), 0.1, 1e-9);
  // No --tolerance is given, so this relies on the default admitting a difference of 0.1.
  EXPECT_EQ(carbon["within_tolerance"], true);
}

TEST(TsvCommand, OneLinePerIonPeakOrElement) {
  const RunResult ions = RunQuantora({"--tsv", "--ion=[M+H]+,[M+Na]+", "-"},
                                     RunOptions().WithInput("C10H13NO2\nTc\nH2O\n"));
  EXPECT_EQ(ions.status, 1);
  const std::vector<std::string> lines = LinesOf(ions.out);
  ASSERT_EQ(lines.size(), 6u) << ions.out;
  EXPECT_EQ(lines[0], "formula\tion\thill\tcharge\tmz\tmz_uncertainty\tfound\terror_ppm\terror");
  const std::vector<std::string> first = FieldsOf(lines[1]);
  ASSERT_EQ(first.size(), 9u);
  EXPECT_EQ(first[1], "[M+H]+");
  EXPECT_EQ(first[2], "C10H14NO2");
  EXPECT_NEAR(std::stod(first[4]), 180.1019, 0.5e-4);
  const std::vector<std::string> technetium = FieldsOf(lines[3]);
  ASSERT_EQ(technetium.size(), 9u);
  EXPECT_EQ(technetium[0], "Tc");
  EXPECT_NE(technetium[8].find("no stable isotope"), std::string::npos);
  EXPECT_EQ(FieldsOf(lines[5])[2], "H2NaO");

  const RunResult peaks = RunQuantora({"--tsv", "--pattern", "CH4"});
  EXPECT_EQ(LinesOf(peaks.out).front(),
            "formula\tmz\tfraction\trelative\trelative_uncertainty\terror");
  EXPECT_EQ(FieldsOf(LinesOf(peaks.out)[1]).size(), 6u);
  const RunResult elements = RunQuantora({"--tsv", "--ea", "CH4"});
  EXPECT_EQ(LinesOf(elements.out),
            (std::vector<std::string>{"formula\tsymbol\tpercent\tfound\tdifference\terror",
                                      LinesOf(elements.out)[1], LinesOf(elements.out)[2]}));
  EXPECT_EQ(FieldsOf(LinesOf(elements.out)[1])[1], "C");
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
  const std::vector<std::string> lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  // Six 13C and the added proton.
  const std::vector<std::string> labelled = FieldsOf(lines[1]);
  EXPECT_EQ(labelled[2], "[13C]6H13O6");
  EXPECT_NEAR(std::stod(labelled[4]), 187.0908, 0.5e-4);
}

// `says` is a fragment that may stand anywhere in standard error, so a case need not repeat the
// whole message.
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
      {{"--ionisation=ESI-Quadrupole", "--report", "H2O"},
       2,
       "--ionisation: 'ESI-Quadrupole' is not one of ESI, APCI, APPI, EI, CI, FAB, MALDI, DART, "
       "FD, "
       "alone or followed by -TOF"},
      {{"--abundances=best", "--pattern", "H2O"},
       2,
       "unknown abundances 'best' (valid: representative-2009, best-2013)"},
      {{"--ppm=x", "--ion=[M+H]+", "H2O"}, 2, "--ppm: 'x' is not a number from 0"},
      {{"-m", "--ion=[M+H]+", "H2O"}, 2, "cannot be combined with --mass"},
      {{"--report", "--json", "H2O"}, 2, "--report cannot be combined with --json"},
      {{"--pattern", "--ion=[M+H]+,[M+Na]+", "H2O"}, 2, "--pattern takes at most one --ion"},
      {{"--tsv", "--ea", "--ion=[M+H]+", "H2O"}, 2, "--tsv writes either --ea or"},
      {{"--found=N:5", "C6H6"}, 1, "C6H6: --found names N, which the formula lacks"},
      {{"--pattern", "TcO4"}, 1, "TcO4: Tc has no stable isotope"},
      {{"--ion=[M+H]+", "Pm2O3"}, 1, "Pm2O3: Pm has no stable isotope"},
      {{"--ion=[M-H2O]+", "CH4"}, 1, "CH4: [M-H2O]+ takes away more O than the formula has"},
      {{"--ion=[M+H]+",
        "C10H13NO2\xC2\xB7"
        "0.5H2O"},
       1,
       "quantora: C10H13NO2\xC2\xB7"
       "0.5H2O: [M+H]+ would have a decimal count of atoms: no such "
       "ion exists\n"},
      // H3O has 3 + 8 electrons.
      {{"--ion=[M+H]1000+", "H2O"},
       1,
       "quantora: H2O: [M+H]1000+ would keep fewer than no electrons: its charge is more than the "
       "11 electrons of the ion's atoms\n"},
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
  // The failing formula comes first, so the line for C10H13NO2 proves that the batch went on. With
  // neither --ea nor found percentages, the report consists of the HRMS line alone.
  const RunResult run = RunQuantora({"--report", "--ion=[M+H]+", "TcO4", "C10H13NO2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "HRMS (ESI) m/z: [M + H]+ Calcd for C10H14NO2 180.1019.\n");
}

// The line of the peak whose m/z begins with `mz`; empty without one.
std::string PeakLine(const std::string& out, const std::string& mz) {
  for (const std::string& line : LinesOf(out)) {
    if (line.rfind(mz, 0) == 0) {
      return line;
    }
  }
  return {};
}

// Caffeine's M+1 with each set of compositions, as IUPAC's representative
// ones (10.3(7) %) and CIAAW's best measurements (10.66(2) %) give it; the
// option wins over the environment, which an empty value leaves at the default.
TEST(AbundancesCommand, CaffeinesMPlusOneWithEachSet) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    const char* relative;
    const char* named;
  };
  const std::string kRepresentative = "Abundances:  IUPAC 2009 representative";
  const std::string kBest = "Abundances:  CIAAW 2013 best measurement";
  const Case kCases[] = {
      {{"--pattern", "C8H10N4O2"}, {}, "10.3(7)", kRepresentative.c_str()},
      {{"--abundances=best-2013", "--pattern", "C8H10N4O2"}, {}, "10.66(2)", kBest.c_str()},
      {{"--pattern", "C8H10N4O2"}, {"QUANTORA_ABUNDANCES=best-2013"}, "10.66(2)", kBest.c_str()},
      {{"--pattern", "C8H10N4O2"}, {"QUANTORA_ABUNDANCES="}, "10.3(7)", kRepresentative.c_str()},
      {{"--abundances=representative-2009", "--pattern", "C8H10N4O2"},
       {"QUANTORA_ABUNDANCES=best-2013"},
       "10.3(7)",
       kRepresentative.c_str()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments.front() + (c.environment.empty() ? "" : " " + c.environment[0]));
    const RunResult run = RunQuantora(c.arguments, RunOptions().WithEnvironment(c.environment));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(PeakLine(run.out, "195.0829").find(std::string("  ") + c.relative + "  "),
              std::string::npos)
        << run.out;
    // One line names the set, right under the pattern's title.
    const std::vector<std::string> lines = LinesOf(run.out);
    const auto title = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.starts_with("Isotope pattern of M");
    });
    ASSERT_NE(title, lines.end()) << run.out;
    ASSERT_NE(title + 1, lines.end());
    EXPECT_EQ(title[1], c.named);
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.starts_with("Abundances:"); }),
        1);
    // Exact masses are those of the same isotopes in both sets.
    EXPECT_NE(run.out.find("Monoisotopic mass:  194.080375574(1) u"), std::string::npos);
  }
}

TEST(AbundancesCommand, AnUnknownSetIsAUsageErrorNamingBoth) {
  const std::string kUnknown =
      "quantora: unknown abundances 'best' (valid: representative-2009, best-2013)\n";
  const RunResult option = RunQuantora({"--abundances=best", "--pattern", "H2O"});
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.out, "");
  EXPECT_EQ(option.err, kUnknown + "Try 'quantora --help'.\n");
  // From the environment, as an unknown QUANTORA_WEIGHTS, without the pointer to --help.
  const RunResult environment =
      RunQuantora({"--pattern", "H2O"}, RunOptions().WithEnvironment({"QUANTORA_ABUNDANCES=best"}));
  EXPECT_EQ(environment.status, 2);
  EXPECT_EQ(environment.err, kUnknown);
}

TEST(AbundancesCommand, VersionAndJsonNameTheSet) {
  const RunResult version = RunQuantora({"--abundances=best-2013", "--version"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out,
            "quantora 1.0\nweights: classic\nabundances: CIAAW 2013 best measurement\n");

  for (const char* id : {"representative-2009", "best-2013"}) {
    SCOPED_TRACE(id);
    const RunResult run =
        RunQuantora({"--json", std::string("--abundances=") + id, "--pattern", "H2O", "Xx"});
    EXPECT_EQ(run.status, 1);
    const Json entries = Json::parse(run.out);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["abundances"], id);
    EXPECT_EQ(entries[0]["pattern"]["peaks"].size(), 3u);
    // A failed entry names the set it was asked with, as it names the weights.
    EXPECT_EQ(entries[1]["abundances"], id);
  }
  // Without a pattern there is no such key.
  const RunResult ions = RunQuantora({"--json", "--ion=[M+H]+", "H2O"});
  EXPECT_FALSE(Json::parse(ions.out)[0].contains("abundances")) << ions.out;
}

// Ethane's M+1 is 13C (31.0503) and 2H (31.0532) apart: 0.0029 u, which
// R = 100000 resolves (FWHM 0.0003) and R = 5000 does not (FWHM 0.006).
TEST(PatternCommand, TheResolutionResolvesEthanesMPlusOne) {
  struct Case {
    const char* resolution;
    std::size_t mPlusOne;
  };
  constexpr Case kCases[] = {{"--resolution=100000", 2}, {"--resolution=5000", 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.resolution);
    const RunResult run = RunQuantora({"--tsv", c.resolution, "C2H6"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::size_t rows = 0;
    for (const std::string& line : LinesOf(run.out)) {
      const std::vector<std::string> fields = FieldsOf(line);
      if (fields[0] == "C2H6" && std::fabs(std::stod(fields[1]) - 31.0) < 0.5) {
        ++rows;
      }
    }
    EXPECT_EQ(rows, c.mPlusOne) << run.out;
  }
}

// The m/z of each --ion of C10H13NO2, from TSV, in the order given.
std::vector<std::string> MzOfIons(const std::vector<std::string>& adducts) {
  std::string list;
  for (const std::string& adduct : adducts) {
    list += (list.empty() ? "" : ",") + adduct;
  }
  const RunResult run = RunQuantora({"--tsv", "--ion=" + list, "C10H13NO2"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> mz;
  const std::vector<std::string> lines = LinesOf(run.out);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    mz.push_back(FieldsOf(lines[i]).at(4));
  }
  EXPECT_EQ(mz.size(), adducts.size()) << run.out;
  return mz;
}

TEST(IonCommand, EveryChargeSpellingGivesThePlainFormsMz) {
  struct Case {
    const char* spelling;
    const char* plain;
  };
  const Case kCases[] = {
      {"[M+2H]2+", "[M+2H]2+"},
      {"[M+2H]+2", "[M+2H]2+"},
      {"[M+2H]++", "[M+2H]2+"},
      {"[M-2H]2-", "[M-2H]2-"},
      {"[M-2H]--", "[M-2H]2-"},
      {"[M-H]\xE2\x88\x92", "[M-H]-"},             // U+2212 minus
      {"[M\xE2\x88\x92H]\xE2\x88\x92", "[M-H]-"},  // within the brackets too
      {"[M+H]\xE2\x81\xBA", "[M+H]+"},             // superscript plus
      {"[M+2H]\xC2\xB2\xE2\x81\xBA", "[M+2H]2+"},  // superscript two and plus
      {"[M+H]^+", "[M+H]+"},
      {"[M + H]+", "[M+H]+"},
      {"[ 2M + Na ]+", "[2M+Na]+"},
      {"[M + ACN + H]+", "[M+ACN+H]+"},
      {"[M]+\xE2\x80\xA2", "[M]+"},  // the radical cation loses an electron as [M]+ does
      {"[M]\xE2\x80\xA2+", "[M]+"},
      {"[M]+.", "[M]+"},
      {"M+\xE2\x80\xA2", "[M]+"},
      {"[M]-\xE2\x80\xA2", "[M]-"},
  };
  std::vector<std::string> spellings;
  std::vector<std::string> plains;
  for (const Case& c : kCases) {
    spellings.emplace_back(c.spelling);
    plains.emplace_back(c.plain);
  }
  const std::vector<std::string> spelt = MzOfIons(spellings);
  const std::vector<std::string> plain = MzOfIons(plains);
  ASSERT_EQ(spelt.size(), std::size(kCases));
  ASSERT_EQ(plain.size(), std::size(kCases));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].spelling);
    EXPECT_EQ(spelt[i], plain[i]);
  }
}

// The solvents and salts of an adduct, and a radical, against the masses of
// the data file: the ion's atoms at their most abundant isotopes less its
// charge in electrons, over |charge|.
TEST(IonCommand, SolventsSaltsAndRadicalsAgainstTheDataFiles) {
  struct Case {
    const char* adduct;
    std::map<std::string, int> ion;  // element, atoms
    int charge;
  };
  const Case kCases[] = {
      {"[M+ACN+H]+", {{"C", 12}, {"H", 17}, {"N", 2}, {"O", 2}}, 1},
      {"[M+2ACN+H]+", {{"C", 14}, {"H", 20}, {"N", 3}, {"O", 2}}, 1},
      {"[M+FA-H]-", {{"C", 11}, {"H", 14}, {"N", 1}, {"O", 4}}, -1},
      {"[M+Hac-H]-", {{"C", 12}, {"H", 16}, {"N", 1}, {"O", 4}}, -1},
      {"[M+TFA-H]-", {{"C", 12}, {"H", 13}, {"F", 3}, {"N", 1}, {"O", 4}}, -1},
      {"[M+DMSO+H]+", {{"C", 12}, {"H", 20}, {"N", 1}, {"O", 3}, {"S", 1}}, 1},
      {"[M+IsoProp+H]+", {{"C", 13}, {"H", 22}, {"N", 1}, {"O", 3}}, 1},
      {"[M+OAc]-", {{"C", 12}, {"H", 16}, {"N", 1}, {"O", 4}}, -1},  // acetate, not O and Ac
      {"[M]+\xE2\x80\xA2", {{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}}, 1},
      {"[M+2H]2+", {{"C", 10}, {"H", 15}, {"N", 1}, {"O", 2}}, 2},
  };
  const std::map<std::string, int> kMostAbundant = {{"C", 12}, {"H", 1},  {"N", 14},
                                                    {"O", 16}, {"F", 19}, {"S", 32}};
  std::vector<std::string> adducts;
  for (const Case& c : kCases) {
    adducts.emplace_back(c.adduct);
  }
  const std::vector<std::string> mz = MzOfIons(adducts);
  ASSERT_EQ(mz.size(), std::size(kCases));
  const double electron = spectra_test::ReferenceElectronMass();
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.adduct);
    double sum = -c.charge * electron;
    for (const auto& [symbol, atoms] : c.ion) {
      sum += atoms * spectra_test::MassOf(symbol, kMostAbundant.at(symbol));
    }
    EXPECT_NEAR(std::stod(mz[i]), sum / std::abs(c.charge), 1e-9);
  }
}

TEST(JsonCommand, IonsSayWhetherTheyAreRadicals) {
  const RunResult run = RunQuantora({"--json", "--ion=[M]+\xE2\x80\xA2,[M+H]+,[M]-.", "C6H6"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json entries = Json::parse(run.out);
  const Json& ions = entries[0]["ions"];
  ASSERT_EQ(ions.size(), 3u);
  EXPECT_EQ(ions[0]["radical"], true);
  EXPECT_EQ(ions[1]["radical"], false);
  EXPECT_EQ(ions[2]["radical"], true);
  EXPECT_EQ(ions[2]["charge"], -1);
}

// No ion of a decimal count exists, but its molar mass and its elemental
// analysis do: C10H14NO2.5 is 188.2264 with the built-in weights.
TEST(IonCommand, ADecimalCountHasAnAnalysisButNoIon) {
  const std::string hemihydrate =
      "C10H13NO2\xC2\xB7"
      "0.5H2O";
  const RunResult ion = RunQuantora({"--ion=[M+H]+", hemihydrate});
  EXPECT_EQ(ion.status, 1);
  EXPECT_EQ(ion.out, "");
  const RunResult mass = RunQuantora({"-m", hemihydrate});
  EXPECT_EQ(mass.status, 0) << mass.err;
  EXPECT_EQ(mass.out, "188.23(1)\n");
  const RunResult analysis = RunQuantora({"--ea", hemihydrate});
  EXPECT_EQ(analysis.status, 0) << analysis.err;
  EXPECT_NE(analysis.out.find("C        63.81"), std::string::npos) << analysis.out;
}

struct LinesCase {
  std::vector<std::string> arguments;
  int status;
  std::string out;
  std::string err;
};

// Calculated values by hand: C10H13NO2 with the built-in weights is
// 179.2180 (C 67.02, H 7.31, N 7.82); its hemihydrate C10H14NO2.5 188.2264
// (C 63.81, H 7.50, N 7.44); its hydrochloride C10H14ClNO2 215.6794 (C 55.69,
// H 6.54, N 6.49). [M+H]+ is 180.1019 by AME 2020 (10 x 12 + 14 x 1.007825032
// + 14.003074004 + 2 x 15.994914619 less an electron), [M+Na]+ 202.0838 and
// the radical cation 179.0941.
TEST(ReportCommand, TheLinesAJournalPrints) {
  const std::string kHemihydrate =
      "C10H13NO2\xC2\xB7"
      "0.5H2O";
  const std::string kHemihydrateLine =
      "Anal. Calcd for C10H13NO2\xC2\xB7"
      "0.5H2O: C, 63.81; H, 7.50; N, 7.44.\n";
  const std::string kProtonated = "HRMS (ESI) m/z: [M + H]+ Calcd for C10H14NO2 180.1019";
  const LinesCase kCases[] = {
      // Solvates and salts as given, their joint written as the middle dot.
      {{"--report", "--ea", kHemihydrate}, 0, kHemihydrateLine, ""},
      {{"--report", "--ea", "C10H13NO2.0.5H2O"}, 0, kHemihydrateLine, ""},
      {{"--report", "--ea", "  C10H13NO2 * 0.5H2O "}, 0, kHemihydrateLine, ""},
      {{"--report", "C10H13NO2*HCl"},
       0,
       "Anal. Calcd for C10H13NO2\xC2\xB7HCl: C, 55.69; H, 6.54; N, 6.49.\n",
       ""},
      {{"--report", "--found=C:63.50,H:7.61", kHemihydrate},
       0,
       "Anal. Calcd for C10H13NO2\xC2\xB7"
       "0.5H2O: C, 63.81; H, 7.50. Found: C, 63.50; H, 7.61.\n",
       ""},
      // Found in the digits typed.
      {{"--report", "--ion=[M+H]+", "--found=180.102", "C10H13NO2"},
       0,
       kProtonated + "; Found 180.102.\n",
       ""},
      {{"--report", "--ion=[M+H]+", "--found=180.1020", "C10H13NO2"},
       0,
       kProtonated + "; Found 180.1020.\n",
       ""},
      // The method as given, with its analyser.
      {{"--report", "--ionisation=ESI-TOF", "--ion=[M+H]+", "--found=180.1021", "C10H13NO2"},
       0,
       "HRMS (ESI-TOF) m/z: [M + H]+ Calcd for C10H14NO2 180.1019; Found 180.1021.\n",
       ""},
      {{"--report", "--ionisation=MALDI-FTICR", "--ion=[M+Na]+", "C10H13NO2"},
       0,
       "HRMS (MALDI-FTICR) m/z: [M + Na]+ Calcd for C10H13NNaO2 202.0838.\n",
       ""},
      // EI's molecular ion is the radical it is.
      {{"--report", "--ionisation=EI", "--ion=[M]+", "C10H13NO2"},
       0,
       "HRMS (EI) m/z: [M]+\xE2\x80\xA2 Calcd for C10H13NO2 179.0941.\n",
       ""},
      {{"--report", "--ionisation=APCI", "--ion=[M]+\xE2\x80\xA2", "C10H13NO2"},
       0,
       "HRMS (APCI) m/z: [M]+\xE2\x80\xA2 Calcd for C10H13NO2 179.0941.\n",
       ""},
      // 180.1030 is 6.08 ppm above 180.101905: beyond the default 5 ppm, the
      // line written all the same; within 7 ppm, and within exactly 6.08.
      {{"--report", "--ion=[M+H]+", "--found=180.1030", "C10H13NO2"},
       1,
       kProtonated + "; Found 180.1030.\n",
       "quantora: C10H13NO2: the found m/z of [M+H]+ lies beyond the tolerance\n"},
      {{"--report", "--ppm=7", "--ion=[M+H]+", "--found=180.1030", "C10H13NO2"},
       0,
       kProtonated + "; Found 180.1030.\n",
       ""},
      {{"--report", "--ppm=6.08", "--ion=[M+H]+", "--found=180.1030", "C10H13NO2"},
       0,
       kProtonated + "; Found 180.1030.\n",
       ""},
      {{"--report", "--ppm=6.07", "--ion=[M+H]+", "--found=180.1030", "C10H13NO2"},
       1,
       kProtonated + "; Found 180.1030.\n",
       "quantora: C10H13NO2: the found m/z of [M+H]+ lies beyond the tolerance\n"},
      // 180.1008 is 6.11 ppm below.
      {{"--report", "--ion=[M+H]+", "--found=180.1008", "--found=C:66.50", "--tolerance=0.3",
        "C10H13NO2"},
       1,
       "Anal. Calcd for C10H13NO2: C, 67.02. Found: C, 66.50.\n" + kProtonated +
           "; Found 180.1008.\n",
       "quantora: C10H13NO2: the found m/z of [M+H]+ lies beyond the tolerance; the found C lies "
       "beyond the tolerance\n"},
  };
  for (const LinesCase& c : kCases) {
    SCOPED_TRACE(c.arguments[c.arguments.size() - 2] + " " + c.arguments.back());
    const RunResult run = RunQuantora(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// The found m/z beyond --ppm is marked on the ion's line, as a found
// percentage beyond --tolerance is on the element's; 1.09 mDa, 6.08 ppm.
TEST(IonCommand, AFoundMzBeyondThePpmIsMarkedOnItsLine) {
  const RunResult table = RunQuantora({"--ion=[M+H]+", "--found=180.1030", "C10H13NO2"});
  EXPECT_EQ(table.status, 1);
  EXPECT_EQ(LinesOf(table.out).back(),
            "[M+H]+  C10H14NO2  1+      180.1019051094(7)  180.1030  1.09         6.08         "
            "beyond 5.00");
  EXPECT_EQ(table.err, "quantora: C10H13NO2: the found m/z of [M+H]+ lies beyond the tolerance\n");
  const RunResult within =
      RunQuantora({"--ppm=10", "--ion=[M+H]+", "--found=180.1030", "C10H13NO2"});
  EXPECT_EQ(within.status, 0) << within.err;
  EXPECT_EQ(within.out.find("beyond"), std::string::npos) << within.out;

  const RunResult tsv = RunQuantora({"--tsv", "--ion=[M+H]+", "--found=180.1030", "C10H13NO2"});
  EXPECT_EQ(tsv.status, 1);
  EXPECT_EQ(FieldsOf(LinesOf(tsv.out).at(1)).at(8), "beyond the tolerance");
  const RunResult json = RunQuantora({"--json", "--ion=[M+H]+", "--found=180.1030", "C10H13NO2"});
  EXPECT_EQ(json.status, 1);
  const Json entries = Json::parse(json.out);
  const Json& ion = entries[0]["ions"][0];
  EXPECT_EQ(ion["within_tolerance"], false);
  EXPECT_NEAR(ion["error_ppm"].get<double>(), 6.08, 0.005);
}

TEST(SpectraOptions, HelpNamesEveryOptionWithAnExample) {
  const RunResult run = RunQuantora({"--help"});
  for (const char* option :
       {"--ion=ADDUCT", "--pattern", "--fine", "--threshold=PERCENT", "--resolution=R",
        "--abundances=SET", "--found=MZ", "--found=C:66.95", "--ea", "--tolerance=PP", "--ppm=TOL",
        "--report", "--ionisation=METHOD"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace cli_test
