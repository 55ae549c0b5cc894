// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "chem/nuclides.h"
#include "cli/args/options.h"
#include "cli/line_reader.h"
#include "cli/locale_decimal.h"
#include "cli/output_buffer.h"
#include "cli/tasks/record_maker.h"
#include "cli/writers/paper_lines.h"
#include "cli/writers/writer.h"
#include "printer/process_printer.h"
#include "text/escaped.h"

namespace cli {
namespace {

bool SkippedLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  // The test for npos comes first because line[first] would otherwise read outside a blank line. A
  // '#' counts only as the first character after blanks and tabs.
  return first == std::string_view::npos || line[first] == '#';
}

class Evaluator {
 public:
  explicit Evaluator(const Request& request)
      : out_(STDOUT_FILENO),
        stdoutPrinter_(out_),
        keepOrder_(isatty(STDOUT_FILENO) == 1),
        encoding_(request.encoding),
        decimalChar_(LocaleDecimalChar()),
        batch_(MakeRecordBatch(
            request,
            [this](std::string_view input, const Record& record, const std::string* rendered) {
              Deliver(input, record, rendered);
            },
            [this](OutputBuffer& out) { return MakeTableWriter(out); })),
        writer_(MakeWriterOf(request)) {}

  int Run(const Request& request) {
    for (const std::string& note : request.notes) {
      Report(note);
    }
    writer_->Begin();
    for (std::string_view input :
         request.task == Task::kFinder ? request.finder.queries : request.formulas) {
      if (input == "-") {
        ReadStandardInput();
      } else {
        batch_->Add(input);
      }
      if (Stopped()) {
        break;
      }
    }
    batch_->Finish();
    writer_->End();
    if (!out_.Flush()) {
      Report("write error: " + std::string(std::strerror(out_.error())));
      return 1;
    }
    if (readError_ != 0) {
      Report("read error: " + std::string(std::strerror(readError_)));
      return 1;
    }
    if (usageError_) {
      return kUsageStatus;
    }
    return anyFailed_ ? 1 : 0;
  }

 private:
  // People's tables, TSV or JSON over `out`, of the batch's schema; null
  // for another encoding. Called from the batch's threads too: it reads only.
  std::unique_ptr<Writer> MakeTableWriter(OutputBuffer& out) const {
    switch (encoding_) {
      case Encoding::kHuman:
        return MakeHumanWriter(out, batch_->schema(), decimalChar_, keepOrder_);
      case Encoding::kTsv:
        return MakeTsvWriter(out, batch_->schema());
      case Encoding::kJson:
        return MakeJsonWriter(out, batch_->schema());
      case Encoding::kPaperLines:
      case Encoding::kListing:
        break;
    }
    return nullptr;
  }

  std::unique_ptr<Writer> MakeWriterOf(const Request& request) {
    const char decimalChar = decimalChar_;
    if (std::unique_ptr<Writer> table = MakeTableWriter(out_)) {
      return table;
    }
    if (request.encoding == Encoding::kPaperLines) {
      return MakePaperLinesWriter(out_, decimalChar, request.spectra.ionisation);
    }
    if (request.destination == Destination::kPrinter) {
      cupsPrinter_ = std::make_unique<printer::ProcessPrinter>();
      cupsPrinter_->StartBatch(printer::ProcessPrinter::kBatchBudget);
      return MakeListingWriter(*cupsPrinter_, decimalChar, *request.weights);
    }
    return MakeListingWriter(stdoutPrinter_, decimalChar, *request.weights);
  }

  void ReadStandardInput() {
    LineReader reader(STDIN_FILENO);
    std::string_view line;
    while (!Stopped() && reader.Next(line)) {
      if (!SkippedLine(line)) {
        batch_->Add(line);
      }
    }
    readError_ = reader.error();
  }

  // The output failed, reading failed or the options cannot go on: no
  // further input is evaluated.
  bool Stopped() const { return out_.failed() || readError_ != 0 || usageError_; }

  // Writes one record of the input `formula` (or the bytes rendered of it)
  // and reports its notes and faults.
  void Deliver(std::string_view formula, const Record& record, const std::string* rendered) {
    if (usageError_) {
      return;
    }
    if (record.usageError) {
      usageError_ = true;
      Report(text::Escaped(formula) + ": " + record.failure);
      return;
    }
    const bool printingStopped = cupsPrinter_ && cupsPrinter_->Stopped();
    const bool delivered =
        rendered != nullptr ? writer_->WriteRendered(record, *rendered) : writer_->Write(record);
    for (const std::string& note : record.notes) {
      Report(text::Escaped(formula) + ": note: " + note);
    }
    if (record.failed()) {
      anyFailed_ = true;
      Report(text::Escaped(formula) + ": " + record.failure);
      return;
    }
    if (!delivered && !out_.failed()) {
      anyFailed_ = true;
      Report(text::Escaped(formula) + (printingStopped
                                           ? ": not printed, since an earlier print failed"
                                           : ": there was a problem printing to your printer"));
    }
    if (!record.complaint.empty()) {
      anyFailed_ = true;
      Report(text::Escaped(formula) + ": " + record.complaint);
    }
  }

  // On a terminal, what stdout holds goes out first, so that messages and
  // results keep their order.
  void Report(const std::string& message) {
    if (keepOrder_) {
      out_.Flush();
    }
    const std::string line = "quantora: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }

  OutputBuffer out_;
  BufferPrinter stdoutPrinter_;
  bool keepOrder_;
  Encoding encoding_;
  char decimalChar_;
  std::unique_ptr<printer::ProcessPrinter> cupsPrinter_;
  std::unique_ptr<RecordBatch> batch_;
  std::unique_ptr<Writer> writer_;
  bool anyFailed_ = false;
  bool usageError_ = false;
  // An errno value, or 0 while reading has gone well.
  int readError_ = 0;
};

// The program's version and the data its results are taken from.
std::string VersionText(const Request& request) {
  return "quantora " QUANTORA_VERSION "\nweights: " + std::string(request.weights->name) +
         "\nabundances: " +
         std::string(chem::AbundancesName(request.spectra.analysis.patternRequest.abundances)) +
         "\n";
}

}  // namespace

int Answer(const ParsedArguments& parsed) {
  if (parsed.action == Action::kUsageError) {
    std::string text = parsed.message.empty() ? "" : "quantora: " + parsed.message + "\n";
    text += parsed.pointToHelp ? "Try 'quantora --help'.\n" : "";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return kUsageStatus;
  }
  const std::string text =
      parsed.action == Action::kVersion ? VersionText(parsed.request) : HelpText();
  // A full disk or a closed pipe must not pass unnoticed: the write then
  // fails with EPIPE rather than ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "quantora: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

int Run(const Request& request) {
  // A closed pipe then fails the write with EPIPE, which is reported, rather
  // than ending the process without a word.
  std::signal(SIGPIPE, SIG_IGN);
  Evaluator evaluator(request);
  return evaluator.Run(request);
}

}  // namespace cli
