// SPDX-License-Identifier: MIT
#include "cli/args/reaction_arguments.h"

#include "chem/equation.h"
#include "chem/reaction_table.h"
#include "cli/args/quantity_arguments.h"
#include "text/escaped.h"

namespace cli {
namespace {

constexpr chem::UnitKindSet kSpeciesQuantity =
    chem::UnitKindSet(chem::UnitKind::kMass) | chem::UnitKind::kAmount | chem::UnitKind::kVolume;

bool IsVolume(const SpeciesArgument& argument) {
  return chem::KindOf(argument.quantity.unit) == chem::UnitKind::kVolume;
}

const SpeciesArgument* Find(std::span<const SpeciesArgument> arguments, std::string_view species) {
  for (const SpeciesArgument& argument : arguments) {
    if (argument.species == species) {
      return &argument;
    }
  }
  return nullptr;
}

// The quantities of --have and --got together.
std::vector<SpeciesArgument> GivenQuantities(const ReactionRequest& reaction) {
  std::vector<SpeciesArgument> given = reaction.have;
  if (reaction.got) {
    given.push_back(*reaction.got);
  }
  return given;
}

// Each volume with what --density or --concentration gives it per volume,
// and each of those for a volume, once.
std::string CheckPerVolume(const ReactionRequest& reaction) {
  const std::vector<SpeciesArgument> given = GivenQuantities(reaction);
  std::vector<SpeciesArgument> perVolume = reaction.densities;
  perVolume.insert(perVolume.end(), reaction.solutions.begin(), reaction.solutions.end());
  for (std::size_t i = 0; i < perVolume.size(); ++i) {
    const std::string species = text::Escaped(perVolume[i].species);
    if (Find(std::span(perVolume).first(i), perVolume[i].species) != nullptr) {
      return "--density or --concentration gives " + species + " twice";
    }
    const SpeciesArgument* volume = Find(given, perVolume[i].species);
    if (volume == nullptr || !IsVolume(*volume)) {
      return "--density or --concentration names " + species +
             ", which no --have or --got gives as a volume";
    }
  }
  for (const SpeciesArgument& volume : given) {
    if (IsVolume(volume) && Find(perVolume, volume.species) == nullptr) {
      const std::string species = text::Escaped(volume.species);
      return "a volume of " + species + " needs --density=" + species +
             ":D or --concentration=" + species + ":C";
    }
  }
  return {};
}

// What a volume of `species` holds per volume, from --density or --concentration.
std::optional<chem::Quantity> PerVolumeOf(const ReactionRequest& reaction,
                                          std::string_view species) {
  for (const std::vector<SpeciesArgument>* list : {&reaction.densities, &reaction.solutions}) {
    if (const SpeciesArgument* found = Find(*list, species)) {
      return found->quantity;
    }
  }
  return std::nullopt;
}

// `argument` as a quantity of the species of `equation` it names, which
// must stand on `side`; a message when it does not.
std::string SpeciesQuantityOf(const char* option, const SpeciesArgument& argument,
                              const ReactionRequest& reaction, const chem::Equation& equation,
                              chem::Side side, chem::SpeciesQuantity& quantity) {
  const std::string named = std::string(option) + " names " + text::Escaped(argument.species);
  quantity.species = chem::FindSpecies(equation, argument.species);
  if (quantity.species < 0) {
    return named + ", which the equation lacks";
  }
  if (equation.species[static_cast<std::size_t>(quantity.species)].side != side) {
    return named + (side == chem::Side::kReactant ? ", a product: give a reagent"
                                                  : ", a reagent: give a product");
  }
  quantity.quantity = argument.quantity;
  quantity.perVolume = PerVolumeOf(reaction, argument.species);
  return {};
}

// The species named against the equation, where it can be read.
std::string CheckSpecies(const ReactionRequest& reaction) {
  const chem::EquationReading reading = chem::ReadEquation(reaction.equations.front());
  chem::ReactionInput input;
  return reading.ok() ? ReactionInputOf(reaction, reading.equation, input) : std::string();
}

}  // namespace

bool SetBalance(const OptionRow& row, std::string_view argument, Reading& reading,
                std::string& message) {
  if (!ChooseTask(row, Task::kBalance, reading, message)) {
    return false;
  }
  reading.request.reaction.equations.push_back(argument);
  return true;
}

bool SetReaction(const OptionRow& row, std::string_view argument, Reading& reading,
                 std::string& message) {
  if (!ChooseTask(row, Task::kReactionTable, reading, message)) {
    return false;
  }
  std::vector<std::string_view>& equations = reading.request.reaction.equations;
  if (!equations.empty()) {
    message = Spelled(row) + " takes one EQUATION";
    return false;
  }
  equations.push_back(argument);
  return true;
}

bool SetHave(const OptionRow& row, std::string_view argument, Reading& reading,
             std::string& message) {
  SpeciesArgument have;
  if (!ReadSpeciesArgument(row, argument, kSpeciesQuantity, have, message)) {
    return false;
  }
  std::vector<SpeciesArgument>& reagents = reading.request.reaction.have;
  if (Find(reagents, have.species) != nullptr) {
    message = Spelled(row) + " gives " + text::Escaped(have.species) + " twice";
    return false;
  }
  reagents.push_back(have);
  return true;
}

bool SetDensity(const OptionRow& row, std::string_view argument, Reading& reading,
                std::string& message) {
  SpeciesArgument density;
  if (!ReadSpeciesArgument(row, argument, chem::UnitKind::kMassConcentration, density, message)) {
    return false;
  }
  reading.request.reaction.densities.push_back(density);
  return true;
}

bool SetGot(const OptionRow& row, std::string_view argument, Reading& reading,
            std::string& message) {
  std::optional<SpeciesArgument>& got = reading.request.reaction.got;
  if (got) {
    message = Spelled(row) + " takes one PRODUCT:QTY";
    return false;
  }
  SpeciesArgument product;
  if (!ReadSpeciesArgument(row, argument, kSpeciesQuantity, product, message)) {
    return false;
  }
  got = product;
  return true;
}

std::string ReactionInputOf(const ReactionRequest& reaction, const chem::Equation& equation,
                            chem::ReactionInput& input) {
  input.have.resize(reaction.have.size());
  for (std::size_t i = 0; i < reaction.have.size(); ++i) {
    std::string fault = SpeciesQuantityOf("--have", reaction.have[i], reaction, equation,
                                          chem::Side::kReactant, input.have[i]);
    if (!fault.empty()) {
      return fault;
    }
  }
  input.got.reset();
  if (!reaction.got) {
    return {};
  }
  input.got.emplace();
  return SpeciesQuantityOf("--got", *reaction.got, reaction, equation, chem::Side::kProduct,
                           *input.got);
}

std::string CheckReactionRequest(const Reading& reading) {
  const Request& request = reading.request;
  const bool balance = reading.optionTask == Task::kBalance;
  if (!request.formulas.empty()) {
    return balance ? "--balance takes no FORMULA: give each equation a --balance of its own"
                   : "--reaction takes no FORMULA: its EQUATION is its argument";
  }
  if (balance) {
    return {};
  }
  const ReactionRequest& reaction = request.reaction;
  if (reaction.have.empty()) {
    return "--reaction needs a --have=SPECIES:QTY of a reagent";
  }
  if (std::string perVolume = CheckPerVolume(reaction); !perVolume.empty()) {
    return perVolume;
  }
  return CheckSpecies(reaction);
}

}  // namespace cli
