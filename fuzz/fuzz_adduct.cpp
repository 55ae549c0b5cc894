// SPDX-License-Identifier: MIT
// Any text as an adduct of --ion: no crash, no hang. A refused one points at
// a place inside the text or just after it; an accepted one, written back
// without blanks, reads back to the same multiple, terms and charge, and
// applied to a molecule it gives an ion of that charge or a clear refusal.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "spectra/adduct.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

std::string WrittenBack(const spectra::AdductNotation& notation) {
  std::string spelled = spectra::SpelledForReport(notation);
  std::string text;
  for (std::size_t i = 0; i < spelled.size(); ++i) {
    // " + " and " - " between terms; a term itself holds no blank around a sign.
    const bool joint = spelled[i] == ' ' && i + 2 < spelled.size() &&
                       (spelled[i + 1] == '+' || spelled[i + 1] == '-') && spelled[i + 2] == ' ';
    if (joint) {
      text += spelled[i + 1];
      i += 2;
    } else {
      text += spelled[i];
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  spectra::AdductNotation notation;
  spectra::AdductError error;
  if (!spectra::ParseAdductNotation(text, notation, error)) {
    Check(!error.message.empty());
    Check(error.column >= 1 && static_cast<std::size_t>(error.column) <= size + 1);
    return 0;
  }
  Check(notation.charge != 0 && notation.multiple >= 1);
  spectra::AdductNotation again;
  Check(spectra::ParseAdductNotation(WrittenBack(notation), again, error));
  Check(again.multiple == notation.multiple && again.charge == notation.charge);
  Check(again.terms.size() == notation.terms.size());
  for (std::size_t i = 0; i < again.terms.size(); ++i) {
    Check(again.terms[i].sign == notation.terms[i].sign);
    Check(again.terms[i].formula == notation.terms[i].formula);
  }
  spectra::Adduct adduct;
  adduct.notation = notation;
  spectra::Composition hydrogen;
  hydrogen.Add("H", 0, 1);
  adduct.terms.assign(notation.terms.size(), hydrogen);
  spectra::Composition molecule;
  molecule.Add("C", 0, 6);
  molecule.Add("H", 0, 6);
  spectra::Composition ion;
  std::string message;
  if (spectra::ApplyAdduct(molecule, adduct, ion, message)) {
    Check(ion.charge == notation.charge && !ion.HasNegativeCount());
  } else {
    Check(!message.empty());
  }
  return 0;
}
