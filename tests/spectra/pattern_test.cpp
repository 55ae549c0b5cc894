// SPDX-License-Identifier: MIT
#include "spectra/pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "python_isospec.h"
#include "reference_data.h"

#include "make_composition.h"

namespace {

using spectra::Composition;
using spectra::PatternElement;
using spectra::PatternRequest;

using spectra_test::Make;

// Checks isotope patterns against IsoSpec run through Python, against finite differences for the
// uncertainties, and against values derived from reference data. PatternInput turns a composition
// into isotope lists per element; these go either into a Python script, whose printed lines Parsed
// reads back, or to PatternOf, which starts from the lists instead of a composition. Later tests
// compare patterns computed after others with patterns from a new thread, because earlier work
// must not alter a later result.
struct Molecule {
  const char* name;
  Composition composition;
};

// The order matters: later tests take entry 0 as C10H13NO2, with carbon as its first element, and
// entry 1 as caffeine. The other entries bring in elements with several abundant isotopes, such as
// Cl, Br and Sn.
std::vector<Molecule> Molecules() {
  return {
      {"C10H13NO2", Make({{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}})},
      {"C8H10N4O2", Make({{"C", 8}, {"H", 10}, {"N", 4}, {"O", 2}})},
      {"CH2Cl2", Make({{"C", 1}, {"H", 2}, {"Cl", 2}})},
      {"C6H5BrS", Make({{"C", 6}, {"H", 5}, {"Br", 1}, {"S", 1}})},
      {"SnCl4", Make({{"Sn", 1}, {"Cl", 4}})},
  };
}

using spectra_test::Isotopologue;
using spectra_test::PythonIsotopologues;

TEST(IsotopePattern, FineStructureEqualsPythonIsoSpec) {
  for (const Molecule& molecule : Molecules()) {
    SCOPED_TRACE(molecule.name);
    std::vector<PatternElement> elements;
    std::string error;
    ASSERT_TRUE(
        spectra::PatternInput(molecule.composition, chem::kDefaultAbundances, elements, error))
        << error;
    const double threshold = 1e-6;
    std::vector<Isotopologue> reference = PythonIsotopologues(elements, threshold);
    ASSERT_GT(reference.size(), 3u) << "python3-isospec gave nothing";
    PatternRequest request;
    request.fine = true;
    request.thresholdPercent = threshold * 100.0;
    const spectra::Pattern pattern = spectra::IsotopePattern(molecule.composition, request);
    ASSERT_TRUE(pattern.ok()) << pattern.error;
    ASSERT_EQ(pattern.peaks.size(), reference.size());
    std::sort(reference.begin(), reference.end(),
              [](const Isotopologue& a, const Isotopologue& b) { return a.mass < b.mass; });
    for (std::size_t i = 0; i < reference.size(); ++i) {
      EXPECT_NEAR(pattern.peaks[i].mz, reference[i].mass, 1e-9);
      EXPECT_NEAR(pattern.peaks[i].fraction, reference[i].probability, 1e-9);
    }
  }
}

TEST(IsotopePattern, CoarsePeaksEqualPythonIsoSpecSummedByNominalMass) {
  for (const Molecule& molecule : Molecules()) {
    SCOPED_TRACE(molecule.name);
    std::vector<PatternElement> elements;
    std::string error;
    ASSERT_TRUE(
        spectra::PatternInput(molecule.composition, chem::kDefaultAbundances, elements, error))
        << error;
    std::map<double, std::pair<double, double>> bins;  // nominal -> probability, mass x probability
    for (const Isotopologue& i : PythonIsotopologues(elements, 1e-14)) {
      bins[i.nominal].first += i.probability;
      bins[i.nominal].second += i.probability * i.mass;
    }
    double top = 0.0;
    for (const auto& [nominal, sums] : bins) {
      top = std::max(top, sums.first);
    }
    PatternRequest request;
    request.thresholdPercent = 1e-6;
    const spectra::Pattern pattern = spectra::IsotopePattern(molecule.composition, request);
    ASSERT_TRUE(pattern.ok()) << pattern.error;
    std::size_t compared = 0;
    for (const spectra::Peak& peak : pattern.peaks) {
      const auto bin = bins.find(peak.nominal);
      ASSERT_NE(bin, bins.end()) << peak.nominal;
      EXPECT_NEAR(peak.fraction, bin->second.first, 1e-9) << peak.nominal;
      if (peak.fraction > 1e-6) {  // the mean of a far tail peak rests on a few isotopologues
        EXPECT_NEAR(peak.mz, bin->second.second / bin->second.first, 1e-6) << peak.nominal;
      }
      EXPECT_NEAR(peak.relative, 100.0 * bin->second.first / top, 1e-7) << peak.nominal;
      ++compared;
    }
    EXPECT_GE(compared, 3u);
  }
}

// The fractions of one element with fraction `varied` moved by `delta` and
// the others rescaled so that they still sum to 1.
std::vector<PatternElement> Varied(std::vector<PatternElement> elements, std::size_t element,
                                   std::size_t varied, double delta) {
  // This refers to the function's own copy of the elements, so the caller's fractions stay as they
  // were.
  std::vector<double>& p = elements[element].fractions;
  // With fractions {0.9, 0.1}, the first moved by 0.01, the scale is (1 - 0.9 - 0.01) / 0.1 = 0.9,
  // giving {0.91, 0.09}. An element with a single isotope would divide by zero, so callers must
  // leave it out.
  const double scale = (1.0 - p[varied] - delta) / (1.0 - p[varied]);
  for (std::size_t i = 0; i < p.size(); ++i) {
    p[i] = i == varied ? p[i] + delta : p[i] * scale;
  }
  return elements;
}

// The relative intensity of the peak of `pattern` nearest `mz`, within `within`.
double RelativeNear(const spectra::Pattern& pattern, double mz, double within) {
  const spectra::Peak* nearest = nullptr;
  for (const spectra::Peak& peak : pattern.peaks) {
    if (nearest == nullptr || std::fabs(peak.mz - mz) < std::fabs(nearest->mz - mz)) {
      nearest = &peak;
    }
  }
  if (nearest == nullptr || std::fabs(nearest->mz - mz) > within) {
    ADD_FAILURE() << "no peak at " << mz;
    return 0.0;
  }
  return nearest->relative;
}

// Each fraction is varied by `share` of itself. A varied fraction moves a
// peak's mean m/z by a share of the spread of its isotopologues, so the same
// peak is looked for `within` a small part of the spacing of the peaks (u).
void ExpectUncertaintiesOfFiniteDifferences(const std::vector<PatternElement>& elements,
                                            const PatternRequest& request, double shownFrom,
                                            double within, double share = 1e-4) {
  spectra::Pattern pattern = spectra::PatternOf(elements, 0, request);
  std::erase_if(pattern.peaks,
                [shownFrom](const spectra::Peak& peak) { return peak.relative < shownFrom; });
  std::vector<double> variance(pattern.peaks.size(), 0.0);
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const std::size_t isotopes = elements[e].fractions.size();
    const std::size_t variables = isotopes == 2 ? 1 : (isotopes == 1 ? 0 : isotopes);
    for (std::size_t v = 0; v < variables; ++v) {
      double u = elements[e].uncertainties[v];
      if (isotopes == 2) {
        u = std::max(u, elements[e].uncertainties[1]);
      }
      const double delta = elements[e].fractions[v] * share;
      const spectra::Pattern up = spectra::PatternOf(Varied(elements, e, v, delta), 0, request);
      const spectra::Pattern down = spectra::PatternOf(Varied(elements, e, v, -delta), 0, request);
      for (std::size_t k = 0; k < pattern.peaks.size(); ++k) {
        const double slope = (RelativeNear(up, pattern.peaks[k].mz, within) -
                              RelativeNear(down, pattern.peaks[k].mz, within)) /
                             (2 * delta);
        variance[k] += std::pow(slope * u, 2);
      }
    }
  }
  ASSERT_GE(pattern.peaks.size(), 3u);
  for (std::size_t k = 0; k < pattern.peaks.size(); ++k) {
    SCOPED_TRACE(pattern.peaks[k].mz);
    const double expected = std::sqrt(variance[k]);
    EXPECT_NEAR(pattern.peaks[k].relativeUncertainty, expected, 1e-3 * expected + 1e-9);
  }
}

