// SPDX-License-Identifier: MIT
#include "chem/equation.h"

#include <array>

#include "chem/columns.h"

namespace chem {
namespace {

constexpr std::array<std::string_view, 4> kArrows = {"->", "\u2192", "\u21cc", "="};
constexpr std::array<std::string_view, 3> kElectrons = {"e-", "e^-", "e\u207b"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The arrow that starts at `at`; empty when none does.
std::string_view ArrowAt(std::string_view text, std::size_t at) {
  const char first = text[at];
  if (first != '-' && first != '=' && first != kArrows[1].front()) {
    return {};
  }
  for (std::string_view arrow : kArrows) {
    if (text.substr(at).starts_with(arrow)) {
      return arrow;
    }
  }
  return {};
}

// A "+" between blanks, or between a blank and the end of its side.
bool IsSeparator(std::string_view text, std::size_t at, std::size_t start, std::size_t end) {
  return text[at] == '+' && (at == start || IsBlank(text[at - 1])) &&
         (at + 1 == end || IsBlank(text[at + 1]));
}

// [start, end) without the blanks at either end.
void Trim(std::string_view text, std::size_t& start, std::size_t& end) {
  while (start < end && IsBlank(text[start])) {
    ++start;
  }
  while (end > start && IsBlank(text[end - 1])) {
    --end;
  }
}

// The start of the formula after a leading whole coefficient, if there is one
// with a formula after it; `start` otherwise. Digits before a point or comma
// are a decimal number, left to the formula reader.
std::size_t AfterCoefficient(std::string_view text, std::size_t start, std::size_t end) {
  std::size_t at = start;
  while (at < end && IsDigit(text[at])) {
    ++at;
  }
  if (at == start || at == end || text[at] == '.' || text[at] == ',') {
    return start;
  }
  while (at < end && IsBlank(text[at])) {
    ++at;
  }
  return at < end ? at : start;
}

bool IsElectron(std::string_view text) {
  for (std::string_view electron : kElectrons) {
    if (text == electron) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool EquationReader::Fail(EquationErrorKind kind, std::int16_t column) {
  reading_.error.kind = kind;
  reading_.error.column = column;
  return false;
}

const EquationReading& EquationReader::Read(std::string_view text) {
  std::vector<Species>& species = reading_.equation.species;
  while (!species.empty()) {
    spare_.push_back(std::move(species.back()));
    species.pop_back();
  }
  reading_.equation.arrow.clear();
  reading_.error = {};
  if (text.size() > kMaxFormulaBytes) {
    Fail(EquationErrorKind::kTooLong, 0);
    return reading_;
  }
  std::size_t arrowAt = std::string_view::npos;
  std::string_view arrow;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::string_view found = ArrowAt(text, at);
    if (found.empty()) {
      continue;
    }
    if (!arrow.empty()) {
      Fail(EquationErrorKind::kSeveralArrows, ColumnAt(text, at));
      return reading_;
    }
    arrow = found;
    arrowAt = at;
    at += found.size() - 1;
  }
  if (arrow.empty()) {
    Fail(EquationErrorKind::kNoArrow, 0);
    return reading_;
  }
  reading_.equation.arrow = std::string(arrow);
  if (ReadSide(text, 0, arrowAt, Side::kReactant)) {
    ReadSide(text, arrowAt + arrow.size(), text.size(), Side::kProduct);
  }
  return reading_;
}

bool EquationReader::ReadSide(std::string_view text, std::size_t start, std::size_t end,
                              Side side) {
  std::size_t first = start;
  std::size_t last = end;
  Trim(text, first, last);
  if (first == last) {
    return Fail(EquationErrorKind::kEmptySide, ColumnAt(text, start));
  }
  std::size_t from = start;
  for (std::size_t at = start; at < end; ++at) {
    if (IsSeparator(text, at, start, end)) {
      if (!ReadSpecies(text, from, at, side)) {
        return false;
      }
      from = at + 1;
    }
  }
  return ReadSpecies(text, from, end, side);
}

bool EquationReader::ReadSpecies(std::string_view text, std::size_t start, std::size_t end,
                                 Side side) {
  Trim(text, start, end);
  if (start == end) {
    return Fail(EquationErrorKind::kEmptySpecies, ColumnAt(text, start));
  }
  start = AfterCoefficient(text, start, end);
  std::vector<Species>& all = reading_.equation.species;
  all.push_back(TakeSpare());
  Species& species = all.back();
  species.text.assign(text.substr(start, end - start));
  species.column = ColumnAt(text, start);
  species.side = side;
  species.rows.clear();
  species.charge = 0;
  if (IsElectron(species.text)) {
    species.charge = -1;
    return true;
  }
  const ParsedFormula& parsed = parser_.Parse(species.text);
  species.rows.assign(parsed.rows.begin(), parsed.rows.end());
  species.charge = parsed.charge;
  if (!parsed.ok()) {
    reading_.error.formula = parsed.error;
    reading_.error.columnOffset = species.columnOffset();
    reading_.error.species = {static_cast<std::int16_t>(all.size() - 1)};
    return Fail(EquationErrorKind::kFormula, species.column);
  }
  return true;
}

Species EquationReader::TakeSpare() {
  if (spare_.empty()) {
    return {};
  }
  Species species = std::move(spare_.back());
  spare_.pop_back();
  return species;
}

EquationReading ReadEquation(std::string_view text) {
  EquationReader reader;
  return reader.Read(text);
}

}  // namespace chem
