// SPDX-License-Identifier: MIT
#include "spectra/formula_finder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

#include "spectra/isotope_data.h"
#include "spectra/pattern_score.h"

namespace spectra {
namespace {

// The M window is widened by this much relative to what the ion's window
// gives, so that rounding in the conversion loses no composition: each one
// is then checked against the ion's window itself.
constexpr double kWindowSlack = 1e-9;

std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

bool Fail(FinderError& error, FinderFault fault, std::string message, std::string subject = {}) {
  error.fault = fault;
  error.message = std::move(message);
  error.subject = std::move(subject);
  return false;
}

// What the adduct does to each candidate M: its multiple, the atoms its
// terms add to (or take from) each element of the finder, the atoms of
// other elements it adds, and the charge.
struct IonPlan {
  double multiple = 1.0;
  std::int32_t charge = 0;
  std::array<double, kMaxRangeElements> added{};
  double otherMass = 0.0;  // of the atoms of other elements, u
  double otherAtoms = 0.0;
  double otherVariance = 0.0;  // theirs and the electrons', u^2
  double termMass = 0.0;       // of every atom the terms add, less those they take, u
  // The elements the terms take from, which each M must hold enough of.
  std::array<std::size_t, kMaxRangeElements> taken{};
  std::size_t takenCount = 0;
  bool mayLeaveNothing = false;  // whether the terms could take every atom of an M
};

// One nuclide's atoms among the terms', for the linear sum of its uncertainty.
struct OtherNuclide {
  const chem::Nuclide* nuclide;
  double count;
};

bool PlanIon(const Adduct* adduct, std::span<const DecomposerElement> elements, IonPlan& plan,
             FinderError& error) {
  if (adduct == nullptr) {
    return true;
  }
  const AdductNotation& notation = adduct->notation;
  if (notation.charge == 0 || notation.multiple < 1 ||
      adduct->terms.size() != notation.terms.size()) {
    return Fail(error, FinderFault::kBadAdduct,
                "the adduct " + notation.text + " has no charge, multiple or terms to apply");
  }
  plan.multiple = notation.multiple;
  plan.charge = notation.charge;
  std::vector<OtherNuclide> others;
  for (std::size_t t = 0; t < adduct->terms.size(); ++t) {
    const int sign = notation.terms[t].sign;
    for (const Constituent& constituent : adduct->terms[t].constituents) {
      std::string why;
      const chem::Nuclide* nuclide =
          RepresentativeNuclide(constituent.symbol, constituent.massNumber, why);
      if (nuclide == nullptr || !std::isfinite(constituent.count)) {
        return Fail(error, FinderFault::kBadAdduct, "the adduct " + notation.text + ": " + why,
                    std::string(constituent.symbol));
      }
      const auto same = [nuclide](const DecomposerElement& e) { return e.nuclide == nuclide; };
      const auto found = std::find_if(elements.begin(), elements.end(), same);
      if (found != elements.end()) {
        plan.added[static_cast<std::size_t>(found - elements.begin())] += sign * constituent.count;
        continue;
      }
      const auto listed = std::find_if(others.begin(), others.end(),
                                       [nuclide](const auto& o) { return o.nuclide == nuclide; });
      if (listed == others.end()) {
        others.push_back({nuclide, sign * constituent.count});
      } else {
        listed->count += sign * constituent.count;
      }
    }
  }
  for (const OtherNuclide& other : others) {
    if (other.count < 0.0) {
      return Fail(error, FinderFault::kAdductTakesAway,
                  notation.text + " takes away " + std::string(other.nuclide->symbol) +
                      ", which the formulas searched never hold",
                  std::string(other.nuclide->symbol));
    }
    plan.otherMass += other.count * other.nuclide->mass;
    plan.otherAtoms += other.count;
    plan.otherVariance += std::pow(other.count * other.nuclide->uncertainty, 2);
  }
  plan.otherVariance += std::pow(plan.charge * chem::kElectronMassUncertainty, 2);
  double addedAtoms = plan.otherAtoms;
  plan.termMass = plan.otherMass;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    plan.termMass += plan.added[i] * elements[i].mass;
    addedAtoms += plan.added[i];
    if (plan.added[i] < 0.0) {
      plan.taken[plan.takenCount++] = i;
    }
  }
  // An M has at least one atom, so the ion at least `multiple` plus what the terms add.
  plan.mayLeaveNothing = !(plan.multiple + addedAtoms > 0.0);
  return true;
}

// The window of M whose ion (`multiple` M, the terms' atoms of `termMass`
// added, `charge` elementary charges) lies in the m/z window, widened by the
// slack. The ion's atoms weigh m/z |z| + z electrons; M is their mass less
// the terms', over the multiple.
MzInterval MoleculeWindow(const MzInterval& window, double multiple, std::int32_t charge,
                          double termMass) {
  const double magnitude = charge == 0 ? 1.0 : std::abs(static_cast<double>(charge));
  const auto moleculeMass = [&](double mz) {
    const double atoms = std::max(mz, 0.0) * magnitude + charge * chem::kElectronMass;
    return (atoms - termMass) / multiple;
  };
  const double low = moleculeMass(window.low);
  const double high = moleculeMass(window.high);
  const double slack = kWindowSlack * std::max(1.0, std::abs(high));
  return {low - slack, high + slack};
}

bool CheckQuery(const FinderQuery& query, FinderError& error) {
  if (!std::isfinite(query.mz)) {
    return Fail(error, FinderFault::kNotFinite, "the m/z is not a finite number");
  }
  if (!(query.mz > 0.0)) {
    return Fail(error, FinderFault::kNotPositive, "an m/z must be above 0");
  }
  if (!std::isfinite(query.tolerance.value) || query.tolerance.value < 0.0) {
    return Fail(error, FinderFault::kBadTolerance,
                "the tolerance must be a finite number of 0 or more");
  }
  if (std::isnan(query.dbe.minimum) || std::isnan(query.dbe.maximum) ||
      query.dbe.minimum > query.dbe.maximum) {
    return Fail(error, FinderFault::kBadDbe, "the DBE range is empty");
  }
  const bool peaksValid = std::all_of(query.peaks.begin(), query.peaks.end(), [](const auto& p) {
    return std::isfinite(p.mz) && p.mz > 0.0 && std::isfinite(p.intensity) && p.intensity >= 0.0;
  });
  if (!peaksValid || static_cast<std::int64_t>(query.peaks.size()) > kMaxMeasuredPeaks) {
    return Fail(error, FinderFault::kBadPeaks, "a measured peak is not a finite m/z and intensity");
  }
  return true;
}

// Takes each composition of the M window whose ion lies in the m/z window
// and keeps those the rules pass.
class WindowSink final : public CompositionSink {
 public:
  WindowSink(const FinderQuery& query, const IonPlan& plan,
             std::span<const DecomposerElement> elements, std::span<const AtomRole> roles,
             std::int32_t maxFormulas, FinderResult& result)
      : query_(query),
        plan_(plan),
        elements_(elements),
        roles_(roles),
        maxFormulas_(maxFormulas),
        result_(result),
        divisor_(plan.charge == 0 ? 1.0 : std::abs(static_cast<double>(plan.charge))),
        ppm_(query.tolerance.unit == MzTolerance::Unit::kPpm) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
      uncertainties_[i] = elements[i].nuclide->uncertainty;
      halfValenceLessOne_[i] = roles[i].valence / 2.0 - 1.0;
      allValencesKnown_ = allValencesKnown_ && roles[i].valence > 0;
    }
  }

  bool Take(std::span<const std::int32_t> counts, double mass) override {
    for (std::size_t t = 0; t < plan_.takenCount; ++t) {
      const std::size_t i = plan_.taken[t];
      if (plan_.multiple * counts[i] + plan_.added[i] < 0.0) {
        return true;  // the adduct takes away more than this M has
      }
    }
    if (plan_.mayLeaveNothing && !(IonAtoms(counts) > 0.0)) {
      return true;
    }
    // The ion's atoms weigh multiple M plus the terms'; less the charge's electrons.
    const double ionMass =
        plan_.multiple * mass + plan_.termMass - plan_.charge * chem::kElectronMass;
    const double mz = divisor_ == 1.0 ? ionMass : ionMass / divisor_;
    const double errorPpm = ErrorPpm(query_.mz, mz);
    const double error = ppm_ ? errorPpm : ErrorMilliDalton(query_.mz, mz);
    if (!(error <= query_.tolerance.value && error >= -query_.tolerance.value)) {
      return true;
    }
    ++result_.inWindow;
    if (query_.rules != RuleSet::kNone) {
      RuleProfile profile;
      for (std::size_t i = 0; i < counts.size(); ++i) {
        AddAtoms(roles_[i], counts[i], profile);
      }
      if (!PassesRules(query_.rules, profile, query_.dbe)) {
        return true;
      }
    }
    if (result_.kept == maxFormulas_) {
      return false;  // the search ends as stopped: too many formulas
    }
    ++result_.kept;
    const std::size_t at = result_.counts.size();
    result_.counts.insert(result_.counts.end(), counts.begin(), counts.end());
    result_.unranked.push_back({static_cast<std::int32_t>(at), mz, errorPpm});
    return true;
  }

  // A formula of the result in full from what the search kept of it.
  FoundFormula Finished(const FinderResult::Kept& kept) const {
    FoundFormula found;
    found.countsAt = kept.countsAt;
    found.mz = kept.mz;
    found.errorPpm = kept.errorPpm;
    found.score = kept.score;
    const std::span<const std::int32_t> counts = result_.CountsAt(kept.countsAt);
    double variance = plan_.otherVariance;
    double dbe = 1.0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const double n = plan_.multiple * counts[i] + plan_.added[i];
      const double share = n * uncertainties_[i];
      variance += share * share;
      dbe += counts[i] * halfValenceLessOne_[i];
    }
    bool valencesKnown = true;
    for (std::size_t i = 0; i < counts.size() && !allValencesKnown_; ++i) {
      valencesKnown = valencesKnown && (counts[i] == 0 || roles_[i].valence > 0);
    }
    // The variance of the ion's mass, linear within each nuclide and in
    // quadrature between nuclides and the electrons, as MonoisotopicMass sums
    // it; the DBE 1 + the sum of n (v - 2) / 2, exact in halves.
    found.mzUncertainty = std::sqrt(static_cast<float>(variance)) / static_cast<float>(divisor_);
    found.errorMilliDalton = ErrorMilliDalton(query_.mz, found.mz);
    found.dbe = valencesKnown ? dbe : std::numeric_limits<double>::quiet_NaN();
    return found;
  }

 private:
  double IonAtoms(std::span<const std::int32_t> counts) const {
    double atoms = plan_.otherAtoms;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      atoms += plan_.multiple * counts[i] + plan_.added[i];
    }
    return atoms;
  }

  const FinderQuery& query_;
  const IonPlan& plan_;
  std::span<const DecomposerElement> elements_;
  std::span<const AtomRole> roles_;
  std::int32_t maxFormulas_;
  FinderResult& result_;
  double divisor_;
  bool ppm_;  // the window in ppm, as WithinTolerance decides it; else in mDa
  std::array<double, kMaxRangeElements> uncertainties_{};       // of each element's nuclide, u
  std::array<double, kMaxRangeElements> halfValenceLessOne_{};  // (v - 2) / 2 of each element
  bool allValencesKnown_ = true;
};

