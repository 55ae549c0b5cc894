// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace printer {

// A line-oriented text device. The first Write of a document opens it;
// EndDocument closes and releases it. Both report failure by returning false.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual bool Write(std::string_view text) = 0;
  virtual bool EndDocument() = 0;
};

}  // namespace printer
