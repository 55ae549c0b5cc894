// SPDX-License-Identifier: MIT
// --help, the bash completion and the manual page against the one table of
// options: every option each of them names, spelled as the table has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "chem/nuclides.h"
#include "chem/weights.h"
#include "cli/args/options.h"
#include "spectra/element_ranges.h"
#include "spectra/formula_rules.h"
#include "spectra/report_lines.h"

namespace cli {
namespace {

std::string ReadFile(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// "--edit=" for an option with an argument, "--mass" without, "-m" for a short name.
std::set<std::string> Spellings(bool shortNames, bool helpOnlyRows) {
  std::set<std::string> spellings;
  for (const OptionRow& row : OptionTable()) {
    if (row.set == nullptr && !helpOnlyRows) {
      continue;
    }
    spellings.insert(std::string("--") + row.longName + (row.argumentName.empty() ? "" : "="));
    if (shortNames && row.shortName != 0) {
      spellings.insert(std::string("-") + row.shortName);
    }
  }
  return spellings;
}

std::set<std::string> ArgumentTaking() {
  std::set<std::string> names;
  for (const OptionRow& row : OptionTable()) {
    if (row.set != nullptr && !row.argumentName.empty()) {
      names.insert(std::string("--") + row.longName);
      if (row.shortName != 0) {
        names.insert(std::string("-") + row.shortName);
      }
    }
  }
  return names;
}

// The name after "--" at `at` ("edit"), with "=" when one follows it,
// blanks between them allowed.
std::string LongOption(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-')) {
    ++end;
  }
  std::string name = "--" + std::string(text.substr(at, end - at));
  while (end < text.size() && text[end] == ' ') {
    ++end;
  }
  return end < text.size() && text[end] == '=' ? name + "=" : name;
}

// What stands between `open` and the next `close` after it.
std::string Between(const std::string& text, std::string_view open, std::string_view close) {
  const std::size_t from = text.find(open);
  if (from == std::string::npos) {
    return {};
  }
  const std::size_t start = from + open.size();
  return text.substr(start, text.find(close, start) - start);
}

std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) {
    words.insert(word);
  }
  return words;
}

TEST(OptionTableTest, EveryRowHasHelpAndASpellingOfItsOwn) {
  std::set<std::string> seen;
  const OptionRow* previous = nullptr;
  for (const OptionRow& row : OptionTable()) {
    SCOPED_TRACE(row.longName);
    EXPECT_FALSE(row.help.empty());
    if (row.set == nullptr) {
      // Another spelling of the row before it.
      ASSERT_NE(previous, nullptr);
      EXPECT_EQ(std::string(previous->longName), row.longName);
      continue;
    }
    EXPECT_TRUE(seen.insert(row.longName).second);
    previous = &row;
  }
}

// The help lines that introduce an option: "  -e, --edit=FORMULA   start ...".
TEST(OptionTableTest, HelpListsEveryOption) {
  std::set<std::string> listed;
  std::istringstream help(HelpText());
  for (std::string line; std::getline(help, line);) {
    if (line.starts_with("  -") && line.size() > 6 && line.compare(4, 4, ", --") == 0) {
      listed.insert(line.substr(2, 2));
      listed.insert(LongOption(line, 8));
    } else if (line.starts_with("      --")) {
      listed.insert(LongOption(line, 8));
    }
  }
  EXPECT_EQ(listed, Spellings(true, true));
}

TEST(OptionTableTest, TheCompletionOffersEveryOptionAndItsValues) {
  const std::string completion = ReadFile(QUANTORA_COMPLETION);
  EXPECT_EQ(Words(Between(completion, "_quantora_options=(", ")")), Spellings(true, false));

  // Each option with an argument is a case of the word before the one completed.
  std::set<std::string> cases;
  std::istringstream block(Between(completion, "case $prev in", "esac"));
  for (std::string line; std::getline(block, line);) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] != '-' || line.back() != ')') {
      continue;
    }
    std::string alternatives = line.substr(start, line.size() - 1 - start);
    std::replace(alternatives.begin(), alternatives.end(), '|', ' ');
    const std::set<std::string> names = Words(alternatives);
    cases.insert(names.begin(), names.end());
  }
  EXPECT_EQ(cases, ArgumentTaking());

  const std::span<const std::string_view> sources = spectra::IonisationSources();
  EXPECT_EQ(Words(Between(completion, "_quantora_ionisations=(", ")")),
            std::set<std::string>(sources.begin(), sources.end()));
  const std::span<const std::string_view> analysers = spectra::MassAnalysers();
  EXPECT_EQ(Words(Between(completion, "_quantora_analysers=(", ")")),
            std::set<std::string>(analysers.begin(), analysers.end()));
  std::set<std::string> compositions;
  for (const chem::Abundances abundances : chem::AllAbundances()) {
    compositions.insert(std::string(chem::AbundancesId(abundances)));
  }
  EXPECT_EQ(Words(Between(completion, "_quantora_abundances=(", ")")), compositions);
  std::set<std::string> rules;
  for (const spectra::RuleSet set :
       {spectra::RuleSet::kGolden, spectra::RuleSet::kSenior, spectra::RuleSet::kNone}) {
    rules.insert(std::string(spectra::RuleSetName(set)));
  }
  EXPECT_EQ(Words(Between(completion, "_quantora_rules=(", ")")), rules);
  // Each element set it offers is one that --elements reads.
  for (std::string set : Words(Between(completion, "_quantora_elements=(", ")"))) {
    SCOPED_TRACE(set);
    std::erase(set, '\'');
    std::vector<spectra::ElementRange> ranges;
    spectra::RangesError error;
    EXPECT_TRUE(spectra::ParseElementRanges(set, ranges, error)) << error.message;
  }
  std::set<std::string> tables;
  for (const chem::WeightsTable* table : chem::AllWeights()) {
    tables.insert(std::string(table->id));
  }
  EXPECT_EQ(Words(Between(completion, "_quantora_weights=(", ")")), tables);
}

// The tags of the manual's lists in COMMAND LINE: ".BR \-m \", \" \-\-mass",
// ".BI \-\-weights= table".
TEST(OptionTableTest, TheManualPageDescribesEveryOption) {
  const std::string page = ReadFile(QUANTORA_MANPAGE);
  const std::string section = Between(page, "\n.SH COMMAND LINE\n", "\n.SH ");
  ASSERT_FALSE(section.empty());
  std::set<std::string> described;
  std::istringstream lines(section);
  bool tag = false;
  for (std::string line; std::getline(lines, line); tag = line == ".TP") {
    if (!tag || !line.starts_with(".B")) {
      continue;
    }
    const std::string text = line.substr(line.find(' ') + 1);
    if (text.size() > 3 && text.starts_with("\\-") && text[2] != '\\' && text[3] == ' ') {
      described.insert("-" + text.substr(2, 1));
    }
    const std::size_t dashes = text.find("\\-\\-");
    if (dashes != std::string::npos) {
      described.insert(LongOption(text, dashes + 4));
    }
  }
  EXPECT_EQ(described, Spellings(true, true));
}

}  // namespace
}  // namespace cli
