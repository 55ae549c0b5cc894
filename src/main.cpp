#include <clocale>
#include <cstdio>
#include <string>

#include "mainform/display_form.h"
#include "printer/cups_printer.h"
#include "terminal/curses_backend.h"
#include "toolkit/application.h"

namespace {

int RunMainForm() {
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
  mainform::DisplayForm frmDisplay(app, printer);
  return app.Run(frmDisplay);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  const int status = RunMainForm();
  term::CursesBackend::EndByQuitSignal();
  return status;
}
