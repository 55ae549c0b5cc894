// SPDX-License-Identifier: MIT
// The build step that turns an atomic-weights file into C++ data, run on
// small files of its input format.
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

// Seven tab-separated columns. The tests below count lines from here, so each constant must stay
// exactly one line with its own line end.
constexpr const char* kHeader = "Z\tsymbol\tname\tvalue\tuncertainty\tas_published\tinterval\n";
constexpr const char* kHydrogen = "1\tH\thydrogen\t1.0080\t0.0002\t1.0080(2)\t[1.00784,1.00811]\n";
// The tab before the line end is needed: it makes an empty interval the seventh field. Without it
// the line has six and is refused.
constexpr const char* kHelium = "2\tHe\thelium\t4.002602\t0.000002\t4.002602(2)\t\n";

class WeightsGeneratorTest : public testsupport::GeneratorTest {
 protected:
  testsupport::GeneratorRun Generate(const std::string& content) {
    const fs::path input = dir_ / "weights.tsv";
    // Binary mode keeps the line ends as written here. The unnamed stream is closed at the end of
    // this statement, so the content is on disk before the generator starts.
    std::ofstream(input, std::ios::binary) << content;
    return GenerateFrom(input);
  }

  // Kept apart from Generate so that a test can name an input that was never written. The output
  // path goes both to the script and to RunGenerator, and the two must agree.
  testsupport::GeneratorRun GenerateFrom(const fs::path& input) {
    const fs::path output = dir_ / "weights.inc";
    return RunGenerator(
        "-DINPUT=" + Quote(input) + " -DOUTPUT=" + Quote(output) + " -DTABLE=kListed",
        QUANTORA_WEIGHTS_GENERATOR, output);
  }
};

// The digits must pass through as text: 1.0080 keeps its last zero. A number with neither point
// nor exponent gains a point, since 1f is no C++ literal while 1.f and 5E-7f are. Symbols are
// filled with blanks to three characters.
TEST_F(WeightsGeneratorTest, WritesEachLineAsLiteralsOfTheFilesOwnDigits) {
  const testsupport::GeneratorRun run =
      Generate(std::string("# a comment\n") + kHeader + kHydrogen + kHelium +
               "4\tBe\tberyllium\t9.0121831\t5E-7\t9.0121831(5)\t\n"
               "43\tTc\ttechnetium\t98\t1\t98(1)\t\n");
  // Stops here on a failed run, whose output says more than a comparison of the generated text
  // would.
  ASSERT_TRUE(run.succeeded) << run.output;
  EXPECT_EQ(run.generated,
            "// Generated from weights.tsv by GenerateWeights.cmake; edit the data file, not this "
            "one.\n"
            "constexpr ListedWeight kListed[] = {\n"
            "    {1, \"H  \", 1.0080, 0.0002f},  // hydrogen\n"
            "    {2, \"He \", 4.002602, 0.000002f},  // helium\n"
            "    {4, \"Be \", 9.0121831, 5E-7f},  // beryllium\n"
            "    {43, \"Tc \", 98., 1.f},  // technetium\n"
            "};\n"
            "static_assert(ClassicSymbolOf(1) == \"H  \",\n"
            "              \"weights.tsv:3: H is not the symbol of element 1\");\n"
            "static_assert(ClassicSymbolOf(2) == \"He \",\n"
            "              \"weights.tsv:4: He is not the symbol of element 2\");\n"
            "static_assert(ClassicSymbolOf(4) == \"Be \",\n"
            "              \"weights.tsv:5: Be is not the symbol of element 4\");\n"
            "static_assert(ClassicSymbolOf(43) == \"Tc \",\n"
            "              \"weights.tsv:6: Tc is not the symbol of element 43\");\n");
}

