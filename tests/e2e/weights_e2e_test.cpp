// SPDX-License-Identifier: MIT
// QUANTORA_WEIGHTS chooses the table of atomic weights of the form.
#include <string>

#include "e2e_fixture.h"

namespace {

using WeightsE2e = QuantoraE2e;

// Each case starts a fresh program, since the environment is handed over when the pane is created.
TEST_F(WeightsE2e, TheEnvironmentChoosesTheTableAndTheTitleNamesIt) {
  struct Case {
    const char* environment;
    const char* title;
    const char* sodium;
    const char* molarMass;
  };
  // An empty value counts like classic: the first three rows expect the same figures.
  constexpr Case kCases[] = {
      {"", "Molar Mass", "22.989768(6)", "58.4425(9)"},
      {"QUANTORA_WEIGHTS=", "Molar Mass", "22.989768(6)", "58.4425(9)"},
      {"QUANTORA_WEIGHTS=classic", "Molar Mass", "22.989768(6)", "58.4425(9)"},
      {"QUANTORA_WEIGHTS=ciaaw-2024", "Molar Mass - CIAAW 2024 atomic weights", "22.98976928(2)",
       "58.44(1)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.environment);
    testsupport::PaneOptions options = OnTerminal("xterm-256color");
    options.environment = c.environment;
    QuantoraPane pane(options);
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    // The title is centred in 80 columns, and the 4 characters of " [-]" come off its left margin:
    // "Molar Mass" has 10, so (80 - 10) / 2 - 4 = 31 blanks.
    EXPECT_EQ(pane.Line(0),
              " [-]" + std::string((80 - std::string(c.title).size()) / 2 - 4, ' ') + c.title)
        << pane.Screen();
    pane.Type("na1cl1");
    pane.Keys("Tab");
    // The total depends on both rows, so once it matches, the sodium row is read without another
    // wait.
    ASSERT_TRUE(pane.WaitFor([&] {
      return FormLine(pane, kTotalLine25) == MolarMassLine(c.molarMass);
    })) << pane.Screen();
    EXPECT_NE(FormLine(pane, RowLine25(0)).find(c.sodium), std::string::npos) << pane.Screen();
    ExitWithAltX(pane);
  }
}

TEST_F(WeightsE2e, AnUnknownTableIsRefusedBeforeTheTerminalIsTouched) {
  // An unknown word, a wrong case and a blank for the hyphen: names must match exactly.
  for (const char* name : {"bogus", "CIAAW-2024", "ciaaw 2024"}) {
    SCOPED_TRACE(name);
    testsupport::PaneOptions options = OnTerminal("xterm-256color");
    // Quoting keeps the blank of "ciaaw 2024" inside the value.
    options.environment = "QUANTORA_WEIGHTS=" + testsupport::Quote(name);
    QuantoraPane pane(options);
    // No WaitForStart here: the program ends without showing its form.
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    EXPECT_EQ(pane.ExitStatus(), "2\n");
    EXPECT_EQ(pane.File("after"), pane.File("before"));
    EXPECT_NE(pane.Screen().find(std::string("quantora: unknown weights table '") + name +
                                 "' (valid: classic, ciaaw-2024)"),
              std::string::npos)
        << pane.Screen();
  }
}

}  // namespace
