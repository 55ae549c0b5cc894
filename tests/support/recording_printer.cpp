// SPDX-License-Identifier: MIT
#include "support/recording_printer.h"

namespace testsupport {

bool RecordingPrinter::Accept() {
  ++calls_;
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

}  // namespace testsupport
