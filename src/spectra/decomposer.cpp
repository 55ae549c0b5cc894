// SPDX-License-Identifier: MIT
#include "spectra/decomposer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "spectra/isotope_data.h"

namespace spectra {
namespace {

// SIRIUS's blowup for organic alphabets: the masses of H, C, N, O, P, S, F,
// Si, Cl and Br times it round to integers within 1.4e-6 of their value, so
// that the integer window of a real one stays narrow.
constexpr double kBlowup = 5963.337687;
// The lightest element's integer mass is at most this, so that the residue
// index stays small for an alphabet of heavy elements; the blowup is lowered
// to fit, which widens only the integer window.
constexpr double kMostResidues = 65536.0;
static_assert(kMaxSearchMass * kBlowup < 2.0e9, "integer masses must fit 32 bits");

// Real sums of up to 16 products lose far less than this, relative.
constexpr double kRelativeSlack = 1.0e-9;
// The lightest tier's mass limit is at least this, in u.
constexpr double kLightestTier = 200.0;
// The most blocks of integer mass a table is indexed by.
constexpr std::int32_t kMostBlocks = 64;

}  // namespace

// The state of one search: the window less the minima, the composition
// being built, and the work done.
struct Decomposer::Search {
  double low = 0.0;  // the window, less the minima's mass
  double high = 0.0;
  double slack = 0.0;      // how far an accumulated sum may stray from the exact one
  double windowLow = 0.0;  // the window as asked for
  double windowHigh = 0.0;
  std::array<std::int32_t, kMaxRangeElements> counts{};  // the composition being built
  std::int64_t steps = 0;
  const Tier* tier = nullptr;
  CompositionSink* sink = nullptr;
  DecomposeStatus status = DecomposeStatus::kDone;
  bool over() const { return status != DecomposeStatus::kDone; }
};

Decomposer::Decomposer(std::span<const ElementRange> elements, const DecomposerLimits& limits)
    : limits_(limits) {
  if (!Build(elements)) {
    return;
  }
  ChooseLightest();
  // The heaviest tier holds every mass the ranges reach below the limit;
  // each lighter one half the next.
  std::vector<double> tierLimits = {std::min(limits_.massLimit, maximaMass_)};
  while (tierLimits.back() / 2.0 >= kLightestTier) {
    tierLimits.push_back(tierLimits.back() / 2.0);
  }
  for (auto limit = tierLimits.rbegin(); limit != tierLimits.rend(); ++limit) {
    Tier tier = ChooseTable(*limit);
    BuildTable(tier);
    tiers_.push_back(std::move(tier));
  }
}

bool Decomposer::Build(std::span<const ElementRange> ranges) {
  if (!(limits_.massLimit > 0.0 && limits_.massLimit <= kMaxSearchMass)) {
    error_ = "the mass limit is not between 0 and " +
             std::to_string(static_cast<std::int32_t>(kMaxSearchMass)) + " u";
    return false;
  }
  if (ranges.empty() || ranges.size() > static_cast<std::size_t>(kMaxRangeElements)) {
    error_ = "a search needs 1 to " + std::to_string(kMaxRangeElements) + " elements";
    return false;
  }
  for (const ElementRange& range : ranges) {
    DecomposerElement element;
    element.range = range;
    element.nuclide = RepresentativeNuclide(range.symbol, range.massNumber, error_);
    if (element.nuclide == nullptr) {
      return false;
    }
    if (range.minimum < 0 || range.maximum < range.minimum) {
      error_ = "the range of " + std::string(range.symbol) + " is empty";
      return false;
    }
    element.mass = element.nuclide->mass;
    const auto allowed = static_cast<std::int32_t>(
        std::min(std::floor(limits_.massLimit / element.mass), double{kMaxRangeCount}));
    element.range.maximum = std::max(std::min(range.maximum, allowed), range.minimum);
    minimaMass_ += element.range.minimum * element.mass;
    maximaMass_ += element.range.maximum * element.mass;
    elements_.push_back(element);
  }
  return true;
}

void Decomposer::ChooseLightest() {
  for (std::size_t i = 1; i < elements_.size(); ++i) {
    if (elements_[i].mass < elements_[lightest_].mass) {
      lightest_ = i;
    }
  }
  blowup_ = std::min(kBlowup, kMostResidues / elements_[lightest_].mass);
  integerMass_.resize(elements_.size());
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    integerMass_[i] = std::max<std::int32_t>(
        1, static_cast<std::int32_t>(std::lround(elements_[i].mass * blowup_)));
  }
}

