// SPDX-License-Identifier: MIT
// The table of atomic weights: chosen by --weights or QUANTORA_WEIGHTS, and
// named in every output that shows results from it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "expected_listing.h"
#include "quantora_run.h"

namespace cli_test {
namespace {

// Checks which table of atomic weights the program calculates with, and that its listing, TSV,
// JSON and version output name it. A list of cases covers the choice by option and environment
// with exact output; the other tests compare with listings and sums that the chem functions
// compute in the test process. NaCl tells the tables apart: 58.4425(9) with classic, 58.44(1) with
// ciaaw-2024.
const std::string kTryHelp = "Try 'quantora --help'.\n";
const std::string kUnknown =
    "quantora: unknown weights table 'bogus' (valid: classic, ciaaw-2024)\n";

const std::string kCiaawVersion =
    "quantora 1.0\nweights: CIAAW 2024\nabundances: IUPAC 2009 representative\n";

// `environment` takes the overrides RunOptions accepts; an empty list leaves the inherited
// variables as they are.
struct ChoiceCase {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  int status;
  std::string out;
  std::string err;
};

const ChoiceCase kChoiceCases[] = {
    {{"--weights=ciaaw-2024", "-m", "NaCl"}, {}, 0, "58.44(1)\n", ""},
    {{"--weights", "classic", "-m", "NaCl"}, {}, 0, "58.4425(9)\n", ""},
    {{"-m", "NaCl"}, {"QUANTORA_WEIGHTS=ciaaw-2024"}, 0, "58.44(1)\n", ""},
    {{"-m", "NaCl"}, {"QUANTORA_WEIGHTS="}, 0, "58.4425(9)\n", ""},
    // The option wins, over a valid and over an unknown name alike.
    {{"--weights=classic", "-m", "NaCl"}, {"QUANTORA_WEIGHTS=ciaaw-2024"}, 0, "58.4425(9)\n", ""},
    {{"--weights=ciaaw-2024", "-m", "NaCl"}, {"QUANTORA_WEIGHTS=bogus"}, 0, "58.44(1)\n", ""},
    {{"--weights=bogus", "-m", "NaCl"}, {}, 2, "", kUnknown + kTryHelp},
    {{"--weights=", "-m", "NaCl"},
     {},
     2,
     "",
     "quantora: unknown weights table '' (valid: classic, ciaaw-2024)\n" + kTryHelp},
    {{"-m", "NaCl"}, {"QUANTORA_WEIGHTS=bogus"}, 2, "", kUnknown},
    {{"-e", "NaCl"}, {"QUANTORA_WEIGHTS=bogus"}, 2, "", kUnknown},
    {{"--version", "--weights=ciaaw-2024"}, {}, 0, kCiaawVersion, ""},
    {{"--version"}, {"QUANTORA_WEIGHTS=ciaaw-2024"}, 0, kCiaawVersion, ""},
    // Fe + 2 Cp (186.035 +- 0.010) and asparagine with the mended entries of
    // the built-in table.
    {{"-m", "FeCp2", "Asn"},
     {},
     0,
     "186.04(1)\n114.104(4)\n",
     "quantora: FeCp2: note: Cp is cyclopentadienyl, C5H5; for carbon and phosphorus write CP\n"},
};

TEST(WeightsTest, OptionAndEnvironmentChooseTheTable) {
  for (const ChoiceCase& c : kChoiceCases) {
    std::string trace;
    for (const std::string& word : c.environment) {
      trace += word + " ";
    }
    for (const std::string& word : c.arguments) {
      trace += word + " ";
    }
    SCOPED_TRACE(trace);
    const RunResult run = RunQuantora(c.arguments, RunOptions().WithEnvironment(c.environment));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

const Rows kSalt{{{"K  ", 4}, {"Fe ", 1}, {"C  ", 6}, {"N  ", 6}, {"H  ", 6}, {"O  ", 3}}};

TEST(WeightsTest, TheListingIsWhatThePrinterReceivesWithTheTableNamed) {
  const chem::WeightsTable& ciaaw = chem::Ciaaw2024Weights();
  const RunResult run = RunQuantora({"--weights=ciaaw-2024", "K4[Fe(CN)6]·3H2O"});
  EXPECT_EQ(run.status, 0);
  const std::string expected = PrintedListing(kSalt, '.', ciaaw);
  EXPECT_EQ(run.out, expected);
  EXPECT_NE(expected.find("CIAAW 2024"), std::string::npos) << expected;
  // The tables must give different listings, or the match above could not show that the option
  // took effect.
  EXPECT_NE(expected, PrintedListing(kSalt, '.'));
}

TEST(WeightsTest, TsvNamesAChosenTableBeforeItsHeader) {
  const RunResult ciaaw = RunQuantora({"--tsv", "--weights=ciaaw-2024", "NaCl"});
  // Everything before the first "NaCl" is the table's comment line and the header. If the name
  // were missing, the whole output would be compared and the test would fail.
  EXPECT_EQ(ciaaw.out.substr(0, ciaaw.out.find("NaCl")),
            "# weights: CIAAW 2024\nformula\tmolar_mass\tuncertainty\tconcise\terror\tcharge\n");
  EXPECT_NE(ciaaw.out.find("\t58.44(1)\t\t0\n"), std::string::npos) << ciaaw.out;
  const RunResult classic = RunQuantora({"--tsv", "NaCl"});
  // With no table chosen, the header comes first and no comment line precedes it.
  EXPECT_EQ(classic.out.rfind("formula\t", 0), 0u) << classic.out;
}

TEST(WeightsTest, EveryJsonEntryNamesItsTable) {
  using Json = nlohmann::json;
  for (const auto& [option, name] : {std::pair{"--weights=classic", "classic"},
                                     std::pair{"--weights=ciaaw-2024", "CIAAW 2024"}}) {
    SCOPED_TRACE(option);
    // Xx is an unknown symbol, yet it still gets an entry, and that entry names the table too.
    const Json document = Json::parse(RunQuantora({"--json", option, "NaCl", "Xx"}).out);
    ASSERT_EQ(document.size(), 2u);
    for (const Json& entry : document) {
      EXPECT_EQ(entry.at("weights"), name);
    }
    chem::RowTable table;
    const chem::WeightsTable& weights =
        *chem::FindWeights(option + std::string_view("--weights=").size());
    const Rows salt{{{"Na ", 1}, {"Cl ", 1}}};
    const chem::CompositionResult expected =
        chem::SumComposition(table, FillTable(salt, table, weights));
    // This is exact equality of doubles, so the JSON number must carry enough digits to read back
    // as the same value.
    EXPECT_EQ(document[0].at("molar_mass").get<double>(), expected.totalMass);
  }
}

}  // namespace
}  // namespace cli_test
