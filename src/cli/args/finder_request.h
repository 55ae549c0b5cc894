// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "spectra/element_ranges.h"
#include "spectra/formula_rules.h"
#include "spectra/measured_peaks.h"

namespace cli {

// What the options of the formula finder ask for. The ions, the window and
// the pattern of the score come from the spectra request (--ion, --ppm or
// --mda, --resolution and --threshold).
struct FinderRequest {
  // The --find arguments in their order: an m/z, or "-" for one a line from
  // standard input.
  std::vector<std::string_view> queries;
  // --elements; empty for the default, CHNOPS.
  std::vector<spectra::ElementRange> elements;
  spectra::RuleSet rules = spectra::RuleSet::kGolden;
  spectra::DbeRange dbe;
  bool dbeGiven = false;
  std::vector<spectra::MeasuredPeak> peaks;  // of the one ion; empty for no score
  std::int32_t limit = -1;                   // -1: the encoding's default; 0: all
  std::int16_t jobs = 0;                     // threads; 0: one per core
  // The first option given that only the finder reads ("--elements"), for
  // the message when there is no --find.
  std::string_view firstOption;
};

}  // namespace cli
