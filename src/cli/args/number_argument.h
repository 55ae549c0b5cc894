// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

// A whole argument as a finite number with "." as its decimal point: no
// sign "+", no blanks, no locale comma, no nan or inf.
bool ReadNumber(std::string_view text, double& value);

// A whole argument as a whole number of decimal digits, at most `most`.
bool ReadWholeNumber(std::string_view text, std::int64_t most, std::int64_t& value);

// Outside text in single quotes for a message, escaped as messages escape it.
std::string Quoted(std::string_view outside);

}  // namespace cli
