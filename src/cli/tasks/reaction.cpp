// SPDX-License-Identifier: MIT
#include "cli/tasks/reaction.h"

#include "chem/balance.h"
#include "chem/reaction_table.h"
#include "cli/args/quantity_arguments.h"
#include "cli/args/reaction_arguments.h"
#include "cli/tasks/balance.h"
#include "cli/tasks/quantity_cells.h"
#include "text/escaped.h"

namespace cli {
namespace {

Schema EntriesSchema() {
  Schema entries;
  entries.columns.resize(kEntryColumns, {ValueType::kUncertain});
  entries.columns[kEntrySpecies] = {ValueType::kFormula};
  entries.columns[kEntryRole] = {ValueType::kText};
  entries.columns[kEntryCoefficient] = {ValueType::kCount};
  for (std::int16_t unit : {kEntryAmountUnit, kEntryMassUnit, kEntryVolumeUnit,
                            kEntryObtainedAmountUnit, kEntryObtainedMassUnit}) {
    entries.columns[static_cast<std::size_t>(unit)] = {ValueType::kText};
  }
  entries.columns[kEntryError] = {ValueType::kError};
  entries.json = {{kEntrySpecies, "species"},
                  {kEntryRole, "role"},
                  {kEntryCoefficient, "coefficient"},
                  {kEntryMolarMass, "molar_mass", "molar_mass_uncertainty"},
                  {kEntryAmount, "amount", "amount_uncertainty"},
                  {kEntryAmountUnit, "amount_unit"},
                  {kEntryMass, "mass", "mass_uncertainty"},
                  {kEntryMassUnit, "mass_unit"},
                  {kEntryVolume, "volume", "volume_uncertainty"},
                  {kEntryVolumeUnit, "volume_unit"},
                  {kEntryEquivalents, "equivalents", "equivalents_uncertainty"},
                  {kEntryObtainedAmount, "obtained_amount", "obtained_amount_uncertainty"},
                  {kEntryObtainedAmountUnit, "obtained_amount_unit"},
                  {kEntryObtainedMass, "obtained_mass", "obtained_mass_uncertainty"},
                  {kEntryObtainedMassUnit, "obtained_mass_unit"},
                  {kEntryYield, "yield", "yield_uncertainty"}};
  entries.tsv = entries.json;
  entries.tsv.push_back({kEntryError, "error"});
  return entries;
}

// The notebook's columns for people, under `species`: "Reagent" or "Product".
Schema PeopleSchema(std::string_view species) {
  Schema people;
  people.columns = EntriesSchema().columns;
  people.human = {{kEntrySpecies, species},
                  {kEntryCoefficient, "Coefficient"},
                  {kEntryMolarMass, "M (g/mol)"},
                  {kEntryAmount, "Amount"},
                  {kEntryMass, "Mass"},
                  {kEntryVolume, "Volume"},
                  {kEntryEquivalents, "Equivalents"},
                  {kEntryObtainedMass, "Obtained"},
                  {kEntryYield, "Yield (%)"}};
  return people;
}

std::string ReactionErrorText(const chem::ReactionError& error, const chem::Equation& equation) {
  const std::string species =
      error.species >= 0 && static_cast<std::size_t>(error.species) < equation.species.size()
          ? text::Escaped(equation.species[static_cast<std::size_t>(error.species)].text)
          : std::string();
  using Kind = chem::ReactionErrorKind;
  switch (error.kind) {
    case Kind::kNoReagentGiven:
      return "no reagent has a quantity";
    case Kind::kUnknownSpecies:
      return "a quantity names no species of the equation";
    case Kind::kNotAReagent:
      return species + " is a product: give a reagent";
    case Kind::kNotAProduct:
      return species + " is a reagent: give a product";
    case Kind::kGivenTwice:
      return species + " is given twice";
    case Kind::kWrongKind:
      return "the quantity of " + species + " is not " + KindsText(error.allowed);
    case Kind::kMissingPerVolume:
      return "a volume of " + species + " needs its density or concentration";
    case Kind::kZeroAmount:
      return species + " is given as 0: nothing reacts";
    case Kind::kNone:
      break;
  }
  return {};
}

std::string_view RoleOf(const chem::ReactionRow& row, std::int16_t limiting) {
  switch (row.role) {
    case chem::ReactionRole::kGiven:
      return row.species == limiting ? "limiting" : "given";
    case chem::ReactionRole::kRequired:
      return "required";
    case chem::ReactionRole::kProduct:
      break;
  }
  return "product";
}

bool AllFinite(const chem::ReactionTable& table) {
  for (const chem::ReactionRow& row : table.rows) {
    if (!IsFinite(row.amount) || !IsFinite(row.mass) || !IsFinite(row.equivalents)) {
      return false;
    }
  }
  return !table.obtained || IsFinite(table.obtained->percent);
}

// The given quantity of `kind` for a species, else null.
const chem::Quantity* GivenOf(const chem::SpeciesQuantity* given, chem::UnitKind kind) {
  return given != nullptr && chem::KindOf(given->quantity.unit) == kind ? &given->quantity
                                                                        : nullptr;
}

class ReactionTask : public RecordMaker {
 public:
  ReactionTask(const ReactionRequest& request, const chem::WeightsTable& weights, Encoding encoding)
      : schema_(ReactionSchema(weights)),
        request_(request),
        weights_(weights),
        people_(encoding == Encoding::kHuman) {}

