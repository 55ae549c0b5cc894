// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chem {

// What is wrong with a formula's text. The comment of each kind names the
// fields it fills; the others stay empty.
enum class FormulaErrorKind : std::uint8_t {
  kNone,
  kTooLong,                     // number: the most bytes
  kEmpty,                       // no place
  kStateWithoutFormula,         // no place
  kUnknownSymbol,               // text: the letters; hints
  kBeyondTable,                 // text: the symbol of an element after Lr; hints
  kUnknownNuclide,              // text: the nuclide as written, "[99C]", "⁹⁹C"
  kUnexpected,                  // text: the character
  kUnexpectedControl,           // number: the control character's code
  kUnexpectedByte,              // number: the byte that starts no UTF-8 character
  kMissingClose,                // text: the bracket that would close
  kUnmatchedClose,              // text: the bracket
  kMismatchedClose,             // text: the bracket; other: the one that would close
  kEmptyBrackets,               // text: the pair, "()"
  kEmptyPart,                   //
  kCoefficientWithoutFormula,   //
  kCountWithoutSymbol,          //
  kUnexpectedSuperscript,       //
  kCountOfZero,                 //
  kTooManyDecimals,             // number: the most decimal places
  kProductWithTooManyDecimals,  // number: the most decimal places
  kCountTooLarge,               //
  kSummedCountTooLarge,         // text: the row's name, "H", "D", "[13C]"
  kTooManySymbols,              // number: the most distinct rows
  kChargeBeforeEnd,             //
  kChargeOnPart,                // a charge before a joint
  kChargeWithoutFormula,        //
  kChargeWithoutSignAndNumber,  // after "^" or "_"
  kChargeWithoutSign,           // superscript digits alone
  kChargeOfZero,                //
  kChargeTooLarge,              //
  kMixedSigns,                  //
  kAmbiguousCharge,             // text: the spelling as a charge, "Fe^3+"; other: as a
                                // count, "Fe3^+"; charge: the charge of the first reading;
                                // number: the count of the second, with a charge of one
  kTooFewElectrons,             // charge: the charge; number: the atoms' electrons in
                                // millionths (kCountScale), fewer than the charge
};

// A formula's error with its arguments, worded by Describe: a caller that
// reads a formula inside a larger text moves the place with Shifted, and the
// message keeps every argument. Texts are kept as written; Describe escapes.
struct FormulaError {
  FormulaErrorKind kind = FormulaErrorKind::kNone;
  std::int16_t column = 0;  // 1-based, in characters; 0 when the error has no place
  std::string text;
  std::string other;
  std::int64_t number = 0;
  std::int32_t charge = 0;
  std::vector<std::string> hints;  // the formula re-cased, as it then reads: "NaCl"

  bool ok() const { return kind == FormulaErrorKind::kNone; }
  // The same error with its column moved by `offset` characters, as for a
  // formula that starts at column offset + 1 of a larger text.
  FormulaError Shifted(std::int16_t offset) const;
};

// The message: lower case, the place included, "missing \")\" at column 6";
// empty for kNone.
std::string Describe(const FormulaError& error);

// What a formula that reads may not mean as its writer meant it.
enum class FormulaNoteKind : std::uint8_t {
  kGroupKey,  // a group key that is also two element symbols in another case ("Ch")
  kActinium,  // Ac read as actinium beside O or H ("AcOH", "Ac2O")
};

// A note on a formula's reading with its arguments, worded by Describe. The
// texts are static.
struct FormulaNote {
  FormulaNoteKind kind = FormulaNoteKind::kGroupKey;
  std::int16_t column = 0;    // of the key's first character, 1-based
  std::string_view key;       // "Ch", "Ac"
  std::string_view name;      // kGroupKey: "cyclohexyl"
  std::string_view formula;   // kGroupKey: "C6H11"
  std::string_view elements;  // kGroupKey: "carbon and hydrogen"
  std::string_view spelling;  // kGroupKey: "CH"

  bool operator==(const FormulaNote&) const = default;
  FormulaNote Shifted(std::int16_t offset) const;
};

// "Ch is cyclohexyl, C6H11; for carbon and hydrogen write CH": no place.
std::string Describe(const FormulaNote& note);

}  // namespace chem
