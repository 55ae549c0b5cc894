// SPDX-License-Identifier: MIT
#include "cli/args/quantity_arguments.h"

#include <array>

#include "chem/columns.h"
#include "cli/args/amounts_arguments.h"
#include "cli/args/number_argument.h"
#include "cli/args/reaction_arguments.h"
#include "cli/locale_decimal.h"
#include "text/escaped.h"

namespace cli {
namespace {

constexpr std::array<chem::UnitKind, 6> kKinds = {
    chem::UnitKind::kMass,
    chem::UnitKind::kAmount,
    chem::UnitKind::kVolume,
    chem::UnitKind::kMolarConcentration,
    chem::UnitKind::kMassConcentration,
    chem::UnitKind::kFraction,
};

std::string KindText(chem::UnitKind kind) {
  switch (kind) {
    case chem::UnitKind::kMass:
      return "a mass";
    case chem::UnitKind::kAmount:
      return "an amount of substance";
    case chem::UnitKind::kVolume:
      return "a volume";
    case chem::UnitKind::kMolarConcentration:
      return "a molar concentration";
    case chem::UnitKind::kMassConcentration:
      return "a mass per volume";
    case chem::UnitKind::kFraction:
      break;
  }
  return "a percentage";
}

std::string At(std::int16_t column) {
  return " at column " + std::to_string(column);
}

// What is wrong with a quantity's text; its columns moved by `offset`.
std::string QuantityFault(const chem::QuantityError& error, chem::UnitKindSet allowed,
                          std::int16_t offset) {
  const auto column = static_cast<std::int16_t>(error.column + offset);
  switch (error.kind) {
    case chem::QuantityErrorKind::kNoNumber:
      return "no number" + At(column);
    case chem::QuantityErrorKind::kBadUncertainty:
      return "an uncertainty that cannot be read" + At(column) +
             " (write 250.0(2) mg or 250.0\u00b10.2 mg)";
    case chem::QuantityErrorKind::kMissingUnit:
      return "no unit" + At(column) + ": give " + KindsText(allowed);
    case chem::QuantityErrorKind::kUnknownUnit:
      return "unknown unit \"" + text::Escaped(error.unitText) + "\"" + At(column);
    case chem::QuantityErrorKind::kWrongKind:
      return std::string(chem::UnitText(error.unit)) + " is " + KindText(chem::KindOf(error.unit)) +
             ", not " + KindsText(error.allowed);
    case chem::QuantityErrorKind::kNegative:
      return "a negative quantity";
    case chem::QuantityErrorKind::kNotFinite:
      return "not a finite number" + At(column);
    case chem::QuantityErrorKind::kOutOfRange:
      return "a number too small to be read" + At(column);
    case chem::QuantityErrorKind::kNone:
      break;
  }
  return {};
}

// The options that choose `task`, for messages.
std::string OptionsOf(Task task) {
  switch (task) {
    case Task::kSpectra:
      return "--ion, --pattern, --ea, --found or --report";
    case Task::kFinder:
      return "--find";
    case Task::kMolarMass:
    case Task::kAmounts:
    case Task::kBalance:
    case Task::kReactionTable:
      break;
  }
  return "the options of another task";
}

// An option of the amounts or of the reaction table given without its task.
std::string WithoutItsTask(const Reading& reading) {
  const Request& request = reading.request;
  if (request.amounts.purity && reading.optionTask != Task::kAmounts) {
    return "--purity needs --amount, or --concentration with --volume";
  }
  if (reading.optionTask == Task::kReactionTable) {
    return {};
  }
  const ReactionRequest& reaction = request.reaction;
  const char* option = !reaction.have.empty()        ? "--have"
                       : reaction.got                ? "--got"
                       : !reaction.densities.empty() ? "--density"
                       : !reaction.solutions.empty() ? "--concentration=SPECIES:C"
                                                     : nullptr;
  return option != nullptr ? std::string(option) + " needs --reaction" : std::string();
}

bool MachineFormat(const Reading& reading) {
  return reading.outputDestination == Destination::kStdout &&
         (reading.outputEncoding == Encoding::kTsv || reading.outputEncoding == Encoding::kJson);
}

}  // namespace

std::string KindsText(chem::UnitKindSet kinds) {
  std::string text;
  std::string last;
  for (chem::UnitKind kind : kKinds) {
    if (!kinds.Has(kind)) {
      continue;
    }
    if (!last.empty()) {
      text += (text.empty() ? "" : ", ") + last;
    }
    last = KindText(kind);
  }
  return text.empty() ? last : text + " or " + last;
}

bool ReadQuantityArgument(const OptionRow& row, std::string_view argument,
                          chem::UnitKindSet allowed, chem::Quantity& quantity,
                          std::string& message) {
  const chem::QuantityReading reading = chem::ReadQuantity(argument, LocaleDecimalChar(), allowed);
  if (!reading.ok()) {
    message = Spelled(row) + ": " + Quoted(argument) + ": " +
              QuantityFault(reading.error, allowed, 0);
    return false;
  }
  quantity = reading.quantity;
  return true;
}

bool ReadSpeciesArgument(const OptionRow& row, std::string_view argument, chem::UnitKindSet allowed,
                         SpeciesArgument& species, std::string& message) {
  const std::size_t colon = argument.rfind(':');
  if (colon == std::string_view::npos || colon == 0) {
    message = Spelled(row) + ": " + Quoted(argument) + " is not SPECIES:QUANTITY";
    return false;
  }
  const std::string_view quantity = argument.substr(colon + 1);
  const chem::QuantityReading reading = chem::ReadQuantity(quantity, LocaleDecimalChar(), allowed);
  if (!reading.ok()) {
    const auto offset = static_cast<std::int16_t>(chem::ColumnAt(argument, colon + 1) - 1);
    message = Spelled(row) + ": " + Quoted(argument) + ": " +
              QuantityFault(reading.error, allowed, offset);
    return false;
  }
  species = {argument.substr(0, colon), reading.quantity};
  return true;
}

bool ChooseTask(const OptionRow& row, Task task, Reading& reading, std::string& message) {
  if (reading.taskOption == nullptr) {
    if (reading.request.task != Task::kMolarMass) {
      message = Spelled(row) + " cannot be combined with " + OptionsOf(reading.request.task);
      return false;
    }
    reading.taskOption = &row;
    reading.optionTask = task;
    reading.request.task = task;
    return true;
  }
  if (reading.optionTask != task) {
    message = Spelled(*reading.taskOption) + " and " + Spelled(row) + " exclude each other";
    return false;
  }
  return true;
}

std::string CheckQuantityTasks(const Reading& reading) {
  if (reading.taskOption == nullptr) {
    return WithoutItsTask(reading);
  }
  const std::string chosen = Spelled(*reading.taskOption);
  if (reading.request.task != reading.optionTask) {
    return chosen + " cannot be combined with " + OptionsOf(reading.request.task);
  }
  if (reading.edit) {
    return "--edit cannot be combined with " + chosen;
  }
  if (reading.output != nullptr && !MachineFormat(reading)) {
    return chosen + " cannot be combined with " + Spelled(*reading.output);
  }
  if (std::string stray = WithoutItsTask(reading); !stray.empty()) {
    return stray;
  }
  return reading.optionTask == Task::kAmounts ? CheckAmountsRequest(reading)
                                              : CheckReactionRequest(reading);
}

}  // namespace cli
