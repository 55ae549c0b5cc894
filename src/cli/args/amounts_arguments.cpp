// SPDX-License-Identifier: MIT
#include "cli/args/amounts_arguments.h"

#include "cli/args/number_argument.h"
#include "cli/args/quantity_arguments.h"

namespace cli {
namespace {

constexpr chem::UnitKindSet kPerVolume =
    chem::UnitKindSet(chem::UnitKind::kMolarConcentration) | chem::UnitKind::kMassConcentration;

// An option of the amounts task that takes one quantity of a kind in `allowed`.
bool SetOnce(const OptionRow& row, std::string_view argument, chem::UnitKindSet allowed,
             std::optional<chem::Quantity>& place, std::string& message) {
  if (place) {
    message = Spelled(row) + " is given twice";
    return false;
  }
  chem::Quantity quantity;
  if (!ReadQuantityArgument(row, argument, allowed, quantity, message)) {
    return false;
  }
  place = quantity;
  return true;
}

}  // namespace

bool SetAmount(const OptionRow& row, std::string_view argument, Reading& reading,
               std::string& message) {
  return ChooseTask(row, Task::kAmounts, reading, message) &&
         SetOnce(row, argument, chem::UnitKindSet(chem::UnitKind::kMass) | chem::UnitKind::kAmount,
                 reading.request.amounts.given, message);
}

bool SetConcentration(const OptionRow& row, std::string_view argument, Reading& reading,
                      std::string& message) {
  if (argument.find(':') != std::string_view::npos) {
    SpeciesArgument solution;
    if (!ReadSpeciesArgument(row, argument, kPerVolume, solution, message)) {
      return false;
    }
    reading.request.reaction.solutions.push_back(solution);
    return true;
  }
  if (reading.optionTask == Task::kReactionTable) {
    message = Spelled(row) + " with --reaction takes SPECIES:C, e.g. " + Spelled(row) + "=HCl:0.1M";
    return false;
  }
  return ChooseTask(row, Task::kAmounts, reading, message) &&
         SetOnce(row, argument, kPerVolume, reading.request.amounts.concentration, message);
}

bool SetVolume(const OptionRow& row, std::string_view argument, Reading& reading,
               std::string& message) {
  return ChooseTask(row, Task::kAmounts, reading, message) &&
         SetOnce(row, argument, chem::UnitKind::kVolume, reading.request.amounts.volume, message);
}

// A purity above 0 and at most 100 %.
bool SetPurity(const OptionRow& row, std::string_view argument, Reading& reading,
               std::string& message) {
  std::optional<chem::Quantity>& purity = reading.request.amounts.purity;
  if (!SetOnce(row, argument, chem::UnitKind::kFraction, purity, message)) {
    return false;
  }
  const double fraction = purity->value * chem::BaseFactor(purity->unit);
  if (fraction > 0.0 && fraction <= 1.0) {
    return true;
  }
  message = Spelled(row) + ": " + Quoted(argument) + " is not above 0 and at most 100 %";
  return false;
}

std::string CheckAmountsRequest(const Reading& reading) {
  const AmountsRequest& amounts = reading.request.amounts;
  if (amounts.given && amounts.concentration) {
    return "--amount and --concentration exclude each other";
  }
  if (amounts.given && amounts.volume) {
    return "--amount and --volume exclude each other";
  }
  if (amounts.concentration && !amounts.volume) {
    return "--concentration needs --volume";
  }
  if (amounts.volume && !amounts.concentration) {
    return "--volume needs --concentration";
  }
  return {};
}

}  // namespace cli
