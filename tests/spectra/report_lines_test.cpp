// SPDX-License-Identifier: MIT
#include "spectra/report_lines.h"

#include <gtest/gtest.h>

#include "make_composition.h"
#include "spectra/exact_mass.h"

namespace {

using spectra_test::Make;

// Pins the exact text of elemental analysis lines, HRMS lines and values with their uncertainty in
// parentheses. Two helpers prepare the input: one computes the percentages of a composition and
// merges the found values into them, the other parses an adduct notation. Both use EXPECT checks,
// so a failed step is recorded and the test still goes on to compare the text.
std::vector<spectra::ElementPercent> Analysis(const spectra::Composition& molecule,
                                              const std::vector<spectra::FoundPercent>& found) {
  std::vector<spectra::ElementPercent> percents;
  std::string error;
  EXPECT_TRUE(spectra::ElementalAnalysis(molecule, chem::ClassicWeights(), percents, error));
  // This works on the percentages filled in by the call above, so the order matters. An empty
  // `found` must succeed as well.
  EXPECT_TRUE(spectra::CompareFound(percents, found, 0.4, error));
  return percents;
}

// The adduct as the line of `method` spells it.
std::string Spelled(std::string_view method, const char* text) {
  spectra::AdductNotation notation;
  spectra::AdductError error;
  EXPECT_TRUE(spectra::ParseAdductNotation(text, notation, error));
  return spectra::SpelledForMethod(method, notation);
}

TEST(ReportLines, AnalysisAsTheJournalsWriteIt) {
  const spectra::Composition molecule = Make({{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}});
  // Oxygen is left out: the three percentages add up to 82.15, not 100.
  EXPECT_EQ(spectra::AnalysisLine("C10H13NO2", Analysis(molecule, {}), '.'),
            "Anal. Calcd for C10H13NO2: C, 67.02; H, 7.31; N, 7.82.");
  EXPECT_EQ(spectra::AnalysisLine(
                "C10H13NO2", Analysis(molecule, {{"C", 66.95}, {"H", 7.35}, {"N", 7.80}}), '.'),
            "Anal. Calcd for C10H13NO2: C, 67.02; H, 7.31; N, 7.82. Found: C, 66.95; H, 7.35; N, "
            "7.80.");
  // Only the elements found, in the order of the analysis.
  EXPECT_EQ(spectra::AnalysisLine("C10H13NO2", Analysis(molecule, {{"N", 7.8}, {"C", 67}}), '.'),
            "Anal. Calcd for C10H13NO2: C, 67.02; N, 7.82. Found: C, 67.00; N, 7.80.");
  // The separator argument changes only the decimal mark; the commas between the elements stay as
  // they are.
  EXPECT_EQ(spectra::AnalysisLine("C10H13NO2", Analysis(molecule, {}), ','),
            "Anal. Calcd for C10H13NO2: C, 67,02; H, 7,31; N, 7,82.");
}

TEST(ReportLines, AnalysisListsSulfurAndFallsBackToEveryElement) {
  const spectra::Composition thiophene = Make({{"C", 4}, {"H", 4}, {"S", 1}});
  EXPECT_EQ(spectra::AnalysisLine("C4H4S", Analysis(thiophene, {}), '.'),
            "Anal. Calcd for C4H4S: C, 57.10; H, 4.79; S, 38.11.");
  // The salt has no C, H, N or S, so both of its elements are listed and add up to 100.00.
  const spectra::Composition salt = Make({{"Na", 1}, {"Cl", 1}});
  EXPECT_EQ(spectra::AnalysisLine("ClNa", Analysis(salt, {}), '.'),
            "Anal. Calcd for ClNa: Cl, 60.66; Na, 39.34.");
}

std::optional<spectra::FoundMz> Found(const char* text, double value) {
  return spectra::FoundMz{text, value};
}

TEST(ReportLines, HrmsAsTheJournalsWriteIt) {
  EXPECT_EQ(spectra::HrmsLine("ESI", Spelled("ESI", "[M+H]+"), "C10H14NO2", 180.10190,
                              Found("180.1021", 180.1021), '.'),
            "HRMS (ESI) m/z: [M + H]+ Calcd for C10H14NO2 180.1019; Found 180.1021.");
  EXPECT_EQ(
      spectra::HrmsLine("ESI", Spelled("ESI", "[M+H]+"), "C10H14NO2", 180.10190, std::nullopt, '.'),
      "HRMS (ESI) m/z: [M + H]+ Calcd for C10H14NO2 180.1019.");
  EXPECT_EQ(spectra::HrmsLine("APCI", Spelled("APCI", "[M-H]-"), "C10H12NO2", 178.087356,
                              std::nullopt, '.'),
            "HRMS (APCI) m/z: [M - H]- Calcd for C10H12NO2 178.0874.");
  EXPECT_EQ(spectra::HrmsLine("MALDI", Spelled("MALDI", "[2M+Na]+"), "C20H26N2NaO4", 381.17850,
                              Found("381.1781", 381.1781), ','),
            "HRMS (MALDI) m/z: [2M + Na]+ Calcd for C20H26N2NaO4 381,1785; Found 381,1781.");
}

// Found keeps the digits typed, however many: never padded to four places.
TEST(ReportLines, FoundAsTyped) {
  struct Case {
    const char* typed;
    char decimalChar;
    const char* line;
  };
  const Case kCases[] = {
      {"180.102", '.', "HRMS (ESI-TOF) m/z: [M + H]+ Calcd for C10H14NO2 180.1019; Found 180.102."},
      {"180.10205", '.',
       "HRMS (ESI-TOF) m/z: [M + H]+ Calcd for C10H14NO2 180.1019; Found 180.10205."},
      {"180.1", ',', "HRMS (ESI-TOF) m/z: [M + H]+ Calcd for C10H14NO2 180,1019; Found 180,1."},
      {"180", '.', "HRMS (ESI-TOF) m/z: [M + H]+ Calcd for C10H14NO2 180.1019; Found 180."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(spectra::HrmsLine("ESI-TOF", Spelled("ESI-TOF", "[M+H]+"), "C10H14NO2", 180.10190,
                                Found(c.typed, std::stod(c.typed)), c.decimalChar),
              c.line);
  }
}

// EI's molecular ion is the radical cation; a radical is written so whatever
// the method.
TEST(ReportLines, TheMolecularIonOfEiIsARadical) {
  struct Case {
    const char* method;
    const char* adduct;
    const char* line;
  };
  const Case kCases[] = {
      {"EI", "[M]+", "HRMS (EI) m/z: [M]+\xE2\x80\xA2 Calcd for C10H13NO2 179.0941."},
      {"EI-TOF", "[M]+", "HRMS (EI-TOF) m/z: [M]+\xE2\x80\xA2 Calcd for C10H13NO2 179.0941."},
      {"EI", "[M]+.", "HRMS (EI) m/z: [M]+\xE2\x80\xA2 Calcd for C10H13NO2 179.0941."},
      {"ESI", "[M]+", "HRMS (ESI) m/z: [M]+ Calcd for C10H13NO2 179.0941."},
      {"APCI", "M+\xE2\x80\xA2", "HRMS (APCI) m/z: [M]+\xE2\x80\xA2 Calcd for C10H13NO2 179.0941."},
      {"EI", "[M+H]+", "HRMS (EI) m/z: [M + H]+ Calcd for C10H13NO2 179.0941."},
      {"EI", "[M]2+", "HRMS (EI) m/z: [M]2+ Calcd for C10H13NO2 179.0941."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.adduct);
    EXPECT_EQ(spectra::HrmsLine(c.method, Spelled(c.method, c.adduct), "C10H13NO2", 179.094080,
                                std::nullopt, '.'),
              c.line);
  }
}

TEST(ReportLines, IonisationMethodsWithTheirAnalysers) {
  struct Case {
    const char* method;
    bool valid;
  };
  const Case kCases[] = {
      {"ESI", true},
      {"APCI", true},
      {"APPI", true},
      {"EI", true},
      {"CI", true},
      {"FAB", true},
      {"MALDI", true},
      {"DART", true},
      {"FD", true},
      {"ESI-TOF", true},
      {"ESI-Orbitrap", true},
      {"MALDI-FTICR", true},
      {"APCI-Q-TOF", true},
      {"ESI-QTOF", true},
      {"EI-TOF", true},
      {"ESI-FT-ICR", true},
      {"ESI-IT-TOF", true},
      {"ESI-Q-Orbitrap", true},
      {"esi", false},
      {"ESI-", false},
      {"ESI-tof", false},
      {"TOF", false},
      {"ESI TOF", false},
      {"ESI-TOF-", false},
      {"", false},
      {"MALDI-FTICR-TOF", false},
      {"ESI-Q", false},
      {"-TOF", false},
      {"ESIX", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(spectra::IsIonisationMethod(c.method), c.valid);
  }
  EXPECT_EQ(spectra::IonisationChoices(),
            "ESI, APCI, APPI, EI, CI, FAB, MALDI, DART, FD, alone or followed by -TOF, -Q-TOF, "
            "-QTOF, -IT-TOF, -Orbitrap, -Q-Orbitrap, -FTICR, -FT-ICR");
}

// The formula as typed, its joints of any spelling written as the middle dot.
TEST(ReportLines, TheFormulaAsTheUserGaveIt) {
  struct Case {
    const char* typed;
    const char* written;
  };
  const Case kCases[] = {
      {"C10H13NO2\xC2\xB7"
       "0.5H2O",
       "C10H13NO2\xC2\xB7"
       "0.5H2O"},
      {"C10H13NO2.0.5H2O",
       "C10H13NO2\xC2\xB7"
       "0.5H2O"},
      {"C10H13NO2*0.5H2O",
       "C10H13NO2\xC2\xB7"
       "0.5H2O"},
      {"CuSO4.5H2O",
       "CuSO4\xC2\xB7"
       "5H2O"},
      {" CuSO4 . 5H2O ",
       "CuSO4\xC2\xB7"
       "5H2O"},
      {"CuSO4\xE2\x80\xA2"
       "5H2O",
       "CuSO4\xC2\xB7"
       "5H2O"},
      {"C2H6O..HCl", "C2H6O\xC2\xB7HCl"},
      {"Ca(NO3)2.4H2O",
       "Ca(NO3)2\xC2\xB7"
       "4H2O"},
      {"Fe0.95O", "Fe0.95O"},
      {"C6H12O6", "C6H12O6"},
      {"CH3CH2OH", "CH3CH2OH"},
      {"K4[Fe(CN)6].3H2O",
       "K4[Fe(CN)6]\xC2\xB7"
       "3H2O"},
      {"Xx.H2O", "Xx.H2O"},
      // Abbreviations never reach a paper: their part is its molecular formula.
      {"PhCOOH", "C7H6O2"},
      {"Pd(OAc)2", "C4H6O4Pd"},
      {"PhCOOH.HCl", "C7H6O2\xC2\xB7HCl"},
      {"C10H13NO2*0.5MeOH",
       "C10H13NO2\xC2\xB7"
       "0.5CH4O"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(spectra::WrittenFormula(c.typed), c.written);
  }
}

// C10H14NO2.5 with the classic weights (C 12.011, H 1.008, N 14.007, O
// 15.999): 188.2265, of it C 120.11, H 14.112, N 14.007.
TEST(ReportLines, ASolvatesAnalysisAsWritten) {
  const spectra::Composition hemihydrate = Make({{"C", 10}, {"H", 14}, {"N", 1}, {"O", 2.5}});
  EXPECT_EQ(spectra::AnalysisLine("C10H13NO2.0.5H2O", Analysis(hemihydrate, {}), '.'),
            "Anal. Calcd for C10H13NO2\xC2\xB7"
            "0.5H2O: C, 63.81; H, 7.50; N, 7.44.");
}

// The error in ppm as printed against the tolerance.
TEST(CompareMz, BeyondTheToleranceInPpm) {
  struct Case {
    double calculated;
    double found;
    double tolerance;
    double ppm;
    bool within;
  };
  const Case kCases[] = {
      {180.101905, 180.102, 5.0, 0.527479, true},    {180.101905, 180.1030, 5.0, 6.079891, false},
      {180.101905, 180.1010, 5.0, -5.024930, false}, {200.0, 200.001, 5.0, 5.0, true},
      {200.0, 200.0010009, 5.0, 5.0045, true},       {200.0, 200.00101, 5.0, 5.05, false},
      {180.101905, 180.1030, 10.0, 6.079891, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.found);
    const spectra::MzError error = spectra::CompareMz(c.calculated, c.found, c.tolerance);
    EXPECT_NEAR(error.ppm, c.ppm, 1e-5);
    EXPECT_NEAR(error.milliDalton, (c.found - c.calculated) * 1e3, 1e-9);
    EXPECT_EQ(error.withinTolerance, c.within);
  }
  EXPECT_EQ(spectra::kDefaultTolerancePpm, 5.0);
}

}  // namespace
