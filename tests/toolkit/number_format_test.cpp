// SPDX-License-Identifier: MIT
#include "toolkit/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tk {
namespace {

// Restores the numeric locale that was in force when the test began.
class NumericLocale {
 public:
  NumericLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {}
  ~NumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  bool Use(const char* name) { return std::setlocale(LC_NUMERIC, name) != nullptr; }

 private:
  std::string saved_;
};

TEST(NumberFormat, DecimalSeparatorFollowsNumericLocale) {
  NumericLocale locale;
  ASSERT_TRUE(locale.Use("C"));
  EXPECT_EQ(LocaleDecimalSeparator(), '.');
  if (!locale.Use("de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(LocaleDecimalSeparator(), ',');
}

}  // namespace
}  // namespace tk
