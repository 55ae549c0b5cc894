// SPDX-License-Identifier: MIT
#include "cli/tasks/amounts.h"

#include "chem/formula.h"
#include "chem/quantity.h"
#include "cli/formula_error_text.h"
#include "cli/tasks/quantity_cells.h"

namespace cli {
namespace {

bool GivenAs(const AmountsRequest& request, chem::UnitKind kind) {
  return request.given && chem::KindOf(request.given->unit) == kind;
}

// People's lines: the quantities given (a purity among them), then those computed.
std::vector<Field> HumanFields(const AmountsRequest& request) {
  const bool purity = request.purity.has_value();
  std::vector<Field> fields = {{kAmountsFormula, "Substance"}, {kAmountsMolarMass, "Molar mass"}};
  const Field amount{kAmountsAmount, "Amount"};
  const Field mass{kAmountsMass, "Mass"};
  const Field purityField{kAmountsPurity, "Purity"};
  if (GivenAs(request, chem::UnitKind::kMass)) {
    if (purity) {
      fields.insert(fields.end(), {{kAmountsWeighed, "Weighed"}, purityField, mass, amount});
    } else {
      fields.insert(fields.end(), {mass, amount});
    }
    return fields;
  }
  if (request.given) {
    fields.push_back(amount);
  } else {
    fields.insert(fields.end(),
                  {{kAmountsConcentration, "Concentration"}, {kAmountsVolume, "Volume"}});
  }
  if (purity) {
    fields.push_back(purityField);
  }
  if (!request.given) {
    fields.push_back(amount);
  }
  fields.push_back(mass);
  if (purity) {
    fields.push_back({kAmountsWeighed, "To weigh"});
  }
  return fields;
}

std::vector<Field> MachineFields() {
  return {{kAmountsFormula, "formula"},
          {kAmountsMolarMass, "molar_mass", "molar_mass_uncertainty"},
          {kAmountsAmount, "amount", "amount_uncertainty"},
          {kAmountsAmountUnit, "amount_unit"},
          {kAmountsMass, "mass", "mass_uncertainty"},
          {kAmountsMassUnit, "mass_unit"},
          {kAmountsWeighed, "to_weigh", "to_weigh_uncertainty"},
          {kAmountsWeighedUnit, "to_weigh_unit"},
          {kAmountsError, "error"}};
}

class AmountsTask : public RecordMaker {
 public:
  AmountsTask(const AmountsRequest& request, const chem::WeightsTable& weights)
      : schema_(AmountsSchema(request, weights)), request_(request), weights_(weights) {}

  const Schema& schema() const override { return schema_; }

  const Record& Make(std::string_view formula) override {
    record_.Reset(kAmountsColumns, 0);
    record_.values[kAmountsFormula] = formula;
    record_.values[kAmountsWeights] = weights_.name;
    const chem::ParsedFormula& parsed = parser_.Parse(formula);
    if (!parsed.ok()) {
      record_.failure = FormulaErrorText(parsed.error);
      return record_;
    }
    const chem::Measured molarMass = chem::MolarMassOf(parsed, weights_);
    record_.values[kAmountsMolarMass] =
        UncertainIn(molarMass.value, molarMass.uncertainty, "g/mol");
    const chem::PortionResult result = Portion(molarMass);
    if (!result.ok()) {
      // Unreached: the options were checked for what a portion takes.
      record_.failure = "the quantities given make no portion";
      return record_;
    }
    if (!IsFinite(result.portion.amount) || !IsFinite(result.portion.weighed)) {
      record_.failure = "the amount or mass lies beyond the range of numbers";
      return record_;
    }
    Fill(result.portion);
    return record_;
  }

 private:
  chem::PortionResult Portion(const chem::Measured& molarMass) const {
    const chem::Quantity purity = request_.purity.value_or(chem::kFullPurity);
    if (request_.given) {
      return chem::PortionOf(*request_.given, molarMass, purity);
    }
    return chem::SolutionPortion(*request_.concentration, *request_.volume, molarMass, purity);
  }

  // A quantity given keeps its user's unit; one computed takes the sensible unit of its kind.
  void Fill(const chem::Portion& portion) {
    const std::optional<chem::Quantity>& given = request_.given;
    const bool byMass = GivenAs(request_, chem::UnitKind::kMass);
    const bool byAmount = GivenAs(request_, chem::UnitKind::kAmount);
    const QuantityColumns amount{kAmountsAmount, kAmountsAmountUnit};
    const QuantityColumns mass{kAmountsMass, kAmountsMassUnit};
    const QuantityColumns weighed{kAmountsWeighed, kAmountsWeighedUnit};
    if (byAmount) {
      PutGiven(*given, amount, record_);
    } else {
      PutSensibly(portion.amount, chem::UnitKind::kAmount, amount, record_);
    }
    if (byMass && !request_.purity) {
      PutGiven(*given, mass, record_);
    } else {
      PutSensibly(portion.pureMass, chem::UnitKind::kMass, mass, record_);
    }
    if (byMass) {
      PutGiven(*given, weighed, record_);
    } else {
      PutSensibly(portion.weighed, chem::UnitKind::kMass, weighed, record_);
    }
    ShowGiven(request_.concentration, kAmountsConcentration);
    ShowGiven(request_.volume, kAmountsVolume);
    ShowGiven(request_.purity, kAmountsPurity);
  }

  // A quantity that people see as they gave it.
  void ShowGiven(const std::optional<chem::Quantity>& quantity, std::int16_t column) {
    if (quantity) {
      record_.values[static_cast<std::size_t>(column)] = AsGiven(*quantity);
    }
  }

  Schema schema_;
  const AmountsRequest& request_;
  const chem::WeightsTable& weights_;
  chem::FormulaParser parser_;
  Record record_;
};

}  // namespace

Schema AmountsSchema(const AmountsRequest& request, const chem::WeightsTable& weights) {
  Schema schema;
  schema.columns.resize(kAmountsColumns, {ValueType::kUncertain});
  schema.columns[kAmountsFormula] = {ValueType::kFormula};
  for (std::int16_t unit : {kAmountsAmountUnit, kAmountsMassUnit, kAmountsWeighedUnit}) {
    schema.columns[static_cast<std::size_t>(unit)] = {ValueType::kText};
  }
  schema.columns[kAmountsError] = {ValueType::kError};
  schema.columns[kAmountsWeights] = {ValueType::kText};
  schema.human = HumanFields(request);
  schema.tsv = MachineFields();
  schema.json = MachineFields();
  schema.json.push_back({kAmountsWeights, "weights"});
  schema.spaced = true;
  if (&weights != &chem::ClassicWeights()) {
    schema.tsvComments.push_back("# weights: " + std::string(weights.name));
  }
  return schema;
}

std::unique_ptr<RecordMaker> MakeAmountsTask(const AmountsRequest& request,
                                             const chem::WeightsTable& weights) {
  return std::make_unique<AmountsTask>(request, weights);
}

}  // namespace cli
