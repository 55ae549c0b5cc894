// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chem/formula_composition.h"

namespace cli {

// A number as computed. `single` marks the value of a float, which the
// machine formats write as the float's shortest decimal (7e-05 rather than
// the 7.000000186963007e-05 of its double).
struct Real {
  double value = 0.0;
  bool single = false;
};

// A value with its standard uncertainty and its concise text, which the task
// writes with '.' by the rule of its quantity; people's tables give the text
// the locale's decimal character.
struct Uncertain {
  double value = 0.0;
  Real uncertainty;
  std::string concise;
};

// Words with numbers among them, for people: each number is written as its
// shortest decimal with the locale's decimal character.
struct Phrase {
  std::vector<std::variant<std::string, Real>> parts;
};

// One cell: missing, or the alternative that its column's type names. A
// text is held (std::string) or viewed (std::string_view): a view's text is
// the input's, the task's or a static table's, and lives until the task
// makes its next record. A whole number beyond a double's exact integers (a
// coefficient) is an int64_t.
using Value = std::variant<std::monostate, std::string, std::string_view, Real, Uncertain,
                           std::int32_t, std::int64_t, bool, Phrase>;

// The text of a value that holds or views one.
inline std::optional<std::string_view> TextOf(const Value& value) {
  if (const auto* held = std::get_if<std::string>(&value)) {
    return *held;
  }
  if (const auto* viewed = std::get_if<std::string_view>(&value)) {
    return *viewed;
  }
  return std::nullopt;
}

struct Record;

// The records of a nested table. Clearing keeps them, so that a batch reuses
// their storage from one input to the next.
class Records {
 public:
  void Clear() { size_ = 0; }
  // A record of `columns` missing values and `tables` empty nested tables
  // after the others.
  Record& Add(std::size_t columns, std::size_t tables = 0);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Record& operator[](std::size_t i) const;

 private:
  std::vector<Record> records_;
  std::size_t size_ = 0;
};

// What one input gave: a value per column of its schema and the records of
// each nested table (Column::table indexes both), or the failure that left
// it without a result.
struct Record {
  std::vector<Value> values;
  std::vector<Records> tables;
  // Why the input has no result, worded for a message; empty on success.
  std::string failure;
  // A fault to report beside a result that is written all the same (a found
  // percentage beyond the tolerance); the run then ends with status 1.
  std::string complaint;
  // The failure is the options' fault, not the input's (--ion of a formula
  // with its own charge): the run stops there with the usage status, and
  // the record is not written.
  bool usageError = false;
  // The notes on how the input was read, each worded for a message without
  // the input ("Ch is cyclohexyl, C6H11; ..."), in the order of the text.
  std::vector<std::string> notes;
  // The composition the record was made from, for the printed listing,
  // which sums it in place; null where the encoding needs none.
  chem::FormulaComposition* composition = nullptr;

  bool failed() const { return !failure.empty(); }
  const Value& ValueOf(std::int16_t column) const {
    return values[static_cast<std::size_t>(column)];
  }
  const Records& TableOf(std::int16_t table) const {
    return tables[static_cast<std::size_t>(table)];
  }
  // Every value missing, every nested table empty, no failure: ready for
  // the next input with its storage kept.
  void Reset(std::size_t columns, std::size_t tables);
};

inline const Record& Records::operator[](std::size_t i) const {
  return records_[i];
}

inline Record& Records::Add(std::size_t columns, std::size_t tables) {
  if (size_ == records_.size()) {
    records_.emplace_back();
  }
  Record& record = records_[size_++];
  record.Reset(columns, tables);
  return record;
}

inline void Record::Reset(std::size_t columns, std::size_t nested) {
  values.resize(columns);
  for (Value& value : values) {
    value = std::monostate();
  }
  tables.resize(nested);
  for (Records& table : tables) {
    table.Clear();
  }
  failure.clear();
  complaint.clear();
  usageError = false;
  notes.clear();
  composition = nullptr;
}

}  // namespace cli
