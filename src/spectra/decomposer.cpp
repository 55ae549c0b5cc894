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

}  // namespace

// The state of one search: the window less the minima, the counts above
// the minima so far, and the work done.
struct Decomposer::Search {
  double low = 0.0;  // the window, less the minima's mass
  double high = 0.0;
  double slack = 0.0;      // how far an accumulated sum may stray from the exact one
  double windowLow = 0.0;  // the window as asked for
  double windowHigh = 0.0;
  std::array<std::int32_t, kMaxRangeElements> extra{};   // atoms above each minimum
  std::array<std::int32_t, kMaxRangeElements> counts{};  // the composition emitted
  std::int64_t steps = 0;
  CompositionSink* sink = nullptr;
  DecomposeStatus status = DecomposeStatus::kDone;
  bool over() const { return status != DecomposeStatus::kDone; }
};

Decomposer::Decomposer(std::span<const ElementRange> elements, const DecomposerLimits& limits)
    : limits_(limits) {
  if (Build(elements)) {
    ChooseTable();
    BuildTable();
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

// The lightest element is decomposed last; of the others, those with the
// widest ranges are tabulated while their combinations fit the budget, and
// the rest are enumerated, heaviest first.
void Decomposer::ChooseTable() {
  const auto span = [this](std::size_t i) {
    return static_cast<double>(elements_[i].range.maximum - elements_[i].range.minimum) + 1.0;
  };
  for (std::size_t i = 1; i < elements_.size(); ++i) {
    if (elements_[i].mass < elements_[lightest_].mass) {
      lightest_ = i;
    }
  }
  std::vector<std::size_t> others;
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    if (i != lightest_) {
      others.push_back(i);
    }
  }
  std::stable_sort(others.begin(), others.end(),
                   [&](std::size_t a, std::size_t b) { return span(a) > span(b); });
  double combinations = 1.0;
  for (std::size_t i : others) {
    if (combinations * span(i) <= limits_.tableBudget) {
      combinations *= span(i);
      table_.push_back(i);
    } else {
      outer_.push_back(i);
    }
  }
  std::stable_sort(outer_.begin(), outer_.end(), [this](std::size_t a, std::size_t b) {
    return elements_[a].mass > elements_[b].mass;
  });

  blowup_ = std::min(kBlowup, kMostResidues / elements_[lightest_].mass);
  integerMass_.resize(elements_.size());
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    integerMass_[i] = std::max<std::int32_t>(
        1, static_cast<std::int32_t>(std::lround(elements_[i].mass * blowup_)));
  }
  lowestRatio_ = highestRatio_ = elements_[lightest_].mass * blowup_ / integerMass_[lightest_];
  for (std::size_t i : table_) {
    const double ratio = elements_[i].mass * blowup_ / integerMass_[i];
    lowestRatio_ = std::min(lowestRatio_, ratio);
    highestRatio_ = std::max(highestRatio_, ratio);
  }
}

