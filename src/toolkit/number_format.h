// SPDX-License-Identifier: MIT
#pragma once

namespace tk {

// The decimal separator of the user's LC_NUMERIC locale ('.' when the locale's
// separator is not a single ASCII character).
char LocaleDecimalSeparator();

}  // namespace tk
