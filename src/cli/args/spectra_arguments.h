// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "cli/args/options.h"

namespace cli {

// The setters of the options of exact masses, ions, patterns and analyses.
// Those that ask for a result choose the spectra task; --threshold,
// --abundances, --tolerance, --ppm and --ionisation only set how.
bool SetIon(const OptionRow& row, std::string_view argument, Reading& reading,
            std::string& message);
bool SetPattern(const OptionRow& row, std::string_view argument, Reading& reading,
                std::string& message);
bool SetFine(const OptionRow& row, std::string_view argument, Reading& reading,
             std::string& message);
bool SetThreshold(const OptionRow& row, std::string_view argument, Reading& reading,
                  std::string& message);
bool SetResolution(const OptionRow& row, std::string_view argument, Reading& reading,
                   std::string& message);
bool SetFound(const OptionRow& row, std::string_view argument, Reading& reading,
              std::string& message);
bool SetEa(const OptionRow& row, std::string_view argument, Reading& reading, std::string& message);
bool SetTolerance(const OptionRow& row, std::string_view argument, Reading& reading,
                  std::string& message);
bool SetReport(const OptionRow& row, std::string_view argument, Reading& reading,
               std::string& message);
bool SetIonisation(const OptionRow& row, std::string_view argument, Reading& reading,
                   std::string& message);
bool SetAbundances(const OptionRow& row, std::string_view argument, Reading& reading,
                   std::string& message);

// The isotopic compositions that --abundances (when given) or else
// QUANTORA_ABUNDANCES names into the pattern request; unset or empty means
// the default. False, with `message`, for an unknown name.
bool ChooseAbundances(Reading& reading, std::string& message);

// The spectra request checked as a whole once the options are read; an
// empty message when it fits its encoding.
std::string CheckSpectraRequest(const Reading& reading);

}  // namespace cli
