// SPDX-License-Identifier: MIT
#include "chem/propagation.h"

#include <cmath>
#include <cstddef>

namespace chem {

Propagated Propagated::Input(double value, std::int32_t input) {
  Propagated result(value);
  result.sensitivities_.push_back({input, 1.0});
  return result;
}

std::vector<Sensitivity> Propagated::Combined(std::span<const Sensitivity> first, double firstScale,
                                              std::span<const Sensitivity> second,
                                              double secondScale) {
  std::vector<Sensitivity> combined;
  combined.reserve(first.size() + second.size());
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < first.size() || j < second.size()) {
    if (j == second.size() || (i < first.size() && first[i].input < second[j].input)) {
      combined.push_back({first[i].input, first[i].derivative * firstScale});
      ++i;
    } else if (i == first.size() || second[j].input < first[i].input) {
      combined.push_back({second[j].input, second[j].derivative * secondScale});
      ++j;
    } else {
      combined.push_back(
          {first[i].input, first[i].derivative * firstScale + second[j].derivative * secondScale});
      ++i;
      ++j;
    }
  }
  return combined;
}

Propagated& Propagated::operator+=(const Propagated& other) {
  sensitivities_ = Combined(sensitivities_, 1.0, other.sensitivities_, 1.0);
  value_ += other.value_;
  return *this;
}

Propagated& Propagated::operator-=(const Propagated& other) {
  sensitivities_ = Combined(sensitivities_, 1.0, other.sensitivities_, -1.0);
  value_ -= other.value_;
  return *this;
}

Propagated operator*(const Propagated& a, const Propagated& b) {
  Propagated product(a.value_ * b.value_);
  product.sensitivities_ =
      Propagated::Combined(a.sensitivities_, b.value_, b.sensitivities_, a.value_);
  return product;
}

Propagated operator/(const Propagated& a, const Propagated& b) {
  Propagated quotient(a.value_ / b.value_);
  quotient.sensitivities_ = Propagated::Combined(a.sensitivities_, 1.0 / b.value_, b.sensitivities_,
                                                 -a.value_ / (b.value_ * b.value_));
  return quotient;
}

Propagated operator*(Propagated a, double factor) {
  a.value_ *= factor;
  for (Sensitivity& sensitivity : a.sensitivities_) {
    sensitivity.derivative *= factor;
  }
  return a;
}

Propagated InputSet::Add(double value, float uncertainty) {
  if (uncertainty == 0.0f) {
    return Propagated(value);
  }
  uncertainties_.push_back(uncertainty);
  return Propagated::Input(value, static_cast<std::int32_t>(uncertainties_.size() - 1));
}

float InputSet::UncertaintyOf(const Propagated& result) const {
  double variance = 0.0;
  for (const Sensitivity& sensitivity : result.sensitivities()) {
    const double share =
        sensitivity.derivative *
        static_cast<double>(uncertainties_[static_cast<std::size_t>(sensitivity.input)]);
    variance += share * share;
  }
  return static_cast<float>(std::sqrt(variance));
}

}  // namespace chem
