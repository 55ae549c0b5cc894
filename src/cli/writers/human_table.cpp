// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "cli/writers/field_text.h"
#include "cli/writers/writer.h"
#include "text/display_width.h"

namespace cli {
namespace {

// Rows of cells written with their columns aligned: text columns to the
// left, number columns on their decimal character, widths in display cells.
// Cells beyond the last column are written as they are.
class AlignedTable {
 public:
  AlignedTable(std::vector<bool> numeric, char decimalChar)
      : numeric_(std::move(numeric)), decimalChar_(decimalChar) {}

  void Add(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  bool empty() const { return rows_.empty(); }

  // Writes the rows and forgets them.
  void WriteTo(OutputBuffer& out) {
    if (rows_.empty()) {
      return;
    }
    std::vector<std::size_t> before(numeric_.size(), 0);
    std::vector<std::size_t> width(numeric_.size(), 0);
    for (const auto& row : rows_) {
      for (std::size_t c = 0; c < row.size() && c < numeric_.size(); ++c) {
        before[c] = std::max(before[c], Before(row, c));
      }
    }
    for (const auto& row : rows_) {
      for (std::size_t c = 0; c < row.size() && c < numeric_.size(); ++c) {
        width[c] = std::max(width[c], text::DisplayWidth(Padded(row, c, before[c])));
      }
    }
    for (const auto& row : rows_) {
      WriteRow(row, before, width, out);
    }
    rows_.clear();
  }

 private:
  void WriteRow(const std::vector<std::string>& row, const std::vector<std::size_t>& before,
                const std::vector<std::size_t>& width, OutputBuffer& out) const {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c >= numeric_.size()) {
        line += row[c];
        continue;
      }
      std::string cell = Padded(row, c, before[c]);
      const std::size_t cellWidth = text::DisplayWidth(cell);
      if (c + 1 < row.size()) {
        cell.append(width[c] - std::min(width[c], cellWidth) + 2, ' ');
      }
      line += cell;
    }
    while (!line.empty() && line.back() == ' ') {
      line.pop_back();
    }
    out.Write(line);
    out.Write("\n");
  }

  // Cells before the decimal character of a number cell (before "(", the
  // blank before its unit, or the end without them); 0 for a text cell.
  std::size_t Before(const std::vector<std::string>& row, std::size_t c) const {
    const std::string& cell = row[c];
    if (!numeric_[c] || cell.empty() || !std::isdigit(static_cast<unsigned char>(cell.front()))) {
      if (cell.empty() || cell.front() != '-') {
        return 0;
      }
    }
    const char ends[] = {decimalChar_, '(', ' ', '\0'};
    const std::size_t end = cell.find_first_of(ends);
    return text::DisplayWidth(std::string_view(cell).substr(0, end));
  }

  std::string Padded(const std::vector<std::string>& row, std::size_t c, std::size_t before) const {
    const std::size_t own = Before(row, c);
    if (!numeric_[c] || own == 0) {
      return row[c];
    }
    return std::string(before - std::min(before, own), ' ') + row[c];
  }

  std::vector<bool> numeric_;
  char decimalChar_;
  std::vector<std::vector<std::string>> rows_;
};

// A column aligned on its decimal character: a number without words before it.
bool IsNumeric(const Field& field, const Column& column) {
  const bool number = column.type == ValueType::kReal || column.type == ValueType::kCount ||
                      column.type == ValueType::kUncertain;
  return number && field.prefix.empty() && field.shown != Shown::kBar;
}

// A record's fields for people: its values as label lines ("Hill formula:
// C8H10N4O2"), each phrase a line of its own after a blank one, each nested
// table aligned after a blank line (or right under the phrase before it),
// the record of a single table in place.
class HumanWriter : public Writer {
 public:
  HumanWriter(OutputBuffer& out, const Schema& schema, char decimalChar, bool bars)
      : out_(out),
        schema_(schema),
        decimalChar_(decimalChar),
        bars_(bars),
        labels_({false, false}, decimalChar) {}

