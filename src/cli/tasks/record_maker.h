// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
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

// Takes each record to be written, with the name of the input it came from
// for messages; the record is valid during the call only.
using RecordSink = std::function<void(std::string_view input, const Record& record)>;

// What a task makes of a stream of inputs: the records of each input, given
// to the sink in input order, one or more per input.
class RecordBatch {
 public:
  virtual ~RecordBatch() = default;
  virtual const Schema& schema() const = 0;
  // Takes one input, valid during the call only; the records of this input
  // or of earlier ones may reach the sink meanwhile.
  virtual void Add(std::string_view input) = 0;
  // Gives the sink the records of every input taken.
  virtual void Finish() = 0;
};

// The batch of the task that `request` names: the formula finder's on a
// pool of threads, the others' one record per input as it comes.
std::unique_ptr<RecordBatch> MakeRecordBatch(const Request& request, RecordSink sink);

}  // namespace cli
