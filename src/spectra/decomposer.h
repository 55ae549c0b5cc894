// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "chem/nuclides.h"
#include "spectra/element_ranges.h"

namespace spectra {

// The heaviest neutral mass a decomposer searches, and the widest window, in
// u: a heavier or wider search is refused, not cut short.
inline constexpr double kMaxSearchMass = 10000.0;
inline constexpr double kMaxWindowWidth = 1.0;

struct DecomposerLimits {
  // The heaviest mass this decomposer will be asked for, at most
  // kMaxSearchMass: it bounds the elements written without a maximum.
  double massLimit = kMaxSearchMass;
  // The combinations a search may try before it gives up (about 5 ns each).
  std::int64_t maxSteps = 200'000'000;
  // The most combinations of the tabulated elements (16 bytes each).
  std::int32_t tableBudget = 16384;
};

// One element of the alphabet as the decomposer uses it.
struct DecomposerElement {
  ElementRange range;  // its maximum lowered to what the mass limit allows
  const chem::Nuclide* nuclide = nullptr;
  double mass = 0.0;  // u, AME 2020
};

// Receives the compositions of a search, one at a time.
class CompositionSink {
 public:
  virtual ~CompositionSink() = default;
  // The atoms of each element in the decomposer's order and the mass they
  // make; the span is valid during the call only. False ends the search.
  virtual bool Take(std::span<const std::int32_t> counts, double mass) = 0;
};

enum class DecomposeStatus : std::int16_t {
  kDone,            // every composition of the window was taken
  kStopped,         // the sink ended the search
  kTooMuchWork,     // more than maxSteps combinations tried
  kBadWindow,       // not finite, or low above high
  kWindowTooWide,   // wider than kMaxWindowWidth
  kAboveMassLimit,  // the window reaches above the mass limit and below the heaviest mass
};

// Lists every composition within the element ranges whose monoisotopic mass
// (the sum of count times mass in the elements' order) lies in a window.
//
// The lightest element is decomposed last: the combinations of the elements
// with the widest ranges (at most tableBudget of them) are tabulated by
// their integer mass modulo the lightest element's, the masses scaled by
// the blowup of Böcker and Lipták's residue tables, so that a look-up yields
// only the combinations an integer number of the lightest element completes
// to the window. The other elements are enumerated, heaviest first, within
// what the rest can still add. The work is one look-up per combination of
// the enumerated elements plus one check per integer decomposition found;
// each is then checked against the window in real masses. A table is built
// for each halving of the mass limit down to some 200 u, and a window uses
// the smallest that holds it: ranges bounded only by the mass tabulate more
// elements for a light window.
//
// Built once per element set; Decompose reads it only, from any number of
// threads at once.
class Decomposer {
 public:
  explicit Decomposer(std::span<const ElementRange> elements,
                      const DecomposerLimits& limits = DecomposerLimits{});

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }  // why it could not be built

  std::span<const DecomposerElement> elements() const { return elements_; }
  double massLimit() const { return limits_.massLimit; }
  // The lightest and heaviest compositions the ranges allow, in u.
  double LightestMass() const { return minimaMass_; }
  double HeaviestMass() const { return maximaMass_; }

  // Gives `sink` each composition with at least one atom whose mass m has
  // low <= m <= high. A window reaching below 0 is searched from 0.
  DecomposeStatus Decompose(double low, double high, CompositionSink& sink) const;

 private:
  struct Search;

  // The table and the order of one tier: for the masses up to its limit,
  // each element's range counts only what that mass allows, so that a light
  // query tabulates more elements and enumerates fewer than a heavy one.
  struct Tier {
    double massLimit = 0.0;
    std::vector<std::size_t> table;  // the tabulated elements
    std::vector<std::size_t> outer;  // the enumerated ones, heaviest first
    std::vector<double> restAfter;   // the most mass of outer[d..] and the rest, per depth d
    double lowestRatio = 1.0;        // the least and greatest of mass times blowup over its
    double highestRatio = 1.0;       // integer mass, among the lightest and tabulated elements
    std::int32_t lightestMost = 0;   // the most atoms of the lightest element above its minimum
    // The tabulated combinations by block of integer mass (as wide as the
    // lightest element's counts can span), then by residue modulo its integer
    // mass: those of block b and residue r are at [residueStart[k],
    // residueStart[k + 1]) for k = b * modulus + r.
    std::int32_t blockWidth = 1;
    std::int32_t blocks = 1;
    std::vector<std::int32_t> residueStart;
    std::vector<std::int32_t> entryInteger;  // sum of counts times integer masses
    std::vector<double> entryMass;           // sum of counts times masses, u
    std::vector<std::int16_t> entryCounts;   // table.size() counts above the minima per entry
  };

  bool Build(std::span<const ElementRange> ranges);
  void ChooseLightest();
  std::int32_t Span(std::size_t element, double massLimit) const;
  Tier ChooseTable(double massLimit) const;
  void BuildTable(Tier& tier) const;
  void Enumerate(Search& search, std::size_t depth, double accumulated) const;
  void LookUp(Search& search, double accumulated) const;
  void ScanResidues(Search& search, std::int32_t begin, std::int32_t end, std::int32_t high,
                    double accumulated) const;
  void Complete(Search& search, std::int32_t entry, std::int32_t lightest,
                double accumulated) const;
  void Emit(Search& search) const;

  DecomposerLimits limits_;
  std::string error_;
  std::vector<DecomposerElement> elements_;
  double minimaMass_ = 0.0;
  double maximaMass_ = 0.0;
  std::size_t lightest_ = 0;               // the element decomposed last
  std::vector<std::int32_t> integerMass_;  // per element, its mass times the blowup, rounded
  double blowup_ = 0.0;
  std::vector<Tier> tiers_;  // by mass limit, each half the next; the last one's is the limit's
};

}  // namespace spectra
