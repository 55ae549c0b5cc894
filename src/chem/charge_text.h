// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace chem {

// A charge as it follows a formula: "2-", "1+"; empty for 0.
std::string ChargeText(std::int32_t charge);

// A charge of `magnitude` with the sign of `sign`, "0+" included, as a
// message spells out a reading: "3+".
std::string ChargeText(std::int64_t magnitude, std::int64_t sign);

}  // namespace chem