void Decomposer::BuildTable() {
  std::vector<std::int32_t> radix;
  std::int32_t combinations = 1;
  for (std::size_t i : table_) {
    radix.push_back(elements_[i].range.maximum - elements_[i].range.minimum + 1);
    combinations *= radix.back();
  }
  // Combinations heavier than the mass limit allows are never completed.
  const double heaviest = limits_.massLimit - minimaMass_;
  const std::size_t width = table_.size();
  std::vector<std::int32_t> integers;
  std::vector<double> masses;
  std::vector<std::int16_t> counts;
  std::vector<std::int16_t> combination(width);
  for (std::int32_t code = 0; code < combinations; ++code) {
    std::int32_t rest = code;
    std::int32_t integer = 0;
    double mass = 0.0;
    for (std::size_t j = 0; j < width; ++j) {
      const std::int32_t count = rest % radix[j];
      rest /= radix[j];
      combination[j] = static_cast<std::int16_t>(count);
      integer += count * integerMass_[table_[j]];
      mass += count * elements_[table_[j]].mass;
    }
    if (mass <= heaviest * (1.0 + kRelativeSlack)) {
      integers.push_back(integer);
      masses.push_back(mass);
      counts.insert(counts.end(), combination.begin(), combination.end());
      tableHeaviest_ = std::max(tableHeaviest_, mass);
    }
  }
  // A counting sort by residue.
  const std::int32_t modulus = integerMass_[lightest_];
  residueStart_.assign(static_cast<std::size_t>(modulus) + 1, 0);
  for (std::int32_t integer : integers) {
    ++residueStart_[static_cast<std::size_t>(integer % modulus) + 1];
  }
  std::partial_sum(residueStart_.begin(), residueStart_.end(), residueStart_.begin());
  std::vector<std::int32_t> next(residueStart_.begin(), residueStart_.end() - 1);
  entryInteger_.resize(integers.size());
  entryMass_.resize(integers.size());
  entryCounts_.resize(counts.size());
  for (std::size_t e = 0; e < integers.size(); ++e) {
    const auto residue = static_cast<std::size_t>(integers[e] % modulus);
    const auto at = static_cast<std::size_t>(next[residue]++);
    entryInteger_[at] = integers[e];
    entryMass_[at] = masses[e];
    std::copy_n(counts.begin() + static_cast<std::ptrdiff_t>(e * width), width,
                entryCounts_.begin() + static_cast<std::ptrdiff_t>(at * width));
  }

  const DecomposerElement& light = elements_[lightest_];
  double rest = tableHeaviest_ + (light.range.maximum - light.range.minimum) * light.mass;
  restAfter_.assign(outer_.size() + 1, 0.0);
  restAfter_[outer_.size()] = rest;
  for (std::size_t d = outer_.size(); d-- > 0;) {
    const DecomposerElement& element = elements_[outer_[d]];
    rest += (element.range.maximum - element.range.minimum) * element.mass;
    restAfter_[d] = rest;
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
  if (search.high < 0.0 || search.low > restAfter_[0]) {
    return DecomposeStatus::kDone;
  }
  Enumerate(search, 0, 0.0);
  return search.status;
}

void Decomposer::Enumerate(Search& search, std::size_t depth, double accumulated) const {
  if (depth == outer_.size()) {
    LookUp(search, accumulated);
    return;
  }
  if (++search.steps > limits_.maxSteps) {
    search.status = DecomposeStatus::kTooMuchWork;
    return;
  }
  const std::size_t index = outer_[depth];
  const DecomposerElement& element = elements_[index];
  const double fewest =
      std::ceil((search.low - accumulated - restAfter_[depth + 1]) / element.mass);
  const double most = std::floor((search.high - accumulated) / element.mass);
  const auto first = static_cast<std::int32_t>(std::max(0.0, fewest));
  const auto last = static_cast<std::int32_t>(
      std::min<double>(most, element.range.maximum - element.range.minimum));
  for (std::int32_t count = first; count <= last && !search.over(); ++count) {
    search.extra[index] = count;
    Enumerate(search, depth + 1, accumulated + count * element.mass);
  }
  search.extra[index] = 0;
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
  // mass I has a real mass between I lowestRatio_ / blowup_ and I
  // highestRatio_ / blowup_; one integer either side covers the rounding.
  const auto integerLow =
      std::max<std::int32_t>(0, static_cast<std::int32_t>(low * blowup_ / highestRatio_) - 1);
  const auto integerHigh = static_cast<std::int32_t>(high * blowup_ / lowestRatio_) + 1;
  const std::int32_t modulus = integerMass_[lightest_];
  const auto start = [this](std::int32_t residue) {
    return residueStart_[static_cast<std::size_t>(residue)];
  };
  // Each piece of the integer window spans fewer integers than the lightest
  // element's integer mass, so that each entry has at most one count of it
  // that reaches the piece; a narrow window is one piece.
  for (std::int32_t pieceLow = integerLow; pieceLow <= integerHigh && !search.over();
       pieceLow += modulus) {
    const std::int32_t pieceHigh = std::min(integerHigh, pieceLow + modulus - 1);
    const std::int32_t from = pieceLow % modulus;
    const std::int32_t to = pieceHigh % modulus;
    if (from <= to) {
      ScanResidues(search, start(from), start(to + 1), pieceHigh, accumulated);
    } else {
      ScanResidues(search, start(from), start(modulus), pieceHigh, accumulated);
      ScanResidues(search, start(0), start(to + 1), pieceHigh, accumulated);
    }
  }
}

// Entries whose residue lies in the integer window's: the one count of the
// lightest element that brings each into the window.
void Decomposer::ScanResidues(Search& search, std::int32_t begin, std::int32_t end,
                              std::int32_t high, double accumulated) const {
  const DecomposerElement& light = elements_[lightest_];
  const std::int32_t modulus = integerMass_[lightest_];
  const std::int32_t most = light.range.maximum - light.range.minimum;
  // An entry lighter than this needs more of the lightest element than its range allows.
  const std::int64_t lightest = std::int64_t{high} - std::int64_t{most} * modulus - modulus;
  search.steps += end - begin;
  for (std::int32_t e = begin; e < end && !search.over(); ++e) {
    const std::int32_t integer = entryInteger_[static_cast<std::size_t>(e)];
    if (integer > high || integer <= lightest) {
      continue;
    }
    const std::int32_t count = (high - integer) / modulus;
    if (count <= most) {
      Complete(search, e, count, accumulated);
    }
  }
}

void Decomposer::Complete(Search& search, std::int32_t entry, std::int32_t lightest,
                          double accumulated) const {
  const auto e = static_cast<std::size_t>(entry);
  const double mass = accumulated + entryMass_[e] + lightest * elements_[lightest_].mass;
  if (mass < search.low || mass > search.high) {
    return;
  }
  const std::int16_t* counts = entryCounts_.data() + e * table_.size();
  for (std::size_t j = 0; j < table_.size(); ++j) {
    search.extra[table_[j]] = counts[j];
  }
  search.extra[lightest_] = lightest;
  Emit(search);
  for (std::size_t i : table_) {
    search.extra[i] = 0;
  }
  search.extra[lightest_] = 0;
}

// The composition in full, its mass summed in the elements' order and
// checked against the window as asked for.
void Decomposer::Emit(Search& search) const {
  if (search.steps > limits_.maxSteps) {
    search.status = DecomposeStatus::kTooMuchWork;
    return;
  }
  std::int32_t atoms = 0;
  double mass = 0.0;
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    const std::int32_t count = elements_[i].range.minimum + search.extra[i];
    search.counts[i] = count;
    atoms += count;
    mass += count * elements_[i].mass;
  }
  if (atoms == 0 || mass < search.windowLow || mass > search.windowHigh) {
    return;
  }
  if (!search.sink->Take(std::span<const std::int32_t>(search.counts.data(), elements_.size()),
                         mass)) {
    search.status = DecomposeStatus::kStopped;
  }
}

}  // namespace spectra