// Coarse peaks and peaks at a resolution, whose isotopologues the profile
// groups, against the slopes of the intensities with varied fractions.
TEST(IsotopePattern, UncertaintiesAgreeWithFiniteDifferences) {
  std::vector<Molecule> molecules = Molecules();
  molecules.push_back(
      {"C254H377N65O75S6", Make({{"C", 254}, {"H", 377}, {"N", 65}, {"O", 75}, {"S", 6}})});
  PatternRequest coarse;
  coarse.thresholdPercent = 1e-6;
  PatternRequest resolved;
  resolved.fine = true;
  resolved.resolution = 60000.0;
  resolved.thresholdPercent = 0.1;
  for (const Molecule& molecule : molecules) {
    SCOPED_TRACE(molecule.name);
    std::vector<PatternElement> elements;
    std::string error;
    ASSERT_TRUE(
        spectra::PatternInput(molecule.composition, chem::kDefaultAbundances, elements, error))
        << error;
    {
      SCOPED_TRACE("coarse");
      ExpectUncertaintiesOfFiniteDifferences(elements, coarse, 1e-3, 0.01);
    }
    if (molecule.composition.ElementCount("C") < 100) {
      SCOPED_TRACE("at 60000");
      ExpectUncertaintiesOfFiniteDifferences(elements, resolved, 0.1, 1e-4);
    }
  }
}

