// SPDX-License-Identifier: MIT
#include "spectra/coarse_pattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace spectra {
namespace {

// The most multiplications of two entries that a coarse pattern may take:
// about a second.
constexpr double kMaxProducts = 1.0e9;
// Powers up to this are taken by multiplying one atom at a time, higher
// ones by squaring.
constexpr int kMostSingleSteps = 32;

// A distribution over the sum of mass numbers: entry k belongs to first + k.
struct Distribution {
  std::int64_t first = 0;
  std::vector<double> values;
};

// A distribution with the sums that the peaks carry: probability,
// probability times mass, and probability times the atoms of each variable's
// isotope (`atoms[k * width + v]`).
struct Series {
  std::int64_t first = 0;
  std::vector<double> probability;
  std::vector<double> weightedMass;
  std::vector<double> atoms;

  void Reset(std::int64_t at, std::size_t size, std::size_t width) {
    first = at;
    probability.assign(size, 0.0);
    weightedMass.assign(size, 0.0);
    atoms.assign(size * width, 0.0);
  }
};

// The storage the products reuse, so that a batch of small molecules
// allocates nothing once it has grown.
struct Workspace {
  Distribution atom;
  Distribution weighted;
  Distribution rest;
  Distribution base;
  Distribution scratch;
  Series element;
  Series molecule;
  Series product;
};

// The entries from the first to the last of at least `floor` of the highest.
struct Kept {
  std::size_t begin = 0;
  std::size_t end = 0;
};

Kept KeptOf(const std::vector<double>& values, double floor) {
  const double highest = values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
  const double least = floor * highest;
  Kept kept{0, values.size()};
  while (kept.begin < kept.end && !(values[kept.begin] >= least)) {
    ++kept.begin;
  }
  while (kept.end > kept.begin && !(values[kept.end - 1] >= least)) {
    --kept.end;
  }
  return kept;
}

template <typename Values>
void Keep(Values& values, Kept kept, std::size_t width) {
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(kept.end * width), values.end());
  values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(kept.begin * width));
}

// `into` = a b, cut at `floor`; `into` is neither of them.
void MultiplyInto(const Distribution& a, const Distribution& b, double floor, Distribution& into) {
  into.values.assign(a.values.size() + b.values.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    for (std::size_t j = 0; j < b.values.size(); ++j) {
      into.values[i + j] += a.values[i] * b.values[j];
    }
  }
  const Kept kept = KeptOf(into.values, floor);
  into.first = a.first + b.first + static_cast<std::int64_t>(kept.begin);
  Keep(into.values, kept, 1);
}

// `result` = `atom` to the power `count`, each product cut at `floor`.
void PowerInto(const Distribution& atom, int count, double floor, Workspace& space,
               Distribution& result) {
  result.first = 0;
  result.values.assign(1, 1.0);
  if (count <= kMostSingleSteps) {
    for (int i = 0; i < count; ++i) {
      MultiplyInto(result, atom, floor, space.scratch);
      std::swap(result, space.scratch);
    }
    return;
  }
  space.base = atom;
  for (unsigned remaining = static_cast<unsigned>(count); remaining != 0; remaining >>= 1) {
    if ((remaining & 1U) != 0) {
      MultiplyInto(result, space.base, floor, space.scratch);
      std::swap(result, space.scratch);
    }
    if (remaining > 1) {
      MultiplyInto(space.base, space.base, floor, space.scratch);
      std::swap(space.base, space.scratch);
    }
  }
}

std::int16_t LightestMassNumber(const ElementView& element) {
  return *std::min_element(element.massNumbers, element.massNumbers + element.isotopes);
}

// One atom's distribution over its mass number, each isotope weighted by
// `weightOf(i)` (its fraction, or its fraction times its mass).
template <typename WeightOf>
void AtomInto(const ElementView& element, WeightOf weightOf, Distribution& atom) {
  const std::int16_t lightest = LightestMassNumber(element);
  atom.first = lightest;
  atom.values.clear();
  for (std::size_t i = 0; i < element.isotopes; ++i) {
    const auto shift = static_cast<std::size_t>(element.massNumbers[i] - lightest);
    if (atom.values.size() <= shift) {
      atom.values.resize(shift + 1, 0.0);
    }
    atom.values[shift] += weightOf(i);
  }
}

