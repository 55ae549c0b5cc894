// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "spectra/pattern_sums.h"

namespace spectra {

// The sums of the coarse pattern, one peak per nominal mass, without
// walking the isotopologues: each element's distribution over its mass
// numbers raised to its atom count, and the molecule's the product of its
// elements', as polynomials in the nominal mass. The probability times mass
// and times the atoms of each variable's isotope are carried through the
// products as derivatives are, so that every sum covers all isotopologues
// but those in the tails cut off below `floor` of each product's highest
// peak (a relative error of about `floor` in the peaks above it).
//
// Each thread keeps the sums of its last few small molecules, so that a
// formula met again takes its sums at once. False, with `error` set, when
// the products would take more than some 10^9 multiplications (many heavy
// atoms with many isotopes).
bool CoarseSums(const std::vector<ElementView>& elements, const std::vector<Variable>& variables,
                double floor, SummedPeaks& sums, std::string& error);

}  // namespace spectra
