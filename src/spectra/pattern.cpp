// SPDX-License-Identifier: MIT
#include "spectra/pattern.h"

#include <IsoSpec++/isoSpec++.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "chem/nuclides.h"
#include "spectra/coarse_pattern.h"
#include "spectra/exact_mass.h"
#include "spectra/isotope_data.h"
#include "spectra/pattern_sums.h"
#include "spectra/resolved_peaks.h"

namespace spectra {
namespace {

// More atoms of one kind than this would make the tables too large to be of use.
constexpr double kMaxAtomsPerElement = 1.0e6;
// The most combinations of the elements' isotopes that IsoSpec may tabulate
// for a walk (some 60 bytes each).
constexpr double kMaxCombinations = 1.0e6;
// The most fine-structure fractions, or resolved peaks, kept on top of the
// tables: each isotopologue takes its sums and one per varied isotope.
constexpr double kMaxKeptBytes = 8.0e7;
// The coarse pattern cuts tails below this share of the threshold.
constexpr double kCoarseFloor = 1.0e-12;

ElementView ViewOf(const PatternElement& element) {
  return {element.count,         element.fractions.size(), element.massNumbers.data(),
          element.masses.data(), element.fractions.data(), element.uncertainties.data()};
}

// An upper estimate of how many combinations of one element's isotopes lie
// above `threshold` relative to the most likely one, which IsoSpec tabulates
// before it yields the first isotopologue: the lattice points of the
// ellipsoid where the multinomial's log-probability falls by ln(1/threshold),
// each minor isotope's semi-axis r sqrt(n p) taken as at least 1, and never
// more than all C(n + d, d) combinations.
double EstimatedCombinations(const ElementView& element, double threshold) {
  if (element.isotopes < 2) {
    return 1.0;
  }
  // C(n + d, d) in steps; most elements stop here, below the limit.
  const auto dimensions = static_cast<double>(element.isotopes - 1);
  const double n = element.count;
  double all = 1.0;
  for (std::size_t k = 1; k < element.isotopes && all <= kMaxCombinations; ++k) {
    all = all * (n + static_cast<double>(k)) / static_cast<double>(k);
  }
  if (all <= kMaxCombinations) {
    return all;
  }
  const double radius = std::sqrt(2.0 * std::log(1.0 / threshold));
  std::size_t major = 0;
  for (std::size_t i = 1; i < element.isotopes; ++i) {
    if (element.fractions[i] > element.fractions[major]) {
      major = i;
    }
  }
  // The volume of the unit ball in d dimensions, then its semi-axes, in logarithms.
  double logVolume =
      dimensions / 2.0 * std::log(std::numbers::pi) - std::lgamma(dimensions / 2.0 + 1.0);
  for (std::size_t i = 0; i < element.isotopes; ++i) {
    if (i != major) {
      logVolume += std::log(std::max(1.0, radius * std::sqrt(n * element.fractions[i])));
    }
  }
  const double logAll =
      std::lgamma(n + dimensions + 1.0) - std::lgamma(n + 1.0) - std::lgamma(dimensions + 1.0);
  return std::exp(std::min(logVolume, logAll));
}

// IsoSpec's generators of the last few small molecules, so that a batch that
// repeats formulas does not rebuild them: building one tabulates each
// element's combinations above the threshold (the logarithm of each
// fraction, the multinomial log-probabilities), about half of a small
// molecule's pattern, while a reset generator walks the same isotopologues
// in the same order again. Keyed by the values IsoSpec is fed with (counts,
// masses, fractions and the threshold), never by where they are stored, so
// that varied fractions are never served a stale generator. Only molecules
// of few tabulated combinations are kept, so the cache stays small; a large
// one's walk dwarfs its tables anyway.
class GeneratorCache {
 public:
  // The most combinations of all elements that a kept generator may tabulate.
  static constexpr double kMaxKeptCombinations = 4096.0;

  // A generator at the start of its walk; kept for the next caller when `keep`.
  IsoSpec::IsoThresholdGenerator& Start(const std::vector<ElementView>& elements, double threshold,
                                        bool keep) {
    KeyOf(elements, threshold, key_);
    for (Entry& entry : entries_) {
      if (entry.generator != nullptr && entry.key == key_) {
        entry.generator->reset();
        return *entry.generator;
      }
    }
    Entry& entry = keep ? entries_[next_] : transient_;
    if (keep) {
      next_ = (next_ + 1) % kEntries;
    }
    entry.generator.reset();
    entry.key = key_;
    entry.generator =
        std::make_unique<IsoSpec::IsoThresholdGenerator>(MakeIso(elements), threshold, false);
    return *entry.generator;
  }

  // Frees a generator that was not kept.
  void Release() { transient_ = Entry{}; }