  const Schema& schema() const override { return schema_; }

  const Record& Make(std::string_view text) override {
    record_.Reset(kReactionColumns, kReactionTables);
    record_.values[kReactionEquation] = text;
    record_.values[kReactionWeights] = weights_.name;
    const chem::Equation* balanced = ReadBalanced(reader_, text, coefficients_, record_.failure);
    if (balanced == nullptr) {
      return record_;
    }
    const chem::Equation& equation = *balanced;
    if (std::string fault = ReactionInputOf(request_, equation, input_); !fault.empty()) {
      record_.failure = std::move(fault);
      return record_;
    }
    const chem::ReactionTableResult result =
        chem::MakeReactionTable(equation, coefficients_, input_, weights_);
    if (!result.ok()) {
      record_.failure = ReactionErrorText(result.error, equation);
      return record_;
    }
    if (!AllFinite(result.table)) {
      record_.failure = "an amount or mass lies beyond the range of numbers";
      return record_;
    }
    record_.values[kReactionBalanced] = chem::BalancedText(equation, coefficients_);
    record_.values[kReactionLimiting] =
        std::string_view(equation.species[static_cast<std::size_t>(result.table.limiting)].text);
    for (const chem::ReactionRow& row : result.table.rows) {
      AddEntry(equation, result.table, row);
    }
    return record_;
  }

 private:
  const chem::SpeciesQuantity* HaveOf(std::int16_t species) const {
    for (const chem::SpeciesQuantity& have : input_.have) {
      if (have.species == species) {
        return &have;
      }
    }
    return nullptr;
  }

  // An amount and a mass: as given where one was, else in the sensible unit.
  static void PutAmountAndMass(const chem::SpeciesQuantity* given, const chem::Measured& amount,
                               const chem::Measured& mass, QuantityColumns amountColumns,
                               QuantityColumns massColumns, Record& entry) {
    const auto put = [&](const chem::Measured& value, chem::UnitKind kind,
                         QuantityColumns columns) {
      if (const chem::Quantity* quantity = GivenOf(given, kind)) {
        PutGiven(*quantity, columns, entry);
      } else {
        PutSensibly(value, kind, columns, entry);
      }
    };
    put(amount, chem::UnitKind::kAmount, amountColumns);
    put(mass, chem::UnitKind::kMass, massColumns);
  }

