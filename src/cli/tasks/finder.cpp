// SPDX-License-Identifier: MIT
#include "cli/tasks/finder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>
#include <utility>

#include "cli/args/finder_arguments.h"
#include "cli/args/number_argument.h"
#include "cli/ordered_pool.h"
#include "text/number_text.h"

namespace cli {
namespace {

// The best formulas people see per query without --limit.
constexpr std::int32_t kPeoplesLimit = 20;
// Inputs in flight per thread: enough that the slow queries of a batch (a
// heavy M costs hundreds of times a light one) seldom leave a thread waiting
// for the oldest to be written, few enough that memory stays small.
constexpr std::int32_t kWindowPerJob = 8;

bool Ionised(const Request& request) {
  return !request.spectra.analysis.ions.empty();
}

Schema CandidatesSchema(bool ionised) {
  Schema candidates;
  candidates.columns = {{ValueType::kCount},     {ValueType::kFormula}, {ValueType::kFormula},
                        {ValueType::kUncertain}, {ValueType::kReal},    {ValueType::kReal},
                        {ValueType::kReal},      {ValueType::kReal},    {ValueType::kError}};
  candidates.human = {{kCandidateRank, "Rank"},
                      {kCandidateFormula, "Formula"},
                      {kCandidateIon, "Ion"},
                      {kCandidateMz, ionised ? "m/z" : "Mass"},
                      {kCandidateErrorPpm, "Error (ppm)", {}, Shown::kFixed, 2},
                      {kCandidateErrorMda, "Error (mDa)", {}, Shown::kFixed, 2},
                      {kCandidateDbe, "DBE"},
                      {kCandidateScore, "Score", {}, Shown::kFixed, 4}};
  candidates.tsv = {{kCandidateRank, "rank"},
                    {kCandidateFormula, "formula"},
                    {kCandidateIon, "ion"},
                    {kCandidateMz, "mz", "mz_uncertainty"},
                    {kCandidateErrorPpm, "error_ppm"},
                    {kCandidateErrorMda, "error_mda"},
                    {kCandidateDbe, "dbe"},
                    {kCandidateScore, "score"},
                    {kCandidateError, "error"}};
  // JSON: TSV's fields but the error, which the query's object holds.
  candidates.json.assign(candidates.tsv.begin(), candidates.tsv.end() - 1);
  return candidates;
}

std::string_view RulesPhrase(spectra::RuleSet rules) {
  switch (rules) {
    case spectra::RuleSet::kGolden:
      return " kept by the golden rules";
    case spectra::RuleSet::kSenior:
      return " kept by the valence rules";
    case spectra::RuleSet::kNone:
      break;
  }
  return " kept without rules";
}

// The text of an input line before its m/z and the m/z's text, blanks around it dropped.
void SplitLine(std::string_view input, std::string_view& name, std::string_view& mz) {
  const std::size_t tab = input.find('\t');
  name = tab == std::string_view::npos ? std::string_view() : input.substr(0, tab);
  mz = tab == std::string_view::npos ? input : input.substr(tab + 1);
  const std::size_t first = mz.find_first_not_of(' ');
  mz = first == std::string_view::npos ? std::string_view() : mz.substr(first);
  mz = mz.substr(0, mz.find_last_not_of(' ') + 1);
}

spectra::FinderQuery BaseQuery(const Request& request) {
  const FinderRequest& finder = request.finder;
  spectra::FinderQuery query;
  query.tolerance = request.spectra.mzTolerance;
  query.rules = finder.rules;
  query.dbe = finder.dbe;
  query.peaks = finder.peaks;
  // The score's patterns: coarse, or at --resolution, down to --threshold.
  query.pattern = request.spectra.analysis.patternRequest;
  query.pattern.fine = query.pattern.resolution > 0.0;
  query.limit = finder.limit >= 0                      ? finder.limit
                : request.encoding == Encoding::kHuman ? kPeoplesLimit
                                                       : 0;
  return query;
}

std::vector<spectra::ElementRange> ElementsOf(const FinderRequest& finder) {
  return finder.elements.empty() ? spectra::DefaultElementRanges() : finder.elements;
}

}  // namespace

Schema FinderSchema(const Request& request) {
  const bool ionised = Ionised(request);
  const bool ppm = request.spectra.mzTolerance.unit == spectra::MzTolerance::Unit::kPpm;
  Schema schema;
  schema.columns = {
      {ValueType::kReal},  {ValueType::kFormula}, {ValueType::kFormula},
      {ValueType::kReal},  {ValueType::kText},    {ValueType::kCount},
      {ValueType::kCount}, {ValueType::kError},   {ValueType::kTable, kCandidatesTable}};
  schema.tables = {CandidatesSchema(ionised)};
  schema.spaced = true;
  schema.tsvLineWithoutRows = true;
  schema.human = {
      {kFinderName, "Name"},
      {kFinderQuery,
       ionised ? "Measured m/z" : "Measured mass",
       {},
       Shown::kValue,
       0,
       {},
       ionised ? "" : " u"},
      {kFinderAdduct, "Ion"},
      {kFinderWindow, "Window", {}, Shown::kValue, 0, "\xC2\xB1", ppm ? " ppm" : " mDa"},
      {kFinderSummary, "Compositions"},
      {kFinderCandidates, ""}};
  // The adduct beside the query, so that the line of a query without
  // formulas, or a failed one, says which ion it was.
  schema.tsv = {{kFinderQuery, "query"},
                {kFinderName, "name"},
                {kFinderAdduct, "adduct"},
                {kFinderCandidates, ""}};
  schema.json = {{kFinderQuery, "query"},          {kFinderName, "name"}, {kFinderAdduct, "adduct"},
                 {kFinderInWindow, "window"},      {kFinderKept, "kept"}, {kFinderError, "error"},
                 {kFinderCandidates, "candidates"}};
  return schema;
}

FinderRecords::FinderRecords(const Request& request, double massLimit)
    : request_(request),
      schema_(FinderSchema(request)),
      finder_(ElementsOf(request.finder), spectra::FinderLimits{massLimit}),
      elementsText_(spectra::RangesText(ElementsOf(request.finder))),
      base_(BaseQuery(request)),
      people_(request.encoding == Encoding::kHuman) {}

void FinderRecords::Make(std::string_view input, Scratch& scratch, Records& records,
                         std::string& label) const {
  records.Clear();
  std::string_view name;
  std::string_view mzText;
  SplitLine(input, name, mzText);
  label.assign(name.empty() ? mzText : name);
  double mz = 0.0;
  if (!ReadNumber(mzText, mz)) {
    Record& record = records.Add(kFinderColumns, 1);
    if (!name.empty()) {
      record.values[kFinderName] = name;
    }
    record.failure = Quoted(mzText) + " is not an m/z (MZ or NAME<tab>MZ, with a decimal point)";
    return;
  }
  const std::vector<spectra::Adduct>& ions = request_.spectra.analysis.ions;
  if (ions.empty()) {
    MakeQuery(mz, name, nullptr, scratch, records);
  }
  for (const spectra::Adduct& adduct : ions) {
    MakeQuery(mz, name, &adduct, scratch, records);
  }
}

void FinderRecords::MakeQuery(double mz, std::string_view name, const spectra::Adduct* adduct,
                              Scratch& scratch, Records& records) const {
  Record& record = records.Add(kFinderColumns, 1);
  record.values[kFinderQuery] = Real{mz, false};
  if (!name.empty()) {
    record.values[kFinderName] = name;
  }
  if (adduct != nullptr) {
    record.values[kFinderAdduct] = std::string_view(adduct->notation.text);
  }
  record.values[kFinderWindow] = Real{base_.tolerance.value, false};
  spectra::FinderQuery query = base_;
  query.mz = mz;
  query.adduct = adduct;
  if (!finder_.Find(query, scratch.result, scratch.error)) {
    record.failure = ErrorText(scratch.error);
    if (adduct != nullptr) {
      record.failure = adduct->notation.text + ": " + record.failure;
    }
    return;
  }
  const spectra::FinderResult& result = scratch.result;
  record.values[kFinderInWindow] = Real{static_cast<double>(result.inWindow), false};
  record.values[kFinderKept] = Real{static_cast<double>(result.kept), false};
  if (people_) {
    record.values[kFinderSummary] = Summary(result);
  }
  AddCandidates(result, adduct, scratch, record);
}

void FinderRecords::AddCandidates(const spectra::FinderResult& result,
                                  const spectra::Adduct* adduct, Scratch& scratch,
                                  Record& record) const {
  Records& candidates = record.tables[kCandidatesTable];
  for (std::size_t i = 0; i < result.formulas.size(); ++i) {
    const spectra::FoundFormula& found = result.formulas[i];
    Record& row = candidates.Add(kCandidateColumns);
    const spectra::Composition molecule = finder_.Molecule(result.CountsOf(found));
    row.values[kCandidateRank] = Real{static_cast<double>(i + 1), false};
    row.values[kCandidateFormula] = spectra::HillFormula(molecule);
    spectra::IonError unused;
    if (adduct != nullptr && spectra::ApplyAdduct(molecule, *adduct, scratch.ion, unused)) {
      row.values[kCandidateIon] = spectra::HillFormula(scratch.ion);
    }
    row.values[kCandidateMz] =
        Uncertain{found.mz,
                  {found.mzUncertainty, true},
                  people_ ? text::Concise(found.mz, found.mzUncertainty, 6) : std::string()};
    row.values[kCandidateErrorPpm] = Real{found.errorPpm, false};
    row.values[kCandidateErrorMda] = Real{found.errorMilliDalton, false};
    if (!std::isnan(found.dbe)) {
      row.values[kCandidateDbe] = Real{found.dbe, false};
    }
    if (!std::isnan(found.score)) {
      row.values[kCandidateScore] = Real{found.score, false};
    }
  }
}

// "12 in the window, 5 kept by the golden rules, the best 3 shown".
std::string FinderRecords::Summary(const spectra::FinderResult& result) const {
  std::string summary =
      text::Integer(result.inWindow).str() + " in the window, " + text::Integer(result.kept).str();
  summary += RulesPhrase(base_.rules);
  const auto shown = static_cast<std::int32_t>(result.formulas.size());
  if (shown < result.kept) {
    summary += ", the best " + text::Integer(shown).str() + " shown";
  }
  return summary;
}

std::string FinderRecords::ErrorText(const spectra::FinderError& error) const {
  using spectra::FinderFault;
  const std::string narrow = "; narrow --elements or the window";
  switch (error.fault) {
    case FinderFault::kNotFinite:
      return "the m/z is not a finite number";
    case FinderFault::kNotPositive:
      return "an m/z must be above 0";
    case FinderFault::kBadTolerance:
      return "the window must be a finite number of 0 or more";
    case FinderFault::kBadDbe:
      return "the DBE range is empty";
    case FinderFault::kBadAdduct:
      return error.subject.empty() ? "the adduct has no charge"
                                   : Quoted(error.subject) + " has no monoisotopic mass";
    case FinderFault::kBadPeaks:
      return "a measured peak is not a finite m/z and intensity";
    case FinderFault::kWindowTooWide:
      return "the window is wider than " + text::Shortest(spectra::kMaxWindowWidth).str() +
             " u; narrow --ppm or --mda";
    case FinderFault::kBeyondReach:
      return "the window lies beyond what " + elementsText_ + " can make";
    case FinderFault::kAboveMassLimit:
      return "M lies above " + text::Shortest(finder_.decomposer().massLimit()).str() +
             " u, the heaviest the finder searches";
    case FinderFault::kAdductTakesAway:
      return "the adduct takes away " + error.subject + ", which " + elementsText_ + " never holds";
    case FinderFault::kTooManyFormulas:
      return "more than " + text::Integer(spectra::FinderLimits{}.maxFormulas).str() +
             " formulas pass the rules" + narrow;
    case FinderFault::kTooMuchWork:
      return "the search would try more than " +
             text::Integer(spectra::FinderLimits{}.maxSteps).str() + " combinations" + narrow;
    case FinderFault::kBadElements:
      break;
  }
  return "the elements cannot be searched: " + error.message;
}

double FinderMassLimit(const Request& request) {
  const FinderRequest& finder = request.finder;
  const std::vector<spectra::Adduct>& ions = request.spectra.analysis.ions;
  double limit = 0.0;
  for (std::string_view text : finder.queries) {
    spectra::FinderQuery query = BaseQuery(request);
    if (text == "-" || !ReadNumber(text, query.mz)) {
      return spectra::kMaxSearchMass;
    }
    for (std::size_t i = 0; i < std::max<std::size_t>(ions.size(), 1); ++i) {
      query.adduct = ions.empty() ? nullptr : &ions[i];
      limit = std::max(limit, spectra::MassLimitFor(query));
    }
  }
  // Where no query can be searched, the limit of the others, whose faults are
  // then the same as theirs.
  return limit > 0.0 ? std::min(limit, spectra::kMaxSearchMass) : spectra::kMaxSearchMass;
}

std::int16_t FinderJobs(const Request& request) {
  const std::vector<std::string_view>& queries = request.finder.queries;
  const unsigned cores = std::thread::hardware_concurrency();
  std::int16_t jobs = request.finder.jobs > 0
                          ? request.finder.jobs
                          : static_cast<std::int16_t>(std::clamp<unsigned>(cores, 1, kMostJobs));
  // Arguments alone need no more threads than they are, and one none: a
  // thread costs more to start than a small query takes.
  if (std::find(queries.begin(), queries.end(), "-") == queries.end()) {
    jobs = static_cast<std::int16_t>(
        std::min<std::size_t>(static_cast<std::size_t>(jobs), queries.size()));
  }
  return std::max<std::int16_t>(jobs, 1);
}

namespace {

// The inputs in flight: each slot holds its input and what the sink takes
// of its records until it has taken it. The records are rendered on the
// worker that made them, so that the writing thread does little more than
// copy bytes, and a slot then keeps only their bytes and each one's failure
// and complaint, so that memory is that of the text in flight.
class FinderBatch : public RecordBatch {
 public:
  FinderBatch(const Request& request, RecordSink sink, WriterMaker writers)
      : records_(request, FinderMassLimit(request)),
        sink_(std::move(sink)),
        writers_(std::move(writers)),
        workers_(static_cast<std::size_t>(FinderJobs(request))),
        slots_(static_cast<std::size_t>(FinderJobs(request) * kWindowPerJob)),
        pool_(
            FinderJobs(request), FinderJobs(request) * kWindowPerJob,
            [this](std::int16_t worker, std::int32_t slot) { Work(worker, slot); },
            [this](std::int32_t slot) { HandOver(slot); }) {}

