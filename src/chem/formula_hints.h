// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace chem {

// The formulas that `body` re-cased reads as, `tail` (a state suffix, blanks)
// appended to each: the runs of letters that do not read as written are
// re-cased in every way that splits them into keys, and those candidates
// that `reads` accepts are proposed, those of element symbols alone when
// there are any; at most three, none for a text longer than 256 bytes.
std::vector<std::string> CaseHints(std::string_view body, std::string_view tail,
                                   const std::function<bool(std::string_view)>& reads);

}  // namespace chem