 private:
  static constexpr std::size_t kEntries = 8;
  struct Entry {
    std::vector<double> key;
    std::unique_ptr<IsoSpec::IsoThresholdGenerator> generator;
  };

  static IsoSpec::Iso MakeIso(const std::vector<ElementView>& elements) {
    std::vector<int> isotopeNumbers;
    std::vector<int> atomCounts;
    std::vector<const double*> masses;
    std::vector<const double*> probabilities;
    isotopeNumbers.reserve(elements.size());
    atomCounts.reserve(elements.size());
    masses.reserve(elements.size());
    probabilities.reserve(elements.size());
    for (const ElementView& element : elements) {
      isotopeNumbers.push_back(static_cast<int>(element.isotopes));
      atomCounts.push_back(element.count);
      masses.push_back(element.masses);
      probabilities.push_back(element.fractions);
    }
    return IsoSpec::Iso(static_cast<int>(elements.size()), isotopeNumbers.data(), atomCounts.data(),
                        masses.data(), probabilities.data());
  }

  std::array<Entry, kEntries> entries_;
  Entry transient_;
  std::size_t next_ = 0;
  std::vector<double> key_;
};

GeneratorCache& ThreadGenerators() {
  thread_local GeneratorCache cache;
  return cache;
}

class PatternBuilder {
 public:
  PatternBuilder(const std::vector<ElementView>& elements, std::int32_t charge,
                 const PatternRequest& request)
      : elements_(elements), charge_(charge), request_(request), variables_(VariablesOf(elements)) {
    for (const ElementView& element : elements) {
      massNumbers_.insert(massNumbers_.end(), element.massNumbers,
                          element.massNumbers + element.isotopes);
    }
  }

  Pattern Build() {
    const double threshold = request_.thresholdPercent / 100.0;
    Pattern refused;
    SummedPeaks sums;
    if (!request_.fine) {
      if (!CoarseSums(elements_, variables_, threshold * kCoarseFloor, sums, refused.error)) {
        return refused;
      }
    } else if (!(request_.resolution > 0.0)) {
      if (!Walk(threshold, sums, refused.error)) {
        return refused;
      }
    } else if (!Resolved(threshold, sums, refused.error)) {
      return refused;
    }
    return PatternOfSums(sums, variables_, charge_, threshold);
  }

 private:
  // The isotopologues the walks may keep: the request's limit, within the
  // memory that their sums take.
  std::int64_t KeptLimit() const {
    const double bytes = sizeof(PeakSums) + sizeof(double) * (variables_.size() + 2.0);
    return std::min(request_.isotopologueLimit, static_cast<std::int64_t>(kMaxKeptBytes / bytes));
  }

  // The combinations of the elements' isotopes above `cut` of each one's
  // most likely that IsoSpec would tabulate; false, with `error`, beyond the limit.
  bool TablesFit(double cut, double& combinations, std::string& error) const {
    combinations = 0.0;
    for (const ElementView& element : elements_) {
      combinations += EstimatedCombinations(element, cut);
    }
    if (combinations > kMaxCombinations) {
      error =
          "the isotopes of its elements make more than a million combinations above the "
          "threshold; raise --threshold";
      return false;
    }
    return true;
  }

  // Each isotopologue above `cut` of the most probable one as a peak of its
  // own, in IsoSpec's order; false, with `error`, beyond the limits.
  bool Walk(double cut, SummedPeaks& walked, std::string& error) {
    double combinations = 0.0;
    if (!TablesFit(cut, combinations, error)) {
      return false;
    }
    GeneratorCache& generators = ThreadGenerators();
    const bool keep = combinations <= GeneratorCache::kMaxKeptCombinations;
    const bool walkedAll = WalkWith(generators.Start(elements_, cut, keep), walked, error);
    generators.Release();
    return walkedAll;
  }

  bool WalkWith(IsoSpec::IsoThresholdGenerator& generator, SummedPeaks& walked,
                std::string& error) {
    std::vector<int> signature(massNumbers_.size());
    const std::size_t width = variables_.size();
    const std::int64_t limit = KeptLimit();
    walked.peaks.clear();
    walked.atoms.clear();
    while (generator.advanceToNextConfiguration()) {
      if (static_cast<std::int64_t>(walked.peaks.size()) >= limit) {
        error = "the pattern has more than " + std::to_string(limit) +
                " isotopologues above the threshold; raise --threshold";
        return false;
      }
      generator.get_conf_signature(signature.data());
      const double probability = generator.prob();
      walked.peaks.push_back({NominalOf(signature), probability, probability * generator.mass()});
      for (std::size_t v = 0; v < width; ++v) {
        walked.atoms.push_back(probability * signature[variables_[v].flatIsotope]);
      }
    }
    return true;
  }