  // The volume of a species given as one, as given.
  static void PutVolume(const chem::SpeciesQuantity* given, Record& entry) {
    if (const chem::Quantity* volume = GivenOf(given, chem::UnitKind::kVolume)) {
      PutGiven(*volume, {kEntryVolume, kEntryVolumeUnit}, entry);
    }
  }

  void AddEntry(const chem::Equation& equation, const chem::ReactionTable& table,
                const chem::ReactionRow& row) {
    const bool reagent = row.role != chem::ReactionRole::kProduct;
    const std::int16_t into = !people_  ? kReactionEntriesTable
                              : reagent ? kReactionReagentsTable
                                        : kReactionProductsTable;
    Record& entry = record_.tables[static_cast<std::size_t>(into)].Add(kEntryColumns);
    entry.values[kEntrySpecies] =
        std::string_view(equation.species[static_cast<std::size_t>(row.species)].text);
    entry.values[kEntryRole] = RoleOf(row, table.limiting);
    entry.values[kEntryCoefficient] = row.coefficient;
    entry.values[kEntryMolarMass] = UncertainIn(row.molarMass.value, row.molarMass.uncertainty, {});
    const chem::SpeciesQuantity* have = HaveOf(row.species);
    PutAmountAndMass(have, row.amount, row.mass, {kEntryAmount, kEntryAmountUnit},
                     {kEntryMass, kEntryMassUnit}, entry);
    PutVolume(have, entry);
    entry.values[kEntryEquivalents] =
        UncertainIn(row.equivalents.value, row.equivalents.uncertainty, {});
    if (!table.obtained || table.obtained->species != row.species) {
      return;
    }
    const chem::ObtainedYield& obtained = *table.obtained;
    PutAmountAndMass(&*input_.got, obtained.amount, obtained.mass,
                     {kEntryObtainedAmount, kEntryObtainedAmountUnit},
                     {kEntryObtainedMass, kEntryObtainedMassUnit}, entry);
    entry.values[kEntryYield] =
        UncertainIn(obtained.percent.value, obtained.percent.uncertainty, {});
  }

  Schema schema_;
  const ReactionRequest& request_;
  const chem::WeightsTable& weights_;
  bool people_;  // people see the reagents and the products in tables of their own
  chem::EquationReader reader_;
  std::vector<std::int64_t> coefficients_;
  chem::ReactionInput input_;
  Record record_;
};

}  // namespace

Schema ReactionSchema(const chem::WeightsTable& weights) {
  Schema schema;
  schema.columns = {{ValueType::kFormula},
                    {ValueType::kFormula},
                    {ValueType::kFormula},
                    {ValueType::kError},
                    {ValueType::kText},
                    {ValueType::kTable, kReactionEntriesTable},
                    {ValueType::kTable, kReactionReagentsTable},
                    {ValueType::kTable, kReactionProductsTable}};
  schema.tables = {EntriesSchema(), PeopleSchema("Reagent"), PeopleSchema("Product")};
  schema.human = {{kReactionBalanced, "Equation"},
                  {kReactionLimiting, "Limiting reagent"},
                  {kReactionReagents, ""},
                  {kReactionProducts, ""}};
  schema.tsv = {{kReactionEquation, "equation"}, {kReactionEntries, ""}};
  schema.json = {{kReactionEquation, "equation"}, {kReactionBalanced, "balanced"},
                 {kReactionLimiting, "limiting"}, {kReactionEntries, "species"},
                 {kReactionError, "error"},       {kReactionWeights, "weights"}};
  schema.spaced = true;
  if (&weights != &chem::ClassicWeights()) {
    schema.tsvComments.push_back("# weights: " + std::string(weights.name));
  }
  return schema;
}

std::unique_ptr<RecordMaker> MakeReactionTask(const ReactionRequest& request,
                                              const chem::WeightsTable& weights,
                                              Encoding encoding) {
  return std::make_unique<ReactionTask>(request, weights, encoding);
}

}  // namespace cli
