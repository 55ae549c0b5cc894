#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "printer/printer.h"

namespace testing_support {

// An in-memory Printer: records the bytes written and the calls made, and can
// be told to fail its n-th call (Write or EndDocument, counted from 1).
class RecordingPrinter : public printer::Printer {
 public:
  static constexpr std::int32_t kNeverFail = 0;

  explicit RecordingPrinter(std::int32_t failingCall = kNeverFail) : failingCall_(failingCall) {}

  bool Write(std::string_view text) override;
  bool EndDocument() override;

  const std::string& bytes() const { return bytes_; }
  std::int32_t calls() const { return calls_; }
  std::int32_t documentsEnded() const { return documentsEnded_; }
  std::int32_t callsAfterFailure() const { return callsAfterFailure_; }
  bool writtenAfterEnd() const { return writtenAfterEnd_; }

 private:
  bool Accept();

  std::int32_t failingCall_;
  std::string bytes_;
  std::int32_t calls_ = 0;
  std::int32_t documentsEnded_ = 0;
  std::int32_t callsAfterFailure_ = 0;
  bool failed_ = false;
  bool writtenAfterEnd_ = false;
};

}  // namespace testing_support
