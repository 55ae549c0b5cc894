// SPDX-License-Identifier: MIT
#include "chem/formula.h"

#include <array>
#include <cstdio>

#include "chem/element_table.h"
#include "chem/formula_charge.h"
#include "chem/formula_hints.h"
#include "chem/formula_notes.h"
#include "chem/formula_reader.h"
#include "chem/formula_tokens.h"

namespace chem {
namespace {

__extension__ typedef __int128 Wide;  // sums of atomic numbers times scaled counts

constexpr std::array<std::string_view, 5> kStates = {"(s)", "(l)", "(g)", "(aq)", "(cr)"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

// Three passes over one formula: the scanner turns the text into tokens, the
// charge at the end is taken off the tokens, and the reader over the rest
// builds the parts and brackets.
class FormulaParser::Impl {
 public:
  const ParsedFormula& Parse(std::string_view text, bool withHints = true) {
    result_.rows.clear();
    result_.charge = 0;
    result_.state = {};
    if (!result_.error.ok()) {
      result_.error = {};  // a success leaves it as it is
    }
    result_.notes.clear();
    if (!ReadFormula(text, withHints)) {
      result_.rows.clear();
      result_.charge = 0;
      result_.state = {};
      result_.notes.clear();
    }
    return result_;
  }

 private:
  bool Fail(FormulaErrorKind kind, std::int64_t number = 0) {
    result_.error.kind = kind;
    result_.error.number = number;
    return false;
  }

  bool ReadFormula(std::string_view text, bool withHints) {
    const std::string_view written = WithoutTrailingBlanks(text);
    if (written.size() > kMaxFormulaBytes) {
      return Fail(FormulaErrorKind::kTooLong, static_cast<std::int64_t>(kMaxFormulaBytes));
    }
    text_ = ReadState(written);
    if (text_.find_first_not_of(" \t") == std::string_view::npos) {
      return Fail(result_.state.empty() ? FormulaErrorKind::kEmpty
                                        : FormulaErrorKind::kStateWithoutFormula);
    }
    if (!ScanFormula(text_, tokens_, result_.error)) {
      const FormulaErrorKind kind = result_.error.kind;
      if (withHints &&
          (kind == FormulaErrorKind::kUnknownSymbol || kind == FormulaErrorKind::kBeyondTable)) {
        Impl checker;
        result_.error.hints =
            CaseHints(text_, text.substr(text_.size()), [&checker](std::string_view candidate) {
              return checker.Parse(candidate, false).ok();
            });
      }
      return false;
    }
    ChargeReading charge;
    if (!ReadCharge(text_, tokens_, charge, result_.error)) {
      return false;
    }
    result_.charge = charge.charge;
    if (!reader_.Read(text_, tokens_, charge.end, result_.rows, result_.error) ||
        !ElectronsCoverCharge(charge.column)) {
      return false;
    }
    NoteReadings(std::span(tokens_).first(charge.end), result_.notes);
    return true;
  }

  // An ion keeps at least no electron: the atoms' electrons (an element's or
  // nuclide's atomic number times its count) less the charge.
  bool ElectronsCoverCharge(std::int16_t chargeColumn) {
    if (result_.charge <= 0) {
      return true;
    }
    Wide electrons = 0;
    for (const FormulaRow& row : result_.rows) {
      const Wide atomicNumber = FindKey(row.symbol) + 1;  // the elements by atomic number
      electrons += atomicNumber * row.scaledCount;
    }
    if (electrons >= static_cast<Wide>(result_.charge) * kCountScale) {
      return true;
    }
    result_.error.kind = FormulaErrorKind::kTooFewElectrons;
    result_.error.column = chargeColumn;
    result_.error.charge = result_.charge;
    result_.error.number = static_cast<std::int64_t>(electrons);
    return false;
  }

  // A state suffix at the very end: noted, and cut from the text.
  std::string_view ReadState(std::string_view text) {
    for (std::string_view state : kStates) {
      if (text.ends_with(state)) {
        result_.state = state.substr(1, state.size() - 2);
        return WithoutTrailingBlanks(text.substr(0, text.size() - state.size()));
      }
    }
    return text;
  }

  std::string_view text_;
  std::vector<FormulaToken> tokens_;
  FormulaReader reader_;
  ParsedFormula result_;
};

std::string ScaledCountText(std::int64_t scaled) {
  std::string text = std::to_string(scaled / kCountScale);
  const std::int64_t fraction = scaled % kCountScale;
  if (fraction == 0) {
    return text;
  }
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06lld", static_cast<long long>(fraction));
  std::string_view decimals(digits, 6);
  decimals = decimals.substr(0, decimals.find_last_not_of('0') + 1);
  return text + "." + std::string(decimals);
}

std::string FormulaRow::countText() const {
  return ScaledCountText(scaledCount);
}

std::string FormulaRow::name() const {
  const std::string element(TrimmedKey(symbol));
  if (massNumber == 0) {
    return element;
  }
  if (element == "H" && (massNumber == 2 || massNumber == 3)) {
    return massNumber == 2 ? "D" : "T";
  }
  return "[" + std::to_string(massNumber) + element + "]";
}

FormulaParser::FormulaParser() : impl_(std::make_unique<Impl>()) {}
FormulaParser::~FormulaParser() = default;

const ParsedFormula& FormulaParser::Parse(std::string_view text) {
  return impl_->Parse(text);
}

ParsedFormula ParseFormula(std::string_view text) {
  FormulaParser parser;
  return parser.Parse(text);
}

}  // namespace chem
