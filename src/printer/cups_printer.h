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
// libcups is loaded by the first Write of a document, not at start-up; when it
// or one of its functions cannot be found, that Write fails and the next one
// tries again. Once loaded it stays loaded for the life of the process.
class CupsPrinter : public Printer {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{3000};
  static constexpr const char* kLibraryFile = "libcups.so.2";

  explicit CupsPrinter(std::chrono::milliseconds timeout = kDefaultTimeout);
  // `libraryFile` is the name dlopen resolves in place of kLibraryFile.
  CupsPrinter(std::chrono::milliseconds timeout, std::string libraryFile);
  ~CupsPrinter() override;  // cancels a job that was begun but not ended
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  bool Write(std::string_view text) override;
  bool EndDocument() override;

 private:
  struct Library;
  class Job;
  struct JobRef {
    std::string destination;
    std::int32_t id = 0;  // 0: none
  };
  void Abandon();

  std::chrono::milliseconds timeout_;
  std::string libraryFile_;
  std::unique_ptr<const Library> library_;  // null until libcups has been loaded
  std::unique_ptr<Job> job_;                // null between documents
  JobRef uncancelled_;                      // an abandoned job still to be cancelled
};

}  // namespace printer
