// SPDX-License-Identifier: MIT
#include "spectra/report_lines.h"

#include <gtest/gtest.h>

#include "make_composition.h"

namespace {

using spectra_test::Make;

std::vector<spectra::ElementPercent> Analysis(const spectra::Composition& molecule,
                                              const std::vector<spectra::FoundPercent>& found) {
  std::vector<spectra::ElementPercent> percents;
  std::string error;
  EXPECT_TRUE(spectra::ElementalAnalysis(molecule, chem::ClassicWeights(), percents, error));
  EXPECT_TRUE(spectra::CompareFound(percents, found, 0.4, error));
  return percents;
}

// The adduct as a paper spells it.
std::string Spelled(const char* text) {
  spectra::AdductNotation notation;
  spectra::AdductError error;
  EXPECT_TRUE(spectra::ParseAdductNotation(text, notation, error));
  return spectra::SpelledForReport(notation);
}

TEST(ReportLines, AnalysisAsTheJournalsWriteIt) {
  const spectra::Composition molecule = Make({{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}});
  EXPECT_EQ(spectra::AnalysisLine("C10H13NO2", Analysis(molecule, {}), '.'),
            "Anal. Calcd for C10H13NO2: C, 67.02; H, 7.31; N, 7.82.");
  EXPECT_EQ(spectra::AnalysisLine(
                "C10H13NO2", Analysis(molecule, {{"C", 66.95}, {"H", 7.35}, {"N", 7.80}}), '.'),
            "Anal. Calcd for C10H13NO2: C, 67.02; H, 7.31; N, 7.82. Found: C, 66.95; H, 7.35; N, "
            "7.80.");
  // Only the elements found, in the order of the analysis.
  EXPECT_EQ(spectra::AnalysisLine("C10H13NO2", Analysis(molecule, {{"N", 7.8}, {"C", 67}}), '.'),
            "Anal. Calcd for C10H13NO2: C, 67.02; N, 7.82. Found: C, 67.00; N, 7.80.");
  EXPECT_EQ(spectra::AnalysisLine("C10H13NO2", Analysis(molecule, {}), ','),
            "Anal. Calcd for C10H13NO2: C, 67,02; H, 7,31; N, 7,82.");
}

TEST(ReportLines, AnalysisListsSulfurAndFallsBackToEveryElement) {
  const spectra::Composition thiophene = Make({{"C", 4}, {"H", 4}, {"S", 1}});
  EXPECT_EQ(spectra::AnalysisLine("C4H4S", Analysis(thiophene, {}), '.'),
            "Anal. Calcd for C4H4S: C, 57.10; H, 4.79; S, 38.11.");
  const spectra::Composition salt = Make({{"Na", 1}, {"Cl", 1}});
  EXPECT_EQ(spectra::AnalysisLine("ClNa", Analysis(salt, {}), '.'),
            "Anal. Calcd for ClNa: Cl, 60.66; Na, 39.34.");
}

TEST(ReportLines, HrmsAsTheJournalsWriteIt) {
  EXPECT_EQ(spectra::HrmsLine("ESI", Spelled("[M+H]+"), "C10H14NO2", 180.10190, 180.1021, '.'),
            "HRMS (ESI) m/z: [M + H]+ Calcd for C10H14NO2 180.1019; Found 180.1021.");
  EXPECT_EQ(spectra::HrmsLine("ESI", Spelled("[M+H]+"), "C10H14NO2", 180.10190, std::nullopt, '.'),
            "HRMS (ESI) m/z: [M + H]+ Calcd for C10H14NO2 180.1019.");
  EXPECT_EQ(
      spectra::HrmsLine("APCI", Spelled("[M-H]-"), "C10H12NO2", 178.087356, std::nullopt, '.'),
      "HRMS (APCI) m/z: [M - H]- Calcd for C10H12NO2 178.0874.");
  EXPECT_EQ(
      spectra::HrmsLine("MALDI", Spelled("[2M+Na]+"), "C20H26N2NaO4", 381.17850, 381.1781, ','),
      "HRMS (MALDI) m/z: [2M + Na]+ Calcd for C20H26N2NaO4 381,1785; Found 381,1781.");
}

}  // namespace
