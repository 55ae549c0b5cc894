// SPDX-License-Identifier: MIT
#include "spectra/adduct.h"

#include <cmath>
#include <limits>

#include "chem/formula.h"
#include "spectra/exact_mass.h"
#include "text/display_width.h"

namespace spectra {
namespace {

// Reads an adduct notation such as [2M+Na]+ into its parts, spells it out again and applies it to
// a molecule's composition. `ParseAdductNotation` runs a `NotationReader` from left to right over
// the text and reports the first mistake with its column. The reader keeps the term formulas as
// plain text; `ApplyAdduct` needs them as compositions in `Adduct::terms`, in the same order as
// the notation's terms, from which it takes the signs.
constexpr std::int32_t kMaxMultiple = 1000;
constexpr std::int32_t kMaxCharge = 1000;

// Acetonitrile, formic, acetic and trifluoroacetic acid, dimethyl sulfoxide,
// 2-propanol and acetate as the adducts of ESI name them (methanol and
// ethanol read as MeOH and EtOH through the groups Me and Et).
constexpr AdductAbbreviation kAbbreviations[] = {
    {"ACN", "C2H3N", "acetonitrile"},           {"FA", "CH2O2", "formic acid"},
    {"HAc", "C2H4O2", "acetic acid"},           {"Hac", "C2H4O2", "acetic acid"},
    {"TFA", "C2HF3O2", "trifluoroacetic acid"}, {"DMSO", "C2H6OS", "dimethyl sulfoxide"},
    {"IsoProp", "C3H8O", "2-propanol"},         {"OAc", "C2H3O2", "acetate"},
};

// The few characters the notation reads beyond ASCII, in UTF-8.
constexpr std::string_view kBullet = "\xE2\x80\xA2";            // U+2022, a radical's dot
constexpr std::string_view kMinus = "\xE2\x88\x92";             // U+2212
constexpr std::string_view kSuperscriptPlus = "\xE2\x81\xBA";   // U+207A
constexpr std::string_view kSuperscriptMinus = "\xE2\x81\xBB";  // U+207B
constexpr std::string_view kSuperscriptDigits[] = {
    "\xE2\x81\xB0", "\xC2\xB9",     "\xC2\xB2",     "\xC2\xB3",     "\xE2\x81\xB4",
    "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7", "\xE2\x81\xB8", "\xE2\x81\xB9"};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

class NotationReader {
 public:
  NotationReader(std::string_view text, AdductNotation& notation, AdductError& error)
      : text_(text), notation_(notation), error_(error) {}

  bool Read() {
    notation_ = AdductNotation{};
    notation_.text = std::string(text_);
    if (At("M")) {
      return ReadUnbracketedRadical();
    }
    if (!Expect('[', "an adduct starts with \"[\", as in [M+H]+,")) {
      return false;
    }
    SkipBlanks();
    if (!ReadNumber(notation_.multiple, kMaxMultiple, "a multiple of M")) {
      return false;
    }
    SkipBlanks();
    if (!Expect('M', "expected M")) {
      return false;
    }
    SkipBlanks();
    while (SignAt() != 0) {
      if (!ReadTerm()) {
        return false;
      }
    }
    if (!Expect(']', "expected \"+\", \"-\" or \"]\"")) {
      return false;
    }
    return ReadCharge(false);
  }

 private:
  // Takes a byte offset but reports a character column, and returns false so that callers can fail
  // in one statement.
  bool Fail(const std::string& what, std::size_t at) {
    error_.column = CharacterColumn(text_, at);
    error_.message = what + " at column " + std::to_string(error_.column);
    return false;
  }

  bool At(std::string_view spelling) const { return text_.substr(at_).starts_with(spelling); }

  bool Take(std::string_view spelling) {
    if (!At(spelling)) {
      return false;
    }
    at_ += spelling.size();
    return true;
  }

  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) {
      ++at_;
    }
  }

  bool Expect(char wanted, const std::string& what) {
    if (at_ < text_.size() && text_[at_] == wanted) {
      ++at_;
      return true;
    }
    return Fail(what + ", not " + QuotedCharacter(text_, at_), at_);
  }

