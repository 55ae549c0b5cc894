// SPDX-License-Identifier: MIT
// The command line on a terminal: its messages stand among the results in
// the order of the formulas.
#include <string>

#include "e2e_fixture.h"

namespace {

using CommandLineE2e = QuantoraE2e;

// Standard output is buffered and standard error is not: on a terminal each
// message follows the results written before it, notes as failures.
TEST_F(CommandLineE2e, NotesAndFailuresFollowTheResultsBeforeThem) {
  testsupport::PaneOptions options = OnTerminal("xterm-256color", 120, 25);
  options.arguments = "-m H2O Ch3OH Xx NaCl";
  QuantoraPane pane(options);
  ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
  EXPECT_EQ(pane.ExitStatus(), "1\n");
  const std::string screen = pane.Screen();
  const std::string inOrder[] = {
      "18.0153(3)\n",
      "266.47(2)\n",
      "quantora: Ch3OH: note: Ch is cyclohexyl, C6H11; for carbon and hydrogen write CH\n",
      "quantora: Xx: unknown symbol \"Xx\" at column 1\n",
      "58.4425(9)\n",
  };
  std::size_t last = 0;
  for (const std::string& line : inOrder) {
    SCOPED_TRACE(line);
    const std::size_t at = screen.find(line, last);
    ASSERT_NE(at, std::string::npos) << screen;
    last = at + line.size();
  }
}

}  // namespace
