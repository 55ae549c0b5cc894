// SPDX-License-Identifier: MIT
#include "spectra/pattern.h"

#include <IsoSpec++/isoSpec++.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <numeric>

#include "chem/nuclides.h"
#include "spectra/isotope_data.h"

namespace spectra {
namespace {

// More atoms of one kind than this would make IsoSpec's tables too large to be of use.
constexpr double kMaxAtomsPerElement = 1.0e6;
// The most combinations of one element's isotopes that IsoSpec may tabulate
// (some 60 bytes each); Sn20 needs about 1.7 million at the default threshold.
constexpr double kMaxElementCombinations = 1.0e7;
// The most isotopologues the fine structure keeps (about 100 bytes each).
constexpr std::int64_t kMaxKeptIsotopologues = 2'000'000;
// Isotopologues below this share of the threshold are left out of summed peaks.
constexpr double kSummedPeakMargin = 1.0e-3;

// One fraction that the uncertainty is propagated from: isotope `isotope` of
// constituent `element`. Varying it by d, with the element's other fractions
// scaled by (1 - p - d) / (1 - p), changes ln P of an isotopologue with k atoms
// of that isotope, of n atoms of the element, by (k / (p (1 - p)) - n / (1 - p)) d.
struct Variable {
  std::size_t flatIsotope;  // index among all isotopes, as in a configuration signature
  double slope;             // 1 / (p (1 - p))
  double offset;            // -n / (1 - p)
  double uncertainty;
};

// One constituent as the builder reads it: arrays owned elsewhere.
struct ElementView {
  int count = 0;
  std::size_t isotopes = 0;
  const std::int16_t* massNumbers = nullptr;
  const double* masses = nullptr;
  const double* fractions = nullptr;
  const double* uncertainties = nullptr;
};

ElementView ViewOf(const PatternElement& element) {
  return {element.count,         element.fractions.size(), element.massNumbers.data(),
          element.masses.data(), element.fractions.data(), element.uncertainties.data()};
}

std::vector<Variable> VariablesOf(const std::vector<ElementView>& elements) {
  std::vector<Variable> variables;
  std::size_t flat = 0;
  for (const ElementView& element : elements) {
    const std::size_t isotopes = element.isotopes;
    // Two isotopes are one variable; one isotope is none.
    const std::size_t varied = isotopes == 2 ? 1 : (isotopes == 1 ? 0 : isotopes);
    for (std::size_t i = 0; i < varied; ++i) {
      const double p = element.fractions[i];
      double u = element.uncertainties[i];
      if (isotopes == 2) {
        u = std::max(u, element.uncertainties[1]);
      }
      if (u > 0.0 && p > 0.0 && p < 1.0) {
        variables.push_back({flat + i, 1.0 / (p * (1.0 - p)), -element.count / (1.0 - p), u});
      }
    }
    flat += isotopes;
  }
  return variables;
}

// Sums over the isotopologues of one peak: probability, probability times
// mass, and probability times the atoms of each variable's isotope.
struct PeakSums {
  double nominal = 0.0;
  double probability = 0.0;
  double weightedMass = 0.0;
  std::size_t slot = 0;  // where its weighted atoms start in the builder's store
};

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
  for (std::size_t k = 1; k < element.isotopes && all <= kMaxElementCombinations; ++k) {
    all = all * (n + static_cast<double>(k)) / static_cast<double>(k);
  }
  if (all <= kMaxElementCombinations) {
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

  static void KeyOf(const std::vector<ElementView>& elements, double threshold,
                    std::vector<double>& key) {
    key.assign(1, threshold);
    for (const ElementView& element : elements) {
      key.push_back(element.count);
      key.push_back(static_cast<double>(element.isotopes));
      key.insert(key.end(), element.masses, element.masses + element.isotopes);
      key.insert(key.end(), element.fractions, element.fractions + element.isotopes);
    }
  }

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
    isotopeCount_ = massNumbers_.size();
  }

  Pattern Build() {
    const bool separate = request_.fine && !(request_.resolution > 0.0);
    const double threshold = request_.thresholdPercent / 100.0;
    const double walked = separate ? threshold : threshold * kSummedPeakMargin;
    double combinations = 0.0;
    for (const ElementView& element : elements_) {
      const double estimated = EstimatedCombinations(element, walked);
      if (estimated > kMaxElementCombinations) {
        Pattern refused;
        refused.error =
            "the isotopes of one element make more than 10 million combinations above the "
            "threshold; raise --threshold";
        return refused;
      }
      combinations += estimated;
    }
    GeneratorCache& generators = ThreadGenerators();
    const bool keep = combinations <= GeneratorCache::kMaxKeptCombinations;
    Pattern pattern = Walk(generators.Start(elements_, walked, keep), separate, threshold);
    generators.Release();
    return pattern;
  }

