// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spectra/pattern_sums.h"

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

// How the profile of a molecule's isotopologues is summed.
enum class ProfileTerms : std::uint8_t {
  kChosen,         // each isotopologue when there are few, else groups
  kIsotopologues,  // each isotopologue's Gaussian, as ResolvedPeaks sums them
  kGroups,         // groups far narrower than a standard deviation, by their moments
};

// Each part's isotopologues are kept down to this share of its most probable
// one, for a pattern shown down to `threshold` (a fraction) of its highest peak.
double ResolvedFloor(double threshold);

// The sums of the peaks that an instrument of resolving power `resolution`
// shows of the molecule of `elements` with `charge`, by the rule of
// ResolvedPeaks, without walking its isotopologues one by one.
//
// The molecule is split into two parts of its elements, and each part's
// isotopologues are listed down to ResolvedFloor(threshold) of its most
// probable one; every isotopologue of the molecule is a pair of them. The
// profile is summed over the pairs of at least 10^8 floors of the most
// probable one when they are at most 200,000 and their profile takes at most
// some 10^7 terms (as ResolvedPeaks sums its lines), else over groups: the pairs binned on a grid
// of an eighth of the least standard deviation, each bin's isotopologues within one step of its
// centre, their Gaussians expanded about it to the seventh moment of their offsets. A group's error
// in the slope and curvature is bounded by its eighth moment (some 1e-9 of its own share of them at
// most, far less for groups of few isotopologues); valleys are decided against those bounds and
// then located by Newton's steps on the slope, and only an isotopologue that lies where the bounds
// leave the slope's sign unknown can climb otherwise than the exact profile makes it.
//
// Each peak is then the exact sum over all pairs between its two valleys:
// probability, probability times mass, and times the atoms of each
// variable's isotope, summed part against part over the other part's
// running sums, whatever the profile's approximation; its nominal mass is
// its most probable isotopologue's.
//
// False, with `error` set, when a part keeps more than `limit`
// isotopologues or takes more than some 100 MB, or the profile more than
// some 10^8 terms.
bool ResolvedSums(const std::vector<ElementView>& elements, const std::vector<Variable>& variables,
                  std::int32_t charge, double resolution, double threshold, std::int64_t limit,
                  ProfileTerms terms, SummedPeaks& peaks, std::string& error);

// The slope and curvature of the profile at an m/z as the groups of
// ResolvedSums sum them, with the bounds on their errors, in the scale of a
// Gaussian of area a and standard deviation s at height a / s.
struct ProfileSlopes {
  double slope = 0.0;
  double curvature = 0.0;
  double slopeError = 0.0;
  double curvatureError = 0.0;
};

// The profile of the groups at each of `mz`; false, with `error` set, where
// ResolvedSums would refuse the groups.
bool GroupedProfile(const std::vector<ElementView>& elements, std::int32_t charge,
                    double resolution, double threshold, const std::vector<double>& mz,
                    std::vector<ProfileSlopes>& at, std::string& error);

}  // namespace spectra
