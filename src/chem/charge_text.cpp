// SPDX-License-Identifier: MIT
#include "chem/charge_text.h"

#include <cstdlib>

#include "text/number_text.h"

namespace chem {

std::string ChargeText(std::int32_t charge) {
  if (charge == 0) {
    return {};
  }
  return ChargeText(std::abs(static_cast<std::int64_t>(charge)), charge);
}

std::string ChargeText(std::int64_t magnitude, std::int64_t sign) {
  std::string text(text::Integer(magnitude).view());
  text += sign > 0 ? '+' : '-';
  return text;
}

}  // namespace chem
