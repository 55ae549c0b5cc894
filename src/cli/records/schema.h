// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What a column holds, which decides how each encoding writes it.
enum class ValueType : std::int16_t {
  kText,       // text of the program's own
  kFormula,    // a formula or other outside text: escaped where it could drive a terminal
  kCount,      // a count (Real, or a whole int64_t): an integer in JSON where it is whole
  kReal,       // a number (Real)
  kUncertain,  // a value with its uncertainty (Uncertain)
  kCharge,     // a charge number (int32): "2-" for people, -2 for machines
  kFlag,       // true or false (bool), for machines
  kPhrase,     // words and numbers (Phrase), for people
  kError,      // the record's failure where it failed, else its own text or nothing
  kNotes,      // the record's notes: a JSON array of their texts, for machines
  kTable,      // a nested table: a JSON array, lines of their own in TSV
  kSingle,     // a nested table of at most one record: a JSON object, null without one
};

struct Column {
  ValueType type = ValueType::kText;
  std::int16_t table = -1;  // kTable and kSingle: index into Schema::tables and Record::tables

  bool nested() const { return type == ValueType::kTable || type == ValueType::kSingle; }
};

// How a field writes its column's value.
enum class Shown : std::int16_t {
  kValue,        // by the type: numbers as numbers (people: the shortest decimal)
  kConcise,      // an Uncertain's concise text alone
  kFixed,        // people: a number with `digits` places
  kSignificant,  // people: a number to `digits` significant digits
  kBar,          // people: a bar of block characters in proportion to a percent
};

// A column as one encoding shows it, in that encoding's order.
struct Field {
  std::int16_t column = 0;
  std::string_view name;  // TSV header, JSON key, people's heading or label
  // Machine formats: the name of an Uncertain's uncertainty, written beside its value.
  std::string_view uncertaintyName = {};
  Shown shown = Shown::kValue;
  std::int16_t digits = 0;
  std::string_view prefix = {};  // people: before the value ("beyond ")
  std::string_view suffix = {};  // people: after it (" u")
};

// The columns of one table and the fields each encoding shows of them. A
// column may be shown by several encodings under other names, in another
// order or not at all: what people, TSV and JSON carry differs where their
// readers differ.
struct Schema {
  std::vector<Column> columns;
  std::vector<Schema> tables;  // the schemas of the nested tables
  std::vector<Field> human;
  std::vector<Field> tsv;
  std::vector<Field> json;
  // People: the records of a run are set apart by a blank line.
  bool spaced = false;
  // TSV: comment lines before the header ("# weights: CIAAW 2024").
  std::vector<std::string> tsvComments;
  // TSV: a record whose table of lines has no records still gets one line,
  // that table's fields empty, so that each record shows.
  bool tsvLineWithoutRows = false;

  const Column& ColumnOf(const Field& field) const {
    return columns[static_cast<std::size_t>(field.column)];
  }
  // The schema of a nested column's records.
  const Schema& TableOf(const Column& column) const {
    return tables[static_cast<std::size_t>(column.table)];
  }
};

}  // namespace cli
