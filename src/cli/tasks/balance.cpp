// SPDX-License-Identifier: MIT
#include "cli/tasks/balance.h"

#include "chem/balance.h"
#include "cli/equation_error_text.h"
#include "text/number_text.h"

namespace cli {
namespace {

Schema SpeciesSchema() {
  Schema species;
  species.columns = {{ValueType::kFormula}, {ValueType::kText}, {ValueType::kCount}};
  species.json = {{kBalancedFormula, "formula"},
                  {kBalancedSide, "side"},
                  {kBalancedCoefficient, "coefficient"}};
  return species;
}

// The records hold what their encoding shows: the balanced text for people,
// the list of coefficients for TSV, the species for JSON.
class BalanceTask : public RecordMaker {
 public:
  explicit BalanceTask(Encoding encoding)
      : schema_(BalanceSchema()),
        list_(encoding == Encoding::kTsv),
        species_(encoding == Encoding::kJson) {}

  const Schema& schema() const override { return schema_; }

  const Record& Make(std::string_view equation) override {
    record_.Reset(kBalanceColumns, 1);
    record_.values[kBalanceEquation] = equation;
    const chem::Equation* balanced =
        ReadBalanced(reader_, equation, coefficients_, record_.failure);
    if (balanced == nullptr) {
      return record_;
    }
    record_.values[kBalanceBalanced] = chem::BalancedText(*balanced, coefficients_);
    if (list_) {
      record_.values[kBalanceCoefficients] = CoefficientList();
    }
    if (species_) {
      AddSpecies(*balanced);
    }
    return record_;
  }

 private:
  std::string CoefficientList() const {
    std::string list;
    for (std::int64_t coefficient : coefficients_) {
      list += list.empty() ? "" : " ";
      list += text::Integer(coefficient).view();
    }
    return list;
  }

  void AddSpecies(const chem::Equation& equation) {
    Records& table = record_.tables[kBalanceSpeciesTable];
    for (std::size_t j = 0; j < equation.species.size(); ++j) {
      const chem::Species& species = equation.species[j];
      Record& row = table.Add(kBalancedColumns);
      row.values[kBalancedFormula] = std::string_view(species.text);
      row.values[kBalancedSide] =
          std::string_view(species.side == chem::Side::kReactant ? "reactant" : "product");
      row.values[kBalancedCoefficient] = coefficients_[j];
    }
  }

  Schema schema_;
  bool list_;
  bool species_;
  chem::EquationReader reader_;
  std::vector<std::int64_t> coefficients_;
  Record record_;
};

}  // namespace

const chem::Equation* ReadBalanced(chem::EquationReader& reader, std::string_view text,
                                   std::vector<std::int64_t>& coefficients, std::string& failure) {
  const chem::EquationReading& reading = reader.Read(text);
  const chem::EquationError error =
      reading.ok() ? chem::Balance(reading.equation, coefficients) : reading.error;
  if (error.kind != chem::EquationErrorKind::kNone) {
    failure = EquationErrorText(error, reading.equation);
    return nullptr;
  }
  return &reading.equation;
}

Schema BalanceSchema() {
  Schema schema;
  schema.columns = {{ValueType::kFormula},
                    {ValueType::kFormula},
                    {ValueType::kText},
                    {ValueType::kError},
                    {ValueType::kTable, kBalanceSpeciesTable}};
  schema.tables = {SpeciesSchema()};
  schema.human = {{kBalanceBalanced, ""}};
  schema.tsv = {{kBalanceEquation, "equation"},
                {kBalanceBalanced, "balanced"},
                {kBalanceCoefficients, "coefficients"},
                {kBalanceError, "error"}};
  schema.json = {{kBalanceEquation, "equation"},
                 {kBalanceBalanced, "balanced"},
                 {kBalanceSpecies, "species"},
                 {kBalanceError, "error"}};
  return schema;
}

std::unique_ptr<RecordMaker> MakeBalanceTask(Encoding encoding) {
  return std::make_unique<BalanceTask>(encoding);
}

}  // namespace cli
