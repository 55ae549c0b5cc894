// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string_view>

#include "chem/weights.h"
#include "cli/output_buffer.h"
#include "cli/records/record.h"
#include "cli/records/schema.h"
#include "printer/printer.h"

namespace cli {

// One encoding of records, in the order they are made. A failed record
// gives what the encoding shows of a failure: a line or an entry in the
// machine formats, nothing for people.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual void Begin() {}
  // False when the record could not be delivered (its print failed).
  virtual bool Write(const Record& record) = 0;
  virtual void End() {}
  // The record as `rendered` holds it: the bytes that another writer of the
  // same kind wrote for it as the first record of its output, made apart
  // (on another thread); this writer adds what stands between records. A
  // writer that cannot use them writes the record itself.
  virtual bool WriteRendered(const Record& record, std::string_view rendered) {
    static_cast<void>(rendered);
    return Write(record);
  }
};

// Aligned tables for people: text to the left, numbers on their decimal
// character, widths in display cells, numbers with `decimalChar`; with
// `bars`, the fields shown as bars (a terminal's), else none.
std::unique_ptr<Writer> MakeHumanWriter(OutputBuffer& out, const Schema& schema, char decimalChar,
                                        bool bars);
// Tab-separated lines under one header: the record's fields, then one line
// per record of the nested table that the TSV fields end with.
std::unique_ptr<Writer> MakeTsvWriter(OutputBuffer& out, const Schema& schema);
// One JSON array with an object per record, numbers as numbers, null where
// a value is missing.
std::unique_ptr<Writer> MakeJsonWriter(OutputBuffer& out, const Schema& schema);
// The listing that the Print button sends, of each record's composition; a
// table of atomic weights other than the built-in one is named in its last line.
std::unique_ptr<Writer> MakeListingWriter(printer::Printer& out, char decimalChar,
                                          const chem::WeightsTable& weights);

}  // namespace cli
