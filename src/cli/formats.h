// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "chem/formula.h"
#include "chem/formula_composition.h"
#include "chem/weights.h"
#include "cli/output_buffer.h"
#include "printer/printer.h"

namespace cli {

// One output format. Each formula gives either Result (its rows with their
// masses, and its charge) or Failure, in the order given.
class FormulaOutput {
 public:
  virtual ~FormulaOutput() = default;
  virtual void Begin() {}
  // False when the result could not be delivered (the printer failed).
  virtual bool Result(std::string_view formula, chem::FormulaComposition& composition) = 0;
  virtual void Failure(std::string_view formula, std::string_view message) = 0;
  virtual void End() {}
};

// Fields that each JSON entry gains after its own, for the formula just
// given to Result or Failure (Failure: the fields hold null).
class JsonEntryFields {
 public:
  virtual ~JsonEntryFields() = default;
  virtual void AddTo(nlohmann::ordered_json& entry, bool failed) const = 0;
};

// The listing that the Print button sends, one document per formula; a table
// of atomic weights other than the built-in one is named in its last line.
std::unique_ptr<FormulaOutput> MakeListingOutput(printer::Printer& out, char decimalChar,
                                                 const chem::WeightsTable& weights);
// The molar mass in concise notation, one line per formula.
std::unique_ptr<FormulaOutput> MakeMassOutput(OutputBuffer& out, char decimalChar);
// Machine formats, always with "." as the decimal character, counts and
// charges as numbers. TSV names a table other than the built-in one in a
// comment line before its header, JSON names the table in every entry.
std::unique_ptr<FormulaOutput> MakeTsvOutput(OutputBuffer& out, const chem::WeightsTable& weights);
std::unique_ptr<FormulaOutput> MakeJsonOutput(OutputBuffer& out, const chem::WeightsTable& weights,
                                              const JsonEntryFields* extra = nullptr);

}  // namespace cli