// BSA at 60000 merges each flank of its envelope into one peak, whose share
// moves with the envelope's centre (13C's uncertainty alone moves that by
// some 2 u): the relative intensities' uncertainties of merged peaks follow
// their sums too, the upper flank's some 100 % of itself. The fractions are
// varied by 1e-7 of themselves, so that the envelope moves by some 1e-4 u
// and each flank keeps its nominal masses (by 1e-4 the 12C fraction moves it
// 0.3 u, across the edge where a nominal mass leaves a flank).
TEST(IsotopePattern, MergedPeaksUncertaintiesAgreeWithFiniteDifferences) {
  std::vector<PatternElement> elements;
  std::string error;
  ASSERT_TRUE(
      spectra::PatternInput(Make({{"C", 2934}, {"H", 4615}, {"N", 781}, {"O", 897}, {"S", 39}}),
                            chem::kDefaultAbundances, elements, error))
      << error;
  PatternRequest resolved;
  resolved.fine = true;
  resolved.resolution = 60000.0;
  resolved.thresholdPercent = 1.0;
  ExpectUncertaintiesOfFiniteDifferences(elements, resolved, 1.0, 0.01, 1e-7);
}

// Each set of compositions with its file, read here.
struct SetAndFile {
  chem::Abundances abundances;
  const spectra_test::ReferenceComposition& file;
};

std::vector<SetAndFile> SetsWithTheirFiles() {
  return {{chem::Abundances::kRepresentative2009, spectra_test::RepresentativeCompositions()},
          {chem::Abundances::kBest2013, spectra_test::BestCompositions()}};
}

// M+1 over M of a molecule of C, H, N and O is exactly the sum of n p1 / p0
// over its elements (each heavier isotope 1 Da above the lightest), here
// from each set's file; to first order its uncertainty is that of C, H and N
// in quadrature, each n u / p0^2 (oxygen's 17O adds some 1e-5 of it).
TEST(IsotopePattern, CaffeineMPlusOneUnderEachSetOfAbundances) {
  const std::pair<const char*, int> kAtoms[] = {{"C", 8}, {"H", 10}, {"N", 4}, {"O", 2}};
  for (const SetAndFile& c : SetsWithTheirFiles()) {
    SCOPED_TRACE(chem::AbundancesId(c.abundances));
    double ratio = 0.0;
    double variance = 0.0;
    for (const auto& [symbol, count] : kAtoms) {
      const auto& isotopes = c.file.at(symbol);
      ratio += count * isotopes[1].fraction / isotopes[0].fraction;
      if (isotopes.size() == 2) {
        variance +=
            std::pow(count * isotopes[1].uncertainty / std::pow(isotopes[0].fraction, 2), 2);
      }
    }
    PatternRequest request;
    request.abundances = c.abundances;
    const spectra::Pattern pattern =
        spectra::IsotopePattern(Make({{"C", 8}, {"H", 10}, {"N", 4}, {"O", 2}}), request);
    ASSERT_TRUE(pattern.ok());
    ASSERT_GE(pattern.peaks.size(), 2u);
    EXPECT_EQ(pattern.peaks[0].relative, 100.0);
    EXPECT_EQ(pattern.peaks[0].relativeUncertainty, 0.0f);
    EXPECT_NEAR(pattern.peaks[1].relative, 100.0 * ratio, 1e-9);
    EXPECT_NEAR(pattern.peaks[1].relativeUncertainty, 100.0 * std::sqrt(variance),
                100.0 * std::sqrt(variance) * 0.01);
  }
  // 10.3(7) % by default, 10.66(2) % of the best measurements.
  EXPECT_EQ(PatternRequest{}.abundances, chem::Abundances::kRepresentative2009);
}

