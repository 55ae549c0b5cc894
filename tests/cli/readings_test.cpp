// SPDX-License-Identifier: MIT
// How the built program reads formulas as chemists write them: the notes on
// readings its writer may not have meant, the groups, ligands and bracket
// charges, the messages that name the fault, and --ion of a formula with a
// charge of its own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "quantora_run.h"

namespace cli_test {
namespace {

using Json = nlohmann::json;

const std::string kChNote =
    "quantora: Ch3OH: note: Ch is cyclohexyl, C6H11; for carbon and hydrogen write CH\n";
const std::string kAcNote = "quantora: AcOH: note: Ac is actinium; for acetyl write C2H3O\n";

struct NoteCase {
  std::vector<std::string> arguments;
  std::string input;
  int status;
  std::string err;
};

// Every output writes the notes to standard error, after the formula's own
// result and before its failure, and a note leaves the exit status alone.
const NoteCase kNoteCases[] = {
    {{"Ch3OH", "AcOH"}, "", 0, kChNote + kAcNote},
    {{"-m", "Ch3OH", "AcOH"}, "", 0, kChNote + kAcNote},
    {{"--tsv"}, "Ch3OH\nAcOH\n", 0, kChNote + kAcNote},
    {{"--json", "Ch3OH", "AcOH"}, "", 0, kChNote + kAcNote},
    {{"--pattern", "Ch3OH"}, "", 0, kChNote},
    {{"--ion=[M+H]+", "Ch3OH"}, "", 0, kChNote},
    {{"--tsv", "--ea", "Ch3OH"}, "", 0, kChNote},
    {{"--report", "--ion=[M+H]+", "Ch3OH"}, "", 0, kChNote},
    {{"--pattern", "AcOH"},
     "",
     1,
     kAcNote + "quantora: AcOH: Ac has no stable isotope, so no monoisotopic mass or pattern\n"},
    // Each key once; the other mis-cased group keys too.
    {{"-m", "PhCH2Ph", "BnOH"},
     "",
     0,
     "quantora: PhCH2Ph: note: Ph is phenyl, C6H5; for phosphorus and hydrogen write PH\n"
     "quantora: BnOH: note: Bn is benzyl, C7H7; for boron and nitrogen write BN\n"},
    // Element symbols, and actinium away from O and H, get none.
    {{"-m", "CH3OH", "AcCl3", "BN", "CuSO4"}, "", 0, ""},
    // A failed formula is its error alone.
    {{"-m", "Ch3OH("}, "", 1, "quantora: Ch3OH(: missing \")\" at column 7\n"},
};

TEST(ReadingsTest, NotesGoToStandardErrorInEveryOutput) {
  for (const NoteCase& c : kNoteCases) {
    SCOPED_TRACE(CommandText(c.arguments));
    const RunResult run = RunQuantora(c.arguments, RunOptions().WithInput(c.input));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out.find("note:"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.empty(), c.status == 1) << run.out;
  }
}

// JSON carries each entry's notes as texts, right after its error: empty
// for a formula without any and for one that fails.
TEST(ReadingsTest, JsonEntriesHoldTheirNotes) {
  const RunResult run = RunQuantora({"--json", "Ch3OH", "H2O", "Xx", "Pd(PPh3)4"});
  EXPECT_EQ(run.status, 1);
  const Json entries = Json::parse(run.out);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].at("notes"),
            Json::array({"Ch is cyclohexyl, C6H11; for carbon and hydrogen write CH"}));
  EXPECT_EQ(entries[1].at("notes"), Json::array());
  EXPECT_EQ(entries[2].at("notes"), Json::array());
  EXPECT_EQ(entries[3].at("notes"),
            Json::array({"Ph is phenyl, C6H5; for phosphorus and hydrogen write PH"}));
  const std::size_t error = run.out.find("\"error\"");
  const std::size_t notes = run.out.find("\"notes\"");
  const std::size_t weights = run.out.find("\"weights\"");
  EXPECT_LT(error, notes);
  EXPECT_LT(notes, weights);

  const RunResult ions = RunQuantora({"--json", "--ion=[M+H]+", "--pattern", "Ch3OH"});
  EXPECT_EQ(ions.status, 0) << ions.err;
  const Json entry = Json::parse(ions.out).at(0);
  EXPECT_EQ(entry.at("notes").size(), 1u);
  EXPECT_EQ(entry.at("ions").at(0).at("formula"), "C18H35O");
}

