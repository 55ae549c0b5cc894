// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "cli/records/record.h"
#include "cli/records/schema.h"

namespace cli {

// ASCII without control characters: text that every encoding writes as it is.
bool PlainText(std::string_view text);

// A value as people read it, with `decimalChar`: numbers by the field's
// Shown, outside text escaped, a charge as "2-"; empty where it is missing.
std::string HumanText(const Field& field, const Value& value, char decimalChar);

// A bar of `cells` full blocks for 100 %, in eighths of a cell (U+2588 to U+258F).
std::string IntensityBar(double percent, int cells);

}  // namespace cli
