// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tk {

// Decodes UTF-8 into code points; each malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
// Appends the UTF-8 form of `ch` (U+FFFD for a value that is no code point).
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace tk
