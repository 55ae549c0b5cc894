// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spectra {

// The peaks that an instrument of resolving power `resolution` shows of
// isotopologues at `mz` (ascending) with `intensity`: each isotopologue a
// Gaussian whose area is its intensity and whose FWHM is its own m/z over the
// resolution, the profile their sum. Each isotopologue belongs to the profile
// maximum that climbing the profile from its own m/z reaches: `peakOf` gets,
// per isotopologue, its peak's number (0, 1, ... by m/z).
//
// Climbing ends at the first valley, so the peaks are cut at the profile's
// minima between neighbouring isotopologues. A valley is decided from the
// slope and curvature of the profile at both neighbours with a bound on the
// third derivative between them, halving the gap where those leave it open,
// so that no valley is skipped however shallow (up to the rounding of the
// slope). Only isotopologues within 10 standard deviations of a point shape
// the profile there; beyond that their share is below e^-50 of their height.
// Of many isotopologues the most intense are summed first, with bounds on
// what the others add, and more of them only where those bounds leave a
// valley open.
//
// False, with `error` set, when the isotopologues reach so many of each
// other that the profile takes more than some 10^8 terms.
bool ResolvedPeaks(const std::vector<double>& mz, const std::vector<double>& intensity,
                   double resolution, std::vector<std::int32_t>& peakOf, std::string& error);

}  // namespace spectra
