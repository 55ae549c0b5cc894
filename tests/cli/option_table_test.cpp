// SPDX-License-Identifier: MIT
// --help, the bash completion and the manual page against the one table of
// options: every option each of them names, spelled as the table has it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "chem/weights.h"
#include "cli/args/options.h"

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
  const std::regex introduced(R"(^ {2}(?:(-[a-z]), |    )--([a-z-]+)(=\S+)? {2,}\S)");
  std::set<std::string> listed;
  std::istringstream help(HelpText());
  for (std::string line; std::getline(help, line);) {
    std::smatch match;
    if (std::regex_search(line, match, introduced)) {
      listed.insert("--" + match[2].str() + (match[3].matched ? "=" : ""));
      if (match[1].matched) {
        listed.insert(match[1].str());
      }
    }
  }
  EXPECT_EQ(listed, Spellings(true, true));
}

TEST(OptionTableTest, TheCompletionOffersEveryOptionAndItsValues) {
  const std::string completion = ReadFile(QUANTORA_COMPLETION);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(completion, match, std::regex(R"(_quantora_options=\(([^)]*)\))")));
  EXPECT_EQ(Words(match[1].str()), Spellings(true, false));

  // Each option with an argument is a case of the word before the one completed.
  const std::size_t from = completion.find("case $prev in");
  const std::size_t to = completion.find("esac", from);
  ASSERT_NE(from, std::string::npos);
  std::set<std::string> cases;
  const std::string block = completion.substr(from, to - from);
  const std::regex pattern(R"((-[-a-z]*)(?= *[|)]))");
  for (auto it = std::sregex_iterator(block.begin(), block.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    cases.insert((*it)[1].str());
  }
  EXPECT_EQ(cases, ArgumentTaking());

  ASSERT_TRUE(
      std::regex_search(completion, match, std::regex(R"(_quantora_ionisations=\(([^)]*)\))")));
  EXPECT_EQ(Words(match[1].str()),
            std::set<std::string>(std::begin(kIonisations), std::end(kIonisations)));
  ASSERT_TRUE(std::regex_search(completion, match, std::regex(R"(_quantora_weights=\(([^)]*)\))")));
  std::set<std::string> tables;
  for (const chem::WeightsTable* table : chem::AllWeights()) {
    tables.insert(std::string(table->id));
  }
  EXPECT_EQ(Words(match[1].str()), tables);
}

// The tags of the manual's lists in COMMAND LINE: ".BR \-m \", \" \-\-mass",
// ".BI \-\-weights= table".
TEST(OptionTableTest, TheManualPageDescribesEveryOption) {
  const std::string page = ReadFile(QUANTORA_MANPAGE);
  const std::size_t from = page.find("\n.SH COMMAND LINE\n");
  ASSERT_NE(from, std::string::npos);
  const std::string section = page.substr(from, page.find("\n.SH ", from + 1) - from);
  const std::regex tag(R"(\n\.TP\n\.B[IR]? ([^\n]*))");
  const std::regex longName(R"(\\-\\-([a-z-]+)( *=)?)");
  const std::regex shortName(R"(^\\-([a-z]) )");
  std::set<std::string> described;
  for (auto it = std::sregex_iterator(section.begin(), section.end(), tag);
       it != std::sregex_iterator(); ++it) {
    const std::string line = (*it)[1].str();
    std::smatch match;
    if (std::regex_search(line, match, longName)) {
      described.insert("--" + match[1].str() + (match[2].matched ? "=" : ""));
    }
    if (std::regex_search(line, match, shortName)) {
      described.insert("-" + match[1].str());
    }
  }
  EXPECT_EQ(described, Spellings(true, true));
}

}  // namespace
}  // namespace cli
