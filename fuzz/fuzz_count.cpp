// SPDX-License-Identifier: MIT
// Any typed text: ParseCount must return a count or "too large", never crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chem/count_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const chem::CountReading reading = chem::ParseCount(text);
  if (reading.tooLarge && reading.value != 0) {
    std::abort();
  }
  return 0;
}