bool StatusError(DecomposeStatus status, const Decomposer& decomposer, const FinderLimits& limits,
                 FinderError& error) {
  switch (status) {
    case DecomposeStatus::kDone:
      return true;
    case DecomposeStatus::kStopped:
      return Fail(error, FinderFault::kTooManyFormulas,
                  "more than " + std::to_string(limits.maxFormulas) +
                      " formulas kept; narrow the elements' ranges or the "
                      "window");
    case DecomposeStatus::kTooMuchWork:
      return Fail(error, FinderFault::kTooMuchWork,
                  "the search tried more than " + std::to_string(limits.maxSteps) +
                      " combinations; narrow the elements' ranges or the window");
    case DecomposeStatus::kAboveMassLimit:
      return Fail(error, FinderFault::kAboveMassLimit,
                  "M lies above the " + Fixed(decomposer.massLimit(), 0) +
                      " u this search is prepared for");
    case DecomposeStatus::kWindowTooWide:
    case DecomposeStatus::kBadWindow:
      break;
  }
  return Fail(error, FinderFault::kWindowTooWide,
              "the window of M is wider than " + Fixed(kMaxWindowWidth, 0) + " u");
}

bool Better(const FinderResult& result, bool byScore, const FinderResult::Kept& a,
            const FinderResult::Kept& b) {
  if (byScore) {
    const bool aScored = !std::isnan(a.score);
    const bool bScored = !std::isnan(b.score);
    if (aScored != bScored) {
      return aScored;
    }
    if (aScored && a.score != b.score) {
      return a.score > b.score;
    }
  }
  const double aError = std::abs(a.errorPpm);
  const double bError = std::abs(b.errorPpm);
  if (aError != bError) {
    return aError < bError;
  }
  const auto aCounts = result.CountsAt(a.countsAt);
  const auto bCounts = result.CountsAt(b.countsAt);
  return std::lexicographical_compare(aCounts.begin(), aCounts.end(), bCounts.begin(),
                                      bCounts.end());
}