// A term of an adduct gets its note once, before the results, at its
// column in the whole adduct.
TEST(ReadingsTest, AnAdductsTermGetsItsNoteAtItsColumn) {
  const RunResult run = RunQuantora({"-", "--ion=[M+H]+,[M+HCh]+", "--ion=[M+H2O+Bu]+"},
                                    RunOptions().WithInput("H2O\nCH4\n"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "quantora: --ion: adduct '[M+HCh]+': note at column 5: Ch is cyclohexyl, C6H11; for "
            "carbon and hydrogen write CH\n"
            "quantora: --ion: adduct '[M+H2O+Bu]+': note at column 8: Bu is butyl, C4H9; for "
            "boron and uranium write BU\n");
  EXPECT_NE(run.out.find("C6H14O"), std::string::npos) << run.out;
}

struct ReadingCase {
  const char* formula;
  const char* hill;
  int charge;
};

// The written groups and ligands give their atoms, a charge in square or
// curly brackets ends the formula, a point between subscript digits is a
// decimal point.
constexpr ReadingCase kReadingCases[] = {
    {"Pd(OAc)2", "C4H6O4Pd", 0},
    {"NaOAc", "C2H3NaO2", 0},
    {"Cp*2Fe", "C20H30Fe", 0},
    {"TBSCl", "C6H15ClSi", 0},
    {"[Ru(bpy)3]Cl2", "C30H24Cl2N6Ru", 0},
    {"[Rh(cod)Cl]2", "C16H24Cl2Rh2", 0},
    {"[Co(en)3]Cl3", "C6H24Cl3CoN6", 0},
    {"Ca[2+]", "Ca", 2},
    {"Cl[-]", "Cl", -1},
    {"Ca{2+}", "Ca", 2},
    {"Fe(OH)4[+1]", "FeH4O4", 1},
    {"Fe\xE2\x82\x80.\xE2\x82\x89\xE2\x82\x85O", "Fe0.95O", 0},
};

TEST(ReadingsTest, GroupsLigandsBracketChargesAndSubscriptDecimalsRead) {
  std::vector<std::string> arguments{"--json"};
  for (const ReadingCase& c : kReadingCases) {
    arguments.emplace_back(c.formula);
  }
  const RunResult run = RunQuantora(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Json entries = Json::parse(run.out);
  ASSERT_EQ(entries.size(), std::size(kReadingCases));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ReadingCase& c = kReadingCases[i];
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(entries[i].at("hill"), c.hill);
    EXPECT_EQ(entries[i].at("charge"), c.charge);
  }
  // Pd 106.42, C 12.011, H 1.00794, O 15.9994: 224.50924.
  EXPECT_EQ(entries[0].at("concise"), "224.51(1)");
  EXPECT_EQ(entries.back().at("rows").at(0).at("count"), 0.95);
}

struct MessageCase {
  std::vector<std::string> arguments;
  int status;
  std::string err;
};

const std::string kTryHelp = "Try 'quantora --help'.\n";

// The messages name the real fault, also for a formula read inside an adduct.
const MessageCase kMessageCases[] = {
    {{"-m", "H99999999999"}, 1, "quantora: H99999999999: count too large at column 2\n"},
    {{"-m",
      "CuSO4^2-\xC2\xB7"
      "5H2O"},
     1,
     "quantora: CuSO4^2-\xC2\xB7"
     "5H2O: charge on a part at column 6: a charge ends the whole formula\n"},
    {{"-m", "Og"},
     1,
     "quantora: Og: element \"Og\" at column 1 is beyond the table, which ends at Lr\n"},
    {{"-m", "ch3oh"},
     1,
     "quantora: ch3oh: unknown symbol \"ch\" at column 1 (symbols are case-sensitive: did you "
     "mean CH3OH?)\n"},
    {{"--ion=[M+NaCL]+", "H2O"},
     2,
     "quantora: --ion: adduct '[M+NaCL]+': unknown symbol \"L\" at column 7 (symbols are "
     "case-sensitive: did you mean NaCl?)\n" +
         kTryHelp},
};

TEST(ReadingsTest, MessagesNameTheFault) {
  for (const MessageCase& c : kMessageCases) {
    SCOPED_TRACE(CommandText(c.arguments));
    const RunResult run = RunQuantora(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

// An adduct adds to a neutral molecule: a formula with a charge of its own
// is a usage error, and the run stops there. What came before stays
// written, and JSON stays one whole array.
TEST(ReadingsTest, IonOfAChargedFormulaStopsTheRun) {
  const RunResult run = RunQuantora({"--ion=[M+H]+", "H2O", "NH4+", "CH4"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "quantora: NH4+: the formula has a charge of its own (1+); --ion applies to neutral "
            "formulas\n");
  EXPECT_NE(run.out.find("[M+H]+  H3O"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("NH4+"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("CH4"), std::string::npos) << run.out;

  const RunResult json = RunQuantora({"--json", "--pattern", "--ion=[M-H]-", "-"},
                                     RunOptions().WithInput("H2O\nSO4^2-\nCH4\n"));
  EXPECT_EQ(json.status, 2);
  EXPECT_EQ(json.err,
            "quantora: SO4^2-: the formula has a charge of its own (2-); --ion applies to neutral "
            "formulas\n");
  const Json entries = Json::parse(json.out);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].at("formula"), "H2O");
}

// Without --ion a charged formula is its own ion, as before.
TEST(ReadingsTest, PatternAndAnalysisOfAChargedFormulaNeedNoIon) {
  const RunResult run = RunQuantora({"--json", "--pattern", "--ea", "SO4^2-"});
  EXPECT_EQ(run.status, 0) << run.err;
  const Json entry = Json::parse(run.out).at(0);
  EXPECT_EQ(entry.at("pattern").at("of"), "[M]2-");
  EXPECT_EQ(entry.at("ea").size(), 2u);
}

// --help names the written notations, in lines of at most 79 characters.
TEST(ReadingsTest, HelpNamesGroupsLigandsAndBracketCharges) {
  const RunResult run = RunQuantora({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* example : {"Pd(OAc)2", "TBSCl", "[Ru(bpy)3]Cl2", "Cp*2Fe", "Ca[2+]"}) {
    EXPECT_NE(run.out.find(example), std::string::npos) << example;
  }
  std::size_t characters = 0;
  for (const char c : run.out) {
    if (c == '\n') {
      EXPECT_LE(characters, 79u) << run.out;
      characters = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++characters;
    }
  }
}

}  // namespace
}  // namespace cli_test
