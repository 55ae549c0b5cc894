// SPDX-License-Identifier: MIT
#include "cli/writers/field_text.h"

#include <algorithm>
#include <cmath>

#include "chem/charge_text.h"
#include "text/escaped.h"
#include "text/number_text.h"

namespace cli {
namespace {

constexpr int kBarCells = 40;

std::string NumberText(const Field& field, double value, char decimalChar) {
  switch (field.shown) {
    case Shown::kFixed:
      return text::Fixed(value, field.digits, decimalChar).str();
    case Shown::kSignificant:
      return text::Significant(value, field.digits, decimalChar).str();
    case Shown::kBar:
      return IntensityBar(value, kBarCells);
    case Shown::kValue:
    case Shown::kConcise:
      break;
  }
  return text::Shortest(value, decimalChar).str();
}

std::string ConciseText(std::string concise, char decimalChar) {
  std::replace(concise.begin(), concise.end(), '.', decimalChar);
  return concise;
}

std::string PhraseText(const Phrase& phrase, char decimalChar) {
  std::string text;
  for (const auto& part : phrase.parts) {
    if (const auto* words = std::get_if<std::string>(&part)) {
      text += *words;
    } else {
      text += text::Shortest(std::get<Real>(part).value, decimalChar).view();
    }
  }
  return text;
}

std::string Bare(const Field& field, const Value& value, char decimalChar) {
  if (const std::optional<std::string_view> words = TextOf(value)) {
    return PlainText(*words) ? std::string(*words) : text::Escaped(*words);
  }
  if (const auto* real = std::get_if<Real>(&value)) {
    return NumberText(field, real->value, decimalChar);
  }
  if (const auto* uncertain = std::get_if<Uncertain>(&value)) {
    return field.shown == Shown::kValue || field.shown == Shown::kConcise
               ? ConciseText(uncertain->concise, decimalChar)
               : NumberText(field, uncertain->value, decimalChar);
  }
  if (const auto* charge = std::get_if<std::int32_t>(&value)) {
    return chem::ChargeText(*charge);
  }
  if (const auto* whole = std::get_if<std::int64_t>(&value)) {
    return text::Integer(*whole).str();
  }
  if (const auto* flag = std::get_if<bool>(&value)) {
    return *flag ? "yes" : "no";
  }
  if (const auto* phrase = std::get_if<Phrase>(&value)) {
    return PhraseText(*phrase, decimalChar);
  }
  return {};
}

}  // namespace

bool PlainText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F;
  });
}

std::string HumanText(const Field& field, const Value& value, char decimalChar) {
  if (std::holds_alternative<std::monostate>(value)) {
    return {};
  }
  std::string text(field.prefix);
  text += Bare(field, value, decimalChar);
  text += field.suffix;
  return text;
}

std::string IntensityBar(double percent, int cells) {
  static constexpr const char* kEighths[] = {"",
                                             "\xE2\x96\x8F",
                                             "\xE2\x96\x8E",
                                             "\xE2\x96\x8D",
                                             "\xE2\x96\x8C",
                                             "\xE2\x96\x8B",
                                             "\xE2\x96\x8A",
                                             "\xE2\x96\x89"};
  const double clamped = std::clamp(percent, 0.0, 100.0);
  const long eighths = std::lround(clamped / 100.0 * cells * 8);
  std::string bar;
  for (long i = 0; i < eighths / 8; ++i) {
    bar += "\xE2\x96\x88";
  }
  bar += kEighths[eighths % 8];
  return bar;
}

}  // namespace cli
