// SPDX-License-Identifier: MIT
// The build step that turns the nuclide masses and the isotopic compositions
// into C++ data, run on small files of their formats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/generator_run.h"
#include "support/shell.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Quote;

const std::string kMassesHead =
    "# The electron's relative atomic mass (CODATA 2022) is 5.485799090441(97)E-4;\n"
    "Z\tsymbol\tA\tmass\tuncertainty\n";
const std::string kHydrogen =
    "1\tH\t1\t1.007825031898\t0.000000000014\n"
    "1\tH\t2\t2.014101777844\t0.000000000015\n";
const std::string kCarbon =
    "6\tC\t12\t12.0000000\t0.0000000\n"
    "6\tC\t13\t13.00335483534\t0.00000000023\n";
const std::string kMasses = kMassesHead + kHydrogen + kCarbon;
const std::string kCompositionsHead = "# note\nZ\tsymbol\tA\tfraction\tuncertainty\n";
const std::string kCompositions = kCompositionsHead + "1\tH\t1\t0.99984426\t5e-8\n" +
                                  "1\tH\t2\t0.00015574\t5e-8\n" + "6\tC\t12\t0.988922\t28e-6\n" +
                                  "6\tC\t13\t0.011078\t28e-6\n";
const std::string kOtherCompositions =
    kCompositionsHead + "6\tC\t12\t0.9893\t0.0008\n" + "6\tC\t13\t0.0107\t0.0008\n";

class NuclidesGeneratorTest : public testsupport::GeneratorTest {
 protected:
  // The masses and two sets of compositions, tables kFirst and kSecond.
  testsupport::GeneratorRun Generate(const std::string& masses, const std::string& compositions,
                                     const std::string& second = kOtherCompositions) {
    std::ofstream(dir_ / "masses.tsv", std::ios::binary) << masses;
    std::ofstream(dir_ / "compositions.tsv", std::ios::binary) << compositions;
    std::ofstream(dir_ / "second.tsv", std::ios::binary) << second;
    const fs::path output = dir_ / "nuclides.inc";
    const std::string sets = "kFirst=" + (dir_ / "compositions.tsv").string() +
                             ";kSecond=" + (dir_ / "second.tsv").string();
    return RunGenerator("-DMASSES=" + Quote(dir_ / "masses.tsv") +
                            " -DCOMPOSITIONS=" + Quote(sets) + " -DOUTPUT=" + Quote(output),
                        QUANTORA_NUCLIDES_GENERATOR, output);
  }
};

TEST_F(NuclidesGeneratorTest, WritesEachLineAsLiteralsOfTheFilesOwnDigits) {
  const testsupport::GeneratorRun run = Generate(kMasses, kCompositions);
  ASSERT_TRUE(run.succeeded) << run.output;
  EXPECT_EQ(
      run.generated,
      "// Generated from masses.tsv, compositions.tsv, second.tsv by GenerateNuclides.cmake;\n"
      "// edit the data files, not this one.\n"
      "constexpr ListedNuclide kListedNuclides[] = {\n"
      "    {1, 1, \"H\", 1.007825031898, 0.000000000014},\n"
      "    {1, 2, \"H\", 2.014101777844, 0.000000000015},\n"
      "    {6, 12, \"C\", 12.0000000, 0.0000000},\n"
      "    {6, 13, \"C\", 13.00335483534, 0.00000000023},\n"
      "};\n"
      "constexpr ListedIsotope kFirst[] = {\n"
      "    {0, 0.99984426, 5e-8},  // H-1\n"
      "    {1, 0.00015574, 5e-8},  // H-2\n"
      "    {2, 0.988922, 28e-6},  // C-12\n"
      "    {3, 0.011078, 28e-6},  // C-13\n"
      "};\n"
      "constexpr ListedIsotope kSecond[] = {\n"
      "    {2, 0.9893, 0.0008},  // C-12\n"
      "    {3, 0.0107, 0.0008},  // C-13\n"
      "};\n"
      "constexpr double kListedElectronMass = 5.485799090441E-4;\n"
      "constexpr double kListedElectronMassUncertainty = 97E-16;\n");
}