  // In integers, exact, as its double: a chain of integer sums is shorter
  // than one of floating-point ones, and this runs for every isotopologue.
  double NominalOf(const std::vector<int>& signature) const {
    std::int64_t nominal = 0;
    for (std::size_t flat = 0; flat < massNumbers_.size(); ++flat) {
      nominal += std::int64_t{signature[flat]} * massNumbers_[flat];
    }
    return static_cast<double>(nominal);
  }

  // The peaks at the request's resolution, over every isotopologue but
  // those far below the threshold.
  bool Resolved(double threshold, SummedPeaks& peaks, std::string& error) const {
    double combinations = 0.0;
    return TablesFit(ResolvedFloor(threshold), combinations, error) &&
           ResolvedSums(elements_, variables_, charge_, request_.resolution, threshold,
                        request_.isotopologueLimit, ProfileTerms::kChosen, peaks, error);
  }

  const std::vector<ElementView>& elements_;
  std::int32_t charge_;
  PatternRequest request_;
  std::vector<Variable> variables_;
  std::vector<std::int32_t> massNumbers_;  // of all isotopes, as in a configuration signature
};

// Checks that a constituent can have a pattern; its view reads the set's
// cached isotopes or the nuclide itself.
bool ViewConstituent(const Constituent& constituent, chem::Abundances abundances, ElementView& view,
                     std::string& error) {
  static constexpr double kWhole = 1.0;
  static constexpr double kExact = 0.0;
  if (constituent.count != std::floor(constituent.count)) {
    error = "a decimal count has no isotope pattern";
    return false;
  }
  if (constituent.count > kMaxAtomsPerElement) {
    error = "more than a million atoms of one kind are too many for an isotope pattern";
    return false;
  }
  view.count = static_cast<int>(constituent.count);
  if (constituent.massNumber != 0) {
    const chem::Nuclide* nuclide =
        RepresentativeNuclide(constituent.symbol, constituent.massNumber, error);
    if (nuclide == nullptr) {
      return false;
    }
    view.isotopes = 1;
    view.massNumbers = &nuclide->massNumber;
    view.masses = &nuclide->mass;
    view.fractions = &kWhole;
    view.uncertainties = &kExact;
    return true;
  }
  const NaturalElement* natural = NaturalElementOf(constituent.symbol, abundances);
  if (natural == nullptr) {
    error = std::string(constituent.symbol) +
            " has no stable isotope, so no monoisotopic mass or pattern";
    return false;
  }
  view.isotopes = natural->fractions.size();
  view.massNumbers = natural->massNumbers.data();
  view.masses = natural->masses.data();
  view.fractions = natural->fractions.data();
  view.uncertainties = natural->uncertainties.data();
  return true;
}

bool ViewsOf(const Composition& composition, chem::Abundances abundances,
             std::vector<ElementView>& views, std::string& error) {
  views.clear();
  views.reserve(composition.constituents.size());
  for (const Constituent& constituent : composition.constituents) {
    if (!ViewConstituent(constituent, abundances, views.emplace_back(), error)) {
      return false;
    }
  }
  if (views.empty()) {
    error = "a formula without atoms has no isotope pattern";
    return false;
  }
  return HoldsItsCharge(composition, error);
}

}  // namespace

bool PatternInput(const Composition& composition, chem::Abundances abundances,
                  std::vector<PatternElement>& elements, std::string& error) {
  std::vector<ElementView> views;
  elements.clear();
  if (!ViewsOf(composition, abundances, views, error)) {
    return false;
  }
  for (const ElementView& view : views) {
    PatternElement& element = elements.emplace_back();
    element.count = view.count;
    element.massNumbers.assign(view.massNumbers, view.massNumbers + view.isotopes);
    element.masses.assign(view.masses, view.masses + view.isotopes);
    element.fractions.assign(view.fractions, view.fractions + view.isotopes);
    element.uncertainties.assign(view.uncertainties, view.uncertainties + view.isotopes);
  }
  return true;
}

Pattern PatternOf(const std::vector<PatternElement>& elements, std::int32_t charge,
                  const PatternRequest& request) {
  std::vector<ElementView> views;
  views.reserve(elements.size());
  for (const PatternElement& element : elements) {
    views.push_back(ViewOf(element));
  }
  return PatternBuilder(views, charge, request).Build();
}

Pattern IsotopePattern(const Composition& composition, const PatternRequest& request) {
  std::vector<ElementView> views;
  Pattern pattern;
  if (!ViewsOf(composition, request.abundances, views, pattern.error)) {
    return pattern;
  }
  return PatternBuilder(views, composition.charge, request).Build();
}

}  // namespace spectra
