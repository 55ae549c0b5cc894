// SPDX-License-Identifier: MIT
// The options of amounts, balances and reaction tables in process: the
// request they make, the quantities they read, the combinations refused and
// where --help lists them.
#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>
#include <vector>

#include "cli/args/options.h"
#include "parsing.h"

namespace cli {
namespace {

struct TaskCase {
  std::vector<std::string> arguments;
  Task task;
  Encoding encoding;
  std::vector<std::string_view> inputs;
};

TEST(QuantityArgumentsTest, EachOptionChoosesItsTaskAndItsInputs) {
  const TaskCase kCases[] = {
      {{"--amount=2.5mmol", "C8H10N4O2"}, Task::kAmounts, Encoding::kHuman, {"C8H10N4O2"}},
      {{"--json", "--concentration=0.1M", "--volume=250mL", "NaCl", "-"},
       Task::kAmounts,
       Encoding::kJson,
       {"NaCl", "-"}},
      {{"--purity=98%", "--amount=1g", "--tsv"}, Task::kAmounts, Encoding::kTsv, {"-"}},
      {{"--balance", "H2 + O2 -> H2O", "--balance=-"},
       Task::kBalance,
       Encoding::kHuman,
       {"H2 + O2 -> H2O", "-"}},
      {{"--tsv", "--reaction=C6H5Br + Mg -> C6H5MgBr", "--have=Mg:0.29g"},
       Task::kReactionTable,
       Encoding::kTsv,
       {"C6H5Br + Mg -> C6H5MgBr"}},
  };
  for (const TaskCase& c : kCases) {
    SCOPED_TRACE(c.arguments.front());
    const ParsedArguments parsed = Parse(c.arguments);
    ASSERT_EQ(parsed.action, Action::kEvaluate) << parsed.message;
    EXPECT_EQ(parsed.request.task, c.task);
    EXPECT_EQ(parsed.request.encoding, c.encoding);
    EXPECT_EQ(parsed.request.destination, Destination::kStdout);
    EXPECT_EQ(parsed.request.formulas, c.inputs);
  }
}

void ExpectQuantity(const chem::Quantity& quantity, double value, float uncertainty,
                    chem::Unit unit) {
  EXPECT_DOUBLE_EQ(quantity.value, value);
  EXPECT_FLOAT_EQ(quantity.uncertainty, uncertainty);
  EXPECT_EQ(quantity.unit, unit);
}

TEST(QuantityArgumentsTest, TheQuantitiesReachTheRequest) {
  const ParsedArguments amounts =
      Parse({"--amount=250.0(2) mg", "--purity=98.0\u00b10.5 %", "NaCl"});
  ASSERT_EQ(amounts.action, Action::kEvaluate) << amounts.message;
  ASSERT_TRUE(amounts.request.amounts.given);
  ExpectQuantity(*amounts.request.amounts.given, 250.0, 0.2f, chem::Unit::kMilligram);
  ASSERT_TRUE(amounts.request.amounts.purity);
  ExpectQuantity(*amounts.request.amounts.purity, 98.0, 0.5f, chem::Unit::kPercent);

  const ParsedArguments solution = Parse({"--concentration=5g/L", "--volume=25 \u00b5L", "NaCl"});
  ASSERT_EQ(solution.action, Action::kEvaluate) << solution.message;
  ExpectQuantity(*solution.request.amounts.concentration, 5.0, 0.0f, chem::Unit::kGramPerLitre);
  ExpectQuantity(*solution.request.amounts.volume, 25.0, 0.0f, chem::Unit::kMicrolitre);

  const ParsedArguments reaction =
      Parse({"--reaction=NaOH + HCl -> NaCl + H2O", "--have=NaOH:0.150g", "--have=HCl:25.00mL",
             "--concentration=HCl:0.1000(5)M", "--got=NaCl:2.1 mmol", "--density=NaCl:2.16g/mL"});
  ASSERT_EQ(reaction.action, Action::kUsageError);
  EXPECT_EQ(reaction.message,
            "--density or --concentration names NaCl, which no --have or --got gives as a volume");

  const ParsedArguments table =
      Parse({"--reaction=NaOH + HCl -> NaCl + H2O", "--have=NaOH:0.150g", "--have=HCl:25.00mL",
             "--concentration=HCl:0.1000(5)M", "--got=NaCl:2.1 mmol"});
  ASSERT_EQ(table.action, Action::kEvaluate) << table.message;
  const ReactionRequest& request = table.request.reaction;
  ASSERT_EQ(request.have.size(), 2u);
  EXPECT_EQ(request.have[0].species, "NaOH");
  ExpectQuantity(request.have[0].quantity, 0.150, 0.0f, chem::Unit::kGram);
  EXPECT_EQ(request.have[1].species, "HCl");
  ExpectQuantity(request.have[1].quantity, 25.0, 0.0f, chem::Unit::kMillilitre);
  ASSERT_EQ(request.solutions.size(), 1u);
  EXPECT_EQ(request.solutions[0].species, "HCl");
  ExpectQuantity(request.solutions[0].quantity, 0.1, 0.0005f, chem::Unit::kMolar);
  ASSERT_TRUE(request.got);
  EXPECT_EQ(request.got->species, "NaCl");
  ExpectQuantity(request.got->quantity, 2.1, 0.0f, chem::Unit::kMillimole);
}

// The locale's decimal character is read beside the point, as the form reads it.
TEST(QuantityArgumentsTest, ACommaLocaleReadsBothSeparators) {
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  const ParsedArguments comma = Parse({"--amount=2,5mmol", "C8H10N4O2"});
  const ParsedArguments point = Parse({"--reaction=H2 + O2 -> H2O", "--have=H2:1.5 g"});
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(comma.action, Action::kEvaluate) << comma.message;
  ExpectQuantity(*comma.request.amounts.given, 2.5, 0.0f, chem::Unit::kMillimole);
  ASSERT_EQ(point.action, Action::kEvaluate) << point.message;
  ExpectQuantity(point.request.reaction.have[0].quantity, 1.5, 0.0f, chem::Unit::kGram);
  // Under the C locale a comma is no separator: ",5mmol" is no unit.
  EXPECT_EQ(Parse({"--amount=2,5mmol", "H2O"}).message,
            "--amount: '2,5mmol': unknown unit \",5mmol\" at column 2");
}

struct UsageCase {
  std::vector<std::string> arguments;
  const char* message;
};

TEST(QuantityArgumentsTest, QuantitiesThatCannotBeRead) {
  const UsageCase kCases[] = {
      {{"--amount=2.5", "H2O"},
       "--amount: '2.5': no unit at column 4: give a mass or an amount of substance"},
      {{"--amount=2.5 mq", "H2O"}, "--amount: '2.5 mq': unknown unit \"mq\" at column 5"},
      {{"--amount=25mL", "H2O"},
       "--amount: '25mL': mL is a volume, not a mass or an amount of substance"},
      {{"--amount=-1g", "H2O"}, "--amount: '-1g': a negative quantity"},
      {{"--amount=inf g", "H2O"}, "--amount: 'inf g': not a finite number at column 1"},
      {{"--amount=1e400g", "H2O"}, "--amount: '1e400g': not a finite number at column 1"},
      {{"--amount=g", "H2O"}, "--amount: 'g': no number at column 1"},
      {{"--amount=2.5(x)mmol", "H2O"},
       "--amount: '2.5(x)mmol': an uncertainty that cannot be read at column 4 (write "
       "250.0(2) mg or 250.0\u00b10.2 mg)"},
      {{"--concentration=1g", "--volume=1L", "H2O"},
       "--concentration: '1g': g is a mass, not a molar concentration or a mass per volume"},
      {{"--volume=1M", "--concentration=1M", "H2O"},
       "--volume: '1M': M is a molar concentration, not a volume"},
      {{"--purity=98", "--amount=1g", "H2O"},
       "--purity: '98': no unit at column 3: give a percentage"},
      {{"--purity=0%", "--amount=1g", "H2O"}, "--purity: '0%' is not above 0 and at most 100 %"},
      {{"--purity=100.5%", "--amount=1g", "H2O"},
       "--purity: '100.5%' is not above 0 and at most 100 %"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:1M"},
       "--have: 'H2:1M': M is a molar concentration, not a mass, an amount of substance or a "
       "volume"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:1 mq"},
       "--have: 'H2:1 mq': unknown unit \"mq\" at column 6"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2"}, "--have: 'H2' is not SPECIES:QUANTITY"},
      {{"--reaction=H2 + O2 -> H2O", "--have=:1g"}, "--have: ':1g' is not SPECIES:QUANTITY"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:1g", "--density=H2:1M"},
       "--density: 'H2:1M': M is a molar concentration, not a mass per volume"},
      {{"--reaction=H2 + O2 -> H2O", "--have=O2:1g", "--got=H2O:\u22121g"},
       "--got: 'H2O:\u22121g': a negative quantity"},
  };
  for (const UsageCase& c : kCases) {
    SCOPED_TRACE(c.message);
    const ParsedArguments parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.action, Action::kUsageError);
    EXPECT_EQ(parsed.message, c.message);
    EXPECT_TRUE(parsed.pointToHelp);
  }
}

TEST(QuantityArgumentsTest, CombinationsThatCannotRun) {
  const UsageCase kCases[] = {
      {{"--have=Mg:1g", "H2O"}, "--have needs --reaction"},
      {{"--got=Mg:1g", "--amount=1g", "H2O"}, "--got needs --reaction"},
      {{"--balance=Mg -> Mg", "--density=Mg:1g/mL"}, "--density needs --reaction"},
      {{"--concentration=HCl:1M", "H2O"}, "--concentration=SPECIES:C needs --reaction"},
      {{"--purity=98%", "H2O"}, "--purity needs --amount, or --concentration with --volume"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:1g", "--purity=90%"},
       "--purity needs --amount, or --concentration with --volume"},
      {{"--amount=1g", "--balance=H2 -> H2"}, "--amount and --balance exclude each other"},
      {{"--balance=H2 -> H2", "--amount=1g"}, "--balance and --amount exclude each other"},
      {{"--balance=H2 -> H2", "--reaction=H2 -> H2"},
       "--balance and --reaction exclude each other"},
      {{"--amount=1g", "--ion=[M+H]+", "H2O"},
       "--amount cannot be combined with --ion, --pattern, --ea, --found or --report"},
      {{"--pattern", "--balance=H2 -> H2"},
       "--balance cannot be combined with --ion, --pattern, --ea, --found or --report"},
      {{"--amount=1g", "--print", "H2O"}, "--amount cannot be combined with --print"},
      {{"-m", "--balance=H2 -> H2"}, "--balance cannot be combined with --mass"},
      {{"--amount=1g", "-e", "H2O"}, "--edit cannot be combined with --amount"},
      {{"--amount=1g", "--amount=2g", "H2O"}, "--amount is given twice"},
      {{"--amount=1g", "--concentration=1M", "H2O"},
       "--amount and --concentration exclude each other"},
      {{"--amount=1g", "--volume=1L", "H2O"}, "--amount and --volume exclude each other"},
      {{"--concentration=1M", "H2O"}, "--concentration needs --volume"},
      {{"--volume=1L", "H2O"}, "--volume needs --concentration"},
      {{"--balance=H2 + O2 -> H2O", "H2O"},
       "--balance takes no FORMULA: give each equation a --balance of its own"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:1g", "H2O"},
       "--reaction takes no FORMULA: its EQUATION is its argument"},
      {{"--reaction=H2 + O2 -> H2O"}, "--reaction needs a --have=SPECIES:QTY of a reagent"},
      {{"--reaction=H2 + O2 -> H2O", "--reaction=H2 -> H2"}, "--reaction takes one EQUATION"},
      {{"--reaction=H2 + O2 -> H2O", "--concentration=1M"},
       "--concentration with --reaction takes SPECIES:C, e.g. --concentration=HCl:0.1M"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:1g", "--have=H2:2g"}, "--have gives H2 twice"},
      {{"--reaction=H2 + O2 -> H2O", "--have=O2:1g", "--got=H2O:1g", "--got=H2O:2g"},
       "--got takes one PRODUCT:QTY"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H3:1g"}, "--have names H3, which the equation lacks"},
      {{"--reaction=2 H2 + O2 -> 2 H2O", "--have=2 H2:1g"},
       "--have names 2 H2, which the equation lacks"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2O:1g"},
       "--have names H2O, a product: give a reagent"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:1g", "--got=O2:1g"},
       "--got names O2, a reagent: give a product"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:1g", "--got=H2O2:1g"},
       "--got names H2O2, which the equation lacks"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:10mL"},
       "a volume of H2 needs --density=H2:D or --concentration=H2:C"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:10mL", "--density=H2:0.07g/mL",
        "--concentration=H2:1M"},
       "--density or --concentration gives H2 twice"},
      {{"--reaction=H2 + O2 -> H2O", "--have=H2:1g", "--density=O2:1g/L"},
       "--density or --concentration names O2, which no --have or --got gives as a volume"},
  };
  for (const UsageCase& c : kCases) {
    SCOPED_TRACE(c.message);
    const ParsedArguments parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.action, Action::kUsageError);
    EXPECT_EQ(parsed.message, c.message);
  }
  // Standard input as a terminal and no formula to weigh.
  EXPECT_EQ(Parse({"--amount=1g"}, true).message,
            "no FORMULA given (- reads them from standard input)");
}

// An equation that cannot be read is the task's to report, with its reason;
// the quantities that name its species are then not checked against it.
TEST(QuantityArgumentsTest, AnEquationThatCannotBeReadIsLeftToTheTask) {
  const ParsedArguments parsed = Parse({"--reaction=H2 + Xx -> H2O", "--have=Yy:1g"});
  EXPECT_EQ(parsed.action, Action::kEvaluate) << parsed.message;
}

// The last heading above each option's line in --help.
std::string HeadingOf(const std::string& help, const std::string& option) {
  std::istringstream lines(help);
  std::string heading;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == ':' && line.front() != ' ') {
      heading = line;
    } else if (line.find(option) == 2 || line.find(option) == 6) {
      return heading;
    }
  }
  return "not listed";
}