// The counts of an element above its minimum that a mass up to `massLimit` allows, plus one.
std::int32_t Decomposer::Span(std::size_t element, double massLimit) const {
  const DecomposerElement& e = elements_[element];
  const double allowed = std::floor((massLimit - minimaMass_) / e.mass + kRelativeSlack);
  const double most = std::min<double>(e.range.maximum - e.range.minimum, std::max(0.0, allowed));
  return static_cast<std::int32_t>(most) + 1;
}

// The lightest element is decomposed last; of the others, those with the
// widest spans are tabulated while their combinations fit the budget, and
// the rest are enumerated, heaviest first.
Decomposer::Tier Decomposer::ChooseTable(double massLimit) const {
  Tier tier;
  tier.massLimit = massLimit;
  std::vector<std::size_t> others;
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    if (i != lightest_) {
      others.push_back(i);
    }
  }
  std::stable_sort(others.begin(), others.end(), [&](std::size_t a, std::size_t b) {
    return Span(a, massLimit) > Span(b, massLimit);
  });
  double combinations = 1.0;
  for (std::size_t i : others) {
    if (combinations * Span(i, massLimit) <= limits_.tableBudget) {
      combinations *= Span(i, massLimit);
      tier.table.push_back(i);
    } else {
      tier.outer.push_back(i);
    }
  }
  std::stable_sort(tier.outer.begin(), tier.outer.end(), [this](std::size_t a, std::size_t b) {
    return elements_[a].mass > elements_[b].mass;
  });
  tier.lowestRatio = tier.highestRatio =
      elements_[lightest_].mass * blowup_ / integerMass_[lightest_];
  for (std::size_t i : tier.table) {
    const double ratio = elements_[i].mass * blowup_ / integerMass_[i];
    tier.lowestRatio = std::min(tier.lowestRatio, ratio);
    tier.highestRatio = std::max(tier.highestRatio, ratio);
  }
  return tier;
}

void Decomposer::BuildTable(Tier& tier) const {
  std::vector<std::int32_t> radix;
  std::int32_t combinations = 1;
  for (std::size_t i : tier.table) {
    radix.push_back(Span(i, tier.massLimit));
    combinations *= radix.back();
  }
  // Combinations heavier than the tier's limit are never completed.
  const double heaviest = (tier.massLimit - minimaMass_) * (1.0 + kRelativeSlack);
  const std::size_t width = tier.table.size();
  std::vector<std::int32_t> integers;
  std::vector<double> masses;
  std::vector<std::int16_t> counts;
  integers.reserve(static_cast<std::size_t>(combinations));
  masses.reserve(static_cast<std::size_t>(combinations));
  counts.reserve(static_cast<std::size_t>(combinations) * width);
  // Every combination in turn, counted up like an odometer.
  std::vector<std::int16_t> combination(width, 0);
  std::int32_t integer = 0;
  double tableHeaviest = 0.0;
  for (std::int32_t code = 0; code < combinations; ++code) {
    double mass = 0.0;
    for (std::size_t j = 0; j < width; ++j) {
      mass += combination[j] * elements_[tier.table[j]].mass;
    }
    if (mass <= heaviest) {
      integers.push_back(integer);
      masses.push_back(mass);
      counts.insert(counts.end(), combination.begin(), combination.end());
      tableHeaviest = std::max(tableHeaviest, mass);
    }
    for (std::size_t j = 0; j < width; ++j) {
      const std::int32_t step = integerMass_[tier.table[j]];
      if (++combination[j] < radix[j]) {
        integer += step;
        break;
      }
      integer -= (radix[j] - 1) * step;
      combination[j] = 0;
    }
  }
  // A counting sort by block and residue. An entry that the lightest
  // element completes to a window lies within its counts' span below the
  // window, so in one block or two.
  const std::int32_t modulus = integerMass_[lightest_];
  tier.lightestMost = Span(lightest_, tier.massLimit) - 1;
  const std::int32_t largest =
      integers.empty() ? 0 : *std::max_element(integers.begin(), integers.end());
  const std::int64_t span = (std::int64_t{tier.lightestMost} + 1) * modulus;
  tier.blockWidth = static_cast<std::int32_t>(
      std::max<std::int64_t>(span, std::int64_t{largest} / kMostBlocks + 1));
  tier.blocks = largest / tier.blockWidth + 1;
  const auto keyOf = [&tier, modulus](std::int32_t sum) {
    return static_cast<std::size_t>(sum / tier.blockWidth) * static_cast<std::size_t>(modulus) +
           static_cast<std::size_t>(sum % modulus);
  };
  tier.residueStart.assign(static_cast<std::size_t>(tier.blocks) * modulus + 1, 0);
  for (std::int32_t sum : integers) {
    ++tier.residueStart[keyOf(sum) + 1];
  }
  std::partial_sum(tier.residueStart.begin(), tier.residueStart.end(), tier.residueStart.begin());
  std::vector<std::int32_t> next(tier.residueStart.begin(), tier.residueStart.end() - 1);
  tier.entryInteger.resize(integers.size());
  tier.entryMass.resize(integers.size());
  tier.entryCounts.resize(counts.size());
  for (std::size_t e = 0; e < integers.size(); ++e) {
    const auto at = static_cast<std::size_t>(next[keyOf(integers[e])]++);
    tier.entryInteger[at] = integers[e];
    tier.entryMass[at] = masses[e];
    std::copy_n(counts.begin() + static_cast<std::ptrdiff_t>(e * width), width,
                tier.entryCounts.begin() + static_cast<std::ptrdiff_t>(at * width));
  }

  double rest = tableHeaviest + (Span(lightest_, tier.massLimit) - 1) * elements_[lightest_].mass;
  tier.restAfter.assign(tier.outer.size() + 1, 0.0);
  tier.restAfter[tier.outer.size()] = rest;
  for (std::size_t d = tier.outer.size(); d-- > 0;) {
    const std::size_t i = tier.outer[d];
    rest += (Span(i, tier.massLimit) - 1) * elements_[i].mass;
    tier.restAfter[d] = rest;
  }
}

