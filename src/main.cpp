#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chem/weights.h"
#include "mainform/display_form.h"
#include "printer/cups_printer.h"
#include "terminal/curses_backend.h"
#include "toolkit/application.h"

namespace {

// QUANTORA_WEIGHTS names the table of atomic weights; unset or empty means
// the built-in one. An unknown name is reported before curses starts.
const chem::WeightsTable* WeightsFromEnvironment() {
  const char* id = std::getenv("QUANTORA_WEIGHTS");
  if (id == nullptr || *id == '\0')
    return &chem::ClassicWeights();
  const chem::WeightsTable* weights = chem::FindWeights(id);
  if (weights == nullptr) {
    std::string valid;
    for (const chem::WeightsTable* table : chem::AllWeights())
      valid += (valid.empty() ? "" : ", ") + std::string(table->id);
    std::fprintf(stderr, "quantora: unknown weights table '%s' (valid: %s)\n", id, valid.c_str());
  }
  return weights;
}

int RunMainForm(const chem::WeightsTable& weights) {
  std::string error;
  auto terminal = term::CursesBackend::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "quantora: %s\n", error.c_str());
    return 1;
  }
  tk::Application app(*terminal);
  printer::CupsPrinter printer;
  // A print gives up at once when the program is asked to end.
  printer.GiveUpWhen([&terminal] { return terminal->EndRequested(); });
  mainform::DisplayForm frmDisplay(app, printer, weights);
  return app.Run(frmDisplay);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  const chem::WeightsTable* weights = WeightsFromEnvironment();
  if (weights == nullptr)
    return 2;
  const int status = RunMainForm(*weights);
  term::CursesBackend::EndByQuitSignal();
  return status;
}