// The places in `unranked` of the best `limit` kept formulas (all for 0), in
// rank order. Without scores the rank is by |ppm| first: a bucket sort by it
// (the buckets in the order of |ppm|, as many as formulas), each bucket then
// sorted by the full order, costs about one pass where std::sort costs log n
// comparisons per formula.
std::vector<std::int32_t> Ranked(const FinderResult& result, bool byScore, std::int32_t limit) {
  const std::vector<FinderResult::Kept>& kept = result.unranked;
  const std::size_t count = kept.size();
  const std::size_t wanted = limit > 0 ? std::min(count, static_cast<std::size_t>(limit)) : count;
  const auto better = [&](std::int32_t a, std::int32_t b) {
    return Better(result, byScore, kept[static_cast<std::size_t>(a)],
                  kept[static_cast<std::size_t>(b)]);
  };
  std::vector<std::int32_t> order(count);
  if (byScore || count < 64) {
    std::iota(order.begin(), order.end(), 0);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(wanted),
                      order.end(), better);
    order.resize(wanted);
    return order;
  }
  double largest = 0.0;
  for (const FinderResult::Kept& k : kept) {
    largest = std::max(largest, std::abs(k.errorPpm));
  }
  const std::size_t buckets = count;
  const double scale = largest > 0.0 ? static_cast<double>(buckets) / largest : 0.0;
  std::vector<std::int32_t> bucket(count);
  std::vector<std::int32_t> start(buckets + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const auto b =
        std::min(buckets - 1, static_cast<std::size_t>(std::abs(kept[i].errorPpm) * scale));
    bucket[i] = static_cast<std::int32_t>(b);
    ++start[b + 1];
  }
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<std::int32_t> next(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    order[static_cast<std::size_t>(next[static_cast<std::size_t>(bucket[i])]++)] =
        static_cast<std::int32_t>(i);
  }
  for (std::size_t b = 0; b < buckets && static_cast<std::size_t>(start[b]) < wanted; ++b) {
    if (start[b + 1] - start[b] > 1) {
      std::sort(order.begin() + start[b], order.begin() + start[b + 1], better);
    }
  }
  order.resize(wanted);
  return order;
}

