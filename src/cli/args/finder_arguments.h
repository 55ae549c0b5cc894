// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "cli/args/options.h"

namespace cli {

// The setters of the formula finder's options. --find chooses the task;
// --ppm sets the window that the HRMS check reads too; the others (--mda
// among them) are the finder's alone, and need --find.
bool SetFind(const OptionRow& row, std::string_view argument, Reading& reading,
             std::string& message);
bool SetElements(const OptionRow& row, std::string_view argument, Reading& reading,
                 std::string& message);
bool SetPpm(const OptionRow& row, std::string_view argument, Reading& reading,
            std::string& message);
bool SetMda(const OptionRow& row, std::string_view argument, Reading& reading,
            std::string& message);
bool SetRules(const OptionRow& row, std::string_view argument, Reading& reading,
              std::string& message);
bool SetDbe(const OptionRow& row, std::string_view argument, Reading& reading,
            std::string& message);
bool SetPeaks(const OptionRow& row, std::string_view argument, Reading& reading,
              std::string& message);
bool SetLimit(const OptionRow& row, std::string_view argument, Reading& reading,
              std::string& message);
bool SetJobs(const OptionRow& row, std::string_view argument, Reading& reading,
             std::string& message);

// Whether the options ask for the formula finder (a --find was given).
bool FindsFormulas(const Reading& reading);

// The finder's options checked as a whole once all are read: an empty
// message when they fit, also when neither --find nor an option of the
// finder alone was given.
std::string CheckFinderRequest(const Reading& reading);

// The largest --jobs.
inline constexpr std::int16_t kMostJobs = 256;
// The largest file --peaks=@FILE reads, bytes.
inline constexpr std::size_t kMostPeakFileBytes = 1 << 20;

}  // namespace cli