TEST_F(NuclidesGeneratorTest, MalformedFilesStopWithTheLineAndTheFault) {
  struct Case {
    const char* name;
    std::string masses;
    std::string compositions;
    std::string second;
    const char* message;  // follows "<dir>/"
  };
  const std::string h1 = "1\tH\t1\t0.99984426\t5e-8\n";
  const std::string& k = kCompositions;
  const std::string& o = kOtherCompositions;
  const Case kCases[] = {
      {"empty masses", "", k, o, "masses.tsv:1: the file is empty"},
      {"other header", "Z\tsymbol\tmass\n", k, o, "masses.tsv:1: the header must read"},
      {"four fields", kMassesHead + "1\tH\t1\t1.0078\n", k, o,
       "masses.tsv:3: 4 tab-separated fields instead of 5"},
      {"mass number below Z", kMassesHead + "6\tC\t5\t5.1\t0.1\n", k, o,
       "masses.tsv:3: mass number '5' is not a whole number of at least 6"},
      {"A out of order", kMassesHead + kCarbon.substr(kCarbon.find('\n') + 1) + kCarbon, k, o,
       "masses.tsv:4: C-12 does not follow Z 6, A 13"},
      {"Z out of order", kMassesHead + kCarbon + kHydrogen, k, o,
       "masses.tsv:5: H-1 does not follow Z 6, A 13"},
      {"two symbols of one Z", kMassesHead + kHydrogen + "1\tD\t3\t3.016\t0.001\n", k, o,
       "masses.tsv:5: symbol D differs from H of the same atomic number 1"},
      {"uncertainty 0", kMassesHead + "1\tH\t1\t1.007825031898\t0\n", k, o,
       "masses.tsv:3: uncertainty of H-1 is 0; only 12C is exact"},
      {"negative mass", kMassesHead + "1\tH\t1\t-1.0\t0.1\n", k, o,
       "masses.tsv:3: value '-1.0' is not a positive decimal number"},
      {"no electron", kMassesHead.substr(kMassesHead.find('\n') + 1) + kHydrogen + kCarbon, k, o,
       "masses.tsv:1: the header does not state the electron's"},
      {"isotope without a mass", kMasses, kCompositionsHead + "1\tH\t3\t1.0\t0\n", o,
       "compositions.tsv:3: H-3 (Z 1) is not a nuclide of"},
      {"atomic number of another element", kMasses, kCompositionsHead + h1 + "1\tC\t12\t1.0\t0\n",
       o, "compositions.tsv:4: atomic number 1 of C differs from 6 in"},
      {"fraction above 1", kMasses, kCompositionsHead + "1\tH\t1\t1.2\t0.1\n", o,
       "compositions.tsv:3: fraction '1.2' is not a decimal from 0 to 1"},
      {"isotopes out of order", kMasses, kCompositionsHead + "1\tH\t2\t0.5\t0\n" + h1, o,
       "compositions.tsv:4: H-1 does not follow Z 1, A 2"},
      {"empty line", kMasses, kCompositionsHead + h1 + "\n" + h1, o,
       "compositions.tsv:4: empty line"},
      // Each element's sum is checked at its last line, the last element's too.
      {"a line lost", kMasses, kCompositionsHead + h1 + "6\tC\t12\t0.988922\t28e-6\n", o,
       "compositions.tsv:4: the fractions of C add up to 0.988922, not 1 within 0.001"},
      {"a line lost before another element", kMasses,
       kCompositionsHead + "1\tH\t2\t0.00015574\t5e-8\n" + "6\tC\t12\t1\t0\n", o,
       "compositions.tsv:3: the fractions of H add up to 0.00015574, not 1 within 0.001"},
      {"a digit mistyped", kMasses, k,
       kCompositionsHead + "6\tC\t12\t0.9893\t0.0008\n6\tC\t13\t0.0207\t0.0008\n",
       "second.tsv:4: the fractions of C add up to 1.01, not 1 within 0.001"},
      {"the second set malformed", kMasses, k, kCompositionsHead + "6\tC\t14\t1\t0\n",
       "second.tsv:3: C-14 (Z 6) is not a nuclide of"},
      {"the second set empty", kMasses, k, "", "second.tsv:1: the file is empty"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const testsupport::GeneratorRun run = Generate(c.masses, c.compositions, c.second);
    EXPECT_FALSE(run.succeeded);
    EXPECT_FALSE(run.wroteOutput);
    EXPECT_NE(run.output.find((dir_ / c.message).string()), std::string::npos) << run.output;
  }
}

}  // namespace
