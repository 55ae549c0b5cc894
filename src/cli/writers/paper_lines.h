// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string_view>

#include "cli/output_buffer.h"
#include "cli/writers/writer.h"

namespace cli {

// The characterisation lines of a paper from the records of the spectra
// task: an "Anal. Calcd" line where the record holds an elemental analysis,
// an HRMS line per ion naming `ionisation`, numbers with `decimalChar`.
std::unique_ptr<Writer> MakePaperLinesWriter(OutputBuffer& out, char decimalChar,
                                             std::string_view ionisation);

}  // namespace cli
