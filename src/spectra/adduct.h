// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chem/formula_error.h"
#include "spectra/composition.h"

namespace spectra {

// One formula added to or taken from the molecule, as written ("2H", "H2O",
// "2ACN"), without the blanks written inside it.
struct AdductTerm {
  int sign = 1;             // +1 added, -1 taken away
  std::string formula;      // the formula text, its coefficient included
  std::int16_t column = 0;  // 1-based, in characters, of the formula's first character
};

// An ion in the notation of mass spectrometry: [M+H]+, [2M+Na]+, [M+H-H2O]+,
// [M+2H]2+, [M-H]-, [M]+, the radical ions [M]+• and M+•. In brackets a
// multiple of M and formulas after + or -, blanks anywhere; after the
// bracket the charge as a number and a sign (2+, +2, ²⁺, ^2+), signs alone
// (+, ++, ⁺, −), and a radical's • or . before or after it.
struct AdductNotation {
  std::string text;  // as given
  std::int32_t multiple = 1;
  std::vector<AdductTerm> terms;
  std::int32_t charge = 0;  // never 0
  bool radical = false;     // an odd-electron ion: M less or plus an electron
};

struct AdductError {
  std::string message;  // lower case, its column included: "missing \"]\" at column 5"
  std::int16_t column = 0;
};

// Reads the notation; the formulas of the terms are not read here. False,
// with `error` set, for a notation that cannot be read.
bool ParseAdductNotation(std::string_view text, AdductNotation& notation, AdductError& error);

// The spelling of the journals, with blanks around + and -: "[M + H]+",
// "[M - H]-", "[2M + Na]+", and "[M]+•" for a radical.
std::string SpelledForReport(const AdductNotation& notation);

// The solvents and salts that a term of an adduct may name instead of a
// formula ([M+ACN+H]+, [M+2ACN+H]+, [M+OAc]-), with a coefficient before
// them: key, formula and what it is.
struct AdductAbbreviation {
  std::string_view key;
  std::string_view formula;
  std::string_view name;
};
std::span<const AdductAbbreviation> AdductAbbreviations();

// An adduct with the compositions of its terms, in the order of the terms.
struct Adduct {
  AdductNotation notation;
  std::vector<Composition> terms;
  // What the formula reader noted of the terms (a group key read as such),
  // each with its column counted in the whole adduct.
  std::vector<chem::FormulaNote> notes;
};

// The notation with each term read: an abbreviation of AdductAbbreviations()
// as its formula, else the term as a formula of the formula parser. False,
// with `error` set and its column counted in the whole of `written`, when
// either cannot be read.
bool ReadAdduct(std::string_view written, Adduct& adduct, AdductError& error);

// Why the adduct makes no ion of a molecule.
enum class IonFailure : std::int16_t {
  kNone,
  kTakesAwayTooMuch,  // a term takes away more atoms of a kind than there are
  kNoAtoms,           // nothing is left
  kDecimalCount,      // the ion would have a decimal count of atoms: no such ion exists
  kTooFewElectrons,   // the charge is more than the electrons of the ion's atoms
};

struct IonError {
  IonFailure kind = IonFailure::kNone;
  std::string atom;        // kTakesAwayTooMuch: the kind of atom, "O", "[13C]"
  double electrons = 0.0;  // kTooFewElectrons: those of the ion's atoms
};

// The ion that the adduct makes of `molecule`: `multiple` times its atoms,
// the terms added or taken away, and the adduct's charge. False, with
// `error` set, when there is no such ion.
bool ApplyAdduct(const Composition& molecule, const Adduct& adduct, Composition& ion,
                 IonError& error);

// The failure in words with the adduct: "[M-H2O]+ takes away more O than the
// formula has".
std::string Described(const IonError& error, const AdductNotation& notation);

// ApplyAdduct with the failure in words.
bool ApplyAdduct(const Composition& molecule, const Adduct& adduct, Composition& ion,
                 std::string& error);

// The column in characters (1-based) of byte `offset` of UTF-8 `text`.
std::int16_t CharacterColumn(std::string_view text, std::size_t offset);

// The character of `text` at byte `at` quoted for a message ("\"x\""), a byte
// that is not printable ASCII as "byte \xNN", and "the end" past the text.
std::string QuotedCharacter(std::string_view text, std::size_t at);

}  // namespace spectra
