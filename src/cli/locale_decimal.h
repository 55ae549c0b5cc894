// SPDX-License-Identifier: MIT
#pragma once

namespace cli {

// The decimal separator of the user's LC_NUMERIC locale ('.' when the
// locale's separator is not a single ASCII character), as the form learns
// it: the people's tables write it, and quantities read it beside '.'.
char LocaleDecimalChar();

}  // namespace cli
