// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "spectra/measured_peaks.h"
#include "spectra/mz_tolerance.h"
#include "spectra/pattern.h"

namespace spectra {

// How well a computed isotope pattern explains measured peaks, from 0 to 1:
// the cosine of the angle between the two intensity vectors. The peaks of
// each side at or above `thresholdPercent` of that side's highest take part;
// a measured and a computed peak are matched when the measured m/z lies
// within the tolerance of the computed one, the closest pairs first, each
// peak in at most one pair. Each pair is one dimension, and each peak left
// unmatched one more, where the other side has 0. The intensities' scales do
// not matter. 0 when either side has no intensity.
double PatternScore(std::span<const MeasuredPeak> measured, std::span<const Peak> computed,
                    const MzTolerance& tolerance, double thresholdPercent);

}  // namespace spectra
