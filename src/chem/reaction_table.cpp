// SPDX-License-Identifier: MIT
#include "chem/reaction_table.h"

#include <cstddef>

#include "chem/formula_composition.h"
#include "chem/nuclides.h"

namespace chem {
namespace {

constexpr double kWholePercent = 100.0;

const UnitKindSet kGivenKinds =
    UnitKindSet(UnitKind::kMass) | UnitKind::kAmount | UnitKind::kVolume;
const UnitKindSet kPerVolumeKinds =
    UnitKindSet(UnitKind::kMassConcentration) | UnitKind::kMolarConcentration;

// One atomic weight as an input of the propagation.
struct WeightInput {
  FormulaRow element;
  Propagated weight;
};

// An amount and a mass that belong together.
struct AmountAndMass {
  Propagated amount;
  Propagated mass;
};

// Builds the table: the inputs first (atomic weights as the species need
// them, then the quantities), then each row from them.
class TableBuilder {
 public:
  TableBuilder(const Equation& equation, std::span<const std::int64_t> coefficients,
               const WeightsTable& weights)
      : equation_(equation), coefficients_(coefficients), weights_(weights) {}

  ReactionTableResult Build(const ReactionInput& input) {
    if (!Check(input)) {
      return result_;
    }
    for (const Species& species : equation_.species) {
      molarMasses_.push_back(MolarMass(species));
    }
    std::vector<std::optional<AmountAndMass>> given(equation_.species.size());
    for (const SpeciesQuantity& have : input.have) {
      given[Index(have.species)] = AmountAndMassOf(have);
      if (given[Index(have.species)]->amount.value() == 0.0) {
        return Fail(ReactionErrorKind::kZeroAmount, have.species);
      }
    }
    limiting_ = Limiting(given);
    result_.table.limiting = limiting_;
    limitingAmount_ = given[Index(limiting_)]->amount;
    extent_ = limitingAmount_ / Propagated(Coefficient(limiting_));
    for (std::size_t j = 0; j < equation_.species.size(); ++j) {
      result_.table.rows.push_back(Row(static_cast<std::int16_t>(j), given[j]));
    }
    if (input.got) {
      AddObtained(*input.got);
    }
    return result_;
  }

 private:
  static std::size_t Index(std::int16_t species) { return static_cast<std::size_t>(species); }
  double Coefficient(std::int16_t species) const {
    return static_cast<double>(coefficients_[Index(species)]);
  }
  Side SideOf(std::int16_t species) const { return equation_.species[Index(species)].side; }

  ReactionTableResult Fail(ReactionErrorKind kind, std::int16_t species) {
    result_.error.kind = kind;
    result_.error.species = species;
    result_.table = {};
    return result_;
  }

  bool Fails(ReactionErrorKind kind, std::int16_t species) {
    Fail(kind, species);
    return false;
  }

  bool WrongKind(const SpeciesQuantity& given, const Quantity& quantity, UnitKindSet allowed) {
    result_.error.quantity = quantity;
    result_.error.allowed = allowed;
    return Fails(ReactionErrorKind::kWrongKind, given.species);
  }

  bool CheckQuantity(const SpeciesQuantity& given) {
    if (given.species < 0 || Index(given.species) >= equation_.species.size()) {
      return Fails(ReactionErrorKind::kUnknownSpecies, given.species);
    }
    if (!kGivenKinds.Has(KindOf(given.quantity.unit))) {
      return WrongKind(given, given.quantity, kGivenKinds);
    }
    if (KindOf(given.quantity.unit) != UnitKind::kVolume) {
      return true;
    }
    if (!given.perVolume) {
      return Fails(ReactionErrorKind::kMissingPerVolume, given.species);
    }
    return kPerVolumeKinds.Has(KindOf(given.perVolume->unit)) ||
           WrongKind(given, *given.perVolume, kPerVolumeKinds);
  }

  bool Check(const ReactionInput& input) {
    if (input.have.empty()) {
      return Fails(ReactionErrorKind::kNoReagentGiven, -1);
    }
    std::vector<bool> seen(equation_.species.size(), false);
    for (const SpeciesQuantity& have : input.have) {
      if (!CheckQuantity(have)) {
        return false;
      }
      if (SideOf(have.species) != Side::kReactant) {
        return Fails(ReactionErrorKind::kNotAReagent, have.species);
      }
      if (seen[Index(have.species)]) {
        return Fails(ReactionErrorKind::kGivenTwice, have.species);
      }
      seen[Index(have.species)] = true;
    }
    if (input.got && !CheckQuantity(*input.got)) {
      return false;
    }
    if (input.got && SideOf(input.got->species) != Side::kProduct) {
      return Fails(ReactionErrorKind::kNotAProduct, input.got->species);
    }
    return true;
  }

