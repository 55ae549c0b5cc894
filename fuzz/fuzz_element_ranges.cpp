// SPDX-License-Identifier: MIT
// Any text as the element ranges of a formula search: no crash, no hang. A
// refused one names a place inside the text or just after it; accepted
// ranges are well formed, read back the same from their written form, and
// a decomposer over them gives only compositions within the ranges and the
// window, in bounded time.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "spectra/decomposer.h"
#include "spectra/element_ranges.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

class CheckedSink : public spectra::CompositionSink {
 public:
  CheckedSink(const spectra::Decomposer& decomposer, double low, double high)
      : decomposer_(decomposer), low_(low), high_(high) {}

  bool Take(std::span<const std::int32_t> counts, double mass) override {
    const auto elements = decomposer_.elements();
    Check(counts.size() == elements.size());
    std::int32_t atoms = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      Check(counts[i] >= elements[i].range.minimum && counts[i] <= elements[i].range.maximum);
      atoms += counts[i];
    }
    Check(atoms > 0 && mass >= low_ && mass <= high_);
    return ++taken_ < 10000;
  }

 private:
  const spectra::Decomposer& decomposer_;
  double low_;
  double high_;
  int taken_ = 0;
};

void Decompose(const std::vector<spectra::ElementRange>& ranges, std::size_t size) {
  spectra::DecomposerLimits limits;
  limits.massLimit = 400.0;
  limits.maxSteps = 200'000;
  limits.tableBudget = 1024;
  const spectra::Decomposer decomposer(ranges, limits);
  Check(decomposer.ok());
  const double low = 40.0 + static_cast<double>(size % 7) * 50.0;
  const double high = low + 0.05;
  CheckedSink sink(decomposer, low, high);
  const spectra::DecomposeStatus status = decomposer.Decompose(low, high, sink);
  Check(status == spectra::DecomposeStatus::kDone || status == spectra::DecomposeStatus::kStopped ||
        status == spectra::DecomposeStatus::kTooMuchWork);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<spectra::ElementRange> ranges;
  spectra::RangesError error;
  if (!spectra::ParseElementRanges(text, ranges, error)) {
    Check(!error.message.empty() && ranges.empty());
    Check(error.column >= 1 && static_cast<std::size_t>(error.column) <= size + 1);
    return 0;
  }
  Check(!ranges.empty() && ranges.size() <= static_cast<std::size_t>(spectra::kMaxRangeElements));
  for (const spectra::ElementRange& range : ranges) {
    Check(range.minimum >= 0 && range.minimum <= range.maximum);
    Check(range.maximum <= spectra::kMaxRangeCount || range.maximum == spectra::kAsTheMassAllows);
  }
  std::vector<spectra::ElementRange> again;
  Check(spectra::ParseElementRanges(spectra::RangesText(ranges), again, error));
  Check(again.size() == ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    Check(again[i].symbol == ranges[i].symbol && again[i].massNumber == ranges[i].massNumber);
    Check(again[i].minimum == ranges[i].minimum && again[i].maximum == ranges[i].maximum);
  }
  Decompose(ranges, size);
  return 0;
}
