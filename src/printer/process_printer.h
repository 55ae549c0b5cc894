// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "printer/cups_printer.h"
#include "printer/printer.h"

namespace printer {

using Clock = std::chrono::steady_clock;

// How a child process prints: the library file and the limits of its
// CupsPrinter.
struct ChildSettings {
  std::chrono::milliseconds timeout = CupsPrinter::kDefaultTimeout;
  std::string libraryFile = CupsPrinter::kLibraryFile;
};

using JobRef = CupsPrinter::JobRef;

// One document printed by a child process of its own, which does the whole
// job (name lookup, connection, TLS, IPP, the document) with libcups and
// reports on a pipe each job as the server creates and closes it, then the
// outcome. Whatever libcups does, the parent can end it at any moment; what
// the child reported tells which job, if any, it left on the server. The child dies with the
// parent, leaves the terminal alone (its standard streams are /dev/null) and holds no descriptor of
// the parent but its end of the pipe; the parent keeps none of the child's but the pipe's read end,
// which is close-on-exec. Invariant: `pid_` is a child not yet reaped or -1; `outcome_` is set once
// it is reaped, when every report of the child has been read.
class PrintProcess {
 public:
  // Null when no child could be made. The child first cancels `leftJob`, a
  // job an earlier child left on the server, within the same deadline.
  static std::unique_ptr<PrintProcess> Start(std::string_view document,
                                             const ChildSettings& settings,
                                             Clock::time_point deadline, JobRef leftJob = {});
  ~PrintProcess();  // ends and reaps a child still running
  PrintProcess(const PrintProcess&) = delete;
  PrintProcess& operator=(const PrintProcess&) = delete;

  // Readable once the child reported or ended; -1 once reaped.
  int ResultFd() const { return resultFd_; }
  pid_t Pid() const { return pid_; }
  // The outcome, without waiting; at the deadline the child is ended and the
  // outcome is a failure.
  std::optional<bool> Poll();
  // Waits for the outcome, at most until the deadline.
  bool Wait();
  // Ends the child (SIGKILL) and reaps it; the outcome is the one the child
  // reported before its end, else a failure.
  void Kill();
  // The job still to be cancelled as far as the child has told: the one it
  // was to cancel first until it closed it, or one it created and did not
  // close (the child failed, was killed, or ran out of time). Complete once
  // the outcome is known.
  const JobRef& LeftJob() const { return leftJob_; }

 private:
  PrintProcess(pid_t pid, int resultFd, Clock::time_point deadline, JobRef leftJob)
      : pid_(pid), resultFd_(resultFd), deadline_(deadline), leftJob_(std::move(leftJob)) {}
  std::optional<bool> ReadReports();
  std::optional<bool> TakeLines();
  void Reap(std::optional<bool> reported);

  pid_t pid_;
  int resultFd_;
  Clock::time_point deadline_;
  JobRef leftJob_;
  std::string received_;  // reports not yet taken, the last one perhaps partial
  std::optional<bool> outcome_;
};

// The Printer of the program: collects each document and prints it through a
// PrintProcess, within `deadline` from its end. For a batch, one overall
// budget bounds the time all documents together may spend printing (time
// between documents, waiting for input say, does not count), and after the
// first failed document every later one fails at once without being tried.
// A job that a document's child left on the server (killed at the deadline or
// by a cancel, or after the server misbehaved) is cancelled by the child of
// the next document before it creates its own.
class ProcessPrinter : public Printer {
 public:
  static constexpr std::chrono::milliseconds kDocumentDeadline = CupsPrinter::kDefaultDeadline;
  // All documents of one command line together.
  static constexpr std::chrono::seconds kBatchBudget{60};

  explicit ProcessPrinter(ChildSettings settings = {},
                          std::chrono::milliseconds deadline = kDocumentDeadline);

  // From the next document on, all documents together may print for
  // `budget`, and the first failure fails every later document untried.
  void StartBatch(std::chrono::milliseconds budget);
  // True once a failure in a batch stopped the printing.
  bool Stopped() const { return stopped_; }

  bool Write(std::string_view text) override;
  bool EndDocument() override;
  std::unique_ptr<PendingDocument> EndDocumentLater() override;

 private:
  Clock::time_point DocumentDeadline(Clock::time_point start) const;
  bool Refuses() const;
  void Record(bool printed);
  std::unique_ptr<PrintProcess> StartChild(Clock::time_point start);

  ChildSettings settings_;
  // Shared with the pending documents, which fill it in when they end.
  std::shared_ptr<JobRef> leftJob_ = std::make_shared<JobRef>();
  std::chrono::milliseconds deadline_;
  std::optional<Clock::duration> batchBudget_;  // what is left of it
  std::string document_;
  bool stopped_ = false;
};

}  // namespace printer