  // The atomic weight of `element` as an input, one per element or nuclide.
  const Propagated& Weight(const CountedRow& counted) {
    for (const WeightInput& known : weightInputs_) {
      if (known.element.symbol == counted.row.symbol &&
          known.element.massNumber == counted.row.massNumber) {
        return known.weight;
      }
    }
    weightInputs_.push_back({counted.row, inputs_.Add(counted.atomicMass, counted.uncertainty)});
    return weightInputs_.back().weight;
  }

  const Propagated& ElectronMass() {
    if (!electronMass_) {
      electronMass_ = inputs_.Add(kElectronMass, static_cast<float>(kElectronMassUncertainty));
    }
    return *electronMass_;
  }

  // The sum of SumFormula, each atomic weight one input: counts x weights,
  // less the charge in electron masses.
  Propagated MolarMass(const Species& species) {
    ParsedFormula parsed;
    parsed.rows = species.rows;
    parsed.charge = species.charge;
    FormulaComposition composition;
    FillComposition(parsed, weights_, composition);
    Propagated sum;
    for (const CountedRow& counted : composition.rows) {
      sum += Weight(counted) * counted.count;
    }
    if (species.charge != 0) {
      sum -= ElectronMass() * static_cast<double>(species.charge);
    }
    return sum;
  }

  AmountAndMass AmountAndMassOf(const SpeciesQuantity& given) {
    const Propagated& molar = molarMasses_[Index(given.species)];
    const Propagated quantity = inputs_.Add(InBaseUnit(given.quantity));
    switch (KindOf(given.quantity.unit)) {
      case UnitKind::kMass:
        return {quantity / molar, quantity};
      case UnitKind::kAmount:
        return {quantity, quantity * molar};
      default:
        break;
    }
    const Propagated perVolume = inputs_.Add(InBaseUnit(*given.perVolume));
    const Propagated held = quantity * perVolume;
    if (KindOf(given.perVolume->unit) == UnitKind::kMolarConcentration) {
      return {held, held * molar};
    }
    return {held / molar, held};
  }

  std::int16_t Limiting(const std::vector<std::optional<AmountAndMass>>& given) const {
    std::int16_t limiting = -1;
    double smallest = 0.0;
    for (std::size_t j = 0; j < given.size(); ++j) {
      if (!given[j]) {
        continue;
      }
      const auto species = static_cast<std::int16_t>(j);
      const double extent = given[j]->amount.value() / Coefficient(species);
      if (limiting < 0 || extent < smallest) {
        limiting = species;
        smallest = extent;
      }
    }
    return limiting;
  }

  ReactionRow Row(std::int16_t species, const std::optional<AmountAndMass>& given) {
    ReactionRow row;
    row.species = species;
    row.coefficient = coefficients_[Index(species)];
    row.molarMass = inputs_.Evaluate(molarMasses_[Index(species)]);
    if (given) {
      row.role = ReactionRole::kGiven;
      row.amount = inputs_.Evaluate(given->amount);
      row.mass = inputs_.Evaluate(given->mass);
      row.equivalents = species == limiting_ ? Measured{1.0, 0.0f}
                                             : inputs_.Evaluate(given->amount / limitingAmount_);
      return row;
    }
    row.role =
        SideOf(species) == Side::kReactant ? ReactionRole::kRequired : ReactionRole::kProduct;
    const Propagated amount = extent_ * Coefficient(species);
    row.amount = inputs_.Evaluate(amount);
    row.mass = inputs_.Evaluate(amount * molarMasses_[Index(species)]);
    row.equivalents = {Coefficient(species) / Coefficient(limiting_), 0.0f};
    return row;
  }

  void AddObtained(const SpeciesQuantity& got) {
    const AmountAndMass obtained = AmountAndMassOf(got);
    const Propagated theoretical = extent_ * Coefficient(got.species);
    ObtainedYield yield;
    yield.species = got.species;
    yield.amount = inputs_.Evaluate(obtained.amount);
    yield.mass = inputs_.Evaluate(obtained.mass);
    yield.percent = inputs_.Evaluate(obtained.amount / theoretical * kWholePercent);
    result_.table.obtained = yield;
  }

  const Equation& equation_;
  std::span<const std::int64_t> coefficients_;
  const WeightsTable& weights_;
  InputSet inputs_;
  std::vector<WeightInput> weightInputs_;
  std::optional<Propagated> electronMass_;
  std::vector<Propagated> molarMasses_;
  std::int16_t limiting_ = -1;
  Propagated limitingAmount_;
  Propagated extent_;  // mol: the limiting amount / its coefficient
  ReactionTableResult result_;
};

}  // namespace

ReactionTableResult MakeReactionTable(const Equation& equation,
                                      std::span<const std::int64_t> coefficients,
                                      const ReactionInput& input, const WeightsTable& weights) {
  return TableBuilder(equation, coefficients, weights).Build(input);
}

std::int16_t FindSpecies(const Equation& equation, std::string_view text) {
  for (std::size_t j = 0; j < equation.species.size(); ++j) {
    if (equation.species[j].text == text) {
      return static_cast<std::int16_t>(j);
    }
  }
  return -1;
}

}  // namespace chem
