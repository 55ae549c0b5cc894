// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "chem/formula.h"
#include "chem/weights.h"
#include "cli/command_line.h"
#include "cli/formula_error_text.h"
#include "cli/row_filling.h"
#include "mainform/display_form.h"
#include "printer/process_printer.h"
#include "terminal/curses_backend.h"
#include "text/escaped.h"
#include "toolkit/application.h"

namespace {

// Rows for the form to start with, from --edit.
struct Prefill {
  std::string_view formula;
  chem::RowTable rows;
  std::int16_t lastRow = -1;
};

// The lines the rows need, as the form's layout switch counts them (a
// terminal too narrow gets the form's size notice, as at any start). The
// terminal is given back before the message, so that it stays readable.
bool TerminalFits(std::unique_ptr<term::CursesBackend>& terminal, const Prefill& prefill) {
  const auto rowCount = static_cast<std::int16_t>(prefill.lastRow + 1);
  const std::int16_t lines = mainform::DisplayForm::LinesForRows(rowCount);
  const tk::TerminalSize size = terminal->Size();
  if (size.lines >= lines) {
    return true;
  }
  terminal.reset();
  const std::string formula = text::Escaped(prefill.formula);
  std::fprintf(stderr, "quantora: %s: %d rows need a terminal of %d x %d, not %d x %d\n",
               formula.c_str(), rowCount, tk::kTextColumns, lines, size.columns, size.lines);
  return false;
}

// A form that --edit asked for and that cannot start is a usage error.
int RunForm(const chem::WeightsTable& weights, const Prefill* prefill) {
  std::string error;
  auto terminal = term::CursesBackend::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "quantora: %s\n", error.c_str());
    return prefill != nullptr ? cli::kUsageStatus : 1;
  }
  if (prefill != nullptr && !TerminalFits(terminal, *prefill)) {
    return cli::kUsageStatus;
  }
  tk::Application app(*terminal);
  // Each print runs in a child process, which the form ends when it must.
  printer::ProcessPrinter printer;
  mainform::DisplayForm frmDisplay(app, printer, weights);
  if (prefill != nullptr) {
    frmDisplay.FillRowsOnLoad(prefill->rows, prefill->lastRow);
  }
  return app.Run(frmDisplay);
}

// A formula that cannot fill the form is refused before curses starts: one
// that does not parse, and one with a decimal count, a nuclide or a charge.
int RunEdit(const chem::WeightsTable& weights, std::string_view formula) {
  const chem::ParsedFormula parsed = chem::ParseFormula(formula);
  const std::string refusal =
      parsed.ok() ? cli::FormRefusal(parsed) : cli::FormulaErrorText(parsed.error);
  if (!refusal.empty()) {
    std::fprintf(stderr, "quantora: %s: %s\n", text::Escaped(formula).c_str(), refusal.c_str());
    return cli::kUsageStatus;
  }
  Prefill prefill;
  prefill.formula = formula;
  prefill.lastRow = cli::FillRowTable(parsed.rows, weights, prefill.rows);
  return RunForm(weights, &prefill);
}

}  // namespace

// The command line reads only the locale's characters, messages and decimal
// separator, which spares a one-formula run loading the other categories;
// the form takes the whole locale before curses starts.
int main(int argc, char** argv) {
  for (int category : {LC_CTYPE, LC_MESSAGES, LC_NUMERIC}) {
    std::setlocale(category, "");
  }
  const cli::ParsedArguments parsed = cli::ParseArguments(argc, argv, isatty(STDIN_FILENO) == 1);
  switch (parsed.action) {
    case cli::Action::kHelp:
    case cli::Action::kVersion:
    case cli::Action::kUsageError:
      return cli::Answer(parsed);
    case cli::Action::kEvaluate:
      return cli::Run(parsed.request);
    case cli::Action::kEdit:
    case cli::Action::kForm:
      break;
  }
  std::setlocale(LC_ALL, "");
  const int status = parsed.action == cli::Action::kEdit
                         ? RunEdit(*parsed.request.weights, parsed.editFormula)
                         : RunForm(*parsed.request.weights, nullptr);
  // The form ended by a termination signal ends the program by it too.
  term::CursesBackend::EndByQuitSignal();
  return status;
}
