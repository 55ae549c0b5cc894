// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "spectra/adduct.h"
#include "spectra/composition.h"
#include "spectra/decomposer.h"
#include "spectra/element_ranges.h"
#include "spectra/formula_rules.h"
#include "spectra/measured_peaks.h"
#include "spectra/mz_tolerance.h"
#include "spectra/pattern.h"

namespace spectra {

struct FinderLimits {
  double massLimit = kMaxSearchMass;  // the heaviest M searched, u
  // The most formulas the rules may keep in one query: a query that keeps
  // more is refused, so that a result's memory stays bounded (some 100 to
  // 150 bytes each: its atoms, its place in the ranking and its figures).
  std::int32_t maxFormulas = 200'000;
  std::int64_t maxSteps = DecomposerLimits{}.maxSteps;
};

// One measured m/z and what to find for it.
struct FinderQuery {
  double mz = 0.0;  // the ion's m/z; without an adduct the neutral monoisotopic mass
  MzTolerance tolerance;
  // The ion whose m/z was measured; the formulas found are those of its M.
  // Null: mz is the neutral mass of the formulas themselves.
  const Adduct* adduct = nullptr;
  RuleSet rules = RuleSet::kGolden;
  DbeRange dbe;
  // The ion's measured isotope peaks; empty for no score.
  std::span<const MeasuredPeak> peaks;
  // How each formula's ion pattern is computed for the score; its threshold
  // is also the score's.
  PatternRequest pattern;
  // The best `limit` formulas are kept in the result; 0 keeps every one.
  std::int32_t limit = 0;
};

// One formula of M the rules kept, with its ion's calculated m/z.
struct FoundFormula {
  std::int32_t countsAt = 0;  // where M's atoms start in FinderResult::counts
  double mz = 0.0;            // the ion's calculated m/z (AME 2020, electrons counted)
  float mzUncertainty = 0.0f;
  double errorPpm = 0.0;          // (measured - calculated) / calculated * 10^6
  double errorMilliDalton = 0.0;  // (measured - calculated) * 10^3
  double dbe = 0.0;               // M's; NaN where a valence is unknown
  // The isotope-pattern score; NaN without peaks, or where the ion has no pattern.
  double score = std::numeric_limits<double>::quiet_NaN();
};

// What one query found: the formulas in rank order (by score, then |ppm|,
// with peaks; by |ppm| without; ties by their atoms), at most the limit. A
// result can be reused for the next query: its vectors keep their capacity.
struct FinderResult {
  std::int32_t inWindow = 0;  // compositions of the elements whose ion lies in the window
  std::int32_t kept = 0;      // of those, the ones the rules kept
  std::int16_t elements = 0;  // atoms per formula in `counts`: one per element of the finder
  std::vector<FoundFormula> formulas;
  std::vector<std::int32_t> counts;  // each kept formula's atoms, in the finder's element order

  // Every kept formula as the search found it, before the ranking: what the
  // ranking reads, so that only the formulas of the result are made in full.
  struct Kept {
    std::int32_t countsAt = 0;
    double mz = 0.0;
    double errorPpm = 0.0;
    double score = std::numeric_limits<double>::quiet_NaN();
  };
  std::vector<Kept> unranked;

  std::span<const std::int32_t> CountsAt(std::int32_t at) const {
    return std::span<const std::int32_t>(counts).subspan(static_cast<std::size_t>(at),
                                                         static_cast<std::size_t>(elements));
  }
  std::span<const std::int32_t> CountsOf(const FoundFormula& formula) const {
    return CountsAt(formula.countsAt);
  }
};

enum class FinderFault : std::int16_t {
  kBadElements,      // the finder was not built (FormulaFinder::error says why)
  kNotFinite,        // the m/z is NaN or infinite
  kNotPositive,      // the m/z is 0 or less
  kBadTolerance,     // negative or not finite
  kBadDbe,           // a bound is NaN, or the minimum is above the maximum
  kBadAdduct,        // a charge of 0, or a term without a monoisotopic mass
  kBadPeaks,         // an m/z not finite and above 0, an intensity below 0, too many
  kWindowTooWide,    // wider than kMaxWindowWidth, as m/z or as M
  kBeyondReach,      // no composition of the elements can reach the window
  kAboveMassLimit,   // M above the finder's mass limit
  kAdductTakesAway,  // the adduct takes away an element the formulas never hold
  kTooManyFormulas,  // the rules keep more than maxFormulas
  kTooMuchWork,      // more than maxSteps combinations tried
};

struct FinderError {
  FinderFault fault = FinderFault::kBadElements;
  std::string message;  // lower case, without the query: "the window lies beyond ..."
  // kAdductTakesAway: the element the formulas never hold; kBadAdduct: the
  // symbol of a term without a monoisotopic mass (empty for an adduct
  // without a charge, multiple or terms).
  std::string subject;
};

// A mass limit under which the query is searched as under any higher one: a
// little above the heaviest M whose ion its window reaches, u (infinite for
// a window without an upper end). A finder built for a few known queries
// with the largest of theirs (FinderLimits::massLimit, at most
// kMaxSearchMass) builds only the tables they need. 0 for a query that
// cannot be searched whatever the elements.
double MassLimitFor(const FinderQuery& query);

// The formula finder for one set of element ranges: the decomposer, the
// rules and the score of each query. Every query is refused with a typed
// error rather than searched without bound: a window of more than 1 u, an M
// above the mass limit, more compositions than the limit or more work than
// the limit each end the query with its fault.
//
// Built once; Find reads it only, so that any number of threads may run
// queries at once, each with its own result.
class FormulaFinder {
 public:
  explicit FormulaFinder(std::span<const ElementRange> elements,
                         const FinderLimits& limits = FinderLimits{});

  bool ok() const { return decomposer_.ok(); }
  const std::string& error() const { return decomposer_.error(); }
  const Decomposer& decomposer() const { return decomposer_; }

  // False, with `error` set, for a query that cannot be searched; a search
  // that finds nothing is true with no formulas.
  bool Find(const FinderQuery& query, FinderResult& result, FinderError& error) const;

  // The molecule of a formula's counts (in the finder's element order).
  Composition Molecule(std::span<const std::int32_t> counts) const;

 private:
  FinderLimits limits_;
  Decomposer decomposer_;
  std::vector<AtomRole> roles_;  // per element, for the rules
};

}  // namespace spectra
