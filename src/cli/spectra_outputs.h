// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chem/formula.h"
#include "chem/weights.h"
#include "cli/formats.h"
#include "cli/output_buffer.h"
#include "cli/spectra_options.h"
#include "spectra/composition.h"
#include "spectra/exact_mass.h"
#include "spectra/pattern.h"

namespace cli {

// One ion of a formula: of an adduct, or the formula with its own charge.
struct IonResult {
  const spectra::AdductNotation* notation =
      nullptr;  // of --ion, or [M]+, [M]2- for a charged formula
  std::string hill;
  std::int32_t charge = 0;
  spectra::MassToCharge mz;
  std::optional<double> found;
  double errorMilliDalton = 0.0;
  double errorPpm = 0.0;
};

// What the request makes of one formula.
struct FormulaAnalysis {
  spectra::Composition molecule;
  std::string hill;
  std::optional<double> dbe;
  spectra::ExactMass monoisotopic;  // may carry an error where none was asked for
  std::vector<IonResult> ions;
  std::string patternOf;  // the adduct or "M" whose pattern it is
  std::optional<spectra::Pattern> pattern;
  std::optional<std::vector<spectra::ElementPercent>> analysis;
  std::vector<std::string> beyondTolerance;  // symbols whose found value lies beyond it
};

// Analyses each formula for the outputs below.
class SpectraAnalyser {
 public:
  // `describe`: also the Hill formula, DBE and monoisotopic mass of the
  // molecule itself, which the tables and JSON show and the TSV lines do not.
  SpectraAnalyser(const SpectraRequest& request, const chem::WeightsTable& weights, bool describe)
      : request_(request), weights_(weights), describe_(describe) {}

  // False, with `error`, when the formula cannot meet the request (no isotope
  // data, an element of --found it lacks, an adduct that takes away too much).
  bool Analyse(const chem::ParsedFormula& parsed, std::string& error);
  // Drops the last analysis, after a formula that could not be read.
  void Forget() { valid_ = false; }
  const FormulaAnalysis* Last() const { return valid_ ? &analysis_ : nullptr; }
  const SpectraRequest& request() const { return request_; }
  const chem::WeightsTable& weights() const { return weights_; }

 private:
  bool AnalyseIons(std::string& error);
  bool AddIon(const spectra::AdductNotation& notation, const spectra::Composition& ion,
              std::string& error);
  bool AnalysePattern(std::string& error);
  bool AnalyseElements(std::string& error);

  const SpectraRequest& request_;
  const chem::WeightsTable& weights_;
  bool describe_;
  // Kept between formulas, so that a batch reuses their storage.
  FormulaAnalysis analysis_;
  bool valid_ = false;
  spectra::AdductNotation ownCharge_;
  spectra::Composition ion_;
};

// The human-readable tables of --ion, --pattern and --ea, columns aligned,
// numbers with `decimalChar`; with `bars`, each peak has a bar of block characters.
std::unique_ptr<FormulaOutput> MakeSpectraListing(OutputBuffer& out,
                                                  const SpectraAnalyser& analyser, char decimalChar,
                                                  bool bars);
// The lines of --report.
std::unique_ptr<FormulaOutput> MakeSpectraReport(OutputBuffer& out, const SpectraAnalyser& analyser,
                                                 char decimalChar);
// --tsv with --pattern, --ion or --ea: one line per peak, ion or element.
std::unique_ptr<FormulaOutput> MakeSpectraTsv(OutputBuffer& out, const SpectraAnalyser& analyser);
// The fields each --json entry gains.
std::unique_ptr<JsonEntryFields> MakeSpectraJsonFields(const SpectraAnalyser& analyser);

// A bar of `cells` full blocks for 100 %, in eighths of a cell (U+2588 to U+258F).
std::string IntensityBar(double percent, int cells);

}  // namespace cli
