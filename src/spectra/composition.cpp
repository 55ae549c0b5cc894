// SPDX-License-Identifier: MIT
#include "spectra/composition.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "text/number_text.h"

namespace spectra {
namespace {

// Hill's key of a constituent: carbon first, hydrogen second when carbon is
// present, then by symbol; the element before its nuclides, nuclides by mass number.
struct HillKey {
  int rank;
  std::string_view symbol;
  std::int16_t massNumber;
  auto operator<=>(const HillKey&) const = default;
};

HillKey KeyOf(const Constituent& constituent, bool hasCarbon) {
  int rank = 2;
  if (hasCarbon && constituent.symbol == "C") {
    rank = 0;
  } else if (hasCarbon && constituent.symbol == "H") {
    rank = 1;
  }
  return {rank, constituent.symbol, constituent.massNumber};
}

void AppendName(const Constituent& constituent, std::string& out) {
  if (constituent.massNumber == 0) {
    out += constituent.symbol;
  } else if (constituent.symbol == "H" && constituent.massNumber == 2) {
    out += 'D';
  } else if (constituent.symbol == "H" && constituent.massNumber == 3) {
    out += 'T';
  } else {
    out += '[';
    out += std::to_string(constituent.massNumber);
    out += constituent.symbol;
    out += ']';
  }
}

void AppendCount(double count, std::string& out) {
  if (count == 1.0) {
    return;
  }
  out += text::Shortest(count).view();
}

// Symbols are one to three characters: compared by hand, without a call to memcmp.
bool SameSymbol(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
}

int Valence(std::string_view symbol) {
  static constexpr struct {
    std::string_view symbol;
    int valence;
  } kValences[] = {{"C", 4}, {"Si", 4}, {"N", 3},  {"P", 3},  {"O", 2}, {"S", 2},
                   {"H", 1}, {"F", 1},  {"Cl", 1}, {"Br", 1}, {"I", 1}, {"At", 1}};
  for (const auto& entry : kValences) {
    if (entry.symbol == symbol) {
      return entry.valence;
    }
  }
  return 0;
}

}  // namespace

void Composition::Add(std::string_view symbol, std::int16_t massNumber, double count) {
  for (auto it = constituents.begin(); it != constituents.end(); ++it) {
    if (it->massNumber == massNumber && SameSymbol(it->symbol, symbol)) {
      it->count += count;
      if (it->count == 0.0) {
        constituents.erase(it);
      }
      return;
    }
  }
  if (count != 0.0) {
    constituents.push_back({symbol, massNumber, count});
  }
}

double Composition::CountOf(std::string_view symbol, std::int16_t massNumber) const {
  for (const Constituent& constituent : constituents) {
    if (constituent.symbol == symbol && constituent.massNumber == massNumber) {
      return constituent.count;
    }
  }
  return 0.0;
}

double Composition::ElementCount(std::string_view symbol) const {
  double count = 0.0;
  for (const Constituent& constituent : constituents) {
    if (constituent.symbol == symbol) {
      count += constituent.count;
    }
  }
  return count;
}

bool Composition::HasNegativeCount() const {
  return std::any_of(constituents.begin(), constituents.end(),
                     [](const Constituent& c) { return c.count < 0.0; });
}

std::string HillFormula(const Composition& composition) {
  const bool hasCarbon = composition.ElementCount("C") > 0.0;
  // Sorted by pointer into the constituents; a small formula needs no allocation.
  std::array<const Constituent*, 32> small;
  std::vector<const Constituent*> large;
  const std::size_t count = composition.constituents.size();
  const Constituent** order = small.data();
  if (count > small.size()) {
    large.resize(count);
    order = large.data();
  }
  for (std::size_t i = 0; i < count; ++i) {
    order[i] = &composition.constituents[i];
  }
  std::sort(order, order + count, [hasCarbon](const Constituent* a, const Constituent* b) {
    return KeyOf(*a, hasCarbon) < KeyOf(*b, hasCarbon);
  });
  std::string hill;
  for (std::size_t i = 0; i < count; ++i) {
    AppendName(*order[i], hill);
    AppendCount(order[i]->count, hill);
  }
  return hill;
}

bool DoubleBondEquivalents(const Composition& composition, double& dbe) {
  double sum = 1.0;
  for (const Constituent& constituent : composition.constituents) {
    const int valence = Valence(constituent.symbol);
    if (valence == 0) {
      return false;
    }
    sum += constituent.count * (valence - 2) / 2.0;
  }
  dbe = sum;
  return !composition.constituents.empty();
}

}  // namespace spectra
