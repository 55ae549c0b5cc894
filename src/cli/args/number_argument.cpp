// SPDX-License-Identifier: MIT
#include "cli/args/number_argument.h"

#include <charconv>
#include <cmath>

#include "text/escaped.h"

namespace cli {

bool ReadNumber(std::string_view text, double& value) {
  if (text.empty() || text.front() == '+') {
    return false;
  }
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
         std::isfinite(value);
}

bool ReadWholeNumber(std::string_view text, std::int64_t most, std::int64_t& value) {
  if (text.empty() || text.front() < '0' || text.front() > '9') {
    return false;
  }
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && value <= most;
}

std::string Quoted(std::string_view outside) {
  return "'" + text::Escaped(outside) + "'";
}

}  // namespace cli
