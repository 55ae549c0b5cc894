// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "chem/abbreviations.h"

namespace chem {

// A group or ligand that written formulas know beside the element table's
// keys (the form's table does not change): its key as chemists write it and
// its atoms. The source of each formula is stated in the table.
struct WrittenGroup {
  std::string_view key;               // "Boc", "OAc", "Cp*", "bpy": case-sensitive
  std::string_view name;              // "tert-butoxycarbonyl"
  bool ligand = false;                // in lower case, read inside brackets only
  std::array<FormulaAtoms, 4> atoms;  // element keys ("C  ") and counts; unused places 0
};

std::span<const WrittenGroup> WrittenGroups();

// The longest key of WrittenGroups() that `text` starts with, the ligands'
// only `insideBrackets`: its index, -1 for none; `length` gets its bytes.
std::int16_t FindWrittenGroup(std::string_view text, bool insideBrackets, std::size_t& length);

// A group key that is also two element symbols in another case, as Ch
// (cyclohexyl) is C and H: a formula that reads it gets a note.
struct MisCasedGroup {
  std::string_view key;       // "Ch"
  std::string_view name;      // "cyclohexyl"
  std::string_view formula;   // "C6H11"
  std::string_view elements;  // "carbon and hydrogen"
  std::string_view spelling;  // "CH": the key as those two element symbols
};

// Every group of the element table and of WrittenGroups() whose key is two
// element symbols in another case.
std::span<const MisCasedGroup> MisCasedGroups();
// The entry of MisCasedGroups() for `key` ("Ch", without padding); null for none.
const MisCasedGroup* FindMisCasedGroup(std::string_view key);

}  // namespace chem
