// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chem/weights.h"
#include "cli/args/finder_request.h"
#include "cli/args/quantity_request.h"
#include "spectra/analysis.h"
#include "spectra/mz_tolerance.h"

namespace cli {

// What the command line computes: one task per run.
enum class Task : std::int16_t {
  kMolarMass,      // molar masses, percent compositions and listings
  kSpectra,        // exact masses, ions, isotope patterns and elemental analyses
  kFinder,         // the formulas a measured m/z can be
  kAmounts,        // the mass of an amount, the amount in a mass, what a solution needs
  kBalance,        // balanced equations
  kReactionTable,  // the notebook's table of a reaction: amounts, limiting reagent, yields
};

// How the records are written.
enum class Encoding : std::int16_t {
  kListing,     // the listing that the Print button sends
  kHuman,       // aligned tables for people, the locale's decimal character
  kTsv,         // tab-separated lines with a header
  kJson,        // one JSON array
  kPaperLines,  // the characterisation lines of a paper
};

// Where they go.
enum class Destination : std::int16_t { kStdout, kPrinter };

// What the options of exact masses, ions, patterns and analyses ask for.
struct SpectraRequest {
  spectra::AnalysisRequest analysis;  // ions, patterns and elements
  std::string foundMzText;            // the found m/z as typed, beside analysis.foundMz
  bool ea = false;                    // --ea, or --found with percentages
  bool report = false;                // --report: the lines of a paper
  std::string ionisation = "ESI";     // the method the HRMS line names, as given
  // --ppm or --mda: how far a measured m/z may lie from a calculated one,
  // for the formula finder's window and the HRMS check alike.
  spectra::MzTolerance mzTolerance;
  std::string_view mzToleranceOption;  // "--ppm" or "--mda" once given
};

// One run of the command line on formulas.
struct Request {
  Task task = Task::kMolarMass;
  Encoding encoding = Encoding::kListing;
  Destination destination = Destination::kStdout;
  // The inputs, a record each: formulas, or the equations of --balance and
  // --reaction; "-" stands for standard input.
  std::vector<std::string_view> formulas;
  // The table of atomic weights: --weights, else QUANTORA_WEIGHTS, else the built-in one.
  const chem::WeightsTable* weights = nullptr;
  SpectraRequest spectra;
  FinderRequest finder;
  // Notes on what the options read (a term of an adduct that reads as its
  // writer may not have meant), each a message for standard error.
  std::vector<std::string> notes;
  AmountsRequest amounts;
  ReactionRequest reaction;
};

}  // namespace cli
