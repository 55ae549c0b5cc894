// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spectra {

// The most atoms of one element that a range may name: a larger bound is
// refused rather than searched (the decomposer's mass limit clips every
// range long before; 10,000 carbons weigh 120 kDa).
inline constexpr std::int32_t kMaxRangeCount = 10000;
// The most elements of one search.
inline constexpr std::int32_t kMaxRangeElements = 16;
// The maximum of an element written without a range: as many atoms as the
// searched mass allows.
inline constexpr std::int32_t kAsTheMassAllows = std::numeric_limits<std::int32_t>::max();

// One element of a formula search with the counts its formulas may hold.
struct ElementRange {
  std::string_view symbol;      // "C", "Cl"; static storage, that of chem::Nuclides()
  std::int16_t massNumber = 0;  // 0 for the element at its most abundant isotope
  std::int32_t minimum = 0;
  std::int32_t maximum = kAsTheMassAllows;  // >= minimum
};

enum class RangesFault : std::int16_t {
  kSyntax,               // a character where none of the notation fits
  kUnknownSymbol,        // "Xx" is no element
  kUnknownNuclide,       // "[99C]"
  kNoStableIsotope,      // "Tc": no monoisotopic mass
  kRepeated,             // the same element (or nuclide) named twice
  kMinimumAboveMaximum,  // "C20-5"
  kBoundTooLarge,        // above kMaxRangeCount
  kTooManyElements,      // above kMaxRangeElements
  kEmpty,                // no element, or none that may appear
};

struct RangesError {
  RangesFault fault = RangesFault::kSyntax;
  std::int16_t column = 0;  // 1-based, in characters, where the fault starts
  std::string subject;      // the symbol or number at fault, as written
  std::string message;      // lower case, its column included: "unknown element \"Xx\" at column 3"
};

// Reads element ranges as "C0-60H0-120N0-10O0-20S0-3": each element symbol
// (case-sensitive; D and T for 2H and 3H) or nuclide ("[13C]") followed by
// MIN-MAX, by one count (exactly that many), or by nothing (from 0 to as
// many as the mass allows), with no blanks. False, with `error` set, for
// text that does not read; `ranges` is then empty.
bool ParseElementRanges(std::string_view text, std::vector<ElementRange>& ranges,
                        RangesError& error);

// C, H, N, O, P and S, each from 0 to as many as the mass allows.
std::vector<ElementRange> DefaultElementRanges();

// The ranges written back in the notation ParseElementRanges reads.
std::string RangesText(std::span<const ElementRange> ranges);

}  // namespace spectra
