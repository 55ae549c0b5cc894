// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <utility>

#include "spectra/composition.h"

namespace spectra_test {

// A composition of natural elements with their counts: {{"C", 10}, {"H", 13}}.
inline spectra::Composition Make(std::initializer_list<std::pair<const char*, double>> atoms) {
  spectra::Composition composition;
  for (const auto& [symbol, count] : atoms) {
    composition.Add(symbol, 0, count);
  }
  return composition;
}

}  // namespace spectra_test
