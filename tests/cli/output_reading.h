// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace cli_test {

// A JSON number within `relative` of `expected`.
inline void ExpectNear(const nlohmann::json& value, double expected, double relative) {
  ASSERT_TRUE(value.is_number()) << value;
  EXPECT_NEAR(value.get<double>(), expected, expected * relative) << value;
}

}  // namespace cli_test
