// SPDX-License-Identifier: MIT
#include "spectra/element_ranges.h"

#include <algorithm>

#include "chem/nuclides.h"
#include "spectra/adduct.h"
#include "spectra/isotope_data.h"

namespace spectra {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}

// The symbol as chem::Nuclides() stores it; empty when no element has it.
std::string_view StoredSymbol(std::string_view written) {
  for (const chem::Nuclide& nuclide : chem::Nuclides()) {
    if (nuclide.symbol == written) {
      return nuclide.symbol;
    }
  }
  return {};
}

class RangesReader {
 public:
  RangesReader(std::string_view text, std::vector<ElementRange>& ranges, RangesError& error)
      : text_(text), ranges_(ranges), error_(error) {}

  bool Read() {
    if (text_.empty()) {
      return Fail(RangesFault::kEmpty, "", "no elements", 0);
    }
    while (at_ < text_.size()) {
      if (!ReadItem()) {
        return false;
      }
    }
    const bool anyAllowed = std::any_of(ranges_.begin(), ranges_.end(),
                                        [](const ElementRange& r) { return r.maximum > 0; });
    if (!anyAllowed) {
      return Fail(RangesFault::kEmpty, "", "every element's maximum is 0, so no formula", 0);
    }
    return true;
  }

 private:
  bool Fail(RangesFault fault, std::string_view subject, const std::string& what, std::size_t at) {
    error_.fault = fault;
    error_.column = CharacterColumn(text_, at);
    error_.subject = std::string(subject);
    error_.message = what + " at column " + std::to_string(error_.column);
    ranges_.clear();
    return false;
  }

  bool ReadItem() {
    const std::size_t start = at_;
    ElementRange range;
    if (!ReadAtom(range)) {
      return false;
    }
    const std::string_view written = text_.substr(start, at_ - start);
    if (ranges_.size() >= static_cast<std::size_t>(kMaxRangeElements)) {
      return Fail(RangesFault::kTooManyElements, written,
                  "more than " + std::to_string(kMaxRangeElements) + " elements", start);
    }
    if (!ReadCounts(range, written)) {
      return false;
    }
    if (SameNuclideListed(range)) {
      return Fail(RangesFault::kRepeated, written,
                  "\"" + std::string(written) + "\" is named twice", start);
    }
    ranges_.push_back(range);
    return true;
  }

  // An upper-case letter and at most one lower-case one.
  bool ReadSymbol() {
    if (at_ >= text_.size() || !IsUpper(text_[at_])) {
      return Fail(RangesFault::kSyntax, text_.substr(at_, 1),
                  "expected an element symbol, not " + QuotedCharacter(text_, at_), at_);
    }
    ++at_;
    if (at_ < text_.size() && IsLower(text_[at_])) {
      ++at_;
    }
    return true;
  }

  bool ReadAtom(ElementRange& range) {
    const std::size_t start = at_;
    if (text_[at_] == '[') {
      return ReadNuclide(range);
    }
    if (!ReadSymbol()) {
      return false;
    }
    const std::string_view written = text_.substr(start, at_ - start);
    if (written == "D" || written == "T") {
      range.symbol = StoredSymbol("H");
      range.massNumber = written == "D" ? 2 : 3;
      return true;
    }
    return Resolve(written, 0, range, start);
  }

  bool ReadNuclide(ElementRange& range) {
    const std::size_t start = at_;
    ++at_;
    std::int32_t massNumber = 0;
    const std::size_t digits = at_;
    while (at_ < text_.size() && IsDigit(text_[at_]) && massNumber < 1000) {
      massNumber = massNumber * 10 + (text_[at_] - '0');
      ++at_;
    }
    if (at_ == digits) {
      return Fail(RangesFault::kSyntax, "[", "expected a mass number after \"[\"", at_);
    }
    const std::size_t symbolStart = at_;
    if (!ReadSymbol()) {
      return false;
    }
    const std::string_view symbol = text_.substr(symbolStart, at_ - symbolStart);
    if (at_ >= text_.size() || text_[at_] != ']') {
      return Fail(RangesFault::kSyntax, text_.substr(start, at_ - start),
                  "expected \"]\", not " + QuotedCharacter(text_, at_), at_);
    }
    ++at_;
    if (massNumber == 0) {
      return Fail(RangesFault::kUnknownNuclide, text_.substr(start, at_ - start),
                  "no nuclide " + std::string(text_.substr(start, at_ - start)) + " is known",
                  start);
    }
    return Resolve(symbol, static_cast<std::int16_t>(massNumber), range, start);
  }

