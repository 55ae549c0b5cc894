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

// One document printed by a child process of its own, which does the whole
// job (name lookup, connection, TLS, IPP, the document) with libcups and
// reports the outcome on a pipe. Whatever libcups does, the parent can end it
// at any moment. The child dies with the parent, leaves the terminal alone
// (its standard streams are /dev/null) and holds no descriptor of the parent
// but its end of the pipe; the parent keeps none of the child's but the
// pipe's read end, which is close-on-exec. Invariant: `pid_` is a child not
// yet reaped or -1; `outcome_` is set once it is reaped.
class PrintProcess {
 public:
  // Null when no child could be made.
  static std::unique_ptr<PrintProcess> Start(std::string_view document,
                                             const ChildSettings& settings,
                                             Clock::time_point deadline);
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
  // Ends the child (SIGKILL) and reaps it; the outcome is a failure.
  void Kill();

 private:
  PrintProcess(pid_t pid, int resultFd, Clock::time_point deadline)
      : pid_(pid), resultFd_(resultFd), deadline_(deadline) {}
  std::optional<bool> ReadResult();
  void Reap(bool printed);

  pid_t pid_;
  int resultFd_;
  Clock::time_point deadline_;
  std::optional<bool> outcome_;
};

// The Printer of the program: collects each document and prints it through a
// PrintProcess, within `deadline` from its end. For a batch, one overall
// budget bounds the time all documents together may spend printing (time
// between documents, waiting for input say, does not count), and after the
// first failed document every later one fails at once without being tried.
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

  ChildSettings settings_;
  std::chrono::milliseconds deadline_;
  std::optional<Clock::duration> batchBudget_;  // what is left of it
  std::string document_;
  bool stopped_ = false;
};

}  // namespace printer
