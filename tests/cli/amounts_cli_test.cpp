// SPDX-License-Identifier: MIT
// --amount, --concentration, --volume and --purity of the built program:
// people's lines, the machine formats with each unit apart, the locale's
// decimal character and the refusals.
//
// The expected values are worked by hand from the classic weights:
//   C8H10N4O2: 8 x 12.011 + 10 x 1.00794 + 4 x 14.00674 + 2 x 15.9994 =
//   194.19316 g/mol, u^2 = (8 x 0.001)^2 + (10 x 0.00007)^2 + (4 x
//   0.00007)^2 + (2 x 0.0003)^2, u = 0.0080578. 2.5 mmol weigh 485.4829 mg,
//   u = 2.5e-3 x 0.0080578 g = 0.0201445 mg: 485.48(2) mg.
//   CuSO4·5H2O: 63.546 + 32.066 + 9 x 15.9994 + 10 x 1.00794 = 249.686
//   g/mol, u = 0.0072650. 0.1 M x 250 mL = 25 mmol weigh 6.24215 g, u =
//   0.025 x 0.0072650 g = 1.81625e-4 g: 6.2422(2) g, the digits rounded half
//   up as by hand.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "output_reading.h"
#include "quantora_run.h"

namespace cli_test {
namespace {

using Json = nlohmann::json;

const std::string kTryHelp = "Try 'quantora --help'.\n";

struct PeopleCase {
  std::vector<std::string> arguments;
  const char* out;
};

// Each formula's lines: the substance, its molar mass, what was given and
// what follows from it. 98 % of what is weighed is caffeine: 485.4829 mg /
// 0.98 = 495.39071 mg, u = 0.0201445 / 0.98 = 0.020556 mg. NaCl is
// 22.989768 + 35.4527 = 58.442468 g/mol, u = 0.00090002: 250.0(2) mg hold
// 4.2777112 mmol, u_r^2 = (0.2 / 250)^2 + (0.00090002 / 58.442468)^2, u =
// 0.0034229 mmol; at 98 % they hold 245.0(2) mg of it, 4.192157 mmol.
TEST(AmountsCommand, WritesWhatWasGivenThenWhatFollows) {
  const PeopleCase kCases[] = {
      {{"--amount=2.5mmol", "C8H10N4O2"},
       "Substance:   C8H10N4O2\n"
       "Molar mass:  194.193(8) g/mol\n"
       "Amount:      2.5 mmol\n"
       "Mass:        485.48(2) mg\n"},
      {{"--concentration=0.1M", "--volume=250mL", "CuSO4\u00b75H2O"},
       "Substance:      CuSO4\u00b75H2O\n"
       "Molar mass:     249.686(7) g/mol\n"
       "Concentration:  0.1 M\n"
       "Volume:         250 mL\n"
       "Amount:         25 mmol\n"
       "Mass:           6.2422(2) g\n"},
      {{"--amount=2.5 mmol", "--purity=98%", "C8H10N4O2"},
       "Substance:   C8H10N4O2\n"
       "Molar mass:  194.193(8) g/mol\n"
       "Amount:      2.5 mmol\n"
       "Purity:      98 %\n"
       "Mass:        485.48(2) mg\n"
       "To weigh:    495.39(2) mg\n"},
      {{"--amount=250.0(2) mg", "NaCl"},
       "Substance:   NaCl\n"
       "Molar mass:  58.4425(9) g/mol\n"
       "Mass:        250.0(2) mg\n"
       "Amount:      4.278(3) mmol\n"},
      {{"--amount=250.0\u00b10.2mg", "--purity=98%", "NaCl"},
       "Substance:   NaCl\n"
       "Molar mass:  58.4425(9) g/mol\n"
       "Weighed:     250.0(2) mg\n"
       "Purity:      98 %\n"
       "Mass:        245.0(2) mg\n"
       "Amount:      4.192(3) mmol\n"},
  };
  for (const PeopleCase& c : kCases) {
    SCOPED_TRACE(c.arguments.front());
    const RunResult run = RunQuantora(c.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// One formula of a batch fails alone; the records stand a blank line apart.
TEST(AmountsCommand, ABatchFromStandardInputGoesOnPastAFailure) {
  const RunResult run =
      RunQuantora({"--amount=1mol"}, RunOptions().WithInput("# two\nH2O\nXx\n\nNaCl\n"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "Substance:   H2O\n"
            "Molar mass:  18.0153(3) g/mol\n"
            "Amount:      1 mol\n"
            "Mass:        18.0153(3) g\n"
            "\n"
            "Substance:   NaCl\n"
            "Molar mass:  58.4425(9) g/mol\n"
            "Amount:      1 mol\n"
            "Mass:        58.4425(9) g\n");
  EXPECT_EQ(run.err, "quantora: Xx: unknown symbol \"Xx\" at column 1\n");
}

TEST(AmountsCommand, ACommaLocaleReadsAndWritesItsDecimalCharacter) {
  if (!HasLocale("de_DE.UTF-8")) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  const RunResult run = RunQuantora({"--amount=2,5mmol", "C8H10N4O2"},
                                    RunOptions().WithEnvironment({"LC_ALL=de_DE.UTF-8"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Substance:   C8H10N4O2\n"
            "Molar mass:  194,193(8) g/mol\n"
            "Amount:      2,5 mmol\n"
            "Mass:        485,48(2) mg\n");
  const RunResult tsv = RunQuantora({"--tsv", "--amount=2.5mmol", "C8H10N4O2"},
                                    RunOptions().WithEnvironment({"LC_ALL=de_DE.UTF-8"}));
  EXPECT_EQ(Split(tsv.out, '\n').at(1).find(','), std::string::npos) << tsv.out;
}

TEST(AmountsCommand, JsonCarriesEachValueItsUncertaintyAndItsUnit) {
  const RunResult run =
      RunQuantora({"--json", "--concentration=0.1M", "--volume=250mL", "CuSO4\u00b75H2O", "Xx"});
  EXPECT_EQ(run.status, 1);
  const Json entries = Json::parse(run.out);
  ASSERT_EQ(entries.size(), 2u);
  const Json& salt = entries[0];
  EXPECT_EQ(salt.at("formula"), "CuSO4\u00b75H2O");
  ExpectNear(salt.at("molar_mass"), 249.686, 1e-12);
  ExpectNear(salt.at("molar_mass_uncertainty"), 0.0072650, 1e-4);
  ExpectNear(salt.at("amount"), 25.0, 1e-12);
  EXPECT_EQ(salt.at("amount_uncertainty"), 0.0);
  EXPECT_EQ(salt.at("amount_unit"), "mmol");
  ExpectNear(salt.at("mass"), 6.24215, 1e-12);
  ExpectNear(salt.at("mass_uncertainty"), 1.81625e-4, 1e-4);
  EXPECT_EQ(salt.at("mass_unit"), "g");
  ExpectNear(salt.at("to_weigh"), 6.24215, 1e-12);
  EXPECT_EQ(salt.at("to_weigh_unit"), "g");
  EXPECT_TRUE(salt.at("error").is_null());
  EXPECT_EQ(salt.at("weights"), "classic");
  const Json& unknown = entries[1];
  EXPECT_TRUE(unknown.at("mass").is_null());
  EXPECT_TRUE(unknown.at("mass_unit").is_null());
  EXPECT_EQ(unknown.at("error"), "unknown symbol \"Xx\" at column 1");
}

TEST(AmountsCommand, TsvCarriesEachValueItsUncertaintyAndItsUnit) {
  const RunResult run = RunQuantora({"--tsv", "--amount=2.5mmol", "C8H10N4O2", "Xx"});
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = Split(run.out, '\n');
  ASSERT_EQ(lines.size(), 4u) << run.out;
  EXPECT_EQ(lines[0],
            "formula\tmolar_mass\tmolar_mass_uncertainty\tamount\tamount_uncertainty\tamount_unit\t"
            "mass\tmass_uncertainty\tmass_unit\tto_weigh\tto_weigh_uncertainty\tto_weigh_unit\t"
            "error");
  const std::vector<std::string> caffeine = Split(lines[1], '\t');
  ASSERT_EQ(caffeine.size(), 13u);
  EXPECT_EQ(caffeine[0], "C8H10N4O2");
  EXPECT_NEAR(std::stod(caffeine[1]), 194.19316, 1e-9);
  EXPECT_EQ(caffeine[3], "2.5");
  EXPECT_EQ(caffeine[4], "0");
  EXPECT_EQ(caffeine[5], "mmol");
  EXPECT_NEAR(std::stod(caffeine[6]), 485.4829, 1e-9);
  EXPECT_NEAR(std::stod(caffeine[7]), 0.0201445, 1e-6);
  EXPECT_EQ(caffeine[8], "mg");
  EXPECT_EQ(caffeine[12], "");
  EXPECT_EQ(lines[2], "Xx\t\t\t\t\t\t\t\t\t\t\t\tunknown symbol \"Xx\" at column 1");
  EXPECT_EQ(lines[3], "");
}

// Before anything is computed, a quantity that cannot be read ends the run
// with status 2 and a message that names the option and the fault.
TEST(AmountsCommand, AQuantityThatCannotBeReadIsAUsageError) {
  const std::pair<std::vector<std::string>, const char*> kCases[] = {
      {{"--amount=2.5", "H2O"},
       "--amount: '2.5': no unit at column 4: give a mass or an amount of substance"},
      {{"--amount=2.5 pints", "H2O"}, "--amount: '2.5 pints': unknown unit \"pints\" at column 5"},
      {{"--volume=250mg", "--concentration=1M", "H2O"},
       "--volume: '250mg': mg is a mass, not a volume"},
      {{"--amount=-1g", "H2O"}, "--amount: '-1g': a negative quantity"},
      {{"--amount=nan mol", "H2O"}, "--amount: 'nan mol': not a finite number at column 1"},
      {{"--concentration=0.1M", "--volume=1L", "--print", "H2O"},
       "--concentration cannot be combined with --print"},
  };
  for (const auto& [arguments, message] : kCases) {
    SCOPED_TRACE(message);
    const RunResult run = RunQuantora(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quantora: " + std::string(message) + "\n" + kTryHelp);
  }
}

// 1e308 mol of anything is beyond the largest double in grams: an error of
// the formula, never "inf" in a result.
TEST(AmountsCommand, AResultBeyondTheRangeOfNumbersIsAnError) {
  const RunResult run = RunQuantora({"--json", "--amount=1e308mol", "H2O"});
  EXPECT_EQ(run.status, 1);
  const Json entry = Json::parse(run.out).at(0);
  EXPECT_TRUE(entry.at("mass").is_null());
  EXPECT_EQ(entry.at("error"), "the amount or mass lies beyond the range of numbers");
}

}  // namespace
}  // namespace cli_test