DecomposeStatus Decomposer::Decompose(double low, double high, CompositionSink& sink) const {
  if (!ok() || !std::isfinite(low) || !std::isfinite(high) || low > high) {
    return DecomposeStatus::kBadWindow;
  }
  if (high - low > kMaxWindowWidth) {
    return DecomposeStatus::kWindowTooWide;
  }
  if (high > limits_.massLimit && low <= maximaMass_) {
    return DecomposeStatus::kAboveMassLimit;
  }
  Search search;
  search.sink = &sink;
  search.windowLow = low;
  search.windowHigh = high;
  search.slack = kRelativeSlack * std::max(1.0, high);
  search.low = std::max(low, 0.0) - minimaMass_ - search.slack;
  search.high = high - minimaMass_ + search.slack;
  if (search.high < 0.0 || low > maximaMass_) {
    return DecomposeStatus::kDone;
  }
  search.tier = &tiers_.back();
  for (const Tier& tier : tiers_) {
    if (high <= tier.massLimit) {
      search.tier = &tier;
      break;
    }
  }
  if (search.low > search.tier->restAfter[0]) {
    return DecomposeStatus::kDone;
  }
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    search.counts[i] = elements_[i].range.minimum;
  }
  Enumerate(search, 0, 0.0);
  return search.status;
}

void Decomposer::Enumerate(Search& search, std::size_t depth, double accumulated) const {
  const Tier& tier = *search.tier;
  if (depth == tier.outer.size()) {
    LookUp(search, accumulated);
    return;
  }
  if (++search.steps > limits_.maxSteps) {
    search.status = DecomposeStatus::kTooMuchWork;
    return;
  }
  const std::size_t index = tier.outer[depth];
  const DecomposerElement& element = elements_[index];
  const double fewest =
      std::ceil((search.low - accumulated - tier.restAfter[depth + 1]) / element.mass);
  const double most = std::floor((search.high - accumulated) / element.mass);
  const auto first = static_cast<std::int32_t>(std::max(0.0, fewest));
  const auto last = static_cast<std::int32_t>(
      std::min<double>(most, element.range.maximum - element.range.minimum));
  for (std::int32_t count = first; count <= last && !search.over(); ++count) {
    search.counts[index] = element.range.minimum + count;
    Enumerate(search, depth + 1, accumulated + count * element.mass);
  }
  search.counts[index] = element.range.minimum;
}