  // The element or nuclide of `symbol`: known, with a mass.
  bool Resolve(std::string_view symbol, std::int16_t massNumber, ElementRange& range,
               std::size_t start) {
    const std::string_view written = text_.substr(start, at_ - start);
    const std::string_view stored = StoredSymbol(symbol);
    if (stored.empty()) {
      return Fail(RangesFault::kUnknownSymbol, symbol,
                  "unknown element \"" + std::string(symbol) + "\"", start);
    }
    std::string why;
    if (RepresentativeNuclide(stored, massNumber, why) == nullptr) {
      return Fail(massNumber == 0 ? RangesFault::kNoStableIsotope : RangesFault::kUnknownNuclide,
                  written, why, start);
    }
    range.symbol = stored;
    range.massNumber = massNumber;
    return true;
  }

  // A number of at most kMaxRangeCount; false when there are no digits or too many.
  bool ReadCount(std::int32_t& value, std::string_view element) {
    const std::size_t start = at_;
    std::int64_t number = 0;
    while (at_ < text_.size() && IsDigit(text_[at_])) {
      number = number * 10 + (text_[at_] - '0');
      ++at_;
      if (number > kMaxRangeCount) {
        while (at_ < text_.size() && IsDigit(text_[at_])) {
          ++at_;
        }
        return Fail(RangesFault::kBoundTooLarge, text_.substr(start, at_ - start),
                    std::string(element) + " " + std::string(text_.substr(start, at_ - start)) +
                        ": at most " + std::to_string(kMaxRangeCount) + " atoms of one element",
                    start);
      }
    }
    value = static_cast<std::int32_t>(number);
    return true;
  }

  bool ReadCounts(ElementRange& range, std::string_view element) {
    if (at_ >= text_.size() || !IsDigit(text_[at_])) {
      return true;
    }
    const std::size_t start = at_;
    if (!ReadCount(range.minimum, element)) {
      return false;
    }
    range.maximum = range.minimum;
    if (at_ >= text_.size() || text_[at_] != '-') {
      return true;
    }
    ++at_;
    if (at_ >= text_.size() || !IsDigit(text_[at_])) {
      return Fail(RangesFault::kSyntax, element,
                  "expected the maximum of " + std::string(element) + " after \"-\", not " +
                      QuotedCharacter(text_, at_),
                  at_);
    }
    if (!ReadCount(range.maximum, element)) {
      return false;
    }
    if (range.minimum > range.maximum) {
      const std::string written(text_.substr(start, at_ - start));
      return Fail(RangesFault::kMinimumAboveMaximum, written,
                  std::string(element) + " " + written + ": the minimum is above the maximum",
                  start);
    }
    return true;
  }

  // Whether an earlier range stands for the same atoms: the same element,
  // or its most abundant isotope written as a nuclide ("C" and "[12C]").
  bool SameNuclideListed(const ElementRange& range) const {
    std::string unused;
    const chem::Nuclide* nuclide = RepresentativeNuclide(range.symbol, range.massNumber, unused);
    return std::any_of(ranges_.begin(), ranges_.end(), [&](const ElementRange& other) {
      return other.symbol == range.symbol &&
             RepresentativeNuclide(other.symbol, other.massNumber, unused) == nuclide;
    });
  }

  std::string_view text_;
  std::vector<ElementRange>& ranges_;
  RangesError& error_;
  std::size_t at_ = 0;
};

void AppendAtom(const ElementRange& range, std::string& out) {
  if (range.massNumber == 0) {
    out += range.symbol;
  } else if (range.symbol == "H" && (range.massNumber == 2 || range.massNumber == 3)) {
    out += range.massNumber == 2 ? 'D' : 'T';
  } else {
    out += '[' + std::to_string(range.massNumber) + std::string(range.symbol) + ']';
  }
}

}  // namespace

bool ParseElementRanges(std::string_view text, std::vector<ElementRange>& ranges,
                        RangesError& error) {
  ranges.clear();
  error = RangesError{};
  return RangesReader(text, ranges, error).Read();
}

std::vector<ElementRange> DefaultElementRanges() {
  std::vector<ElementRange> ranges;
  RangesError error;
  ParseElementRanges("CHNOPS", ranges, error);
  return ranges;
}

std::string RangesText(std::span<const ElementRange> ranges) {
  std::string text;
  for (const ElementRange& range : ranges) {
    AppendAtom(range, text);
    if (range.maximum == kAsTheMassAllows && range.minimum == 0) {
      continue;
    }
    text += std::to_string(range.minimum);
    if (range.maximum != range.minimum) {
      text += '-';
      text += range.maximum == kAsTheMassAllows ? std::to_string(kMaxRangeCount)
                                                : std::to_string(range.maximum);
    }
  }
  return text;
}

}  // namespace spectra
