// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args/request.h"
#include "cli/records/record.h"
#include "cli/records/schema.h"
#include "cli/tasks/record_maker.h"
#include "spectra/formula_finder.h"

namespace cli {

// The columns of one query of the formula finder: a measured m/z and one
// ion (or none), with the formulas found.
enum FinderColumn : std::int16_t {
  kFinderQuery,       // real: the measured m/z, without an ion the neutral mass
  kFinderName,        // formula: the NAME of a NAME<tab>MZ line; missing without one
  kFinderAdduct,      // formula: the ion's adduct as written; missing without --ion
  kFinderWindow,      // real: the tolerance, in the unit its field names
  kFinderSummary,     // text: people's line of the compositions found and kept
  kFinderInWindow,    // count: the compositions whose ion lies in the window
  kFinderKept,        // count: of those, the ones the rules kept
  kFinderError,       // error
  kFinderCandidates,  // table: the best kept formulas, in rank order
  kFinderColumns
};
inline constexpr std::int16_t kCandidatesTable = 0;

enum CandidateColumn : std::int16_t {
  kCandidateRank,      // count, from 1
  kCandidateFormula,   // formula: M in Hill order
  kCandidateIon,       // formula: the ion in Hill order; missing without an ion
  kCandidateMz,        // uncertain: the ion's calculated m/z, or M's mass
  kCandidateErrorPpm,  // real: (measured - calculated) / calculated * 10^6
  kCandidateErrorMda,  // real: (measured - calculated) * 10^3
  kCandidateDbe,       // real: M's; missing where a valence is unknown
  kCandidateScore,     // real: the isotope-pattern score; missing without peaks
  kCandidateError,     // error: a failed query's, in TSV
  kCandidateColumns
};

// People see per query its m/z, ion, window and counts, then a table of the
// formulas; TSV one line per formula (one for a query without any), led by
// the query's m/z and name; JSON an object per query with its formulas.
Schema FinderSchema(const Request& request);

// The records of the finder's queries. Built once per run, it is read only
// after, so that any number of threads make records at once, each with
// storage of its own (Scratch).
class FinderRecords {
 public:
  struct Scratch {
    spectra::FinderResult result;
    spectra::FinderError error;
    spectra::Composition ion;
  };

  // `massLimit`: the heaviest M the queries may search, at most
  // spectra::kMaxSearchMass (FinderMassLimit).
  FinderRecords(const Request& request, double massLimit);

  const Schema& schema() const { return schema_; }

  // The records of one input, "MZ" or "NAME<tab>MZ", into `records`: one per
  // ion (one without --ion), or one failed record when the input is no m/z.
  // They view `input` and the request. `label` becomes the input's name
  // for messages: the NAME, else the m/z as written.
  void Make(std::string_view input, Scratch& scratch, Records& records, std::string& label) const;

 private:
  void MakeQuery(double mz, std::string_view name, const spectra::Adduct* adduct, Scratch& scratch,
                 Records& records) const;
  void AddCandidates(const spectra::FinderResult& result, const spectra::Adduct* adduct,
                     Scratch& scratch, Record& record) const;
  std::string Summary(const spectra::FinderResult& result) const;
  std::string ErrorText(const spectra::FinderError& error) const;

  const Request& request_;
  Schema schema_;
  spectra::FormulaFinder finder_;
  std::string elementsText_;   // the ranges as written back, for messages
  spectra::FinderQuery base_;  // every query's options; its m/z and adduct are set per query
  bool people_;
};

// The heaviest M the request's queries search: just what they need where
// every query is an --find argument, else spectra::kMaxSearchMass.
double FinderMassLimit(const Request& request);

// The threads for `request`: --jobs, else one per core; where every query is
// an argument, at most one per query.
std::int16_t FinderJobs(const Request& request);

// The finder's batch: the records of each input made and rendered by
// `writers` on FinderJobs threads at once, from one finder they share, and
// given to the sink in input order.
std::unique_ptr<RecordBatch> MakeFinderBatch(const Request& request, RecordSink sink,
                                             WriterMaker writers);

}  // namespace cli
