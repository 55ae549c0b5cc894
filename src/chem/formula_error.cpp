// SPDX-License-Identifier: MIT
#include "chem/formula_error.h"

#include <cstdio>
#include <string_view>

#include "chem/charge_text.h"
#include "chem/formula_composition.h"
#include "text/escaped.h"

namespace chem {
namespace {

std::string Quoted(std::string_view text) {
  return text == "\"" ? "'\"'" : "\"" + text::Escaped(text) + "\"";
}

std::string Code(const char* format, std::int64_t code) {
  char digits[16];
  std::snprintf(digits, sizeof digits, format, static_cast<unsigned>(code));
  return digits;
}

std::string HintsText(const std::vector<std::string>& hints) {
  if (hints.empty()) {
    return {};
  }
  std::string text = " (symbols are case-sensitive: did you mean ";
  for (std::size_t i = 0; i < hints.size(); ++i) {
    text += i == 0 ? "" : i + 1 == hints.size() ? " or " : ", ";
    text += text::Escaped(hints[i]);
  }
  return text + "?)";
}

// "1 electron", "0.5 electrons": a count in millionths.
std::string Electrons(std::int64_t scaled) {
  return ScaledCountText(scaled) + (scaled == kCountScale ? " electron" : " electrons");
}

// What is wrong, the words before the place.
std::string Head(const FormulaError& error) {
  switch (error.kind) {
    case FormulaErrorKind::kNone:
      return {};
    case FormulaErrorKind::kTooLong:
      return "formula longer than " + std::to_string(error.number) + " bytes";
    case FormulaErrorKind::kEmpty:
      return "empty formula";
    case FormulaErrorKind::kStateWithoutFormula:
      return "state without a formula";
    case FormulaErrorKind::kUnknownSymbol:
      return "unknown symbol " + Quoted(error.text);
    case FormulaErrorKind::kBeyondTable:
      return "element " + Quoted(error.text);
    case FormulaErrorKind::kUnknownNuclide:
      return "unknown nuclide " + Quoted(error.text);
    case FormulaErrorKind::kUnexpected:
      return "unexpected " + Quoted(error.text);
    case FormulaErrorKind::kUnexpectedControl:
      return "unexpected character " + Code("U+%04X", error.number);
    case FormulaErrorKind::kUnexpectedByte:
      return "unexpected byte " + Code("0x%02X", error.number);
    case FormulaErrorKind::kMissingClose:
      return "missing " + Quoted(error.text);
    case FormulaErrorKind::kUnmatchedClose:
      return "unmatched " + Quoted(error.text);
    case FormulaErrorKind::kMismatchedClose:
      return "mismatched " + Quoted(error.text);
    case FormulaErrorKind::kEmptyBrackets:
      return "empty " + Quoted(error.text);
    case FormulaErrorKind::kEmptyPart:
      return "empty part";
    case FormulaErrorKind::kCoefficientWithoutFormula:
      return "coefficient without a formula";
    case FormulaErrorKind::kCountWithoutSymbol:
      return "count without a symbol";
    case FormulaErrorKind::kUnexpectedSuperscript:
      return "unexpected superscript";
    case FormulaErrorKind::kCountOfZero:
      return "count of 0";
    case FormulaErrorKind::kTooManyDecimals:
      return "more than " + std::to_string(error.number) + " decimal places";
    case FormulaErrorKind::kProductWithTooManyDecimals:
      return "product of counts with more than " + std::to_string(error.number) + " decimal places";
    case FormulaErrorKind::kCountTooLarge:
      return "count too large";
    case FormulaErrorKind::kSummedCountTooLarge:
      return "summed count of " + error.text + " too large";
    case FormulaErrorKind::kTooManySymbols:
      return "more than " + std::to_string(error.number) + " distinct symbols";
    case FormulaErrorKind::kChargeBeforeEnd:
      return "charge before the end of the formula";
    case FormulaErrorKind::kChargeOnPart:
      return "charge on a part";
    case FormulaErrorKind::kChargeWithoutFormula:
      return "charge without a formula";
    case FormulaErrorKind::kChargeWithoutSignAndNumber:
      return "charge without a sign and number after it";
    case FormulaErrorKind::kChargeWithoutSign:
      return "charge without a sign";
    case FormulaErrorKind::kChargeOfZero:
      return "charge of 0";
    case FormulaErrorKind::kChargeTooLarge:
      return "charge too large";
    case FormulaErrorKind::kMixedSigns:
      return "mixed signs in the charge";
    case FormulaErrorKind::kAmbiguousCharge:
      return "ambiguous charge";
    case FormulaErrorKind::kTooFewElectrons:
      return "charge of " + ChargeText(error.charge);
  }
  return {};
}

// What follows the place: the expected bracket, the two spellings, the hints.
std::string Tail(const FormulaError& error) {
  switch (error.kind) {
    case FormulaErrorKind::kMismatchedClose:
      return " (expected " + Quoted(error.other) + ")";
    case FormulaErrorKind::kAmbiguousCharge: {
      const std::int32_t sign = error.charge < 0 ? -1 : 1;
      return ": write " + text::Escaped(error.text) + " for a charge of " +
             ChargeText(error.charge) + ", or " + text::Escaped(error.other) + " for a count of " +
             std::to_string(error.number) + " and a charge of " + ChargeText(sign);
    }
    case FormulaErrorKind::kUnknownSymbol:
      return HintsText(error.hints);
    case FormulaErrorKind::kBeyondTable:
      return " is beyond the table, which ends at Lr" + HintsText(error.hints);
    case FormulaErrorKind::kChargeOnPart:
      return ": a charge ends the whole formula";
    case FormulaErrorKind::kTooFewElectrons:
      return ": the formula's atoms have only " + Electrons(error.number);
    default:
      return {};
  }
}

}  // namespace

FormulaError FormulaError::Shifted(std::int16_t offset) const {
  FormulaError shifted = *this;
  if (shifted.column > 0) {
    shifted.column = static_cast<std::int16_t>(shifted.column + offset);
  }
  return shifted;
}

std::string Describe(const FormulaError& error) {
  std::string message = Head(error);
  if (error.column > 0) {
    message += " at column " + std::to_string(error.column);
  }
  return message + Tail(error);
}

FormulaNote FormulaNote::Shifted(std::int16_t offset) const {
  FormulaNote shifted = *this;
  shifted.column = static_cast<std::int16_t>(shifted.column + offset);
  return shifted;
}

std::string Describe(const FormulaNote& note) {
  switch (note.kind) {
    case FormulaNoteKind::kGroupKey:
      return std::string(note.key) + " is " + std::string(note.name) + ", " +
             std::string(note.formula) + "; for " + std::string(note.elements) + " write " +
             std::string(note.spelling);
    case FormulaNoteKind::kActinium:
      return "Ac is actinium; for acetyl write C2H3O";
  }
  return {};
}

}  // namespace chem
