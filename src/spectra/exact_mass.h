// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "spectra/composition.h"

namespace spectra {

// The monoisotopic mass of a molecule or ion in u: each natural element at
// its most abundant isotope, each nuclide at its own mass (AME 2020), less
// `charge` electron masses. The standard uncertainty adds linearly within a
// nuclide (count times its uncertainty) and in quadrature between nuclides
// and the electrons. The nominal mass sums the mass numbers.
struct ExactMass {
  double mass = 0.0;
  float uncertainty = 0.0f;
  double nominal = 0.0;
  std::string error;  // empty on success; else why there is no such mass
  bool ok() const { return error.empty(); }
};
ExactMass MonoisotopicMass(const Composition& composition);

// The electrons of a molecule or ion: its atoms' atomic numbers summed, less
// its charge.
double ElectronCount(const Composition& composition);
// False, with `error` set ("a charge of 1000+ is more than the 10 electrons
// of its atoms"), when the charge would leave fewer than zero electrons.
bool HoldsItsCharge(const Composition& composition, std::string& error);
// That reason for a charge and the electrons of the atoms.
std::string TooManyChargesText(std::int32_t charge, double electrons);

// m/z of the ion: its mass over |charge| (the mass itself when neutral).
struct MassToCharge {
  double mz = 0.0;
  float uncertainty = 0.0f;
};
MassToCharge MassToChargeOf(const ExactMass& mass, std::int32_t charge);

// How far a found m/z may lie from the calculated one by default, in ppm.
inline constexpr double kDefaultTolerancePpm = 5.0;

// A found m/z against the calculated one: found less calculated in mDa and
// in ppm of the calculated, and whether the error in ppm, rounded to the two
// decimals it is printed with, lies within `tolerancePpm` (a difference of
// exactly the tolerance is within it).
struct MzError {
  double milliDalton = 0.0;
  double ppm = 0.0;
  bool withinTolerance = true;
};
MzError CompareMz(double calculated, double found, double tolerancePpm);

}  // namespace spectra
