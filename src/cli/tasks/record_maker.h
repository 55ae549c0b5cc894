// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cli/args/request.h"
#include "cli/output_buffer.h"
#include "cli/records/record.h"
#include "cli/records/schema.h"
#include "cli/writers/writer.h"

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
// for messages and, where it was rendered apart, its bytes (Writer::
// WriteRendered); null where it was not. Both are valid during the call only.
using RecordSink =
    std::function<void(std::string_view input, const Record& record, const std::string* rendered)>;

// A writer of the run's encoding over `out`, to render records apart; null
// for an encoding whose records are not rendered apart.
using WriterMaker = std::function<std::unique_ptr<Writer>(OutputBuffer& out)>;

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
// pool of threads, each record rendered there by a writer of `writers`; the
// others' one record per input as it comes.
std::unique_ptr<RecordBatch> MakeRecordBatch(const Request& request, RecordSink sink,
                                             WriterMaker writers);

}  // namespace cli
