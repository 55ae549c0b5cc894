// SPDX-License-Identifier: MIT
// Any text as an adduct of --ion: no crash, no hang. A refused one points at
// a place inside the text or just after it; an accepted one, in the spelling
// of the journals, reads back to the same multiple, terms, charge and
// radical; with its terms read as formulas and applied to a molecule it gives
// an ion of that charge, whole counts and no fewer than zero electrons, or
// a refusal that names its reason.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "spectra/adduct.h"
#include "spectra/exact_mass.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

void CheckRefusal(const spectra::AdductError& error, std::size_t size) {
  Check(!error.message.empty());
  Check(error.column >= 1 && static_cast<std::size_t>(error.column) <= size + 1);
}

void CheckReadsBack(const spectra::AdductNotation& notation) {
  spectra::AdductNotation again;
  spectra::AdductError error;
  Check(spectra::ParseAdductNotation(spectra::SpelledForReport(notation), again, error));
  Check(again.multiple == notation.multiple && again.charge == notation.charge);
  Check(again.radical == notation.radical);
  Check(again.terms.size() == notation.terms.size());
  for (std::size_t i = 0; i < again.terms.size(); ++i) {
    Check(again.terms[i].sign == notation.terms[i].sign);
    Check(again.terms[i].formula == notation.terms[i].formula);
  }
}

void CheckIon(const spectra::Adduct& adduct) {
  spectra::Composition molecule;
  molecule.Add("C", 0, 6);
  molecule.Add("H", 0, 6);
  molecule.Add("O", 0, 1.5);
  spectra::Composition ion;
  spectra::IonError error;
  if (!spectra::ApplyAdduct(molecule, adduct, ion, error)) {
    Check(error.kind != spectra::IonFailure::kNone);
    Check(!spectra::Described(error, adduct.notation).empty());
    return;
  }
  Check(ion.charge == adduct.notation.charge && !ion.HasNegativeCount());
  Check(spectra::ElectronCount(ion) >= 0.0);
  for (const spectra::Constituent& constituent : ion.constituents) {
    Check(constituent.count == std::floor(constituent.count));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  spectra::AdductNotation notation;
  spectra::AdductError error;
  if (!spectra::ParseAdductNotation(text, notation, error)) {
    CheckRefusal(error, size);
    return 0;
  }
  Check(notation.charge != 0 && notation.multiple >= 1);
  CheckReadsBack(notation);
  spectra::Adduct adduct;
  if (!spectra::ReadAdduct(text, adduct, error)) {
    CheckRefusal(error, size);
    return 0;
  }
  Check(adduct.terms.size() == adduct.notation.terms.size());
  CheckIon(adduct);
  return 0;
}
