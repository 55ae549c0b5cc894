// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "chem/weights.h"
#include "cli/args/request.h"
#include "cli/records/schema.h"
#include "cli/tasks/molar_mass.h"
#include "cli/tasks/record_maker.h"

namespace cli {

// The columns of exact masses, ions, patterns and analyses, after those of
// the molar mass, which JSON shows with them.
enum SpectraColumn : std::int16_t {
  kIonsColumn = kMolarMassColumns,  // table
  kAbundancesColumn,                // text: the id of the pattern's isotopic compositions
  kPatternColumn,                   // single
  kElementsTitleColumn,             // phrase: people's title of the elemental analysis
  kElementsColumn,                  // table
  kSpectraColumns
};
inline constexpr std::int16_t kIonsTable = kMolarMassTables;
inline constexpr std::int16_t kPatternTable = kIonsTable + 1;
inline constexpr std::int16_t kElementsTable = kIonsTable + 2;
inline constexpr std::int16_t kSpectraTables = kIonsTable + 3;

enum IonColumn : std::int16_t {
  kIonAdduct,     // formula: the adduct as written
  kIonSpelled,    // text: the adduct as a paper spells it, "[M + H]+"
  kIonHill,       // formula
  kIonCharge,     // charge
  kIonMz,         // uncertain
  kIonRadical,    // flag: an odd-electron ion
  kIonFound,      // real: the measured m/z
  kIonFoundText,  // text: the measured m/z as typed, for a paper's lines
  kIonErrorMilliDalton,
  kIonErrorPpm,
  kIonWithin,  // flag: the found m/z within the tolerance in ppm
  kIonBeyond,  // real: the tolerance in ppm, where the found m/z lies beyond it
  kIonError,   // error: "beyond the tolerance"
  kIonColumns
};

enum PatternColumn : std::int16_t {
  kPatternOf,  // text: the adduct or M
  kPatternFine,
  kPatternThreshold,   // real: percent of the highest peak
  kPatternResolution,  // real: missing without one
  kPatternTitle,       // phrase
  kPatternAbundances,  // text: the name of the isotopic compositions, for people
  kPatternPeaks,       // table
  kPatternColumns
};
inline constexpr std::int16_t kPeaksTable = 0;

enum PeakColumn : std::int16_t { kPeakMz, kPeakFraction, kPeakRelative, kPeakError, kPeakColumns };

enum ElementColumn : std::int16_t {
  kElementSymbol,
  kElementPercent,     // real: calculated
  kElementFound,       // real: missing where none was found
  kElementDifference,  // real: found less calculated as printed
  kElementWithin,      // flag: within the tolerance
  kElementBeyond,      // real: the tolerance, where the difference lies beyond it
  kElementError,       // error: "beyond the tolerance"
  kElementColumns
};

// The tables that `request` asks for: people see the formula's description
// and each table; TSV one line per ion, peak or element (the pattern before
// the ions, the ions before the elements); JSON the molar mass's entry with
// the tables.
Schema SpectraSchema(const SpectraRequest& request, const chem::WeightsTable& weights);

std::unique_ptr<RecordMaker> MakeSpectraTask(const SpectraRequest& request,
                                             const chem::WeightsTable& weights, Encoding encoding);

}  // namespace cli