  bool Write(const Record& record) override {
    if (Separate(record)) {
      WriteRecord(schema_, record);
    }
    return true;
  }

  bool WriteRendered(const Record& record, std::string_view rendered) override {
    if (Separate(record)) {
      out_.Write(rendered);
    }
    return true;
  }

 private:
  // Whether the record shows (a failed one does not), after the blank line
  // that sets it apart from the record before it.
  bool Separate(const Record& record) {
    if (record.failed()) {
      return false;
    }
    if (schema_.spaced && !first_) {
      out_.Write("\n");
    }
    first_ = false;
    return true;
  }

  void WriteRecord(const Schema& schema, const Record& record) {
    AlignedTable& labels = labels_;
    bool underPhrase = false;
    for (const Field& field : schema.human) {
      const Column& column = schema.ColumnOf(field);
      const Value& value = record.ValueOf(field.column);
      if (!column.nested() && column.type != ValueType::kPhrase) {
        AddLabelled(field, value, labels);
        continue;
      }
      labels.WriteTo(out_);
      if (column.type == ValueType::kPhrase) {
        underPhrase = WritePhrase(field, value);
        continue;
      }
      const Records& records = record.TableOf(column.table);
      if (!records.empty() && column.type == ValueType::kSingle) {
        WriteRecord(schema.TableOf(column), records[0]);
      } else if (!records.empty()) {
        out_.Write(underPhrase ? "" : "\n");
        WriteTable(schema.TableOf(column), records);
      }
      underPhrase = false;
    }
    labels.WriteTo(out_);
  }

  // A value under its label, the labels of a run of them aligned; a value
  // without a name alone on its line.
  void AddLabelled(const Field& field, const Value& value, AlignedTable& labels) {
    if (std::holds_alternative<std::monostate>(value)) {
      return;
    }
    std::string text = HumanText(field, value, decimalChar_);
    if (!field.name.empty()) {
      labels.Add({std::string(field.name) + ":", std::move(text)});
      return;
    }
    labels.WriteTo(out_);
    out_.Write(text);
    out_.Write("\n");
  }

  bool WritePhrase(const Field& field, const Value& value) {
    if (std::holds_alternative<std::monostate>(value)) {
      return false;
    }
    out_.Write("\n");
    out_.Write(HumanText(field, value, decimalChar_));
    out_.Write("\n");
    return true;
  }

  // The table's fields that any record has a value for, under their names.
  void WriteTable(const Schema& schema, const Records& records) {
    std::vector<const Field*> shown;
    std::vector<bool> numeric;
    for (const Field& field : schema.human) {
      if ((field.shown == Shown::kBar && !bars_) || !AnyValue(records, field.column)) {
        continue;
      }
      shown.push_back(&field);
      numeric.push_back(IsNumeric(field, schema.ColumnOf(field)));
    }
    AlignedTable table(numeric, decimalChar_);
    std::vector<std::string> heading;
    for (const Field* field : shown) {
      heading.emplace_back(field->name);
    }
    table.Add(std::move(heading));
    for (std::size_t r = 0; r < records.size(); ++r) {
      std::vector<std::string> row;
      for (const Field* field : shown) {
        row.push_back(HumanText(*field, records[r].ValueOf(field->column), decimalChar_));
      }
      table.Add(std::move(row));
    }
    table.WriteTo(out_);
  }

  static bool AnyValue(const Records& records, std::int16_t column) {
    for (std::size_t r = 0; r < records.size(); ++r) {
      if (!std::holds_alternative<std::monostate>(records[r].ValueOf(column))) {
        return true;
      }
    }
    return false;
  }

  OutputBuffer& out_;
  const Schema& schema_;
  char decimalChar_;
  bool bars_;
  bool first_ = true;
  // The label lines not yet written, kept so that a batch reuses their storage.
  AlignedTable labels_;
};

}  // namespace

std::unique_ptr<Writer> MakeHumanWriter(OutputBuffer& out, const Schema& schema, char decimalChar,
                                        bool bars) {
  return std::make_unique<HumanWriter>(out, schema, decimalChar, bars);
}

}  // namespace cli
