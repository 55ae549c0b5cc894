// SPDX-License-Identifier: MIT
#include "spectra/analysis.h"

#include "spectra/isotope_data.h"

namespace spectra {
namespace {

// The notation a molecule with its own charge stands as: [M]+, [M]2-.
void SetOwnCharge(std::int32_t charge, AdductNotation& notation) {
  notation = AdductNotation{};
  notation.charge = charge;
  const std::int64_t magnitude = charge < 0 ? -static_cast<std::int64_t>(charge) : charge;
  notation.text = "[M]";
  if (magnitude != 1) {
    notation.text += std::to_string(magnitude);
  }
  notation.text += charge < 0 ? '-' : '+';
}

AnalysisErrorKind KindOf(IonFailure failure) {
  switch (failure) {
    case IonFailure::kTakesAwayTooMuch:
      return AnalysisErrorKind::kTakesAwayTooMuch;
    case IonFailure::kNoAtoms:
      return AnalysisErrorKind::kLeavesNoAtoms;
    case IonFailure::kDecimalCount:
      return AnalysisErrorKind::kDecimalCount;
    case IonFailure::kTooFewElectrons:
      return AnalysisErrorKind::kTooFewElectrons;
    case IonFailure::kNone:
      break;
  }
  return AnalysisErrorKind::kRefused;
}

// The first constituent without a mass: a natural element without a stable
// isotope, or a nuclide the tables lack.
bool HasIsotopeData(const Composition& composition, AnalysisError& error) {
  for (const Constituent& constituent : composition.constituents) {
    std::string unused;
    if (RepresentativeNuclide(constituent.symbol, constituent.massNumber, unused) == nullptr) {
      error = {AnalysisErrorKind::kNoIsotopeData, std::string(constituent.symbol),
               constituent.massNumber, {}, {}, 0.0};
      return false;
    }
  }
  return true;
}

bool Refused(const std::string& reason, AnalysisError& error) {
  error = {AnalysisErrorKind::kRefused, {}, 0, {}, reason, 0.0};
  return false;
}

}  // namespace

bool Analyser::Analyse(const Composition& molecule, FormulaAnalysis& analysis,
                       AnalysisError& error) {
  analysis.hill.clear();
  analysis.dbe.reset();
  analysis.monoisotopic = ExactMass{};
  if (request_.describe) {
    analysis.hill = HillFormula(molecule);
    double dbe = 0.0;
    if (DoubleBondEquivalents(molecule, dbe)) {
      analysis.dbe = dbe;
    }
    analysis.monoisotopic = MonoisotopicMass(molecule);
  }
  analysis.ions.clear();
  analysis.pattern.reset();
  analysis.elements.reset();
  analysis.beyondTolerance.clear();
  return AnalyseIons(molecule, analysis, error) && AnalysePattern(molecule, analysis, error) &&
         AnalyseElements(molecule, analysis, error);
}

bool Analyser::AnalyseIons(const Composition& molecule, FormulaAnalysis& analysis,
                           AnalysisError& error) {
  if (request_.ions.empty() && !request_.foundMz) {
    return true;
  }
  if (molecule.charge != 0) {
    SetOwnCharge(molecule.charge, analysis.ownCharge);
    ownCharge_.notation = analysis.ownCharge;
    return ApplyTo(molecule, ownCharge_, error) &&
           AddIon(analysis.ownCharge, ion_, analysis, error);
  }
  for (const Adduct& adduct : request_.ions) {
    if (!ApplyTo(molecule, adduct, error) || !AddIon(adduct.notation, ion_, analysis, error)) {
      return false;
    }
  }
  return true;
}

// The adduct's ion of `molecule` into ion_.
bool Analyser::ApplyTo(const Composition& molecule, const Adduct& adduct, AnalysisError& error) {
  IonError failure;
  if (ApplyAdduct(molecule, adduct, ion_, failure)) {
    return true;
  }
  error = {KindOf(failure.kind), failure.atom, 0, adduct.notation.text, {}, failure.electrons};
  return false;
}

bool Analyser::AddIon(const AdductNotation& notation, const Composition& ion,
                      FormulaAnalysis& analysis, AnalysisError& error) {
  if (!HasIsotopeData(ion, error)) {
    return false;
  }
  const ExactMass mass = MonoisotopicMass(ion);
  if (!mass.ok()) {
    return Refused(mass.error, error);
  }
  IonAnalysis& added = analysis.ions.emplace_back();
  added.notation = &notation;
  added.hill = HillFormula(ion);
  added.charge = ion.charge;
  added.mz = MassToChargeOf(mass, ion.charge);
  if (request_.foundMz) {
    const MzError compared = CompareMz(added.mz.mz, *request_.foundMz, request_.tolerancePpm);
    added.found = request_.foundMz;
    added.errorMilliDalton = compared.milliDalton;
    added.errorPpm = compared.ppm;
    added.withinTolerance = compared.withinTolerance;
  }
  return true;
}

bool Analyser::AnalysePattern(const Composition& molecule, FormulaAnalysis& analysis,
                              AnalysisError& error) {
  if (!request_.pattern) {
    return true;
  }
  const Composition* species = &molecule;
  analysis.patternOf = "M";
  if (molecule.charge != 0) {
    SetOwnCharge(molecule.charge, analysis.ownCharge);
    analysis.patternOf = analysis.ownCharge.text;
  } else if (!request_.ions.empty()) {
    if (!ApplyTo(molecule, request_.ions.front(), error)) {
      return false;
    }
    species = &ion_;
    analysis.patternOf = request_.ions.front().notation.text;
  }
  Pattern pattern = IsotopePattern(*species, request_.patternRequest);
  if (!pattern.ok()) {
    return Refused(pattern.error, error);
  }
  analysis.pattern = std::move(pattern);
  return true;
}

bool Analyser::AnalyseElements(const Composition& molecule, FormulaAnalysis& analysis,
                               AnalysisError& error) {
  if (!request_.elements) {
    return true;
  }
  std::vector<ElementPercent> percents;
  std::string reason;
  if (!ElementalAnalysis(molecule, weights_, percents, reason)) {
    return Refused(reason, error);
  }
  for (const FoundPercent& found : request_.foundPercents) {
    if (molecule.ElementCount(found.symbol) <= 0.0) {
      error = {AnalysisErrorKind::kFoundElementLacking, found.symbol, 0, {}, {}, 0.0};
      return false;
    }
  }
  if (!CompareFound(percents, request_.foundPercents, request_.tolerance, reason)) {
    return Refused(reason, error);
  }
  for (const ElementPercent& element : percents) {
    if (!element.withinTolerance) {
      analysis.beyondTolerance.push_back(element.symbol);
    }
  }
  analysis.elements = std::move(percents);
  return true;
}

}  // namespace spectra