 private:
  Pattern Walk(IsoSpec::IsoThresholdGenerator& generator, bool separate, double threshold) {
    std::vector<int> signature(isotopeCount_);
    std::vector<PeakSums> peaks;
    // The fine structure keeps every isotopologue until the end; the coarse
    // pattern only its sums per nominal mass.
    const std::int64_t limit = request_.fine
                                   ? std::min(request_.isotopologueLimit, kMaxKeptIsotopologues)
                                   : request_.isotopologueLimit;
    std::int64_t visited = 0;
    while (generator.advanceToNextConfiguration()) {
      if (++visited > limit) {
        Pattern refused;
        refused.error = "the pattern has more than " + std::to_string(limit) +
                        " isotopologues above the threshold; raise --threshold";
        return refused;
      }
      generator.get_conf_signature(signature.data());
      PeakSums& sums = SumsFor(peaks, signature, separate);
      const double probability = generator.prob();
      sums.probability += probability;
      sums.weightedMass += probability * generator.mass();
      for (std::size_t v = 0; v < variables_.size(); ++v) {
        atoms_[sums.slot + v] += probability * signature[variables_[v].flatIsotope];
      }
    }
    if (request_.fine && request_.resolution > 0.0) {
      peaks = MergedWithin(std::move(peaks), request_.resolution);
    }
    return Finished(peaks, threshold);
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

  PeakSums NewSums(double nominal) {
    PeakSums sums;
    sums.nominal = nominal;
    sums.slot = atoms_.size();
    atoms_.resize(atoms_.size() + variables_.size(), 0.0);
    return sums;
  }

  // The sums of the isotopologue's peak: its own, or the one of its nominal mass.
  PeakSums& SumsFor(std::vector<PeakSums>& peaks, const std::vector<int>& signature,
                    bool separate) {
    const double nominal = NominalOf(signature);
    if (separate) {
      peaks.push_back(NewSums(nominal));
      return peaks.back();
    }
    if (peaks.empty()) {
      lowestNominal_ = nominal;
    }
    if (nominal < lowestNominal_) {
      const auto shift = static_cast<std::size_t>(lowestNominal_ - nominal);
      std::vector<PeakSums> lower;
      for (std::size_t i = 0; i < shift; ++i) {
        lower.push_back(NewSums(nominal + static_cast<double>(i)));
      }
      peaks.insert(peaks.begin(), std::make_move_iterator(lower.begin()),
                   std::make_move_iterator(lower.end()));
      lowestNominal_ = nominal;
    }
    const auto index = static_cast<std::size_t>(nominal - lowestNominal_);
    while (peaks.size() <= index) {
      peaks.push_back(NewSums(lowestNominal_ + static_cast<double>(peaks.size())));
    }
    return peaks[index];
  }

  void AddInto(PeakSums& into, const PeakSums& from) {
    into.probability += from.probability;
    into.weightedMass += from.weightedMass;
    for (std::size_t v = 0; v < variables_.size(); ++v) {
      atoms_[into.slot + v] += atoms_[from.slot + v];
    }
  }

  std::vector<PeakSums> MergedWithin(std::vector<PeakSums> peaks, double resolution) {
    std::sort(peaks.begin(), peaks.end(), [](const PeakSums& a, const PeakSums& b) {
      return a.weightedMass / a.probability < b.weightedMass / b.probability;
    });
    std::vector<PeakSums> merged;
    double previousMass = 0.0;
    for (PeakSums& peak : peaks) {
      const double mass = peak.weightedMass / peak.probability;
      const double mz = MzOf(mass);
      if (!merged.empty() && mz - MzOf(previousMass) <= MzOf(previousMass) / resolution) {
        AddInto(merged.back(), peak);
      } else {
        merged.push_back(std::move(peak));
      }
      previousMass = mass;
    }
    return merged;
  }

  double MzOf(double mass) const {
    const double electrons = charge_ * chem::kElectronMass;
    return charge_ == 0 ? mass : (mass - electrons) / std::abs(static_cast<double>(charge_));
  }

  double DerivativeOf(const PeakSums& sums, std::size_t v) const {
    return variables_[v].slope * atoms_[sums.slot + v] + variables_[v].offset * sums.probability;
  }

  Pattern Finished(const std::vector<PeakSums>& peaks, double threshold) const {
    Pattern pattern;
    const auto highest = std::max_element(
        peaks.begin(), peaks.end(),
        [](const PeakSums& a, const PeakSums& b) { return a.probability < b.probability; });
    if (highest == peaks.end() || !(highest->probability > 0.0)) {
      pattern.error = "the pattern has no peak";
      return pattern;
    }
    const double top = highest->probability;
    const double divisor = charge_ == 0 ? 1.0 : std::abs(static_cast<double>(charge_));
    for (const PeakSums& sums : peaks) {
      if (!(sums.probability >= threshold * top)) {
        continue;
      }
      Peak peak;
      peak.mz = MzOf(sums.weightedMass / sums.probability);
      peak.nominal = sums.nominal / divisor;
      peak.fraction = sums.probability;
      peak.relative = 100.0 * (sums.probability / top);  // exactly 100 for the highest
      double variance = 0.0;
      for (std::size_t v = 0; v < variables_.size(); ++v) {
        const double derivative =
            100.0 * (DerivativeOf(sums, v) * top - sums.probability * DerivativeOf(*highest, v)) /
            (top * top);
        variance += std::pow(derivative * variables_[v].uncertainty, 2);
      }
      peak.relativeUncertainty = static_cast<float>(std::sqrt(variance));
      pattern.peaks.push_back(peak);
    }
    std::sort(pattern.peaks.begin(), pattern.peaks.end(),
              [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
    return pattern;
  }

  const std::vector<ElementView>& elements_;
  std::int32_t charge_;
  PatternRequest request_;
  std::vector<Variable> variables_;
  std::size_t isotopeCount_ = 0;
  std::vector<std::int32_t> massNumbers_;  // of all isotopes, as in a configuration signature
  std::vector<double> atoms_;  // per peak, probability times the atoms of each variable's isotope
  double lowestNominal_ = 0.0;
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
  return true;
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