TEST_F(WeightsGeneratorTest, MalformedFilesStopWithTheLineAndTheFault) {
  struct Case {
    const char* name;
    std::string content;
    // It starts with the expected line number and may be just the beginning of the full message,
    // because it is searched for and not compared whole.
    const char* message;  // follows "<input>:"
  };
  const std::string h = std::string(kHeader) + kHydrogen;
  const Case kCases[] = {
      {"empty file", "", "1: the file is empty"},
      {"comments only", "# one\n# two\n", "2: no header line"},
      {"header only", kHeader, "1: no element is listed"},
      {"other header", "# note\nZ\tsymbol\tvalue\n", "2: the header must read"},
      {"missing interval field", h + "2\tHe\thelium\t4.002602\t0.000002\t4.002602(2)\n",
       "3: 6 tab-separated fields instead of 7"},
      {"blanks for tabs", h + "2 He helium 4.002602 0.000002 4.002602(2)\n",
       "3: 1 tab-separated fields instead of 7"},
      {"atomic number 0", std::string(kHeader) + "0\tH\thydrogen\t1.0080\t0.0002\t1.0080(2)\t\n",
       "2: atomic number '0' is not a whole number from 1 to 103"},
      {"atomic number 104", h + "104\tRf\trutherfordium\t267\t1\t267(1)\t\n",
       "3: atomic number '104' is not a whole number"},
      {"atomic number with a sign", h + "+2\tHe\thelium\t4.002602\t0.000002\t4.002602(2)\t\n",
       "3: atomic number '+2' is not a whole number"},
      {"repeated atomic number", h + "1\tHe\thelium\t4.002602\t0.000002\t4.002602(2)\t\n",
       "3: atomic number 1 does not follow 1"},
      {"decreasing atomic numbers", std::string(kHeader) + kHelium + kHydrogen,
       "3: atomic number 1 does not follow 2"},
      {"symbol in capitals", h + "2\tHE\thelium\t4.002602\t0.000002\t4.002602(2)\t\n",
       "3: symbol 'HE' is not one capital letter"},
      {"symbol listed twice", h + "2\tH\thelium\t4.002602\t0.000002\t4.002602(2)\t\n",
       "3: symbol H is listed twice"},
      {"empty name", h + "2\tHe\t\t4.002602\t0.000002\t4.002602(2)\t\n",
       "3: name '' is not a word of small letters"},
      {"decimal comma", h + "2\tHe\thelium\t4,002602\t0.000002\t4,002602(2)\t\n",
       "3: value '4,002602' is not a positive decimal number"},
      {"negative value", h + "2\tHe\thelium\t-4.0\t0.000002\t-4.0(2)\t\n",
       "3: value '-4.0' is not a positive decimal number"},
      {"zero value", h + "2\tHe\thelium\t0.000\t0.000002\t0.000(2)\t\n",
       "3: value '0.000' is not a positive decimal number"},
      {"zero uncertainty", h + "2\tHe\thelium\t4.002602\t0E-6\t4.002602(0)\t\n",
       "3: uncertainty '0E-6' is not a positive decimal number"},
      {"uncertainty in words", h + "2\tHe\thelium\t4.002602\tsmall\t4.002602(2)\t\n",
       "3: uncertainty 'small' is not a positive decimal number"},
      {"published value differs", h + "2\tHe\thelium\t4.002602\t0.000002\t4.002603(2)\t\n",
       "3: as_published '4.002603(2)' is not the value 4.002602"},
      {"interval with a semicolon",
       h + "2\tHe\thelium\t4.002602\t0.000002\t4.002602(2)\t[4.0;4.1]\n",
       "3: interval '[4.0;4.1]' is neither empty nor [low,high]"},
      {"empty line between entries", h + "\n" + kHelium, "3: empty line"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const testsupport::GeneratorRun run = Generate(c.content);
    EXPECT_FALSE(run.succeeded);
    // A refused file must leave no output behind that a later step could compile.
    EXPECT_FALSE(run.wroteOutput);
    // The whole input path is part of the search, so the message has to name the file as well as
    // the line.
    EXPECT_NE(run.output.find((dir_ / "weights.tsv").string() + ":" + c.message), std::string::npos)
        << run.output;
  }
}

// There is no line to point at, so the message carries the file name alone.
TEST_F(WeightsGeneratorTest, AMissingFileStopsTheBuild) {
  const testsupport::GeneratorRun run = GenerateFrom(dir_ / "absent.tsv");
  EXPECT_FALSE(run.succeeded);
  EXPECT_FALSE(run.wroteOutput);
  EXPECT_NE(run.output.find("absent.tsv: no such file"), std::string::npos) << run.output;
}

}  // namespace
