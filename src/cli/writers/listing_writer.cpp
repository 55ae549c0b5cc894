// SPDX-License-Identifier: MIT
#include "cli/writers/writer.h"
#include "report/report.h"

namespace cli {
namespace {

class ListingWriter : public Writer {
 public:
  ListingWriter(printer::Printer& out, char decimalChar, const chem::WeightsTable& weights)
      : out_(out), decimalChar_(decimalChar), weights_(weights) {}

  bool Write(const Record& record) override {
    if (record.failed() || record.composition == nullptr) {
      return true;
    }
    return report::PrintFormula(*record.composition, decimalChar_, out_, weights_);
  }

 private:
  printer::Printer& out_;
  char decimalChar_;
  const chem::WeightsTable& weights_;
};

}  // namespace

std::unique_ptr<Writer> MakeListingWriter(printer::Printer& out, char decimalChar,
                                          const chem::WeightsTable& weights) {
  return std::make_unique<ListingWriter>(out, decimalChar, weights);
}

}  // namespace cli
