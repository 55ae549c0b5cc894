#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "printer/printer.h"

namespace printer {

// Sends each document as one plain-text job titled "Quantora" to the default
// destination of the print server that libcups finds (CUPS_SERVER honoured).
// The first Write of a document creates the job; EndDocument completes it.
// Every wait on the server is bounded by `timeout`, so an absent or stuck
// server makes the call fail instead of blocking. After any failure the job is
// abandoned and the next Write starts a fresh job. An abandoned job is
// cancelled at once, or, when the server does not answer then, at the start of
// the next job.
class CupsPrinter : public Printer {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{3000};

  explicit CupsPrinter(std::chrono::milliseconds timeout = kDefaultTimeout);
  ~CupsPrinter() override;  // cancels a job that was begun but not ended
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  bool Write(std::string_view text) override;
  bool EndDocument() override;

 private:
  class Job;
  struct JobRef {
    std::string destination;
    std::int32_t id = 0;  // 0: none
  };
  void Abandon();

  std::chrono::milliseconds timeout_;
  std::unique_ptr<Job> job_;  // null between documents
  JobRef uncancelled_;        // an abandoned job still to be cancelled
};

}  // namespace printer