  const Schema& schema() const override { return records_.schema(); }

  void Add(std::string_view input) override {
    if (!rendering_) {
      rendering_ = Renders(writers_);
    }
    Slot& slot = slots_[static_cast<std::size_t>(pool_.Reserve())];
    slot.input.assign(input);
    pool_.Submit();
  }

  void Finish() override { pool_.Finish(); }

 private:
  // Each on cache lines of its own, as a worker fills it while others fill
  // their neighbours.
  struct alignas(64) Worker {
    FinderRecords::Scratch scratch;
    Records records;
  };
  struct alignas(64) Slot {
    std::string input;
    std::string label;
    Records records;                    // rendered: each with its failure and complaint alone
    std::vector<std::string> rendered;  // the bytes of each record, where rendered
  };

  // Asked with the first input: the sink's writers may need the batch itself.
  static bool Renders(const WriterMaker& writers) {
    std::string unused;
    OutputBuffer out(unused);
    return writers && writers(out) != nullptr;
  }

  void Work(std::int16_t worker, std::int32_t at) {
    Worker& own = workers_[static_cast<std::size_t>(worker)];
    Slot& slot = slots_[static_cast<std::size_t>(at)];
    records_.Make(slot.input, own.scratch, own.records, slot.label);
    if (!*rendering_) {
      std::swap(own.records, slot.records);
      return;
    }
    slot.records.Clear();
    slot.rendered.resize(std::max(slot.rendered.size(), own.records.size()));
    for (std::size_t r = 0; r < own.records.size(); ++r) {
      const Record& record = own.records[r];
      slot.rendered[r].clear();
      OutputBuffer out(slot.rendered[r]);
      // A writer of its own for each record, which it renders as a first one.
      writers_(out)->Write(record);
      Record& bare = slot.records.Add(0);
      bare.failure = record.failure;
      bare.complaint = record.complaint;
    }
  }

  void HandOver(std::int32_t at) {
    const Slot& slot = slots_[static_cast<std::size_t>(at)];
    for (std::size_t r = 0; r < slot.records.size(); ++r) {
      sink_(slot.label, slot.records[r], *rendering_ ? &slot.rendered[r] : nullptr);
    }
  }

  const FinderRecords records_;
  RecordSink sink_;
  WriterMaker writers_;
  std::optional<bool> rendering_;  // whether the records are rendered on the workers
  std::vector<Worker> workers_;
  std::vector<Slot> slots_;
  OrderedPool pool_;  // last: its threads end before the storage they use
};

}  // namespace

std::unique_ptr<RecordBatch> MakeFinderBatch(const Request& request, RecordSink sink,
                                             WriterMaker writers) {
  return std::make_unique<FinderBatch>(request, std::move(sink), std::move(writers));
}

}  // namespace cli
