// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "chem/formula.h"
#include "chem/formula_composition.h"
#include "cli/formats.h"
#include "cli/line_reader.h"
#include "cli/output_buffer.h"
#include "cli/spectra_outputs.h"
#include "printer/process_printer.h"
#include "text/escaped.h"

namespace cli {
namespace {

// The decimal separator of the user's LC_NUMERIC locale ('.' when the
// locale's separator is not a single ASCII character), as the form learns it.
char LocaleDecimalChar() {
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr || conv->decimal_point == nullptr) {
    return '.';
  }
  const char* point = conv->decimal_point;
  const bool singleAscii =
      point[0] != '\0' && point[1] == '\0' && static_cast<unsigned char>(point[0]) < 0x80;
  return singleAscii ? point[0] : '.';
}

bool SkippedLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

class Evaluator {
 public:
  explicit Evaluator(const Invocation& invocation)
      : out_(STDOUT_FILENO),
        stdoutPrinter_(out_),
        weights_(*invocation.weights),
        keepOrder_(isatty(STDOUT_FILENO) == 1) {
    if (invocation.spectra.Any() || invocation.format == Format::kJson) {
      analyser_ = std::make_unique<SpectraAnalyser>(invocation.spectra, weights_,
                                                    invocation.format != Format::kTsv);
      jsonFields_ = MakeSpectraJsonFields(*analyser_);
    }
    fillRows_ = !invocation.spectra.Any() || invocation.format == Format::kJson;
    output_ = invocation.spectra.Any() ? MakeSpectraOutput(invocation.format)
                                       : MakeOutput(invocation.format);
  }

  int Run(const Invocation& invocation) {
    output_->Begin();
    for (std::string_view formula : invocation.formulas) {
      if (formula == "-") {
        ReadStandardInput();
      } else {
        Evaluate(formula);
      }
      if (out_.failed() || readError_ != 0) {
        break;
      }
    }
    output_->End();
    if (!out_.Flush()) {
      Report("write error: " + std::string(std::strerror(out_.error())));
      return 1;
    }
    if (readError_ != 0) {
      Report("read error: " + std::string(std::strerror(readError_)));
      return 1;
    }
    return anyFailed_ ? 1 : 0;
  }

 private:
  // The outputs of exact masses, ions, patterns and analyses; JSON entries
  // gain their fields.
  std::unique_ptr<FormulaOutput> MakeSpectraOutput(Format format) {
    const char decimalChar = LocaleDecimalChar();
    if (analyser_->request().report) {
      return MakeSpectraReport(out_, *analyser_, decimalChar);
    }
    if (format == Format::kTsv) {
      return MakeSpectraTsv(out_, *analyser_);
    }
    if (format == Format::kJson) {
      return MakeOutput(format);
    }
    return MakeSpectraListing(out_, *analyser_, decimalChar, keepOrder_);
  }

  std::unique_ptr<FormulaOutput> MakeOutput(Format format) {
    const char decimalChar = LocaleDecimalChar();
    switch (format) {
      case Format::kMass:
        return MakeMassOutput(out_, decimalChar);
      case Format::kTsv:
        return MakeTsvOutput(out_, weights_);
      case Format::kJson:
        return MakeJsonOutput(out_, weights_, jsonFields_.get());
      case Format::kPrint:
        cupsPrinter_ = std::make_unique<printer::ProcessPrinter>();
        cupsPrinter_->StartBatch(printer::ProcessPrinter::kBatchBudget);
        return MakeListingOutput(*cupsPrinter_, decimalChar, weights_);
      case Format::kListing:
        break;
    }
    return MakeListingOutput(stdoutPrinter_, decimalChar, weights_);
  }

  void ReadStandardInput() {
    LineReader reader(STDIN_FILENO);
    std::string_view line;
    while (!out_.failed() && reader.Next(line)) {
      if (!SkippedLine(line)) {
        Evaluate(line);
      }
    }
    readError_ = reader.error();
  }

  void Evaluate(std::string_view formula) {
    const chem::ParsedFormula& parsed = parser_.Parse(formula);
    if (!parsed.ok()) {
      Fail(formula, chem::Describe(parsed.error));
      return;
    }
    if (std::string error; analyser_ && !analyser_->Analyse(parsed, error)) {
      Fail(formula, error);
      return;
    }
    if (fillRows_) {
      chem::FillComposition(parsed, weights_, composition_);
    }
    const bool printingStopped = cupsPrinter_ && cupsPrinter_->Stopped();
    if (!output_->Result(formula, composition_) && !out_.failed()) {
      anyFailed_ = true;
      Report(text::Escaped(formula) + (printingStopped
                                           ? ": not printed, since an earlier print failed"
                                           : ": there was a problem printing to your printer"));
    }
    if (analyser_ && !analyser_->Last()->beyondTolerance.empty()) {
      ReportBeyondTolerance(formula, analyser_->Last()->beyondTolerance);
    }
  }

  void Fail(std::string_view formula, const std::string& message) {
    if (analyser_) {
      analyser_->Forget();
    }
    anyFailed_ = true;
    output_->Failure(formula, message);
    Report(text::Escaped(formula) + ": " + message);
  }

  void ReportBeyondTolerance(std::string_view formula, const std::vector<std::string>& symbols) {
    anyFailed_ = true;
    std::string named;
    for (const std::string& symbol : symbols) {
      named += (named.empty() ? "" : ", ") + symbol;
    }
    Report(text::Escaped(formula) + ": the found " + named + " lies beyond the tolerance");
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
  const chem::WeightsTable& weights_;
  std::unique_ptr<printer::ProcessPrinter> cupsPrinter_;
  std::unique_ptr<SpectraAnalyser> analyser_;
  std::unique_ptr<JsonEntryFields> jsonFields_;
  std::unique_ptr<FormulaOutput> output_;
  chem::FormulaParser parser_;
  chem::FormulaComposition composition_;
  bool keepOrder_;
  // The spectra outputs but JSON need no rows with their average masses.
  bool fillRows_ = true;
  bool anyFailed_ = false;
  int readError_ = 0;
};

}  // namespace

int Run(const Invocation& invocation) {
  // A closed pipe then fails the write with EPIPE, which is reported, rather
  // than ending the process without a word.
  std::signal(SIGPIPE, SIG_IGN);
  Evaluator evaluator(invocation);
  return evaluator.Run(invocation);
}

}  // namespace cli
