// SPDX-License-Identifier: MIT
#include "spectra/report_lines.h"

#include <algorithm>
#include <span>

#include "chem/formula.h"
#include "chem/formula_tokens.h"
#include "text/number_text.h"

namespace spectra {
namespace {

constexpr std::string_view kMiddleDot = "\xC2\xB7";  // U+00B7

// ESI, APCI, APPI, EI, CI, FAB, MALDI, DART and FD as the journals name
// them; the analysers of high-resolution instruments, each in the
// spellings the journals print.
constexpr std::string_view kSources[] = {"ESI", "APCI",  "APPI", "EI", "CI",
                                         "FAB", "MALDI", "DART", "FD"};
constexpr std::string_view kAnalysers[] = {"TOF",      "Q-TOF",      "QTOF",  "IT-TOF",
                                           "Orbitrap", "Q-Orbitrap", "FTICR", "FT-ICR"};

// The bytes of the joint token at `offset` of `text`: "*", ".", "..", "·",
// "•" or "⋅".
std::size_t JointLength(std::string_view text, std::size_t offset) {
  const auto byte = static_cast<unsigned char>(text[offset]);
  if (byte == 0xC2) {
    return 2;
  }
  if (byte == 0xE2) {
    return 3;
  }
  return byte == '.' && offset + 1 < text.size() && text[offset + 1] == '.' ? 2 : 1;
}

bool SameReading(const chem::ParsedFormula& a, const chem::ParsedFormula& b) {
  return a.ok() && b.ok() && a.rows == b.rows && a.charge == b.charge && a.state == b.state;
}

// Whether the token at `offset` joins parts: a joint, or a point that reads
// as one.
bool Joins(std::string_view text, const chem::FormulaToken& token,
           const chem::ParsedFormula& reading) {
  if (token.kind == chem::TokenKind::kJoint) {
    return true;
  }
  if (token.kind != chem::TokenKind::kPoint) {
    return false;
  }
  const auto at = static_cast<std::size_t>(token.offset);
  std::string joined(text.substr(0, at));
  joined += kMiddleDot;
  joined += text.substr(at + 1);
  return SameReading(chem::ParseFormula(joined), reading);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A part of a formula as a paper writes it: as typed where it is made of
// element symbols; with a group or residue among them ("PhCOOH", "Pd(OAc)2")
// its molecular formula in Hill order after its coefficient ("C7H6O2",
// "C4H6O4Pd"), since a paper never names the abbreviations. `tokens` are the
// part's, `at` its offset in the whole text; `plain`: the formula has neither
// charge nor state, which belong to the whole and are then kept as typed.
std::string PartAsWritten(std::string_view part, std::span<const chem::FormulaToken> tokens,
                          std::size_t at, bool plain) {
  const auto abbreviated = [](const chem::FormulaToken& token) {
    return token.kind == chem::TokenKind::kSymbol && !chem::IsElement(token);
  };
  if (!plain || std::none_of(tokens.begin(), tokens.end(), abbreviated)) {
    return std::string(part);
  }
  // The coefficient: the digits (and a decimal point among them) before the
  // first symbol or bracket.
  std::size_t body = 0;
  for (const chem::FormulaToken& token : tokens) {
    if (token.kind != chem::TokenKind::kNumber && token.kind != chem::TokenKind::kPoint) {
      body = static_cast<std::size_t>(token.offset) - at;
      break;
    }
  }
  const chem::ParsedFormula reading = chem::ParseFormula(part.substr(body));
  if (!reading.ok()) {
    return std::string(part);
  }
  Composition molecule;
  CompositionOf(reading, molecule);
  return std::string(part.substr(0, body)) + HillFormula(molecule);
}

// Builds report text from numbers and element symbols, keeping no state between calls. Values are
// printed through Fixed, which puts in the decimal separator, and Concise appends an uncertainty
// in parentheses. AnalysisLine first scans the whole list to settle which elements count, then
// asks Listed about each one.
bool Listed(const ElementPercent& element, bool byFound, bool anyUsual) {
  if (byFound) {
    return element.found.has_value();
  }
  const bool usual = element.symbol == "C" || element.symbol == "H" || element.symbol == "N" ||
                     element.symbol == "S";
  return usual || !anyUsual;
}

}  // namespace

std::string WrittenFormula(std::string_view typed) {
  while (!typed.empty() && IsBlank(typed.front())) {
    typed.remove_prefix(1);
  }
  while (!typed.empty() && IsBlank(typed.back())) {
    typed.remove_suffix(1);
  }
  std::vector<chem::FormulaToken> tokens;
  chem::FormulaError error;
  const chem::ParsedFormula reading = chem::ParseFormula(typed);
  if (!reading.ok() || !chem::ScanFormula(typed, tokens, error)) {
    return std::string(typed);
  }
  const bool plain = reading.charge == 0 && reading.state.empty();
  std::string written;
  std::size_t copied = 0;
  std::size_t partToken = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!Joins(typed, tokens[i], reading)) {
      continue;
    }
    auto start = static_cast<std::size_t>(tokens[i].offset);
    std::size_t end = start + JointLength(typed, start);
    while (start > copied && IsBlank(typed[start - 1])) {
      --start;
    }
    while (end < typed.size() && IsBlank(typed[end])) {
      ++end;
    }
    written += PartAsWritten(typed.substr(copied, start - copied),
                             std::span(tokens).subspan(partToken, i - partToken), copied, plain);
    written += kMiddleDot;
    copied = end;
    partToken = i + 1;
  }
  written +=
      PartAsWritten(typed.substr(copied), std::span(tokens).subspan(partToken), copied, plain);
  return written;
}

