// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "cli/writers/field_text.h"
#include "cli/writers/writer.h"
#include "text/escaped.h"
#include "text/number_text.h"

namespace cli {
namespace {

const Field* LineTable(const Schema& schema) {
  for (const Field& field : schema.tsv) {
    const ValueType type = schema.ColumnOf(field).type;
    if (type == ValueType::kTable || type == ValueType::kSingle) {
      return &field;
    }
  }
  return nullptr;
}

// A header line and one line per record, or per record of the nested table
// that ends the TSV fields (each such line led by the record's own fields).
// A failed record gives one line: its own values, the failure in each error
// field and every other field empty.
class TsvWriter : public Writer {
 public:
  TsvWriter(OutputBuffer& out, const Schema& schema) : out_(out), schema_(schema) {}

  void Begin() override {
    for (const std::string& comment : schema_.tsvComments) {
      out_.Write(comment);
      out_.Write("\n");
    }
    bool first = true;
    WriteHeader(schema_, first);
    out_.Write("\n");
  }

  bool Write(const Record& record) override {
    lead_.clear();
    WriteLines(schema_, record, record.failure);
    return true;
  }

  // A record's lines do not depend on those before them.
  bool WriteRendered(const Record&, std::string_view rendered) override {
    out_.Write(rendered);
    return true;
  }

 private:
  void WriteHeader(const Schema& schema, bool& first) {
    for (const Field& field : schema.tsv) {
      const Column& column = schema.ColumnOf(field);
      if (column.nested()) {
        WriteHeader(schema.TableOf(column), first);
        continue;
      }
      out_.Write(first ? "" : "\t");
      out_.Write(field.name);
      first = false;
      if (column.type == ValueType::kUncertain && field.shown == Shown::kValue) {
        out_.Write("\t");
        out_.Write(field.uncertaintyName);
      }
    }
  }

  // The fields of `record` (null: a failure's missing record) after those
  // of the records that lead to it, which `lead_` holds.
  void WriteLines(const Schema& schema, const Record& record, const std::string& failure) {
    const std::size_t lead = lead_.size();
    for (const Field& field : schema.tsv) {
      const Column& column = schema.ColumnOf(field);
      if (!column.nested()) {
        AddCells(field, column, &record.ValueOf(field.column), failure);
      }
    }
    const Field* nested = LineTable(schema);
    if (nested == nullptr) {
      EndLine();
    } else {
      const Column& column = schema.ColumnOf(*nested);
      const Schema& inner = schema.TableOf(column);
      const Records& records = record.TableOf(column.table);
      if (!failure.empty() || (records.empty() && schema.tsvLineWithoutRows)) {
        WriteEmpty(inner, failure);
      }
      for (std::size_t r = 0; failure.empty() && r < records.size(); ++r) {
        WriteLines(inner, records[r], failure);
      }
    }
    lead_.resize(lead);
  }

  // A failed record's fields below it: empty, the failure in each error field.
  void WriteEmpty(const Schema& schema, const std::string& failure) {
    for (const Field& field : schema.tsv) {
      const Column& column = schema.ColumnOf(field);
      if (column.nested()) {
        WriteEmpty(schema.TableOf(column), failure);
        return;
      }
      AddCells(field, column, nullptr, failure);
    }
    EndLine();
  }

  // The cells of one field (two for a value with its uncertainty) into
  // lead_, each after a tab.
  void AddCells(const Field& field, const Column& column, const Value* value,
                const std::string& failure) {
    lead_ += '\t';
    const bool missing = value == nullptr || std::holds_alternative<std::monostate>(*value);
    if (column.type == ValueType::kError && !failure.empty()) {
      Escape(failure);
    } else if (!missing) {
      CellOf(field, *value);
    } else if (column.type == ValueType::kUncertain && field.shown == Shown::kValue) {
      lead_ += '\t';
    }
  }

  void CellOf(const Field& field, const Value& value) {
    if (const std::optional<std::string_view> words = TextOf(value)) {
      Escape(*words);
    } else if (const auto* real = std::get_if<Real>(&value)) {
      Number(*real);
    } else if (const auto* uncertain = std::get_if<Uncertain>(&value)) {
      if (field.shown == Shown::kConcise) {
        lead_ += uncertain->concise;
      } else {
        Number(Real{uncertain->value, false});
        lead_ += '\t';
        Number(uncertain->uncertainty);
      }
    } else if (const auto* charge = std::get_if<std::int32_t>(&value)) {
      lead_ += text::Integer(*charge).view();
    } else if (const auto* whole = std::get_if<std::int64_t>(&value)) {
      lead_ += text::Integer(*whole).view();
    } else if (const auto* flag = std::get_if<bool>(&value)) {
      lead_ += *flag ? "true" : "false";
    }
  }

  void Number(const Real& real) {
    if (real.single) {
      lead_ += text::Shortest(static_cast<float>(real.value)).view();
    } else {
      lead_ += text::Shortest(real.value).view();
    }
  }

  // Outside text as one field: tabs and line ends, which would split the
  // record, become blanks; the other control characters and broken UTF-8 are
  // escaped, so that a line read back to a terminal cannot drive it.
  void Escape(std::string_view field) {
    if (PlainText(field)) {
      lead_ += field;
      return;
    }
    std::string blanked(field);
    for (char& c : blanked) {
      if (c == '\t' || c == '\n' || c == '\r') {
        c = ' ';
      }
    }
    lead_ += text::Escaped(blanked);
  }

  void EndLine() {
    out_.Write(std::string_view(lead_).substr(1));
    out_.Write("\n");
  }

  OutputBuffer& out_;
  const Schema& schema_;
  std::string lead_;  // the line so far, a tab before each field
};

}  // namespace

std::unique_ptr<Writer> MakeTsvWriter(OutputBuffer& out, const Schema& schema) {
  return std::make_unique<TsvWriter>(out, schema);
}

}  // namespace cli
