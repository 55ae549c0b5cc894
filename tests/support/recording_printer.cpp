// SPDX-License-Identifier: MIT
#include "support/recording_printer.h"

#include <utility>

namespace testsupport {

// Stands in for a printer by keeping bytes and counters in memory. Write and EndDocument first
// pass through Accept, which numbers the calls and refuses the chosen one; a refused call records
// no bytes and ends no document. A held end skips Accept and stays open until it is finished or
// cancelled.
bool RecordingPrinter::Accept() {
  ++calls_;
  // Checked before failed_ is set, so the failing call itself is not counted: if call 2 of 4
  // fails, the count is 2.
  if (failed_) {
    ++callsAfterFailure_;
  }
  if (calls_ == failingCall_) {
    failed_ = true;
  }
  return calls_ != failingCall_;
}

bool RecordingPrinter::Write(std::string_view text) {
  if (!Accept()) {
    return false;
  }
  writtenAfterEnd_ = writtenAfterEnd_ || documentsEnded_ > 0;
  bytes_ += text;
  return true;
}

bool RecordingPrinter::EndDocument() {
  if (!Accept()) {
    return false;
  }
  ++documentsEnded_;
  return true;
}

// Shares its state with the printer, so either may be destroyed first. The first outcome stands:
// cancelling a finished document does nothing.
class RecordingPrinter::HeldDocument final : public printer::PendingDocument {
 public:
  explicit HeldDocument(std::shared_ptr<Held> held) : held_(std::move(held)) {}
  std::optional<bool> Outcome() override { return held_->outcome; }
  int PollIntervalMs() const override { return kPollMs; }
  void Cancel() override {
    if (!held_->outcome) {
      held_->cancelled = true;
      held_->outcome = false;
    }
  }

 private:
  static constexpr int kPollMs = 5;
  std::shared_ptr<Held> held_;
};

std::unique_ptr<printer::PendingDocument> RecordingPrinter::EndDocumentLater() {
  if (!holdNextEnd_)
    return Printer::EndDocumentLater();
  // The hold covers one document; the next end takes the usual path.
  holdNextEnd_ = false;
  held_ = std::make_shared<Held>();
  return std::make_unique<HeldDocument>(held_);
}

void RecordingPrinter::FinishHeld(bool printed) {
  // Finishing after a cancel is ignored and does not count as an ended document.
  if (!held_ || held_->outcome)
    return;
  held_->outcome = printed;
  if (printed)
    ++documentsEnded_;
}

}  // namespace testsupport
