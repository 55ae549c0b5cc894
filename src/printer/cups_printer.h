// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "printer/printer.h"

namespace printer {

// Sends each document as one plain-text job titled "Quantora" to the default
// destination of the print server that libcups finds (CUPS_SERVER honoured).
// The first Write of a document creates the job; EndDocument completes it.
// Every wait on the server is bounded by `timeout`, and the whole document,
// whatever the server does (answering a byte at a time, endlessly, or not at
// all), by `deadline` from its first Write; a connection that receives more
// than kMaxReplyBytes is cut. The call under way then fails instead of
// blocking. After any failure the job is abandoned and the next Write starts
// a fresh job. An abandoned job is cancelled at once, or, when the server
// misbehaved, at the start of the next job; that cancel is forgotten once the
// server has answered it, and kept for the job after when it could not.
// libcups is loaded by the first Write of a document, not at start-up; when it
// or one of its functions cannot be found, that Write fails and the next one
// tries again. Once loaded it stays loaded for the life of the process.
class CupsPrinter : public Printer {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{3000};
  static constexpr std::chrono::milliseconds kDefaultDeadline{10000};
  // Far above what a scheduler says about one job and its queue.
  static constexpr std::int64_t kMaxReplyBytes = 1 << 20;
  static constexpr const char* kLibraryFile = "libcups.so.2";

  // A job on the server, named as a cancel needs it.
  struct JobRef {
    std::string destination;
    std::int32_t id = 0;  // 0: none
    bool operator==(const JobRef&) const = default;
  };
  // Created: the server holds a new job. Closed: a job needs no cancel any
  // more (completed, cancelled, or its cancel answered).
  enum class JobEvent : std::int16_t { Created, Closed };
  using JobListener = std::function<void(JobEvent, const JobRef&)>;

  explicit CupsPrinter(std::chrono::milliseconds timeout = kDefaultTimeout,
                       std::chrono::milliseconds deadline = kDefaultDeadline);
  // `libraryFile` is the name dlopen resolves in place of kLibraryFile.
  CupsPrinter(std::chrono::milliseconds timeout, std::string libraryFile,
              std::chrono::milliseconds deadline = kDefaultDeadline);
  ~CupsPrinter() override;  // cancels a job that was begun but not ended
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // While a document is under way, `giveUp` is asked many times a second, from
  // a thread of the printer's own, whether to abandon it now (the program is
  // being ended, say); it must be safe to call from that thread.
  void GiveUpWhen(std::function<bool()> giveUp) { giveUp_ = std::move(giveUp); }
  // Told, on the calling thread, of each job as it is created and closed, so
  // that a job this printer may leave behind can be cancelled by another.
  void TellJobs(JobListener listener) { listener_ = std::move(listener); }
  // A job left on the server by an earlier printer, cancelled at the start of
  // the next job as one abandoned by this printer would be.
  void CancelFirst(JobRef job) { uncancelled_ = std::move(job); }

  bool Write(std::string_view text) override;
  bool EndDocument() override;

 private:
  struct Library;
  class Watchdog;
  class Job;
  void Abandon();

  std::chrono::milliseconds timeout_;
  std::chrono::milliseconds deadline_;
  std::function<bool()> giveUp_;
  JobListener listener_;
  std::string libraryFile_;
  std::unique_ptr<const Library> library_;  // null until libcups has been loaded
  std::unique_ptr<Job> job_;                // null between documents
  JobRef uncancelled_;                      // an abandoned job still to be cancelled
};

}  // namespace printer
