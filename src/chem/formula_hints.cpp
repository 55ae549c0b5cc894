// SPDX-License-Identifier: MIT
#include "chem/formula_hints.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "chem/element_table.h"
#include "chem/formula_tokens.h"
#include "chem/written_groups.h"

namespace chem {
namespace {

constexpr std::size_t kMaxHints = 3;
constexpr std::size_t kMaxCandidates = 8;
constexpr std::size_t kMaxHintedBytes = 256;

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The key whose letters equal `letters` but for case; -1 for none.
std::int16_t FindLettersIgnoringCase(std::string_view letters) {
  const std::span<const ElementEntry> entries = ElementEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view key = TrimmedKey(entries[i].symbol);
    if (key.size() == letters.size() &&
        std::equal(key.begin(), key.end(), letters.begin(),
                   [](char a, char b) { return Folded(a) == Folded(b); })) {
      return static_cast<std::int16_t>(i);
    }
  }
  return -1;
}

// The canonical spelling of `letters` as one unit, ignoring case, with
// whether it is an element; empty for none. D and T count as elements.
std::string_view UnitSpelling(std::string_view letters, bool& element) {
  if (letters.size() == 1 && (Folded(letters[0]) == 'd' || Folded(letters[0]) == 't')) {
    element = true;
    return Folded(letters[0]) == 'd' ? "D" : "T";
  }
  const std::int16_t key = FindLettersIgnoringCase(letters);
  if (key < 0) {
    return {};
  }
  element = key < FirstAbbreviationKey();
  return TrimmedKey(ElementEntries()[static_cast<std::size_t>(key)].symbol);
}

struct Spelling {
  std::string text;
  bool elementsOnly = true;
};

// The spellings of one run of letters as units ignoring case, the shortest
// first unit first; at most kMaxCandidates. `reachable[i]`: the letters from
// i on split into units, so that no search goes down a dead end.
void SpellRun(std::string_view run, std::size_t at, const std::vector<bool>& reachable,
              Spelling current, std::vector<Spelling>& spellings) {
  if (at == run.size()) {
    spellings.push_back(std::move(current));
    return;
  }
  for (std::size_t length = 1; length <= 3 && at + length <= run.size(); ++length) {
    bool element = false;
    const std::string_view unit = UnitSpelling(run.substr(at, length), element);
    if (unit.empty() || !reachable[at + length] || spellings.size() >= kMaxCandidates) {
      continue;
    }
    Spelling next{current.text + std::string(unit), current.elementsOnly && element};
    SpellRun(run, at + length, reachable, std::move(next), spellings);
  }
}

std::vector<Spelling> RunSpellings(std::string_view run) {
  std::vector<bool> reachable(run.size() + 1, false);
  reachable[run.size()] = true;
  for (std::size_t at = run.size(); at-- > 0;) {
    for (std::size_t length = 1; length <= 3 && at + length <= run.size(); ++length) {
      bool element = false;
      if (!UnitSpelling(run.substr(at, length), element).empty() && reachable[at + length]) {
        reachable[at] = true;
      }
    }
  }
  std::vector<Spelling> spellings;
  if (reachable[0]) {
    SpellRun(run, 0, reachable, {}, spellings);
  }
  return spellings;
}

// A run that reads as written as `tokens`: itself, and where it holds a
// group key that is also two element symbols ("Ch"), those symbols ("CH").
std::vector<Spelling> WrittenSpellings(std::string_view run,
                                       const std::vector<FormulaToken>& tokens) {
  Spelling asWritten{std::string(run), true};
  Spelling asElements{std::string(run), true};
  bool recased = false;
  for (const FormulaToken& token : tokens) {
    const MisCasedGroup* group = FindMisCasedGroup(SymbolKey(token));
    if (group != nullptr) {
      asElements.text.replace(static_cast<std::size_t>(token.offset), group->spelling.size(),
                              group->spelling);
      recased = true;
    } else {
      asElements.elementsOnly = asElements.elementsOnly && IsElement(token);
    }
    asWritten.elementsOnly = asWritten.elementsOnly && IsElement(token);
  }
  std::vector<Spelling> spellings{std::move(asWritten)};
  if (recased) {
    spellings.push_back(std::move(asElements));
  }
  return spellings;
}

// The spellings of the letters at the start of `rest`, read where brackets
// are open or not; `length` gets the bytes they span ("Cp*" with its star).
std::vector<Spelling> LetterSpellings(std::string_view rest, bool insideBrackets,
                                      std::size_t& length) {
  length = 0;
  while (length < rest.size() && IsLetter(rest[length])) {
    ++length;
  }
  const std::string_view letters = rest.substr(0, length);
  const bool star = letters.ends_with("Cp") && rest.substr(length).starts_with("*");
  std::vector<FormulaToken> tokens;
  if (star && ScanLetters(rest.substr(0, length + 1), insideBrackets, tokens)) {
    ++length;
    return WrittenSpellings(rest.substr(0, length), tokens);
  }
  if (ScanLetters(letters, insideBrackets, tokens)) {
    return WrittenSpellings(letters, tokens);
  }
  return RunSpellings(letters);
}

std::int16_t BracketDepth(char c, std::int16_t depth) {
  if (c == '(' || c == '[' || c == '{') {
    return static_cast<std::int16_t>(depth + 1);
  }
  if (c == ')' || c == ']' || c == '}') {
    return static_cast<std::int16_t>(std::max(depth - 1, 0));
  }
  return depth;
}

}  // namespace

std::vector<std::string> CaseHints(std::string_view body, std::string_view tail,
                                   const std::function<bool(std::string_view)>& reads) {
  if (body.size() + tail.size() > kMaxHintedBytes) {
    return {};
  }
  std::vector<Spelling> candidates{{}};
  std::size_t at = 0;
  std::int16_t depth = 0;
  while (at < body.size()) {
    std::size_t length = 1;
    std::vector<Spelling> spellings;
    if (IsLetter(body[at])) {
      spellings = LetterSpellings(body.substr(at), depth > 0, length);
    } else {
      spellings.push_back({std::string(1, body[at]), true});
      depth = BracketDepth(body[at], depth);
    }
    std::vector<Spelling> next;
    for (const Spelling& candidate : candidates) {
      for (const Spelling& spelling : spellings) {
        if (next.size() < kMaxCandidates) {
          next.push_back(
              {candidate.text + spelling.text, candidate.elementsOnly && spelling.elementsOnly});
        }
      }
    }
    candidates = std::move(next);
    at += length;
  }
  std::vector<std::string> elementHints;
  std::vector<std::string> otherHints;
  for (Spelling& candidate : candidates) {
    candidate.text += tail;
    if (candidate.text.substr(0, body.size()) != body && reads(candidate.text)) {
      (candidate.elementsOnly ? elementHints : otherHints).push_back(candidate.text);
    }
  }
  std::vector<std::string>& hints = elementHints.empty() ? otherHints : elementHints;
  if (hints.size() > kMaxHints) {
    hints.resize(kMaxHints);
  }
  return std::move(hints);
}

}  // namespace chem
