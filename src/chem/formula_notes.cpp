// SPDX-License-Identifier: MIT
#include "chem/formula_notes.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "chem/element_table.h"
#include "chem/written_groups.h"

namespace chem {
namespace {

// O, H (D and T too), or a written group that starts with O ("OAc").
bool IsOxygenOrHydrogen(std::span<const FormulaToken> tokens, std::size_t i) {
  if (i >= tokens.size() || tokens[i].kind != TokenKind::kSymbol) {
    return false;
  }
  const FormulaToken& token = tokens[i];
  const bool hydrogen =
      IsElement(token) && ElementEntries()[static_cast<std::size_t>(token.key)].symbol == "H  ";
  return hydrogen || SymbolKey(token) == "O" || (token.group >= 0 && SymbolKey(token)[0] == 'O');
}

// Ac with O or H right before it, or right after it and its count.
bool ActiniumBesideOxygenOrHydrogen(std::span<const FormulaToken> tokens, std::size_t i) {
  std::size_t next = i + 1;
  if (next < tokens.size() && tokens[next].kind == TokenKind::kNumber && !tokens[next].spaced) {
    ++next;
  }
  return (i > 0 && IsOxygenOrHydrogen(tokens, i - 1)) || IsOxygenOrHydrogen(tokens, next);
}

// The keys of the element table that may get a note: those of
// MisCasedGroups() and Ac. A table, as every symbol of a batch is looked up.
const std::vector<bool>& NotedKeys() {
  static const std::vector<bool> table = [] {
    std::vector<bool> keys(ElementEntries().size(), false);
    auto mark = [&keys](std::string_view key) {
      std::string padded(key);
      padded.resize(3, ' ');
      const std::int16_t found = FindKey(padded);
      if (found >= 0) {
        keys[static_cast<std::size_t>(found)] = true;
      }
    };
    for (const MisCasedGroup& group : MisCasedGroups()) {
      mark(group.key);
    }
    mark("Ac");
    return keys;
  }();
  return table;
}

bool MayBeNoted(const FormulaToken& token, const std::vector<bool>& notedKeys) {
  if (token.kind != TokenKind::kSymbol || token.massNumber != 0) {
    return false;
  }
  if (token.group >= 0) {
    return FindMisCasedGroup(SymbolKey(token)) != nullptr;
  }
  return notedKeys[static_cast<std::size_t>(token.key)];
}

bool Noted(const std::vector<FormulaNote>& notes, FormulaNoteKind kind, std::string_view key) {
  return std::any_of(notes.begin(), notes.end(),
                     [&](const FormulaNote& note) { return note.kind == kind && note.key == key; });
}

}  // namespace

void NoteReadings(std::span<const FormulaToken> tokens, std::vector<FormulaNote>& notes) {
  notes.clear();
  const std::vector<bool>& notedKeys = NotedKeys();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const FormulaToken& token = tokens[i];
    if (!MayBeNoted(token, notedKeys)) {
      continue;
    }
    const std::string_view key = SymbolKey(token);
    const MisCasedGroup* group = FindMisCasedGroup(key);
    if (group != nullptr && !Noted(notes, FormulaNoteKind::kGroupKey, key)) {
      notes.push_back({FormulaNoteKind::kGroupKey, token.column, group->key, group->name,
                       group->formula, group->elements, group->spelling});
    }
    if (key == "Ac" && ActiniumBesideOxygenOrHydrogen(tokens, i) &&
        !Noted(notes, FormulaNoteKind::kActinium, "Ac")) {
      FormulaNote& note = notes.emplace_back();
      note.kind = FormulaNoteKind::kActinium;
      note.column = token.column;
      note.key = "Ac";
    }
  }
}

}  // namespace chem