// The mass of the atoms the adduct's terms add, less those they take away,
// u; false when a term's nuclide has no mass or its count is not finite.
bool TermMass(const Adduct& adduct, double& mass) {
  mass = 0.0;
  for (std::size_t t = 0; t < adduct.terms.size(); ++t) {
    for (const Constituent& constituent : adduct.terms[t].constituents) {
      std::string why;
      const chem::Nuclide* nuclide =
          RepresentativeNuclide(constituent.symbol, constituent.massNumber, why);
      if (nuclide == nullptr || !std::isfinite(constituent.count)) {
        return false;
      }
      mass += adduct.notation.terms[t].sign * constituent.count * nuclide->mass;
    }
  }
  return true;
}

}  // namespace

double MassLimitFor(const FinderQuery& query) {
  FinderError unused;
  if (!CheckQuery(query, unused)) {
    return 0.0;
  }
  double multiple = 1.0;
  std::int32_t charge = 0;
  double termMass = 0.0;
  if (const Adduct* adduct = query.adduct) {
    if (adduct->notation.charge == 0 || adduct->notation.multiple < 1 ||
        adduct->terms.size() != adduct->notation.terms.size() || !TermMass(*adduct, termMass)) {
      return 0.0;
    }
    multiple = adduct->notation.multiple;
    charge = adduct->notation.charge;
  }
  const double high =
      MoleculeWindow(CalculatedWithin(query.mz, query.tolerance), multiple, charge, termMass).high;
  if (!(high > 0.0)) {
    return 0.0;
  }
  // A millionth above it, for the rounding of the terms' mass summed in
  // another order than the search sums it.
  return high + 1e-6 * std::max(1.0, high);
}