std::string AnalysisLine(std::string_view formula, const std::vector<ElementPercent>& percents,
                         char decimalChar) {
  const bool byFound = std::any_of(percents.begin(), percents.end(),
                                   [](const ElementPercent& e) { return e.found.has_value(); });
  const bool anyUsual = std::any_of(percents.begin(), percents.end(),
                                    [](const ElementPercent& e) { return Listed(e, false, true); });
  std::string calcd;
  std::string found;
  for (const ElementPercent& element : percents) {
    if (!Listed(element, byFound, anyUsual)) {
      continue;
    }
    const char* separator = calcd.empty() ? "" : "; ";
    calcd += separator + std::string(element.symbol) + ", " +
             text::Fixed(element.percent, 2, decimalChar).str();
    if (element.found) {
      found += separator + std::string(element.symbol) + ", " +
               text::Fixed(*element.found, 2, decimalChar).str();
    }
  }
  std::string line = "Anal. Calcd for " + WrittenFormula(formula) + ": " + calcd + ".";
  if (byFound) {
    line += " Found: " + found + ".";
  }
  return line;
}

std::string SpelledForMethod(std::string_view method, const AdductNotation& adduct) {
  const bool electronImpact = method == "EI" || method.starts_with("EI-");
  const bool molecular =
      adduct.multiple == 1 && adduct.terms.empty() && (adduct.charge == 1 || adduct.charge == -1);
  AdductNotation notation = adduct;
  notation.radical = adduct.radical || (electronImpact && molecular);
  return SpelledForReport(notation);
}

std::string HrmsLine(std::string_view method, std::string_view spelledAdduct,
                     std::string_view ionHill, double mz, const std::optional<FoundMz>& found,
                     char decimalChar) {
  std::string line = "HRMS (" + std::string(method) + ") m/z: " + std::string(spelledAdduct) +
                     " Calcd for " + std::string(ionHill) + " " +
                     text::Fixed(mz, 4, decimalChar).str();
  if (found) {
    std::string digits = found->text;
    std::replace(digits.begin(), digits.end(), '.', decimalChar);
    line += "; Found " + digits;
  }
  return line + ".";
}

std::span<const std::string_view> IonisationSources() {
  return kSources;
}

std::span<const std::string_view> MassAnalysers() {
  return kAnalysers;
}

bool IsIonisationMethod(std::string_view method) {
  for (std::string_view source : kSources) {
    if (method == source) {
      return true;
    }
    if (method.starts_with(source) && method.size() > source.size() &&
        method[source.size()] == '-') {
      const std::string_view analyser = method.substr(source.size() + 1);
      if (std::find(std::begin(kAnalysers), std::end(kAnalysers), analyser) !=
          std::end(kAnalysers)) {
        return true;
      }
    }
  }
  return false;
}

std::string IonisationChoices() {
  std::string choices;
  for (std::string_view source : kSources) {
    choices += (choices.empty() ? "" : ", ") + std::string(source);
  }
  choices += ", alone or followed by ";
  for (std::size_t i = 0; i < std::size(kAnalysers); ++i) {
    choices += (i == 0 ? "-" : ", -") + std::string(kAnalysers[i]);
  }
  return choices;
}

}  // namespace spectra