// The highest peak is the reference: exactly 100 %, with no uncertainty, so
// that it is written "100" whatever its fraction.
TEST(IsotopePattern, TheHighestPeakIsExactlyOneHundredWithoutUncertainty) {
  std::vector<Molecule> molecules = Molecules();
  molecules.push_back({"C2934H4615N781O897S39",
                       Make({{"C", 2934}, {"H", 4615}, {"N", 781}, {"O", 897}, {"S", 39}})});
  molecules.push_back(
      {"C254H377N65O75S6", Make({{"C", 254}, {"H", 377}, {"N", 65}, {"O", 75}, {"S", 6}})});
  PatternRequest request;
  request.thresholdPercent = 1.0;
  for (const Molecule& molecule : molecules) {
    SCOPED_TRACE(molecule.name);
    const spectra::Pattern pattern = spectra::IsotopePattern(molecule.composition, request);
    ASSERT_TRUE(pattern.ok());
    // The highest peak is picked by fraction, not by relative height, so the choice does not
    // depend on the value being checked.
    const auto highest = std::max_element(
        pattern.peaks.begin(), pattern.peaks.end(),
        [](const spectra::Peak& a, const spectra::Peak& b) { return a.fraction < b.fraction; });
    ASSERT_NE(highest, pattern.peaks.end());
    EXPECT_EQ(highest->relative, 100.0);
    EXPECT_EQ(highest->relativeUncertainty, 0.0f);
  }
}

TEST(IsotopePattern, ThresholdIsRelativeToTheHighestPeak) {
  const Composition c60 = Make({{"C", 60}});
  PatternRequest request;
  request.thresholdPercent = 20.0;
  const spectra::Pattern pattern = spectra::IsotopePattern(c60, request);
  ASSERT_TRUE(pattern.ok());
  // With r as the ratio of 13C to 12C, the peaks stand as 1 : 60r : 1770r², where 1770 = 60*59/2.
  // An r of about 0.0111 gives the 67 and 22 %.
  ASSERT_EQ(pattern.peaks.size(), 3u);  // 100, 67 and 22 % pass, 4.8 % does not
  for (const spectra::Peak& peak : pattern.peaks) {
    EXPECT_GE(peak.relative, 20.0);
  }
}

TEST(IsotopePattern, ChargeDividesTheMassLessTheElectrons) {
  Composition ion = Make({{"C", 10}, {"H", 15}, {"N", 1}, {"O", 2}});
  ion.charge = 2;
  PatternRequest request;
  const spectra::Pattern pattern = spectra::IsotopePattern(ion, request);
  ASSERT_TRUE(pattern.ok());
  const double mono = 10 * spectra_test::MassOf("C", 12) + 15 * spectra_test::MassOf("H", 1) +
                      spectra_test::MassOf("N", 14) + 2 * spectra_test::MassOf("O", 16);
  // The two electron masses come off before the division by the charge; the other order would
  // subtract twice too much.
  EXPECT_NEAR(pattern.peaks.front().mz, (mono - 2 * spectra_test::ReferenceElectronMass()) / 2,
              1e-9);
  // Neighbouring peaks differ by one mass unit, which charge 2 turns into a step of 1/2.
  EXPECT_EQ(pattern.peaks[1].nominal - pattern.peaks[0].nominal, 0.5);
}

