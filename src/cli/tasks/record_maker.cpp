// SPDX-License-Identifier: MIT
#include "cli/tasks/record_maker.h"

#include "cli/tasks/amounts.h"
#include "cli/tasks/balance.h"
#include "cli/tasks/finder.h"
#include "cli/tasks/molar_mass.h"
#include "cli/tasks/reaction.h"
#include "cli/tasks/spectra.h"

namespace cli {
namespace {

// Each input's one record, made and given to the sink at once.
class OneByOne : public RecordBatch {
 public:
  OneByOne(std::unique_ptr<RecordMaker> maker, RecordSink sink)
      : maker_(std::move(maker)), sink_(std::move(sink)) {}

  const Schema& schema() const override { return maker_->schema(); }
  void Add(std::string_view input) override { sink_(input, maker_->Make(input), nullptr); }
  void Finish() override {}

 private:
  std::unique_ptr<RecordMaker> maker_;
  RecordSink sink_;
};

}  // namespace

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
    case Task::kFinder:  // a batch of its own (MakeRecordBatch)
      break;
  }
  return MakeMolarMassTask(*request.weights, request.encoding);
}

std::unique_ptr<RecordBatch> MakeRecordBatch(const Request& request, RecordSink sink,
                                             WriterMaker writers) {
  if (request.task == Task::kFinder) {
    return MakeFinderBatch(request, std::move(sink), std::move(writers));
  }
  return std::make_unique<OneByOne>(MakeRecordMaker(request), std::move(sink));
}

}  // namespace cli