// The variables of one element, `begin` to `end` among all, which list the
// variables of each element after those of the elements before it.
struct VariableRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

VariableRange RangeOf(const std::vector<Variable>& variables, std::size_t element) {
  VariableRange range;
  while (range.begin < variables.size() && variables[range.begin].element < element) {
    ++range.begin;
  }
  range.end = range.begin;
  while (range.end < variables.size() && variables[range.end].element == element) {
    ++range.end;
  }
  return range;
}

void Cut(Series& series, std::size_t width, double floor) {
  const Kept kept = KeptOf(series.probability, floor);
  series.first += static_cast<std::int64_t>(kept.begin);
  Keep(series.probability, kept, 1);
  Keep(series.weightedMass, kept, 1);
  Keep(series.atoms, kept, width);
}

// The n atoms of one element into `space.element`: B^n with B one atom's
// distribution; the mass weighted n (B weighted by mass) B^(n-1); the atoms
// of isotope i n p_i z^s_i B^(n-1).
void ElementSeries(const ElementView& element, const std::vector<Variable>& variables,
                   VariableRange own, double floor, Workspace& space) {
  AtomInto(
      element, [&element](std::size_t i) { return element.fractions[i]; }, space.atom);
  AtomInto(
      element, [&element](std::size_t i) { return element.fractions[i] * element.masses[i]; },
      space.weighted);
  PowerInto(space.atom, element.count - 1, floor, space, space.rest);
  const std::vector<double>& atom = space.atom.values;
  const std::vector<double>& weighted = space.weighted.values;
  const std::vector<double>& rest = space.rest.values;
  const std::size_t width = variables.size();
  Series& series = space.element;
  series.Reset(space.atom.first + space.rest.first, atom.size() + rest.size() - 1, width);
  const double n = element.count;
  for (std::size_t i = 0; i < atom.size(); ++i) {
    for (std::size_t j = 0; j < rest.size(); ++j) {
      series.probability[i + j] += atom[i] * rest[j];
      series.weightedMass[i + j] += n * weighted[i] * rest[j];
    }
  }
  const std::int16_t lightest = LightestMassNumber(element);
  for (std::size_t v = own.begin; v < own.end; ++v) {
    const std::size_t isotope = variables[v].isotope;
    const auto shift = static_cast<std::size_t>(element.massNumbers[isotope] - lightest);
    const double scale = n * element.fractions[isotope];
    for (std::size_t j = 0; j < rest.size(); ++j) {
      series.atoms[(shift + j) * width + v] += scale * rest[j];
    }
  }
  Cut(series, width, floor);
}

// `into` = the molecule so far, whose variables are those before
// `own.begin`, times the next element's series, whose variables are `own`.
void MultiplyInto(const Series& so, const Series& next, std::size_t width, VariableRange own,
                  double floor, Series& into) {
  into.Reset(so.first + next.first, so.probability.size() + next.probability.size() - 1, width);
  for (std::size_t i = 0; i < so.probability.size(); ++i) {
    const double p = so.probability[i];
    const double w = so.weightedMass[i];
    const double* atoms = so.atoms.data() + i * width;
    for (std::size_t j = 0; j < next.probability.size(); ++j) {
      const double q = next.probability[j];
      const std::size_t k = i + j;
      into.probability[k] += p * q;
      into.weightedMass[k] += w * q + p * next.weightedMass[j];
      double* sums = into.atoms.data() + k * width;
      for (std::size_t v = 0; v < own.begin; ++v) {
        sums[v] += atoms[v] * q;
      }
      const double* nextAtoms = next.atoms.data() + j * width;
      for (std::size_t v = own.begin; v < own.end; ++v) {
        sums[v] += p * nextAtoms[v];
      }
    }
  }
  Cut(into, width, floor);
}