TEST(IsotopePattern, Refusals) {
  struct Case {
    Composition composition;
    const char* says;
  };
  Composition tc = Make({{"Tc", 1}, {"O", 4}});
  Composition decimal = Make({{"Fe", 0.95}, {"O", 1}});
  Composition unknown;
  unknown.Add("C", 99, 1);
  Composition stripped = Make({{"H", 2}, {"O", 1}});
  stripped.charge = 1000;
  const Case cases[] = {{tc, "Tc has no stable isotope"},
                        {decimal, "decimal count"},
                        {unknown, "no nuclide [99C]"},
                        {Composition{}, "without atoms"},
                        {stripped, "a charge of 1000+ is more than the 10 electrons of its atoms"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    for (bool fine : {false, true}) {
      PatternRequest request;
      request.fine = fine;
      const spectra::Pattern pattern = spectra::IsotopePattern(c.composition, request);
      EXPECT_FALSE(pattern.ok());
      EXPECT_NE(pattern.error.find(c.says), std::string::npos) << pattern.error;
    }
  }
}

// The coarse pattern walks no isotopologue, so the limit is the fine structure's.
TEST(IsotopePattern, AHugeMoleculesFineStructureIsRefusedRatherThanRunningForHours) {
  const Composition albumin = Make({{"C", 2934}, {"H", 4615}, {"N", 781}, {"O", 897}, {"S", 39}});
  PatternRequest request;
  request.isotopologueLimit = 1000;
  EXPECT_TRUE(spectra::IsotopePattern(albumin, request).ok());
  request.fine = true;
  const spectra::Pattern fine = spectra::IsotopePattern(albumin, request);
  EXPECT_FALSE(fine.ok());
  EXPECT_NE(fine.error.find("more than 1000 isotopologues above the threshold; raise --threshold"),
            std::string::npos)
      << fine.error;
  request.resolution = 60000.0;
  EXPECT_FALSE(spectra::IsotopePattern(albumin, request).ok());
  // Within the limit the same molecule has its fine structure.
  request.resolution = 0.0;
  request.thresholdPercent = 10.0;
  request.isotopologueLimit = 1000000;
  EXPECT_TRUE(spectra::IsotopePattern(albumin, request).ok());
}

// IsoSpec tabulates each element's isotope combinations before it walks:
// Sn100 would need some 10^9 of them (gigabytes, minutes). The coarse
// pattern needs none.
TEST(IsotopePattern, ElementsOfTooManyCombinationsAreRefusedAtOnce) {
  PatternRequest fine;
  fine.fine = true;
  const spectra::Pattern huge = spectra::IsotopePattern(Make({{"Sn", 100}}), fine);
  EXPECT_FALSE(huge.ok());
  EXPECT_NE(huge.error.find("more than a million combinations above the threshold; raise "
                            "--threshold"),
            std::string::npos)
      << huge.error;
  EXPECT_TRUE(spectra::IsotopePattern(Make({{"Sn", 100}}), PatternRequest{}).ok());
  fine.thresholdPercent = 10.0;
  EXPECT_TRUE(spectra::IsotopePattern(Make({{"Sn", 20}}), fine).ok());
  EXPECT_TRUE(spectra::IsotopePattern(Make({{"Sn", 1}, {"Cl", 4}}), fine).ok());
  EXPECT_TRUE(spectra::IsotopePattern(Make({{"C", 100000}}), PatternRequest{}).ok());
}

// Many heavy atoms of many isotopes: the fine structure is refused before
// IsoSpec builds a table, and the coarse pattern takes its few products;
// the child runs under a limit of its address space, so that running out of
// memory would end it with an abort rather than pass.
TEST(IsotopePattern, ManyHeavyAtomsStayWithinBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#else
  const Composition heavy = Make({{"Xe", 44},
                                  {"Os", 143},
                                  {"Dy", 167},
                                  {"Kr", 223},
                                  {"Yb", 72},
                                  {"Te", 59},
                                  {"Se", 152},
                                  {"Ge", 325},
                                  {"Hg", 62},
                                  {"Gd", 64},
                                  {"Mo", 40},
                                  {"Pd", 105}});
  for (const bool fine : {true, false}) {
    SCOPED_TRACE(fine ? "fine" : "coarse");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{400u << 20, 400u << 20};
      setrlimit(RLIMIT_AS, &limit);
      PatternRequest request;
      request.fine = fine;
      const spectra::Pattern pattern = spectra::IsotopePattern(heavy, request);
      const bool refusedWithAdvice =
          !pattern.ok() && pattern.error.find("; raise --threshold") != std::string::npos;
      double total = 0.0;
      for (const spectra::Peak& peak : pattern.peaks) {
        total += peak.fraction;
      }
      const bool whole = pattern.ok() && pattern.peaks.size() > 100 && total > 0.99;
      _exit(fine ? (refusedWithAdvice ? 0 : 3) : (whole ? 0 : 4));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
#endif
}

// Every peak is its whole sum whatever the threshold that shows it: a
// large molecule's peaks are sums over millions of isotopologues each.
TEST(IsotopePattern, APeakDoesNotDependOnTheThreshold) {
  const Composition albumin = Make({{"C", 2934}, {"H", 4615}, {"N", 781}, {"O", 897}, {"S", 39}});
  PatternRequest wide;
  wide.thresholdPercent = 1.0;
  PatternRequest deep;
  deep.thresholdPercent = 1e-4;
  const spectra::Pattern few = spectra::IsotopePattern(albumin, wide);
  const spectra::Pattern many = spectra::IsotopePattern(albumin, deep);
  ASSERT_TRUE(few.ok() && many.ok());
  ASSERT_GT(many.peaks.size(), few.peaks.size());
  std::map<double, const spectra::Peak*> byNominal;
  for (const spectra::Peak& peak : many.peaks) {
    byNominal[peak.nominal] = &peak;
  }
  for (const spectra::Peak& peak : few.peaks) {
    SCOPED_TRACE(peak.nominal);
    ASSERT_EQ(byNominal.count(peak.nominal), 1u);
    const spectra::Peak& same = *byNominal[peak.nominal];
    EXPECT_NEAR(peak.fraction, same.fraction, 1e-6 * same.fraction);
    EXPECT_NEAR(peak.relative, same.relative, 1e-6 * same.relative);
    EXPECT_NEAR(peak.mz, same.mz, 1e-9 * same.mz);
  }
}

// Every isotope of every element in each set, as the set's file lists it:
// its mass from the masses file, its fraction and uncertainty divided by the
// sum of the element's listed fractions.
TEST(PatternInput, EveryIsotopeOfEachSetIsItsFilesLineNormalised) {
  for (const SetAndFile& c : SetsWithTheirFiles()) {
    SCOPED_TRACE(chem::AbundancesId(c.abundances));
    ASSERT_GT(c.file.size(), 80u);
    for (const auto& [symbol, listed] : c.file) {
      SCOPED_TRACE(symbol);
      std::vector<PatternElement> elements;
      std::string error;
      ASSERT_TRUE(spectra::PatternInput(Make({{symbol.c_str(), 1}}), c.abundances, elements, error))
          << error;
      ASSERT_EQ(elements.size(), 1u);
      const PatternElement& element = elements[0];
      double sum = 0.0;
      for (const auto& isotope : listed) {
        sum += isotope.fraction;
      }
      ASSERT_EQ(element.fractions.size(), listed.size());
      for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(element.massNumbers[i], listed[i].massNumber);
        EXPECT_EQ(element.masses[i], spectra_test::MassOf(symbol, listed[i].massNumber));
        EXPECT_DOUBLE_EQ(element.fractions[i], listed[i].fraction / sum);
        EXPECT_DOUBLE_EQ(element.uncertainties[i], listed[i].uncertainty / sum);
      }
    }
  }
}

// The pattern as a thread that has computed no other pattern gives it.
spectra::Pattern FreshPattern(const Composition& composition, const PatternRequest& request) {
  spectra::Pattern pattern;
  // The thread writes to the local pattern by reference, so it must be joined before the pattern
  // is returned.
  std::thread([&] { pattern = spectra::IsotopePattern(composition, request); }).join();
  return pattern;
}

// The values are compared for exact equality, so even a difference in the last bit fails. An
// ASSERT here leaves only this helper; the calling test goes on.
void ExpectSamePeaks(const spectra::Pattern& actual, const spectra::Pattern& expected) {
  ASSERT_EQ(actual.error, expected.error);
  ASSERT_EQ(actual.peaks.size(), expected.peaks.size());
  for (std::size_t k = 0; k < actual.peaks.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(actual.peaks[k].mz, expected.peaks[k].mz);
    EXPECT_EQ(actual.peaks[k].nominal, expected.peaks[k].nominal);
    EXPECT_EQ(actual.peaks[k].fraction, expected.peaks[k].fraction);
    EXPECT_EQ(actual.peaks[k].relative, expected.peaks[k].relative);
    EXPECT_EQ(actual.peaks[k].relativeUncertainty, expected.peaks[k].relativeUncertainty);
  }
}

TEST(IsotopePattern, AFormulaAfterOthersGivesTheSamePeaksAsAFreshRun) {
  PatternRequest coarse;
  PatternRequest fine;
  fine.fine = true;
  PatternRequest wide;
  wide.thresholdPercent = 1.0;
  struct Case {
    const char* name;
    Composition composition;
    PatternRequest request;
  };
  std::vector<Case> cases;
  PatternRequest resolved = fine;
  resolved.resolution = 60000.0;
  for (const Molecule& molecule : Molecules()) {
    cases.push_back({molecule.name, molecule.composition, coarse});
    cases.push_back({molecule.name, molecule.composition, fine});
  }
  // The same molecule again with another threshold and resolved, and more
  // fine structures than generators are kept of, so that the first ones are dropped.
  cases.push_back({"C10H13NO2 to 1 %", Molecules()[0].composition, wide});
  cases.push_back({"C10H13NO2 at 60000", Molecules()[0].composition, resolved});
  for (int hydrogens = 9; hydrogens <= 17; ++hydrogens) {
    const Composition molecule = Make({{"C", 10}, {"H", hydrogens}, {"N", 1}, {"O", 2}});
    cases.push_back({"C10HxNO2", molecule, fine});
    cases.push_back({"C10HxNO2 coarse", molecule, coarse});
  }
  std::vector<spectra::Pattern> fresh;
  for (const Case& c : cases) {
    fresh.push_back(FreshPattern(c.composition, c.request));
    ASSERT_TRUE(fresh.back().ok()) << c.name;
  }
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].name) + ", round " + std::to_string(round));
      ExpectSamePeaks(spectra::IsotopePattern(cases[i].composition, cases[i].request), fresh[i]);
    }
  }
}

