// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace printer {

// A document whose end was handed to the printer without waiting for it.
// Destroying it while the outcome is still open abandons the print.
class PendingDocument {
 public:
  virtual ~PendingDocument() = default;
  // The outcome, once known: true printed, false failed (also after
  // Cancel); nothing while the print is under way.
  virtual std::optional<bool> Outcome() = 0;
  // A descriptor that turns readable when the outcome may have become known
  // (-1: none to watch), and how long to wait at most before asking again.
  virtual int ReadyFd() const { return -1; }
  virtual int PollIntervalMs() const { return 0; }
  // Abandons the print under way at once; the outcome is false from then,
  // unless the print had ended before (a printer's report not yet read, say).
  virtual void Cancel() {}
};

// The pending document of a printer that ends its documents at once.
class EndedDocument final : public PendingDocument {
 public:
  explicit EndedDocument(bool printed) : printed_(printed) {}
  std::optional<bool> Outcome() override { return printed_; }

 private:
  bool printed_;
};

// A line-oriented text device. The first Write of a document opens it;
// EndDocument closes and releases it. Both report failure by returning false.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual bool Write(std::string_view text) = 0;
  virtual bool EndDocument() = 0;
  // Ends the document as EndDocument does, but may return before the printer
  // is done; the caller learns the outcome from what it returns. This one
  // waits.
  virtual std::unique_ptr<PendingDocument> EndDocumentLater() {
    return std::make_unique<EndedDocument>(EndDocument());
  }
};

}  // namespace printer
