// SPDX-License-Identifier: MIT
// The isotope patterns as a module that the program loads on its first
// pattern (pattern_loader.cpp), so that IsoSpec, the iostreams it sets up and
// libm are loaded only by the runs that ask for a pattern.
#include "spectra/pattern.h"

extern "C" __attribute__((visibility("default"))) void QuantoraIsotopePattern(
    const spectra::Composition& composition, const spectra::PatternRequest& request,
    spectra::Pattern& pattern) {
  pattern = spectra::IsotopePattern(composition, request);
}
