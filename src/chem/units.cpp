// SPDX-License-Identifier: MIT
#include "chem/units.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace chem {
namespace {

struct UnitFacts {
  Unit unit;
  UnitKind kind;
  double baseFactor;
  std::string_view text;
};

// In the order of the enumeration, so that a unit indexes its facts.
constexpr std::array<UnitFacts, 20> kUnits{{
    {Unit::kKilogram, UnitKind::kMass, 1e3, "kg"},
    {Unit::kGram, UnitKind::kMass, 1.0, "g"},
    {Unit::kMilligram, UnitKind::kMass, 1e-3, "mg"},
    {Unit::kMicrogram, UnitKind::kMass, 1e-6, "\u00b5g"},
    {Unit::kNanogram, UnitKind::kMass, 1e-9, "ng"},
    {Unit::kMole, UnitKind::kAmount, 1.0, "mol"},
    {Unit::kMillimole, UnitKind::kAmount, 1e-3, "mmol"},
    {Unit::kMicromole, UnitKind::kAmount, 1e-6, "\u00b5mol"},
    {Unit::kNanomole, UnitKind::kAmount, 1e-9, "nmol"},
    {Unit::kLitre, UnitKind::kVolume, 1.0, "L"},
    {Unit::kMillilitre, UnitKind::kVolume, 1e-3, "mL"},
    {Unit::kMicrolitre, UnitKind::kVolume, 1e-6, "\u00b5L"},
    {Unit::kMolar, UnitKind::kMolarConcentration, 1.0, "M"},
    {Unit::kMillimolar, UnitKind::kMolarConcentration, 1e-3, "mM"},
    {Unit::kMicromolar, UnitKind::kMolarConcentration, 1e-6, "\u00b5M"},
    {Unit::kNanomolar, UnitKind::kMolarConcentration, 1e-9, "nM"},
    {Unit::kGramPerLitre, UnitKind::kMassConcentration, 1.0, "g/L"},
    {Unit::kMilligramPerMillilitre, UnitKind::kMassConcentration, 1.0, "mg/mL"},
    {Unit::kGramPerMillilitre, UnitKind::kMassConcentration, 1e3, "g/mL"},
    {Unit::kPercent, UnitKind::kFraction, 1e-2, "%"},
}};

const UnitFacts& FactsOf(Unit unit) {
  return kUnits[static_cast<std::size_t>(unit)];
}

struct Spelling {
  std::string_view text;
  Unit unit;
};

// The spellings beside the results' own, with the micro prefix as "u".
constexpr std::array<Spelling, 18> kSpellings{{
    {"ug", Unit::kMicrogram},
    {"umol", Unit::kMicromole},
    {"l", Unit::kLitre},
    {"ml", Unit::kMillilitre},
    {"uL", Unit::kMicrolitre},
    {"ul", Unit::kMicrolitre},
    {"uM", Unit::kMicromolar},
    {"mol/L", Unit::kMolar},
    {"mol/l", Unit::kMolar},
    {"mmol/L", Unit::kMillimolar},
    {"mmol/l", Unit::kMillimolar},
    {"umol/L", Unit::kMicromolar},
    {"umol/l", Unit::kMicromolar},
    {"nmol/L", Unit::kNanomolar},
    {"nmol/l", Unit::kNanomolar},
    {"g/l", Unit::kGramPerLitre},
    {"mg/ml", Unit::kMilligramPerMillilitre},
    {"g/ml", Unit::kGramPerMillilitre},
}};

// Largest first: the order SensibleUnit tries them in.
constexpr std::array<Unit, 5> kMassLadder{Unit::kKilogram, Unit::kGram, Unit::kMilligram,
                                          Unit::kMicrogram, Unit::kNanogram};
constexpr std::array<Unit, 4> kAmountLadder{Unit::kMole, Unit::kMillimole, Unit::kMicromole,
                                            Unit::kNanomole};
constexpr std::array<Unit, 3> kVolumeLadder{Unit::kLitre, Unit::kMillilitre, Unit::kMicrolitre};
constexpr std::array<Unit, 4> kMolarLadder{Unit::kMolar, Unit::kMillimolar, Unit::kMicromolar,
                                           Unit::kNanomolar};

std::span<const Unit> LadderOf(UnitKind kind) {
  switch (kind) {
    case UnitKind::kMass:
      return kMassLadder;
    case UnitKind::kAmount:
      return kAmountLadder;
    case UnitKind::kVolume:
      return kVolumeLadder;
    case UnitKind::kMolarConcentration:
      return kMolarLadder;
    default:
      return {};
  }
}

// "µg" and "μg" (Greek mu) as "ug"; any other text as it is.
std::string WithAsciiMicro(std::string_view text) {
  for (std::string_view micro : {"\u00b5", "\u03bc"}) {
    if (text.starts_with(micro)) {
      return "u" + std::string(text.substr(micro.size()));
    }
  }
  return std::string(text);
}

}  // namespace

UnitKind KindOf(Unit unit) {
  return FactsOf(unit).kind;
}

double BaseFactor(Unit unit) {
  return FactsOf(unit).baseFactor;
}

std::string_view UnitText(Unit unit) {
  return FactsOf(unit).text;
}

bool FindUnit(std::string_view text, Unit& unit) {
  for (const UnitFacts& facts : kUnits) {
    if (facts.text == text) {
      unit = facts.unit;
      return true;
    }
  }
  const std::string ascii = WithAsciiMicro(text);
  for (const Spelling& spelling : kSpellings) {
    if (spelling.text == ascii) {
      unit = spelling.unit;
      return true;
    }
  }
  return false;
}

Unit SensibleUnit(UnitKind kind, double baseValue) {
  switch (kind) {
    case UnitKind::kMassConcentration:
      return Unit::kGramPerLitre;
    case UnitKind::kFraction:
      return Unit::kPercent;
    default:
      break;
  }
  const std::span<const Unit> ladder = LadderOf(kind);
  if (baseValue == 0.0) {
    return kind == UnitKind::kMass ? Unit::kGram : ladder.front();
  }
  const double magnitude = baseValue < 0.0 ? -baseValue : baseValue;
  for (Unit unit : ladder) {
    if (magnitude >= BaseFactor(unit)) {
      return unit;
    }
  }
  return ladder.back();
}

}  // namespace chem
