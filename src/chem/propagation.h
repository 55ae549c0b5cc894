// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace chem {

// A value with its standard uncertainty, in the unit its place states.
struct Measured {
  double value = 0.0;
  float uncertainty = 0.0f;
};

// The derivative of a result with respect to one input.
struct Sensitivity {
  std::int32_t input = 0;
  double derivative = 0.0;
};

// A result with its first-order sensitivities to independent inputs (GUM,
// first order). An input shared by several terms (one element's atomic
// weight in the molar masses of a reagent and of its product) keeps one
// derivative, so that its share is neither counted twice nor lost when the
// terms cancel; the uncertainty is formed once, at the end, by InputSet.
class Propagated {
 public:
  Propagated() = default;
  explicit Propagated(double constant) : value_(constant) {}
  static Propagated Input(double value, std::int32_t input);

  double value() const { return value_; }
  // By increasing input; no input appears twice.
  std::span<const Sensitivity> sensitivities() const { return sensitivities_; }

  Propagated& operator+=(const Propagated& other);
  Propagated& operator-=(const Propagated& other);
  friend Propagated operator+(Propagated a, const Propagated& b) { return a += b; }
  friend Propagated operator-(Propagated a, const Propagated& b) { return a -= b; }
  friend Propagated operator*(const Propagated& a, const Propagated& b);
  // Meant for a divisor other than 0.
  friend Propagated operator/(const Propagated& a, const Propagated& b);
  friend Propagated operator*(Propagated a, double factor);
  friend Propagated operator*(double factor, Propagated a) { return std::move(a) * factor; }

 private:
  // first x firstScale + second x secondScale, input by input.
  static std::vector<Sensitivity> Combined(std::span<const Sensitivity> first, double firstScale,
                                           std::span<const Sensitivity> second, double secondScale);

  double value_ = 0.0;
  std::vector<Sensitivity> sensitivities_;
};

// The independent inputs of a computation with their standard uncertainties.
class InputSet {
 public:
  // An input with uncertainty 0 is an exact constant and gets no number.
  Propagated Add(double value, float uncertainty);
  Propagated Add(const Measured& measured) { return Add(measured.value, measured.uncertainty); }

  // sqrt(sum of (derivative x uncertainty)^2), formed in double, stored in single.
  float UncertaintyOf(const Propagated& result) const;
  Measured Evaluate(const Propagated& result) const {
    return {result.value(), UncertaintyOf(result)};
  }

 private:
  std::vector<float> uncertainties_;
};

}  // namespace chem
