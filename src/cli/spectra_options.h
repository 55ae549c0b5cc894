// SPDX-License-Identifier: MIT
#pragma once

#include <getopt.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args/request.h"

namespace cli {

// Whether the options ask for exact masses, ions, patterns or analyses.
bool AsksForSpectra(const SpectraRequest& request);

// The getopt_long ids of these options, beyond the other options' ids.
enum SpectraOption : int {
  kIonOption = 400,
  kPatternOption,
  kFineOption,
  kThresholdOption,
  kResolutionOption,
  kFoundOption,
  kEaOption,
  kToleranceOption,
  kReportOption,
  kIonisationOption,
};

// The long options above, for the option table.
inline constexpr option kSpectraLongOptions[] = {
    {"ion", required_argument, nullptr, kIonOption},
    {"pattern", no_argument, nullptr, kPatternOption},
    {"fine", no_argument, nullptr, kFineOption},
    {"threshold", required_argument, nullptr, kThresholdOption},
    {"resolution", required_argument, nullptr, kResolutionOption},
    {"found", required_argument, nullptr, kFoundOption},
    {"ea", no_argument, nullptr, kEaOption},
    {"tolerance", required_argument, nullptr, kToleranceOption},
    {"report", no_argument, nullptr, kReportOption},
    {"ionisation", required_argument, nullptr, kIonisationOption},
};

bool IsSpectraOption(int option);

// Reads one of these options into `request`; false, with `message`, for an
// argument that cannot be read.
bool ReadSpectraOption(int option, const char* argument, SpectraRequest& request,
                       std::string& message);

// The request checked as a whole beside the output option (`formatOption`:
// "" for the listing, else "--mass", "--tsv", ...); an empty message when it fits.
std::string CheckSpectraRequest(const SpectraRequest& request, std::string_view formatOption);

// The --help lines of these options.
extern const char* const kSpectraHelp;

}  // namespace cli