  // M+• and its spellings stand for [M]+•; anything else unbracketed is refused
  // as before the brackets.
  bool ReadUnbracketedRadical() {
    at_ = 1;
    const AdductError kept = error_;
    if (ReadCharge(true)) {
      return true;
    }
    error_ = kept;
    notation_.charge = 0;
    at_ = 0;
    return Expect('[', "an adduct starts with \"[\", as in [M+H]+,");
  }

  // The sign at the reading place, as +1 or -1 (ASCII, U+2212 or a
  // superscript), and its length in bytes; 0 for none.
  int SignAt(std::size_t* length = nullptr) const {
    struct Spelling {
      std::string_view text;
      int sign;
    };
    static constexpr Spelling kSigns[] = {
        {"+", 1}, {"-", -1}, {kMinus, -1}, {kSuperscriptPlus, 1}, {kSuperscriptMinus, -1}};
    for (const Spelling& spelling : kSigns) {
      if (At(spelling.text)) {
        if (length != nullptr) {
          *length = spelling.text.size();
        }
        return spelling.sign;
      }
    }
    return 0;
  }

  // An ASCII or superscript digit at the reading place, moved over; -1 for none.
  int TakeDigit(bool superscriptToo) {
    if (at_ < text_.size() && IsDigit(text_[at_])) {
      return text_[at_++] - '0';
    }
    for (int digit = 0; superscriptToo && digit < 10; ++digit) {
      if (Take(kSuperscriptDigits[digit])) {
        return digit;
      }
    }
    return -1;
  }

  // Digits, when there are any, as a number from 1 to `limit`; `value` is kept otherwise.
  bool ReadNumber(std::int32_t& value, std::int32_t limit, const std::string& what,
                  bool superscriptToo = false) {
    const std::size_t start = at_;
    std::int64_t number = 0;
    bool any = false;
    for (int digit = TakeDigit(superscriptToo); digit >= 0; digit = TakeDigit(superscriptToo)) {
      any = true;
      number = number * 10 + digit;
      if (number > limit) {
        return Fail(what + " is at most " + std::to_string(limit), start);
      }
    }
    if (!any) {
      return true;
    }
    if (number == 0) {
      return Fail(what + " is 1 or more", start);
    }
    value = static_cast<std::int32_t>(number);
    return true;
  }

  bool ReadTerm() {
    AdductTerm term;
    std::size_t length = 0;
    term.sign = SignAt(&length);
    const std::size_t signAt = at_;
    at_ += length;
    SkipBlanks();
    const std::size_t start = at_;
    bool afterBlank = false;
    while (at_ < text_.size() && text_[at_] != ']' && SignAt() == 0) {
      const bool blank = IsBlank(text_[at_]);
      // A blank inside a character's bytes would join them when left out.
      if (afterBlank && (static_cast<unsigned char>(text_[at_]) & 0xC0) == 0x80) {
        return Fail("unexpected " + QuotedCharacter(text_, at_), at_);
      }
      if (!blank) {
        term.formula += text_[at_];
      }
      afterBlank = blank;
      ++at_;
    }
    if (term.formula.empty()) {
      return Fail("expected a formula after " + QuotedCharacter(text_, signAt), start);
    }
    term.column = CharacterColumn(text_, start);
    notation_.terms.push_back(std::move(term));
    return true;
  }

  bool TakeRadicalMark() { return Take(kBullet) || Take("."); }

  // The charge after the bracket: ^ before it at will, then digits and a
  // sign, a sign and digits, or signs alone, a radical's mark before or after.
  bool ReadCharge(bool radicalOnly) {
    Take("^");
    const bool markBefore = TakeRadicalMark();
    const std::size_t start = at_;
    std::int32_t magnitude = 1;
    if (!ReadNumber(magnitude, kMaxCharge, "a charge", true)) {
      return false;
    }
    std::size_t length = 0;
    const int sign = SignAt(&length);
    if (sign == 0) {
      return Fail(
          "expected the charge after \"]\" (+, -, 2+, ...), not " + QuotedCharacter(text_, at_),
          at_);
    }
    at_ += length;
    if (at_ == start + length) {
      std::int32_t repeated = 1;
      while (SignAt(&length) == sign) {
        at_ += length;
        ++repeated;
      }
      if (repeated > 1) {
        magnitude = repeated;
      } else if (!ReadNumber(magnitude, kMaxCharge, "a charge")) {
        return false;
      }
    }
    notation_.charge = sign * magnitude;
    notation_.radical = markBefore || TakeRadicalMark();
    if (radicalOnly && !notation_.radical) {
      return Fail("expected a radical's mark", at_);
    }
    if (at_ != text_.size()) {
      return Fail("unexpected " + QuotedCharacter(text_, at_) + " after the charge", at_);
    }
    return true;
  }

