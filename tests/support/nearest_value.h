// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <string_view>

namespace testsupport {

// The double and the float nearest to a decimal text, as the tables' values
// must be.
inline double NearestDouble(std::string_view text) {
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

inline float NearestFloat(std::string_view text) {
  float value = 0.0f;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace testsupport