// The tabulated combinations that the lightest element completes to the
// window: those whose integer mass lies in the integer window's residues.
void Decomposer::LookUp(Search& search, double accumulated) const {
  const double low = std::max(0.0, search.low - accumulated);
  const double high = search.high - accumulated;
  if (high < 0.0) {
    return;
  }
  // A composition of the lightest and the tabulated elements with integer
  // mass I has a real mass between I lowestRatio / blowup_ and I
  // highestRatio / blowup_; one integer either side covers the rounding.
  const Tier& tier = *search.tier;
  const auto integerLow =
      std::max<std::int32_t>(0, static_cast<std::int32_t>(low * blowup_ / tier.highestRatio) - 1);
  const auto integerHigh = static_cast<std::int32_t>(high * blowup_ / tier.lowestRatio) + 1;
  const std::int32_t modulus = integerMass_[lightest_];
  const auto start = [&tier](std::int64_t key) {
    return tier.residueStart[static_cast<std::size_t>(key)];
  };
  // Each piece of the integer window spans fewer integers than the lightest
  // element's integer mass, so that each entry has at most one count of it
  // that reaches the piece; a narrow window is one piece.
  for (std::int32_t pieceLow = integerLow; pieceLow <= integerHigh && !search.over();
       pieceLow += modulus) {
    const std::int32_t pieceHigh = std::min(integerHigh, pieceLow + modulus - 1);
    const std::int32_t from = pieceLow % modulus;
    const std::int32_t to = pieceHigh % modulus;
    const std::int64_t reach =
        std::int64_t{pieceHigh} - (std::int64_t{tier.lightestMost} + 1) * modulus + 1;
    const auto firstBlock =
        static_cast<std::int32_t>(std::max<std::int64_t>(0, reach) / tier.blockWidth);
    const std::int32_t lastBlock = std::min(tier.blocks - 1, pieceHigh / tier.blockWidth);
    for (std::int32_t block = firstBlock; block <= lastBlock && !search.over(); ++block) {
      const std::int64_t base = std::int64_t{block} * modulus;
      if (from <= to) {
        ScanResidues(search, start(base + from), start(base + to + 1), pieceHigh, accumulated);
      } else {
        ScanResidues(search, start(base + from), start(base + modulus), pieceHigh, accumulated);
        ScanResidues(search, start(base), start(base + to + 1), pieceHigh, accumulated);
      }
    }
  }
}

// Entries whose residue lies in the integer window's: the one count of the
// lightest element that brings each into the window.
void Decomposer::ScanResidues(Search& search, std::int32_t begin, std::int32_t end,
                              std::int32_t high, double accumulated) const {
  const std::int32_t modulus = integerMass_[lightest_];
  const std::int32_t most = search.tier->lightestMost;
  // An entry lighter than this needs more of the lightest element than its range allows.
  const std::int64_t lightest = std::int64_t{high} - std::int64_t{most} * modulus - modulus;
  search.steps += end - begin;
  const std::int32_t* integers = search.tier->entryInteger.data();
  for (std::int32_t e = begin; e < end; ++e) {
    const std::int32_t integer = integers[e];
    if (integer > high || integer <= lightest) {
      continue;
    }
    const std::int32_t count = (high - integer) / modulus;
    if (count <= most) {
      Complete(search, e, count, accumulated);
      if (search.over()) {
        return;
      }
    }
  }
}

void Decomposer::Complete(Search& search, std::int32_t entry, std::int32_t lightest,
                          double accumulated) const {
  const Tier& tier = *search.tier;
  const auto e = static_cast<std::size_t>(entry);
  const double mass = accumulated + tier.entryMass[e] + lightest * elements_[lightest_].mass;
  if (mass < search.low || mass > search.high) {
    return;
  }
  const std::size_t width = tier.table.size();
  const std::size_t* table = tier.table.data();
  const std::int16_t* counts = tier.entryCounts.data() + e * width;
  const DecomposerElement* elements = elements_.data();
  for (std::size_t j = 0; j < width; ++j) {
    search.counts[table[j]] = elements[table[j]].range.minimum + counts[j];
  }
  search.counts[lightest_] = elements_[lightest_].range.minimum + lightest;
  Emit(search);
}

// The composition in full, its mass summed in the elements' order and
// checked against the window as asked for.
void Decomposer::Emit(Search& search) const {
  if (search.steps > limits_.maxSteps) {
    search.status = DecomposeStatus::kTooMuchWork;
    return;
  }
  const std::size_t size = elements_.size();
  const DecomposerElement* elements = elements_.data();
  double mass = 0.0;
  for (std::size_t i = 0; i < size; ++i) {
    mass += search.counts[i] * elements[i].mass;
  }
  // Every element weighs more than 0: only the composition without atoms has mass 0.
  if (!(mass > 0.0) || mass < search.windowLow || mass > search.windowHigh) {
    return;
  }
  if (!search.sink->Take(std::span<const std::int32_t>(search.counts.data(), size), mass)) {
    search.status = DecomposeStatus::kStopped;
  }
}

}  // namespace spectra