FormulaFinder::FormulaFinder(std::span<const ElementRange> elements, const FinderLimits& limits)
    : limits_(limits),
      decomposer_(elements, DecomposerLimits{limits.massLimit, limits.maxSteps,
                                             DecomposerLimits{}.tableBudget}) {
  for (const DecomposerElement& element : decomposer_.elements()) {
    roles_.push_back(RoleOf(element.range.symbol));
  }
}

Composition FormulaFinder::Molecule(std::span<const std::int32_t> counts) const {
  Composition molecule;
  const auto elements = decomposer_.elements();
  for (std::size_t i = 0; i < counts.size() && i < elements.size(); ++i) {
    molecule.Add(elements[i].range.symbol, elements[i].range.massNumber, counts[i]);
  }
  return molecule;
}

bool FormulaFinder::Find(const FinderQuery& query, FinderResult& result, FinderError& error) const {
  result.inWindow = 0;
  result.kept = 0;
  result.elements = static_cast<std::int16_t>(decomposer_.elements().size());
  result.formulas.clear();
  result.counts.clear();
  result.unranked.clear();
  error = FinderError{};
  if (!ok()) {
    return Fail(error, FinderFault::kBadElements, decomposer_.error());
  }
  IonPlan plan;
  if (!CheckQuery(query, error) || !PlanIon(query.adduct, decomposer_.elements(), plan, error)) {
    return false;
  }
  const MzInterval window = CalculatedWithin(query.mz, query.tolerance);
  if (!(window.high - window.low <= kMaxWindowWidth)) {
    return Fail(error, FinderFault::kWindowTooWide,
                "the window is wider than " + Fixed(kMaxWindowWidth, 0) + " u");
  }
  const auto [low, high] = MoleculeWindow(window, plan.multiple, plan.charge, plan.termMass);
  if (high < decomposer_.LightestMass() || low > decomposer_.HeaviestMass() || high <= 0.0) {
    return Fail(error, FinderFault::kBeyondReach,
                "M of " + Fixed(std::max(low, 0.0), 4) + " to " + Fixed(high, 4) +
                    " u lies beyond what the elements make (" +
                    Fixed(decomposer_.LightestMass(), 4) + " to " +
                    Fixed(decomposer_.HeaviestMass(), 4) + " u)");
  }
  WindowSink sink(query, plan, decomposer_.elements(), roles_, limits_.maxFormulas, result);
  if (!StatusError(decomposer_.Decompose(low, high, sink), decomposer_, limits_, error)) {
    result.counts.clear();
    result.unranked.clear();
    return false;
  }

  const bool byScore = !query.peaks.empty();
  if (byScore) {
    for (FinderResult::Kept& kept : result.unranked) {
      Composition ion = Molecule(result.CountsAt(kept.countsAt));
      if (query.adduct != nullptr) {
        Composition molecule = std::move(ion);
        std::string why;
        ApplyAdduct(molecule, *query.adduct, ion, why);
      }
      const Pattern pattern = IsotopePattern(ion, query.pattern);
      if (pattern.ok()) {
        kept.score = PatternScore(query.peaks, pattern.peaks, query.tolerance,
                                  query.pattern.thresholdPercent);
      }
    }
  }
  const std::vector<std::int32_t> order = Ranked(result, byScore, query.limit);
  result.formulas.reserve(order.size());
  for (std::int32_t at : order) {
    result.formulas.push_back(sink.Finished(result.unranked[static_cast<std::size_t>(at)]));
  }
  return true;
}

}  // namespace spectra