// An upper estimate of the entries of the element's series above `floor`:
// its spread over mass numbers is n var in the square, and its tails are no
// longer than a few times sqrt(2 ln(1/floor)) standard deviations.
double EstimatedLength(const ElementView& element, double floor) {
  const std::int16_t lightest = LightestMassNumber(element);
  double mean = 0.0;
  double square = 0.0;
  double span = 0.0;
  for (std::size_t i = 0; i < element.isotopes; ++i) {
    const double shift = element.massNumbers[i] - lightest;
    mean += element.fractions[i] * shift;
    square += element.fractions[i] * shift * shift;
    span = std::max(span, shift);
  }
  const double spread = std::sqrt(std::max(0.0, element.count * (square - mean * mean)));
  const double tails = 3.0 * std::sqrt(2.0 * std::log(1.0 / floor));
  return std::min(element.count * span, tails * spread + span) + 1.0;
}

// The multiplications of entries the sums take, estimated before any is made:
// each element's power, then the products with the molecule so far.
double EstimatedProducts(const std::vector<ElementView>& elements,
                         const std::vector<Variable>& variables, double floor) {
  double products = 0.0;
  double soFar = 1.0;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const double length = EstimatedLength(elements[e], floor);
    const double steps = elements[e].count <= kMostSingleSteps
                             ? elements[e].count
                             : 2.0 * std::log2(static_cast<double>(elements[e].count)) * length;
    const VariableRange own = RangeOf(variables, e);
    products += steps * length + soFar * length * (2.0 + static_cast<double>(own.end));
    soFar = std::min(soFar + length, 1e12);
  }
  return products;
}

Workspace& ThreadWorkspace() {
  thread_local Workspace space;
  return space;
}

// The sums of each thread's last few small molecules, so that a batch that
// repeats formulas computes each once: keyed by the values they are
// computed from. Only sums of few peaks are kept, so the cache stays small.
class SumsCache {
 public:
  static constexpr std::size_t kMaxKeptPeaks = 256;

  const SummedPeaks* Find(const std::vector<ElementView>& elements, double floor) {
    KeyOf(elements, floor, key_);
    for (const Entry& entry : entries_) {
      if (!entry.key.empty() && entry.key == key_) {
        return &entry.sums;
      }
    }
    return nullptr;
  }

  // Keeps `sums` under the key of the last Find.
  void Keep(const SummedPeaks& sums) {
    if (sums.peaks.size() > kMaxKeptPeaks) {
      return;
    }
    Entry& entry = entries_[next_];
    next_ = (next_ + 1) % kEntries;
    entry.key = key_;
    entry.sums = sums;
  }

 private:
  static constexpr std::size_t kEntries = 8;
  struct Entry {
    std::vector<double> key;
    SummedPeaks sums;
  };
  std::array<Entry, kEntries> entries_;
  std::size_t next_ = 0;
  std::vector<double> key_;
};

SumsCache& ThreadSums() {
  thread_local SumsCache cache;
  return cache;
}

}  // namespace

bool CoarseSums(const std::vector<ElementView>& elements, const std::vector<Variable>& variables,
                double floor, SummedPeaks& sums, std::string& error) {
  SumsCache& cache = ThreadSums();
  if (const SummedPeaks* kept = cache.Find(elements, floor)) {
    sums = *kept;
    return true;
  }
  if (EstimatedProducts(elements, variables, floor) > kMaxProducts) {
    error =
        "the coarse pattern of so many atoms of elements with many isotopes takes too long to "
        "compute";
    return false;
  }
  const std::size_t width = variables.size();
  Workspace& space = ThreadWorkspace();
  Series& molecule = space.molecule;
  molecule.Reset(0, 1, width);
  molecule.probability[0] = 1.0;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const VariableRange own = RangeOf(variables, e);
    ElementSeries(elements[e], variables, own, floor, space);
    MultiplyInto(molecule, space.element, width, own, floor, space.product);
    std::swap(molecule, space.product);
  }
  sums.peaks.clear();
  for (std::size_t k = 0; k < molecule.probability.size(); ++k) {
    sums.peaks.push_back({static_cast<double>(molecule.first + static_cast<std::int64_t>(k)),
                          molecule.probability[k], molecule.weightedMass[k]});
  }
  sums.atoms.assign(molecule.atoms.begin(), molecule.atoms.end());
  cache.Keep(sums);
  return true;
}

}  // namespace spectra
