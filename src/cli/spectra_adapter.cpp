// SPDX-License-Identifier: MIT
#include "cli/spectra_adapter.h"

#include "chem/abbreviations.h"

namespace cli {
namespace {

std::string_view Trimmed(std::string_view key) {
  return key.substr(0, key.find(' '));
}

const chem::Abbreviation* AbbreviationOf(std::string_view key) {
  for (const chem::Abbreviation& abbreviation : chem::Abbreviations()) {
    if (abbreviation.key == key) {
      return &abbreviation;
    }
  }
  return nullptr;
}

// "unknown symbol \"Xx\" at column 2" of a term's text, with the column
// counted in the whole adduct instead.
std::string ShiftedMessage(const chem::FormulaError& error, std::int16_t termColumn) {
  std::string message = error.message;
  const std::size_t at = message.rfind(" at column ");
  if (at != std::string::npos && error.column > 0) {
    message.resize(at);
    message += " at column " + std::to_string(termColumn + error.column - 1);
  }
  return message;
}

}  // namespace

std::string Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      escaped += "\\x";
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

spectra::Composition CompositionOf(const chem::ParsedFormula& parsed) {
  spectra::Composition composition;
  for (const chem::FormulaRow& row : parsed.rows) {
    if (const chem::Abbreviation* abbreviation = AbbreviationOf(row.symbol)) {
      for (const chem::FormulaAtoms& atoms : abbreviation->atoms) {
        if (atoms.count > 0) {
          composition.Add(Trimmed(atoms.symbol), 0,
                          static_cast<double>(atoms.count) * static_cast<double>(row.count));
        }
      }
    } else {
      composition.Add(Trimmed(row.symbol), 0, static_cast<double>(row.count));
    }
  }
  return composition;
}

bool ReadAdduct(std::string_view text, spectra::Adduct& adduct, std::string& error) {
  spectra::AdductError notationError;
  adduct = spectra::Adduct{};
  if (!spectra::ParseAdductNotation(text, adduct.notation, notationError)) {
    error = "adduct '" + Escaped(text) + "': " + notationError.message;
    return false;
  }
  chem::FormulaParser parser;
  for (const spectra::AdductTerm& term : adduct.notation.terms) {
    const chem::ParsedFormula& parsed = parser.Parse(term.formula);
    if (!parsed.ok()) {
      error = "adduct '" + Escaped(text) + "': " + ShiftedMessage(parsed.error, term.column);
      return false;
    }
    adduct.terms.push_back(CompositionOf(parsed));
  }
  return true;
}

}  // namespace cli
