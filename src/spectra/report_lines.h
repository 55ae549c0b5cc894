// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spectra/adduct.h"
#include "spectra/elemental_analysis.h"

namespace spectra {

// "Anal. Calcd for C10H13NO2: C, 67.02; H, 7.31; N, 7.82." and, when any
// element has a found value, " Found: C, 66.95; ...". With found values the
// elements found are listed, else C, H, N and S as far as the formula has
// them (every element when it has none of them).
std::string AnalysisLine(std::string_view hill, const std::vector<ElementPercent>& percents,
                         char decimalChar);

// "HRMS (ESI) m/z: [M + H]+ Calcd for C10H14NO2 180.1019; Found 180.1021."
// without the Found part when nothing was found; the adduct as
// SpelledForReport spells it.
std::string HrmsLine(std::string_view ionisation, std::string_view spelledAdduct,
                     std::string_view ionHill, double mz, std::optional<double> found,
                     char decimalChar);

}  // namespace spectra
