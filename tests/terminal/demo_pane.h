// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "support/shell.h"
#include "support/tmux_pane.h"

// A pane that runs the terminal demo.
using DemoPane = testsupport::TmuxPane;

// The demo with `demoArgs` on a terminal of the type, 80 x 25.
inline testsupport::PaneOptions OnTerminal(const char* term, std::string demoArgs = {}) {
  testsupport::PaneOptions options;
  options.program = TERMINAL_DEMO_PATH;
  options.arguments = std::move(demoArgs);
  options.term = term;
  return options;
}
