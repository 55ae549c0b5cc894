// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "printer/printer.h"

namespace testsupport {

// An in-memory Printer: records the bytes written and the calls made, and can
// be told to fail one call (Write or EndDocument, counted from 1 over the
// printer's life); the calls after it succeed again.
class RecordingPrinter : public printer::Printer {
 public:
  static constexpr std::int32_t kNeverFail = 0;

  explicit RecordingPrinter(std::int32_t failingCall = kNeverFail) : failingCall_(failingCall) {}

  bool Write(std::string_view text) override;
  bool EndDocument() override;
  // Ends the document as EndDocument does, unless held (HoldNextEnd): then
  // the document stays pending until FinishHeld or its Cancel.
  std::unique_ptr<printer::PendingDocument> EndDocumentLater() override;

  // The next document's end stays pending, as a slow printer's would.
  void HoldNextEnd() { holdNextEnd_ = true; }
  // The held document ends: printed (counted as ended) or failed.
  void FinishHeld(bool printed);
  bool heldCancelled() const { return held_ && held_->cancelled; }

  // The call numbered `call` fails; kNeverFail: none does.
  void FailCall(std::int32_t call) { failingCall_ = call; }
  void FailNextCall() { failingCall_ = calls_ + 1; }

  const std::string& bytes() const { return bytes_; }
  std::int32_t calls() const { return calls_; }
  std::int32_t documentsEnded() const { return documentsEnded_; }
  std::int32_t callsAfterFailure() const { return callsAfterFailure_; }
  bool writtenAfterEnd() const { return writtenAfterEnd_; }

 private:
  bool Accept();

  struct Held {
    std::optional<bool> outcome;
    bool cancelled = false;
  };
  class HeldDocument;

  std::int32_t failingCall_;
  std::string bytes_;
  std::int32_t calls_ = 0;
  std::int32_t documentsEnded_ = 0;
  std::int32_t callsAfterFailure_ = 0;
  bool failed_ = false;
  bool writtenAfterEnd_ = false;
  bool holdNextEnd_ = false;
  std::shared_ptr<Held> held_;  // the document held last, if any
};

}  // namespace testsupport
