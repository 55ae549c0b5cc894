// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string_view>

#include "cli/args/request.h"
#include "cli/records/record.h"
#include "cli/records/schema.h"

namespace cli {

// What a task makes of each input: a record of its schema. The computation
// itself lives in chem or spectra; a record maker reads the input, calls it
// and puts its results into columns.
class RecordMaker {
 public:
  virtual ~RecordMaker() = default;
  virtual const Schema& schema() const = 0;
  // The record of one input (a formula), valid until the next call.
  virtual const Record& Make(std::string_view input) = 0;
};

// The record maker of the task that `request` names, making what its encoding shows.
std::unique_ptr<RecordMaker> MakeRecordMaker(const Request& request);

}  // namespace cli