TEST(QuantityArgumentsTest, HelpGroupsTheOptionsByTask) {
  const std::string help = HelpText();
  const std::pair<const char*, const char*> kPlaces[] = {
      {"-m, --mass", "Molar masses:"},
      {"--edit=FORMULA", "The form:"},
      {"--ion=ADDUCT", "Mass spectra:"},
      {"--amount=QTY", "Amounts:"},
      {"--concentration=C ", "Amounts:"},
      {"--purity=P", "Amounts:"},
      {"--balance=EQUATION", "Reactions:"},
      {"--have=SPECIES:QTY", "Reactions:"},
      {"--concentration=SPECIES:C", "Reactions:"},
      {"--json", "Machine formats:"},
      {"--weights=TABLE", "Atomic weights and information:"},
  };
  for (const auto& [option, heading] : kPlaces) {
    EXPECT_EQ(HeadingOf(help, option), heading) << option;
  }
  // The tasks in their order, the options of every task after them.
  std::size_t at = 0;
  for (const char* heading :
       {"\nMolar masses:\n", "\nThe form:\n", "\nMass spectra:\n", "\nAmounts:\n", "\nReactions:\n",
        "\nMachine formats:\n", "\nAtomic weights and information:\n"}) {
    const std::size_t found = help.find(heading, at);
    EXPECT_NE(found, std::string::npos) << heading;
    at = found == std::string::npos ? at : found;
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 79u) << line;
  }
}

}  // namespace
}  // namespace cli
