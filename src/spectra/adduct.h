// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "spectra/composition.h"

namespace spectra {

// One formula added to or taken from the molecule, as written ("2H", "H2O").
struct AdductTerm {
  int sign = 1;             // +1 added, -1 taken away
  std::string formula;      // the formula text, its coefficient included
  std::int16_t column = 0;  // 1-based, in characters, of the formula's first character
};

// An ion in the notation of mass spectrometry: [M+H]+, [2M+Na]+, [M+H-H2O]+,
// [M+2H]2+, [M-H]-, [M]+. A multiple of M, formulas after + or -, and after
// the bracket the charge as a number and a sign, or a sign alone.
struct AdductNotation {
  std::string text;  // as given
  std::int32_t multiple = 1;
  std::vector<AdductTerm> terms;
  std::int32_t charge = 0;  // never 0
};

struct AdductError {
  std::string message;  // lower case, its column included: "missing \"]\" at column 5"
  std::int16_t column = 0;
};

// Reads the notation; the formulas of the terms are not read here. False,
// with `error` set, for a notation that cannot be read.
bool ParseAdductNotation(std::string_view text, AdductNotation& notation, AdductError& error);

// The spelling of the journals, with blanks around + and -: "[M + H]+", "[M - H]-".
std::string SpelledForReport(const AdductNotation& notation);

// An adduct with the compositions of its terms, in the order of the terms.
struct Adduct {
  AdductNotation notation;
  std::vector<Composition> terms;
};

// The ion that the adduct makes of `molecule`: `multiple` times its atoms,
// the terms added or taken away, and the adduct's charge. False, with
// `error` set, when a term takes away more atoms of a kind than there are.
bool ApplyAdduct(const Composition& molecule, const Adduct& adduct, Composition& ion,
                 std::string& error);

// The column in characters (1-based) of byte `offset` of UTF-8 `text`.
std::int16_t CharacterColumn(std::string_view text, std::size_t offset);

// The character of `text` at byte `at` quoted for a message ("\"x\""), a byte
// that is not printable ASCII as "byte \xNN", and "the end" past the text.
std::string QuotedCharacter(std::string_view text, std::size_t at);

}  // namespace spectra