  std::string_view text_;
  AdductNotation& notation_;
  AdductError& error_;
  std::size_t at_ = 0;
};

// The formula a term stands for: an abbreviation after its coefficient
// expanded ("2ACN" to "2C2H3N"), else the term itself.
std::string FormulaOf(const AdductTerm& term) {
  std::size_t digits = 0;
  while (digits < term.formula.size() && IsDigit(term.formula[digits])) {
    ++digits;
  }
  const std::string_view key = std::string_view(term.formula).substr(digits);
  for (const AdductAbbreviation& abbreviation : kAbbreviations) {
    if (abbreviation.key == key) {
      return term.formula.substr(0, digits) + std::string(abbreviation.formula);
    }
  }
  return term.formula;
}

// The byte of `text` that is character `column` (1-based).
std::size_t ByteOfColumn(std::string_view text, std::int16_t column) {
  std::int32_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++seen == column) {
      return i;
    }
  }
  return text.size();
}

// The column in `written` of character `column` of the term, whose blanks
// the term's formula leaves out.
std::int16_t ColumnInAdduct(std::string_view written, const AdductTerm& term, std::int16_t column) {
  std::size_t at = ByteOfColumn(written, term.column);
  const auto isLead = [written](std::size_t i) {
    return (static_cast<unsigned char>(written[i]) & 0xC0) != 0x80;
  };
  for (std::int16_t left = column - 1; left > 0 && at < written.size(); ++at) {
    if (!IsBlank(written[at]) && isLead(at)) {
      --left;
    }
  }
  while (at < written.size() && (!isLead(at) || IsBlank(written[at]))) {
    ++at;
  }
  return CharacterColumn(written, at);
}

// A term's formula error with its column counted in the whole adduct:
// "unknown symbol \"Xx\" at column 2" of "Xx" in "[M+Xx]+" at column 4. An
// error of the whole formula, without a place, has the term's column.
AdductError TermError(const chem::FormulaError& formulaError, const AdductTerm& term,
                      std::string_view written) {
  AdductError error;
  if (formulaError.column <= 0) {
    error.message = chem::Describe(formulaError);
    error.column = term.column;
    return error;
  }
  error.column = ColumnInAdduct(written, term, formulaError.column);
  error.message = chem::Describe(
      formulaError.Shifted(static_cast<std::int16_t>(error.column - formulaError.column)));
  return error;
}

// The atoms of a composition, and whether a count of them is decimal.
struct AtomTally {
  double atoms = 0.0;
  bool decimal = false;
};

AtomTally TallyOf(const Composition& composition) {
  AtomTally tally;
  for (const Constituent& constituent : composition.constituents) {
    tally.atoms += constituent.count;
    tally.decimal = tally.decimal || constituent.count != std::floor(constituent.count);
  }
  return tally;
}

}  // namespace

std::string QuotedCharacter(std::string_view text, std::size_t at) {
  if (at >= text.size()) {
    return "the end";
  }
  const auto c = static_cast<unsigned char>(text[at]);
  if (c >= 0x20 && c < 0x7F) {
    return std::string("\"") + static_cast<char>(c) + "\"";
  }
  static constexpr char kHex[] = "0123456789abcdef";
  return std::string("byte \\x") + kHex[c >> 4] + kHex[c & 0xF];
}

std::int16_t CharacterColumn(std::string_view text, std::size_t offset) {
  std::int64_t column = 1 + static_cast<std::int64_t>(text::DisplayWidth(text.substr(0, offset)));
  if (offset > text.size()) {
    column += 1;
  }
  return static_cast<std::int16_t>(
      std::min<std::int64_t>(column, std::numeric_limits<std::int16_t>::max()));
}

bool ParseAdductNotation(std::string_view text, AdductNotation& notation, AdductError& error) {
  error = AdductError{};
  return NotationReader(text, notation, error).Read();
}

