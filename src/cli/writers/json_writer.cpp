// SPDX-License-Identifier: MIT
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/writers/writer.h"
#include "text/number_text.h"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

// A float as the double of its shortest decimal, so that JSON shows 7e-05
// rather than the widened 7.000000186963007e-05.
Json RealJson(const Real& real) {
  if (!real.single) {
    return Json(real.value);
  }
  const text::NumberText shortest = text::Shortest(static_cast<float>(real.value));
  const std::string_view digits = shortest;
  double widened = 0.0;
  std::from_chars(digits.data(), digits.data() + digits.size(), widened);
  return Json(widened);
}

// A whole count as an integer (12, 180), any other as a number (0.95).
Json CountJson(const Real& count) {
  constexpr double kLargestExact = 9.0e15;
  if (count.value == std::floor(count.value) && std::fabs(count.value) < kLargestExact) {
    return Json(static_cast<std::int64_t>(count.value));
  }
  return RealJson(count);
}

// The dump escapes C0 controls but writes DEL and the C1 controls (U+0080
// to U+009F) raw, which a terminal may obey: they become \u escapes.
std::string WithoutRawControls(std::string dumped) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < dumped.size(); ++i) {
    const auto byte = static_cast<unsigned char>(dumped[i]);
    const bool c1 =
        byte == 0xC2 && i + 1 < dumped.size() && static_cast<unsigned char>(dumped[i + 1]) < 0xA0;
    if (byte != 0x7F && !c1) {
      continue;
    }
    const unsigned code = c1 ? static_cast<unsigned char>(dumped[i + 1]) : byte;
    const char escape[] = {'\\', 'u', '0', '0', kHex[code >> 4], kHex[code & 0xF]};
    dumped.replace(i, c1 ? 2 : 1, escape, sizeof escape);
    i += sizeof escape - 1;
  }
  return dumped;
}

// One array, written entry by entry, so that memory does not grow with the
// number of records. Invalid UTF-8 in a text is replaced, not refused.
class JsonWriter : public Writer {
 public:
  JsonWriter(OutputBuffer& out, const Schema& schema) : out_(out), schema_(schema) {}

  void Begin() override { out_.Write("["); }
  void End() override { out_.Write(first_ ? "]\n" : "\n]\n"); }

  bool Write(const Record& record) override {
    out_.Write(first_ ? "\n" : ",\n");
    first_ = false;
    const Json entry = EntryOf(schema_, record, record.failure);
    out_.Write(WithoutRawControls(entry.dump(-1, ' ', false, Json::error_handler_t::replace)));
    return true;
  }

  // A first entry is rendered after its line break; a later one has a comma before it.
  bool WriteRendered(const Record&, std::string_view rendered) override {
    out_.Write(first_ ? "" : ",");
    first_ = false;
    out_.Write(rendered);
    return true;
  }

 private:
  static Json EntryOf(const Schema& schema, const Record& record, const std::string& failure) {
    Json entry = Json::object();
    for (const Field& field : schema.json) {
      const Column& column = schema.ColumnOf(field);
      const Value& value = record.ValueOf(field.column);
      if (column.nested()) {
        entry[std::string(field.name)] = Nested(schema, column, record);
      } else if (column.type == ValueType::kError && !failure.empty()) {
        entry[std::string(field.name)] = failure;
      } else if (column.type == ValueType::kNotes) {
        entry[std::string(field.name)] = record.notes;
      } else if (const auto* uncertain = std::get_if<Uncertain>(&value)) {
        AddUncertain(field, *uncertain, entry);
      } else {
        entry[std::string(field.name)] = ValueJson(column, value);
        if (column.type == ValueType::kUncertain && field.shown == Shown::kValue) {
          entry[std::string(field.uncertaintyName)] = nullptr;
        }
      }
    }
    return entry;
  }

  static Json Nested(const Schema& schema, const Column& column, const Record& record) {
    const Records& records = record.TableOf(column.table);
    if (column.type == ValueType::kSingle) {
      return records.empty() ? Json(nullptr) : EntryOf(schema.TableOf(column), records[0], {});
    }
    Json array = Json::array();
    for (std::size_t r = 0; r < records.size(); ++r) {
      array.push_back(EntryOf(schema.TableOf(column), records[r], {}));
    }
    return array;
  }

  static void AddUncertain(const Field& field, const Uncertain& value, Json& entry) {
    if (field.shown == Shown::kConcise) {
      entry[std::string(field.name)] = value.concise;
      return;
    }
    entry[std::string(field.name)] = value.value;
    entry[std::string(field.uncertaintyName)] = RealJson(value.uncertainty);
  }

  static Json ValueJson(const Column& column, const Value& value) {
    if (const std::optional<std::string_view> words = TextOf(value)) {
      return Json(*words);
    }
    if (const auto* real = std::get_if<Real>(&value)) {
      return column.type == ValueType::kCount ? CountJson(*real) : RealJson(*real);
    }
    if (const auto* charge = std::get_if<std::int32_t>(&value)) {
      return Json(*charge);
    }
    if (const auto* whole = std::get_if<std::int64_t>(&value)) {
      return Json(*whole);
    }
    if (const auto* flag = std::get_if<bool>(&value)) {
      return Json(*flag);
    }
    return Json(nullptr);
  }

  OutputBuffer& out_;
  const Schema& schema_;
  bool first_ = true;
};

}  // namespace

std::unique_ptr<Writer> MakeJsonWriter(OutputBuffer& out, const Schema& schema) {
  return std::make_unique<JsonWriter>(out, schema);
}

}  // namespace cli
