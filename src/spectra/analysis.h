// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chem/weights.h"
#include "spectra/adduct.h"
#include "spectra/composition.h"
#include "spectra/elemental_analysis.h"
#include "spectra/exact_mass.h"
#include "spectra/pattern.h"

namespace spectra {

// What is asked of each molecule.
struct AnalysisRequest {
  std::vector<Adduct> ions;       // in the order given
  std::optional<double> foundMz;  // the measured m/z of the one ion
  double tolerancePpm = kDefaultTolerancePpm;  // how far it may lie from the calculated m/z
  bool pattern = false;           // of the first ion, or of the molecule without one
  PatternRequest patternRequest;
  bool elements = false;  // the elemental analysis
  std::vector<FoundPercent> foundPercents;
  double tolerance = 0.4;  // percentage points a found percent may differ
  bool describe = false;   // the molecule's Hill formula, DBE and monoisotopic mass
};

// Why a molecule cannot meet the request; the words are the caller's.
enum class AnalysisErrorKind : std::int16_t {
  kNoIsotopeData,        // `symbol`: no stable isotope (massNumber 0), or no such nuclide
  kTakesAwayTooMuch,     // `adduct` takes away more `symbol` than the formula has
  kLeavesNoAtoms,        // `adduct` takes away every atom
  kDecimalCount,         // `adduct` of a molecule with a decimal count: no such ion exists
  kTooFewElectrons,      // the charge of `adduct` is more than the ion's atoms' `electrons`
  kFoundElementLacking,  // a found percentage names `symbol`, which the formula lacks
  kRefused,              // the computation's own `reason` (a pattern too large, a decimal count)
};

struct AnalysisError {
  AnalysisErrorKind kind = AnalysisErrorKind::kRefused;
  std::string symbol;  // as a formula writes it: "O", "Tc"; a nuclide's element symbol
  std::int16_t massNumber = 0;
  std::string adduct;  // the adduct as written
  std::string reason;
  double electrons = 0.0;
};

// One ion of a molecule: of an adduct, or the molecule with its own charge.
struct IonAnalysis {
  const AdductNotation* notation = nullptr;  // the request's, or the analysis's ownCharge
  std::string hill;
  std::int32_t charge = 0;
  MassToCharge mz;
  std::optional<double> found;
  double errorMilliDalton = 0.0;
  double errorPpm = 0.0;
  bool withinTolerance = true;  // the found m/z, by CompareMz with the request's tolerance
};

// The analysis of one molecule. Its ions point into it (ownCharge) or into
// the request, so that it is filled in place and never copied.
struct FormulaAnalysis {
  FormulaAnalysis() = default;
  FormulaAnalysis(const FormulaAnalysis&) = delete;
  FormulaAnalysis& operator=(const FormulaAnalysis&) = delete;

  std::string hill;  // with `describe`
  std::optional<double> dbe;
  ExactMass monoisotopic;    // may carry an error where none was asked for
  AdductNotation ownCharge;  // [M]+, [M]2-: the ion of a charged molecule
  std::vector<IonAnalysis> ions;
  std::string patternOf;  // the adduct or "M" whose pattern it is
  std::optional<Pattern> pattern;
  std::optional<std::vector<ElementPercent>> elements;
  std::vector<std::string_view> beyondTolerance;  // elements whose found percent lies beyond it
};

// The ions, patterns and elemental analyses of molecules, one at a time. A
// charged molecule is its own ion whatever adducts are asked for.
class Analyser {
 public:
  Analyser(AnalysisRequest request, const chem::WeightsTable& weights)
      : request_(std::move(request)), weights_(weights) {}

  // Fills `analysis`, whose storage a batch reuses; false, with `error`, when
  // the molecule cannot meet the request.
  bool Analyse(const Composition& molecule, FormulaAnalysis& analysis, AnalysisError& error);

  const AnalysisRequest& request() const { return request_; }
  const chem::WeightsTable& weights() const { return weights_; }

 private:
  bool AnalyseIons(const Composition& molecule, FormulaAnalysis& analysis, AnalysisError& error);
  bool AddIon(const AdductNotation& notation, const Composition& ion, FormulaAnalysis& analysis,
              AnalysisError& error);
  bool ApplyTo(const Composition& molecule, const Adduct& adduct, AnalysisError& error);
  bool AnalysePattern(const Composition& molecule, FormulaAnalysis& analysis, AnalysisError& error);
  bool AnalyseElements(const Composition& molecule, FormulaAnalysis& analysis,
                       AnalysisError& error);

  AnalysisRequest request_;
  const chem::WeightsTable& weights_;
  Adduct ownCharge_;  // a charged molecule's own ion as an adduct of no terms
  Composition ion_;  // kept between molecules, so that a batch reuses its storage
};

}  // namespace spectra