TEST(IsotopePattern, AWalkCutShortLeavesTheNextOneWhole) {
  const Composition caffeine = Molecules()[1].composition;
  PatternRequest request;
  request.fine = true;
  const spectra::Pattern fresh = FreshPattern(caffeine, request);
  PatternRequest cut = request;
  cut.isotopologueLimit = 5;
  EXPECT_FALSE(spectra::IsotopePattern(caffeine, cut).ok());
  ExpectSamePeaks(spectra::IsotopePattern(caffeine, request), fresh);
}

TEST(IsotopePattern, ChangedFractionsInTheSameStorageAreNotServedTheOldPattern) {
  for (const bool fine : {false, true}) {
    SCOPED_TRACE(fine ? "fine" : "coarse");
    std::vector<PatternElement> elements;
    std::string error;
    ASSERT_TRUE(spectra::PatternInput(Molecules()[0].composition, chem::kDefaultAbundances,
                                      elements, error))
        << error;
    PatternRequest request;
    request.fine = fine;
    const spectra::Pattern before = spectra::PatternOf(elements, 0, request);
    // Carbon richer in 13C, changed where it is stored.
    elements[0].fractions = {0.9, 0.1};
    const spectra::Pattern after = spectra::PatternOf(elements, 0, request);
    spectra::Pattern fresh;
    std::thread([&] { fresh = spectra::PatternOf(elements, 0, request); }).join();
    ExpectSamePeaks(after, fresh);
    ASSERT_GE(after.peaks.size(), 2u);
    ASSERT_GE(before.peaks.size(), 2u);
    // Fewer molecules of 12C alone: 0.9^10 of them instead of some 0.9.
    EXPECT_LT(after.peaks[0].fraction, before.peaks[0].fraction - 0.3);
  }
}

}  // namespace
