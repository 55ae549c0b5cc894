// SPDX-License-Identifier: MIT
#include "cli/tasks/record_maker.h"

#include "cli/tasks/amounts.h"
#include "cli/tasks/balance.h"
#include "cli/tasks/molar_mass.h"
#include "cli/tasks/reaction.h"
#include "cli/tasks/spectra.h"

namespace cli {

std::unique_ptr<RecordMaker> MakeRecordMaker(const Request& request) {
  switch (request.task) {
    case Task::kSpectra:
      return MakeSpectraTask(request.spectra, *request.weights, request.encoding);
    case Task::kAmounts:
      return MakeAmountsTask(request.amounts, *request.weights);
    case Task::kBalance:
      return MakeBalanceTask(request.encoding);
    case Task::kReactionTable:
      return MakeReactionTask(request.reaction, *request.weights, request.encoding);
    case Task::kMolarMass:
      break;
  }
  return MakeMolarMassTask(*request.weights, request.encoding);
}

}  // namespace cli
