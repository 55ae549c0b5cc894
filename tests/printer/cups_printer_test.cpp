// SPDX-License-Identifier: MIT
#include "printer/cups_printer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "report/report.h"
#include "support/water.h"

namespace printer {
namespace {

constexpr std::chrono::milliseconds kTimeout{200};
constexpr std::int16_t kLastRow = 9;

bool LibcupsIsLoaded() {
  void* handle = dlopen(CupsPrinter::kLibraryFile, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    return false;
  }
  dlclose(handle);
  return true;
}

bool PrintWater(Printer& out) {
  chem::RowTable table = testsupport::WaterRows();
  return report::PrintComposition(table, kLastRow, '.', out);
}

// Nothing in this test program prints through libcups, so it is loaded only if
// the printer loads it where it should not.
TEST(CupsPrinterTest, NeitherConstructionNorAnEmptyDocumentLoadsLibcups) {
  CupsPrinter out(kTimeout);
  EXPECT_TRUE(out.EndDocument());
  EXPECT_FALSE(LibcupsIsLoaded());
}

TEST(CupsPrinterTest, UnusableLibraryFailsEveryPrintWithoutLoadingLibcups) {
  struct Case {
    const char* file;
    const char* why;
  };
  constexpr Case kCases[] = {
      {"libquantora-absent.so.0", "no such file"},
      {"libm.so.6", "loads, but has none of the functions"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    CupsPrinter out(kTimeout, c.file);
    EXPECT_FALSE(out.Write("H2O2\n"));
    EXPECT_TRUE(out.EndDocument());  // no job was begun
    EXPECT_FALSE(PrintWater(out));
    EXPECT_FALSE(LibcupsIsLoaded());
  }
}

}  // namespace
}  // namespace printer