std::string SpelledForReport(const AdductNotation& notation) {
  std::string spelled = "[";
  if (notation.multiple != 1) {
    spelled += std::to_string(notation.multiple);
  }
  spelled += 'M';
  for (const AdductTerm& term : notation.terms) {
    spelled += term.sign > 0 ? " + " : " - ";
    spelled += term.formula;
  }
  spelled += ']';
  const std::int32_t magnitude = notation.charge < 0 ? -notation.charge : notation.charge;
  if (magnitude != 1) {
    spelled += std::to_string(magnitude);
  }
  spelled += notation.charge < 0 ? '-' : '+';
  if (notation.radical) {
    spelled += kBullet;
  }
  return spelled;
}

std::span<const AdductAbbreviation> AdductAbbreviations() {
  return kAbbreviations;
}

bool ReadAdduct(std::string_view written, Adduct& adduct, AdductError& error) {
  adduct = Adduct{};
  if (!ParseAdductNotation(written, adduct.notation, error)) {
    return false;
  }
  chem::FormulaParser parser;
  for (const AdductTerm& term : adduct.notation.terms) {
    const chem::ParsedFormula& parsed = parser.Parse(FormulaOf(term));
    if (!parsed.ok()) {
      error = TermError(parsed.error, term, written);
      return false;
    }
    for (const chem::FormulaNote& note : parsed.notes) {
      const std::int16_t column = ColumnInAdduct(written, term, note.column);
      adduct.notes.push_back(note.Shifted(static_cast<std::int16_t>(column - note.column)));
    }
    CompositionOf(parsed, adduct.terms.emplace_back());
  }
  return true;
}

bool ApplyAdduct(const Composition& molecule, const Adduct& adduct, Composition& ion,
                 IonError& error) {
  error = IonError{};
  ion.constituents.clear();
  for (const Constituent& constituent : molecule.constituents) {
    ion.Add(constituent.symbol, constituent.massNumber,
            constituent.count * adduct.notation.multiple);
  }
  for (std::size_t i = 0; i < adduct.terms.size() && i < adduct.notation.terms.size(); ++i) {
    const int sign = adduct.notation.terms[i].sign;
    for (const Constituent& constituent : adduct.terms[i].constituents) {
      ion.Add(constituent.symbol, constituent.massNumber, sign * constituent.count);
    }
  }
  ion.charge = adduct.notation.charge;
  for (const Constituent& constituent : ion.constituents) {
    if (constituent.count < 0.0) {
      Composition named;
      named.Add(constituent.symbol, constituent.massNumber, 1.0);
      error.kind = IonFailure::kTakesAwayTooMuch;
      error.atom = HillFormula(named);
      return false;
    }
  }
  // Each atom holds an electron at least, so that a charge up to the atoms
  // needs no count of their electrons.
  const AtomTally tally = TallyOf(ion);
  if (ion.constituents.empty()) {
    error.kind = IonFailure::kNoAtoms;
  } else if (tally.decimal) {
    error.kind = IonFailure::kDecimalCount;
  } else if (ion.charge > tally.atoms && ElectronCount(ion) < 0.0) {
    error.kind = IonFailure::kTooFewElectrons;
    error.electrons = ElectronCount(ion) + ion.charge;
  }
  return error.kind == IonFailure::kNone;
}

std::string Described(const IonError& error, const AdductNotation& notation) {
  switch (error.kind) {
    case IonFailure::kNone:
      return {};
    case IonFailure::kTakesAwayTooMuch:
      return notation.text + " takes away more " + error.atom + " than the formula has";
    case IonFailure::kNoAtoms:
      return notation.text + " leaves no atoms";
    case IonFailure::kDecimalCount:
      return "the formula has a decimal count, so no ion " + notation.text + " of it exists";
    case IonFailure::kTooFewElectrons:
      return notation.text + ": " + TooManyChargesText(notation.charge, error.electrons);
  }
  return {};
}

bool ApplyAdduct(const Composition& molecule, const Adduct& adduct, Composition& ion,
                 std::string& error) {
  IonError failure;
  if (ApplyAdduct(molecule, adduct, ion, failure)) {
    return true;
  }
  error = Described(failure, adduct.notation);
  return false;
}

}  // namespace spectra
