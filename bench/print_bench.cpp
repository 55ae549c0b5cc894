// SPDX-License-Identifier: MIT
// Prints of water through the CUPS scheduler that CUPS_SERVER names, timed
// as the user waits for them: from the print to the scheduler's acceptance
// of the job. "child" prints with the program's printer, a child process per
// print, in a process that never loads libcups itself, as the program runs;
// "own" runs the same libcups job in this process, as the form printed
// before. The first print, which loads libcups, is left out. Writes one time
// in milliseconds a line.
//   print_bench child|own RUNS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "printer/cups_printer.h"
#include "printer/process_printer.h"
#include "report/report.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int16_t kLastRow = 9;

chem::RowTable Water() {
  chem::RowTable table;
  table.Symbol[0] = "H  ";
  table.Count[0] = 2;
  table.Symbol[1] = "O  ";
  table.Count[1] = 1;
  for (std::size_t row = 0; row < 2; ++row) {
    chem::LookupSymbol(chem::ClassicWeights(), table.Symbol[row], table.AtomicMass[row],
                       table.MassUncertainty[row]);
  }
  return table;
}

// Milliseconds of one print; negative when it failed.
double TimePrint(printer::Printer& out) {
  chem::RowTable table = Water();
  const auto start = Clock::now();
  const bool printed = report::PrintComposition(table, kLastRow, '.', out);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return printed ? ms : -1.0;
}

int Measure(printer::Printer& out, int runs) {
  if (TimePrint(out) < 0) {
    std::fprintf(stderr, "print_bench: the scheduler did not take the job\n");
    return 1;
  }
  for (int run = 0; run < runs; ++run) {
    const double ms = TimePrint(out);
    if (ms < 0) {
      std::fprintf(stderr, "print_bench: a print failed\n");
      return 1;
    }
    std::printf("%.3f\n", ms);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const int runs = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 10;
  if (mode == "child") {
    printer::ProcessPrinter out;
    return Measure(out, runs);
  }
  if (mode == "own") {
    printer::CupsPrinter out;
    return Measure(out, runs);
  }
  std::fprintf(stderr, "usage: print_bench child|own RUNS\n");
  return 2;
}
