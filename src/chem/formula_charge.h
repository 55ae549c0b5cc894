// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "chem/formula_error.h"
#include "chem/formula_tokens.h"

namespace chem {

struct ChargeReading {
  std::int32_t charge = 0;  // signed: -2 for SO4^2-; 0 when there is none
  std::size_t end = 0;      // the tokens before the charge
  std::int16_t column = 0;  // of the charge's first character; 0 when there is none
};

// The charge at the end of a formula's tokens, in each spelling the manual
// page lists; `text` is what the tokens were scanned from. With no charge
// `reading.end` is every token. False with `error` set when the end looks
// like a charge but is none, or reads two ways.
bool ReadCharge(std::string_view text, std::span<const FormulaToken> tokens, ChargeReading& reading,
                FormulaError& error);

}  // namespace chem
