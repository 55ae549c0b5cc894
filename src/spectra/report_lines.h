// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "spectra/adduct.h"
#include "spectra/elemental_analysis.h"

namespace spectra {

// The formula as the user gave it for a line of a paper: its joints, of
// whichever spelling (".", "*", " . ", "•"), written "·", the blanks at its
// ends dropped: "C10H13NO2.0.5H2O" gives "C10H13NO2·0.5H2O". A point is a
// joint where the formula reads the same with "·" in its place. A part with
// a group or residue in it is written as its molecular formula in Hill
// order, after its coefficient: "PhCOOH.HCl" gives "C7H6O2·HCl".
std::string WrittenFormula(std::string_view typed);

// "Anal. Calcd for C10H13NO2·0.5H2O: C, 63.81; H, 7.50; N, 7.44." and, when
// any element has a found value, " Found: C, 63.75; ...", the formula as
// the user gave it (see WrittenFormula). With found values the elements
// found are listed, else C, H, N and S as far as the formula has them (every
// element when it has none of them).
std::string AnalysisLine(std::string_view formula, const std::vector<ElementPercent>& percents,
                         char decimalChar);

// A measured m/z as the user typed it ("180.102") and its value.
struct FoundMz {
  std::string text;
  double value = 0.0;
};

// The adduct as the HRMS line of `method` spells it (SpelledForReport): with
// EI the molecular ion [M]+ or [M]- is written as the radical it is, [M]+•.
std::string SpelledForMethod(std::string_view method, const AdductNotation& adduct);

// "HRMS (ESI-TOF) m/z: [M + H]+ Calcd for C10H14NO2 180.1019; Found 180.102."
// with the found digits as typed (their point as `decimalChar`), without the
// Found part when nothing was found. The method as given, the adduct as
// SpelledForMethod spells it.
std::string HrmsLine(std::string_view method, std::string_view spelledAdduct,
                     std::string_view ionHill, double mz, const std::optional<FoundMz>& found,
                     char decimalChar);

// The ionisation methods an HRMS line names, and the mass analysers that may
// follow one after "-" ("ESI-TOF", "MALDI-FTICR"), as spelt.
std::span<const std::string_view> IonisationSources();
std::span<const std::string_view> MassAnalysers();
// Whether `method` is a source alone or a source, "-" and an analyser.
bool IsIonisationMethod(std::string_view method);
// "ESI, APCI, ..., FD, alone or followed by -TOF, -Q-TOF, ...": for messages.
std::string IonisationChoices();

}  // namespace spectra
