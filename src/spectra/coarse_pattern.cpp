// SPDX-License-Identifier: MIT
#include "spectra/coarse_pattern.h"

#include <algorithm>
#include <cmath>

namespace spectra {
namespace {

// The most multiplications of two entries that a coarse pattern may take:
// about a second.
constexpr double kMaxProducts = 1.0e9;

// A distribution over the sum of mass numbers: entry k belongs to first + k.
struct Distribution {
  std::int64_t first = 0;
  std::vector<double> values;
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

Distribution Product(const Distribution& a, const Distribution& b, double floor) {
  std::vector<double> values(a.values.size() + b.values.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    for (std::size_t j = 0; j < b.values.size(); ++j) {
      values[i + j] += a.values[i] * b.values[j];
    }
  }
  const Kept kept = KeptOf(values, floor);
  Distribution product;
  product.first = a.first + b.first + static_cast<std::int64_t>(kept.begin);
  product.values.assign(values.begin() + static_cast<std::ptrdiff_t>(kept.begin),
                        values.begin() + static_cast<std::ptrdiff_t>(kept.end));
  return product;
}

// `atom` to the power `count` by squaring, each product cut at `floor`.
Distribution Power(const Distribution& atom, int count, double floor) {
  Distribution result{0, {1.0}};
  Distribution base = atom;
  for (unsigned remaining = static_cast<unsigned>(count); remaining != 0; remaining >>= 1) {
    if ((remaining & 1U) != 0) {
      result = Product(result, base, floor);
    }
    if (remaining > 1) {
      base = Product(base, base, floor);
    }
  }
  return result;
}

std::int16_t LightestMassNumber(const ElementView& element) {
  return *std::min_element(element.massNumbers, element.massNumbers + element.isotopes);
}

// One atom's distribution over its mass number, weighted by `weights` (its
// fractions, or its fractions times its masses).
Distribution AtomOf(const ElementView& element, const std::vector<double>& weights) {
  const std::int16_t lightest = LightestMassNumber(element);
  Distribution atom;
  atom.first = lightest;
  for (std::size_t i = 0; i < element.isotopes; ++i) {
    const auto shift = static_cast<std::size_t>(element.massNumbers[i] - lightest);
    if (atom.values.size() <= shift) {
      atom.values.resize(shift + 1, 0.0);
    }
    atom.values[shift] += weights[i];
  }
  return atom;
}

// A distribution with the sums that the peaks carry: probability,
// probability times mass, and probability times the atoms of each variable's
// isotope (`atoms[k * width + v]`).
struct Series {
  std::int64_t first = 0;
  std::vector<double> probability;
  std::vector<double> weightedMass;
  std::vector<double> atoms;
};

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
  const auto begin = static_cast<std::ptrdiff_t>(kept.begin);
  const auto end = static_cast<std::ptrdiff_t>(kept.end);
  const auto wide = static_cast<std::ptrdiff_t>(width);
  series.first += begin;
  series.probability.assign(series.probability.begin() + begin, series.probability.begin() + end);
  series.weightedMass.assign(series.weightedMass.begin() + begin,
                             series.weightedMass.begin() + end);
  series.atoms.assign(series.atoms.begin() + begin * wide, series.atoms.begin() + end * wide);
}

// The n atoms of one element: B^n with B one atom's distribution; the mass
// weighted n (B weighted by mass) B^(n-1); the atoms of isotope i n p_i z^s_i B^(n-1).
Series ElementSeries(const ElementView& element, const std::vector<Variable>& variables,
                     VariableRange own, double floor) {
  const std::vector<double> fractions(element.fractions, element.fractions + element.isotopes);
  std::vector<double> massWeights(element.isotopes);
  for (std::size_t i = 0; i < element.isotopes; ++i) {
    massWeights[i] = element.fractions[i] * element.masses[i];
  }
  const Distribution atom = AtomOf(element, fractions);
  const Distribution weighted = AtomOf(element, massWeights);
  const Distribution rest = Power(atom, element.count - 1, floor);
  const std::size_t size = atom.values.size() + rest.values.size() - 1;
  const std::size_t width = variables.size();
  Series series;
  series.first = atom.first + rest.first;
  series.probability.assign(size, 0.0);
  series.weightedMass.assign(size, 0.0);
  series.atoms.assign(size * width, 0.0);
  const double n = element.count;
  for (std::size_t i = 0; i < atom.values.size(); ++i) {
    for (std::size_t j = 0; j < rest.values.size(); ++j) {
      series.probability[i + j] += atom.values[i] * rest.values[j];
      series.weightedMass[i + j] += n * weighted.values[i] * rest.values[j];
    }
  }
  const std::int16_t lightest = LightestMassNumber(element);
  for (std::size_t v = own.begin; v < own.end; ++v) {
    const std::size_t isotope = variables[v].isotope;
    const auto shift = static_cast<std::size_t>(element.massNumbers[isotope] - lightest);
    const double scale = n * element.fractions[isotope];
    for (std::size_t j = 0; j < rest.values.size(); ++j) {
      series.atoms[(shift + j) * width + v] += scale * rest.values[j];
    }
  }
  Cut(series, width, floor);
  return series;
}

// The product of the molecule so far, whose variables are those before
// `own.begin`, with the next element's series, whose variables are `own`.
Series Product(const Series& so, const Series& next, std::size_t width, VariableRange own,
               double floor) {
  const std::size_t size = so.probability.size() + next.probability.size() - 1;
  Series product;
  product.first = so.first + next.first;
  product.probability.assign(size, 0.0);
  product.weightedMass.assign(size, 0.0);
  product.atoms.assign(size * width, 0.0);
  for (std::size_t i = 0; i < so.probability.size(); ++i) {
    const double p = so.probability[i];
    const double w = so.weightedMass[i];
    const double* atoms = so.atoms.data() + i * width;
    for (std::size_t j = 0; j < next.probability.size(); ++j) {
      const double q = next.probability[j];
      const std::size_t k = i + j;
      product.probability[k] += p * q;
      product.weightedMass[k] += w * q + p * next.weightedMass[j];
      double* into = product.atoms.data() + k * width;
      for (std::size_t v = 0; v < own.begin; ++v) {
        into[v] += atoms[v] * q;
      }
      const double* nextAtoms = next.atoms.data() + j * width;
      for (std::size_t v = own.begin; v < own.end; ++v) {
        into[v] += p * nextAtoms[v];
      }
    }
  }
  Cut(product, width, floor);
  return product;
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
// each element's squarings, then the products with the molecule so far.
double EstimatedProducts(const std::vector<ElementView>& elements,
                         const std::vector<Variable>& variables, double floor) {
  double products = 0.0;
  double soFar = 1.0;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const double length = EstimatedLength(elements[e], floor);
    const double squarings = std::log2(std::max(2, elements[e].count));
    const VariableRange own = RangeOf(variables, e);
    products += squarings * length * length + soFar * length * (2.0 + static_cast<double>(own.end));
    soFar = std::min(soFar + length, 1e12);
  }
  return products;
}

}  // namespace

bool CoarseSums(const std::vector<ElementView>& elements, const std::vector<Variable>& variables,
                double floor, SummedPeaks& sums, std::string& error) {
  if (EstimatedProducts(elements, variables, floor) > kMaxProducts) {
    error =
        "the coarse pattern of so many atoms of elements with many isotopes takes too long to "
        "compute";
    return false;
  }
  const std::size_t width = variables.size();
  Series molecule{0, {1.0}, {0.0}, std::vector<double>(width, 0.0)};
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const VariableRange own = RangeOf(variables, e);
    const Series element = ElementSeries(elements[e], variables, own, floor);
    molecule = Product(molecule, element, width, own, floor);
  }
  sums.peaks.clear();
  for (std::size_t k = 0; k < molecule.probability.size(); ++k) {
    sums.peaks.push_back({static_cast<double>(molecule.first + static_cast<std::int64_t>(k)),
                          molecule.probability[k], molecule.weightedMass[k]});
  }
  sums.atoms = std::move(molecule.atoms);
  return true;
}

}  // namespace spectra
