// SPDX-License-Identifier: MIT
// The peaks at a resolving power against the profile computed here from its
// definition, in long double, over python3-isospec's fine structure or
// isotopologues made up for the case.
#include "spectra/resolved_peaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "make_composition.h"
#include "python_isospec.h"
#include "spectra/pattern.h"
#include "spectra/pattern_sums.h"

namespace {

using spectra::PatternElement;
using spectra::PatternRequest;
using spectra_test::Isotopologue;
using spectra_test::Make;

// The standard deviation of a Gaussian of FWHM 1: 1 / (2 sqrt(2 ln 2)).
constexpr long double kSigmaPerFwhm = 0.424660900144009521361L;

struct Line {
  long double mz;
  long double intensity;
};

long double SigmaOf(long double mz, double resolution) {
  return mz / resolution * kSigmaPerFwhm;
}

// The lines within 12 standard deviations of x, of lines sorted by m/z:
// beyond them a Gaussian is below e^-72 of its height.
std::pair<std::size_t, std::size_t> Near(const std::vector<Line>& lines, long double x,
                                         double resolution) {
  const long double reach = 12.0L * SigmaOf(x, resolution) * 1.01L;
  const auto low = std::lower_bound(lines.begin(), lines.end(), x - reach,
                                    [](const Line& line, long double at) { return line.mz < at; });
  const auto high = std::upper_bound(lines.begin(), lines.end(), x + reach,
                                     [](long double at, const Line& line) { return at < line.mz; });
  return {static_cast<std::size_t>(low - lines.begin()),
          static_cast<std::size_t>(high - lines.begin())};
}

// The profile, its slope and its curvature at x: each line a Gaussian of
// area its intensity (without the common factor 1 / sqrt(2 pi)); and the
// sums of the lines' absolute curvatures and third derivatives, what moving
// each line by one u of m/z can change the slope and curvature by at most.
struct HeightAndSlope {
  long double height = 0.0L;
  long double slope = 0.0L;
  long double curvature = 0.0L;
  long double curvatures = 0.0L;
  long double thirds = 0.0L;
};

HeightAndSlope ProfileAt(const std::vector<Line>& lines, long double x, double resolution) {
  HeightAndSlope at;
  const auto [begin, end] = Near(lines, x, resolution);
  for (std::size_t i = begin; i < end; ++i) {
    const long double sigma = SigmaOf(lines[i].mz, resolution);
    const long double u = (x - lines[i].mz) / sigma;
    const long double height = lines[i].intensity / sigma * std::exp(-0.5L * u * u);
    at.height += height;
    at.slope -= u / sigma * height;
    at.curvature += (u * u - 1.0L) / (sigma * sigma) * height;
    at.curvatures += std::fabs(u * u - 1.0L) / (sigma * sigma) * height;
    at.thirds += std::fabs(u * u * u - 3.0L * u) / (sigma * sigma * sigma) * height;
  }
  return at;
}

long double Height(const std::vector<Line>& lines, long double x, double resolution) {
  return ProfileAt(lines, x, resolution).height;
}

long double Slope(const std::vector<Line>& lines, long double x, double resolution) {
  return ProfileAt(lines, x, resolution).slope;
}

// The minima of the profile between `from` and `to` that `samples` even
// steps find: where the slope turns from below 0 to 0 or above.
int MinimaBetween(const std::vector<Line>& lines, long double from, long double to,
                  double resolution, int samples) {
  int minima = 0;
  bool falling = Slope(lines, from, resolution) < 0.0L;
  for (int i = 1; i <= samples; ++i) {
    const long double x = from + (to - from) * i / samples;
    const bool fallingHere = Slope(lines, x, resolution) < 0.0L;
    minima += falling && !fallingHere ? 1 : 0;
    falling = fallingHere;
  }
  return minima;
}

std::vector<std::int32_t> PeaksOf(const std::vector<Line>& lines, double resolution) {
  std::vector<double> mz;
  std::vector<double> intensity;
  for (const Line& line : lines) {
    mz.push_back(static_cast<double>(line.mz));
    intensity.push_back(static_cast<double>(line.intensity));
  }
  std::vector<std::int32_t> peakOf;
  std::string error;
  EXPECT_TRUE(spectra::ResolvedPeaks(mz, intensity, resolution, peakOf, error)) << error;
  return peakOf;
}

// Two equal isotopes 100 and 100 + d apart at R 100000: the profile has a
// valley from d = 8.495570028671047e-4 on (where its slope and curvature
// vanish together, found with mpmath), a part in a million either side of it
// here. The valley's depth is then some 1e-12 of the peaks, its two maxima
// some 1e-3 standard deviations apart.
TEST(ResolvedPeaks, TwoEqualIsotopesAtTheEdgeOfBeingResolved) {
  const double resolution = 100000.0;
  struct Case {
    double separation;
    int minima;
    std::vector<std::int32_t> peaks;
  };
  const Case kCases[] = {
      {8.4955785242410759e-4, 1, {0, 1}},
      {8.4955615331010186e-4, 0, {0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.separation);
    const std::vector<Line> lines = {{100.0L, 0.5L}, {100.0L + c.separation, 0.5L}};
    ASSERT_EQ(MinimaBetween(lines, lines[0].mz, lines[1].mz, resolution, 200000), c.minima);
    EXPECT_EQ(PeaksOf(lines, resolution), c.peaks);
  }
}

// An isotopologue next to the valley between two others climbs the side
// that its own slope rises to, however close to the valley it lies.
TEST(ResolvedPeaks, AnIsotopologueAtTheValleyClimbsWhereItsSlopeRises) {
  const double resolution = 100000.0;
  const long double sigma = SigmaOf(100.0L, resolution);
  std::vector<Line> lines = {{100.0L, 0.5L}, {100.0L + 4.0L * sigma, 0.5L}};
  // The valley of the two, by halving on the sign of the slope.
  long double low = lines[0].mz + sigma;
  long double high = lines[1].mz - sigma;
  for (int i = 0; i < 100; ++i) {
    const long double middle = (low + high) / 2.0L;
    (Slope(lines, middle, resolution) < 0.0L ? low : high) = middle;
  }
  struct Case {
    long double offset;  // standard deviations from the valley
    std::vector<std::int32_t> peaks;
  };
  const Case kCases[] = {
      {1e-6L, {0, 1, 1}},
      {-1e-6L, {0, 0, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<double>(c.offset));
    const long double at = low + c.offset * sigma;
    std::vector<Line> three = {lines[0], {at, 1e-6L}, lines[1]};
    ASSERT_EQ(Slope(three, at, resolution) > 0.0L, c.offset > 0.0L);
    ASSERT_EQ(MinimaBetween(three, lines[0].mz, lines[1].mz, resolution, 100000), 1);
    EXPECT_EQ(PeaksOf(three, resolution), c.peaks);
  }
}

TEST(ResolvedPeaks, AlonePeaksAndOneProfileOfAll) {
  const std::vector<Line> apart = {{100.0L, 0.9L}, {101.0L, 1e-9L}, {102.0L, 0.1L}};
  EXPECT_EQ(PeaksOf(apart, 100000.0), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(PeaksOf(apart, 10.0), (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(PeaksOf({}, 1000.0), std::vector<std::int32_t>{});
}

// The pattern's peaks as an instrument of resolving power `resolution` shows
// the isotopologues: a climb over the profile sampled at a 1/50 of a
// standard deviation from each isotopologue to its maximum, each maximum a
// peak at the mean m/z of its isotopologues. (Two maxima lie at least some
// standard deviations apart but where they are about to merge.)
constexpr long double kStepsPerSigma = 50.0L;
struct ReferencePeak {
  double mz = 0.0;
  double fraction = 0.0;
};

std::vector<ReferencePeak> ClimbedPeaks(const std::vector<Isotopologue>& isotopologues,
                                        double resolution) {
  std::vector<Line> lines;
  for (const Isotopologue& i : isotopologues) {
    lines.push_back({i.mass, i.probability});
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.mz < b.mz; });
  std::vector<std::pair<long double, std::size_t>> tops;  // each climb's end, its start
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const long double step = SigmaOf(lines[i].mz, resolution) / kStepsPerSigma;
    long double x = lines[i].mz;
    const long double direction = Slope(lines, x, resolution) < 0.0L ? -1.0L : 1.0L;
    long double height = Height(lines, x, resolution);
    for (long double next = Height(lines, x + direction * step, resolution); next > height;
         next = Height(lines, x + direction * step, resolution)) {
      x += direction * step;
      height = next;
    }
    tops.emplace_back(x, i);
  }
  // Climbs that end within two steps of each other reached the same maximum.
  std::sort(tops.begin(), tops.end());
  std::vector<ReferencePeak> peaks;
  long double previous = 0.0L;
  for (const auto& [top, i] : tops) {
    if (peaks.empty() || top - previous > 2.0L * SigmaOf(top, resolution) / kStepsPerSigma) {
      peaks.emplace_back();
    }
    previous = top;
    peaks.back().mz += static_cast<double>(lines[i].mz * lines[i].intensity);
    peaks.back().fraction += static_cast<double>(lines[i].intensity);
  }
  for (ReferencePeak& peak : peaks) {
    peak.mz /= peak.fraction;
  }
  return peaks;
}

std::vector<PatternElement> InputOf(const spectra::Composition& molecule) {
  std::vector<PatternElement> elements;
  std::string error;
  EXPECT_TRUE(spectra::PatternInput(molecule, chem::kDefaultAbundances, elements, error)) << error;
  return elements;
}

spectra::Pattern Resolved(const spectra::Composition& molecule, double resolution,
                          double thresholdPercent) {
  PatternRequest request;
  request.fine = true;
  request.resolution = resolution;
  request.thresholdPercent = thresholdPercent;
  spectra::Pattern pattern = spectra::IsotopePattern(molecule, request);
  EXPECT_TRUE(pattern.ok()) << pattern.error;
  return pattern;
}

spectra::Composition Insulin() {
  return Make({{"C", 257}, {"H", 383}, {"N", 65}, {"O", 77}, {"S", 6}});
}
spectra::Composition Albumin() {
  return Make({{"C", 2934}, {"H", 4615}, {"N", 781}, {"O", 897}, {"S", 39}});
}

// A molecule at a resolving power.
struct MoleculeAt {
  const char* name;
  const spectra::Composition& molecule;
  double resolution;
};

void ExpectPeaksOfTheClimb(const spectra::Pattern& pattern,
                           const std::vector<ReferencePeak>& reference, double thresholdPercent) {
  double top = 0.0;
  for (const ReferencePeak& peak : reference) {
    top = std::max(top, peak.fraction);
  }
  std::vector<ReferencePeak> shown;
  for (const ReferencePeak& peak : reference) {
    if (peak.fraction >= thresholdPercent / 100.0 * top) {
      shown.push_back(peak);
    }
  }
  ASSERT_EQ(pattern.peaks.size(), shown.size());
  for (std::size_t k = 0; k < shown.size(); ++k) {
    SCOPED_TRACE(shown[k].mz);
    EXPECT_NEAR(pattern.peaks[k].mz, shown[k].mz, 1e-7);
    EXPECT_NEAR(pattern.peaks[k].fraction, shown[k].fraction, 1e-6 * shown[k].fraction);
  }
}

// 13C and 2H of ethane's M+1 lie 2.9 mDa apart at m/z 31: a FWHM of 0.31 mDa
// at R 100000, of 6.2 mDa at 5000.
TEST(IsotopePattern, EthanesMPlusOneApartAt100000AndOneAt5000) {
  const spectra::Composition ethane = Make({{"C", 2}, {"H", 6}});
  const std::vector<Isotopologue> fine = spectra_test::PythonIsotopologues(InputOf(ethane), 1e-12);
  ASSERT_GT(fine.size(), 5u) << "python3-isospec gave nothing";
  std::vector<Isotopologue> plusOne;
  for (const Isotopologue& i : fine) {
    if (i.nominal == 31.0) {
      plusOne.push_back(i);
    }
  }
  ASSERT_EQ(plusOne.size(), 2u);
  std::sort(plusOne.begin(), plusOne.end(),
            [](const Isotopologue& a, const Isotopologue& b) { return a.mass < b.mass; });
  const auto mPlusOne = [](const spectra::Pattern& pattern) {
    std::vector<spectra::Peak> peaks;
    for (const spectra::Peak& peak : pattern.peaks) {
      if (peak.mz > 30.5 && peak.mz < 31.5) {
        peaks.push_back(peak);
      }
    }
    return peaks;
  };
  const std::vector<spectra::Peak> apart = mPlusOne(Resolved(ethane, 100000.0, 0.01));
  ASSERT_EQ(apart.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(apart[k].mz, plusOne[k].mass, 1e-9);
    EXPECT_NEAR(apart[k].fraction, plusOne[k].probability, 1e-6 * plusOne[k].probability);
  }
  const std::vector<spectra::Peak> one = mPlusOne(Resolved(ethane, 5000.0, 0.01));
  ASSERT_EQ(one.size(), 1u);
  const double fraction = plusOne[0].probability + plusOne[1].probability;
  EXPECT_NEAR(one[0].fraction, fraction, 1e-6 * fraction);
  EXPECT_NEAR(
      one[0].mz,
      (plusOne[0].mass * plusOne[0].probability + plusOne[1].mass * plusOne[1].probability) /
          fraction,
      1e-9);
}

// Omeprazole's M+2 at R 60000 (a FWHM of 5.8 mDa): 34S and 13C2 lie 10.9
// mDa apart with 18O and 13C15N between them, each within m/R of the next,
// so that merging chains of neighbours makes one peak of them all; the
// profile has a valley between the two.
TEST(IsotopePattern, OmeprazolesMPlusTwoAt60000IsTwoPeaksWhereChainsWouldMakeOne) {
  const spectra::Composition omeprazole =
      Make({{"C", 17}, {"H", 19}, {"N", 3}, {"O", 3}, {"S", 1}});
  const double resolution = 60000.0;
  std::vector<Isotopologue> fine = spectra_test::PythonIsotopologues(InputOf(omeprazole), 1e-12);
  ASSERT_GT(fine.size(), 100u) << "python3-isospec gave nothing";
  std::sort(fine.begin(), fine.end(),
            [](const Isotopologue& a, const Isotopologue& b) { return a.mass < b.mass; });
  const double threshold = 0.1;
  const spectra::Pattern pattern = Resolved(omeprazole, resolution, threshold);
  ExpectPeaksOfTheClimb(pattern, ClimbedPeaks(fine, resolution), threshold);
  // The chains of M+2's isotopologues of more than 1e-4 of the most probable.
  int chains = 0;
  double previous = 0.0;
  for (const Isotopologue& i : fine) {
    if (i.nominal == 347.0 && i.probability > 1e-4 * 0.77) {
      chains += previous == 0.0 || i.mass - previous > previous / resolution ? 1 : 0;
      previous = i.mass;
    }
  }
  EXPECT_EQ(chains, 1);
  int peaks = 0;
  for (const spectra::Peak& peak : pattern.peaks) {
    peaks += peak.mz > 346.5 && peak.mz < 347.5 ? 1 : 0;
  }
  EXPECT_EQ(peaks, 2);
}

TEST(IsotopePattern, ResolvedPeaksEqualAClimbOverTheProfile) {
  struct Case {
    const char* name;
    spectra::Composition molecule;
    double resolution;
  };
  const Case kCases[] = {
      {"C8H10N4O2 at 30000", Make({{"C", 8}, {"H", 10}, {"N", 4}, {"O", 2}}), 30000.0},
      {"C8H10N4O2 at 200000", Make({{"C", 8}, {"H", 10}, {"N", 4}, {"O", 2}}), 200000.0},
      {"C6H5BrS at 100000", Make({{"C", 6}, {"H", 5}, {"Br", 1}, {"S", 1}}), 100000.0},
      {"CH2Cl2 at 2000", Make({{"C", 1}, {"H", 2}, {"Cl", 2}}), 2000.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<Isotopologue> fine =
        spectra_test::PythonIsotopologues(InputOf(c.molecule), 1e-12);
    ASSERT_GT(fine.size(), 5u) << "python3-isospec gave nothing";
    ExpectPeaksOfTheClimb(Resolved(c.molecule, c.resolution, 0.01),
                          ClimbedPeaks(fine, c.resolution), 0.01);
  }
}

// Each resolved peak sums every isotopologue between its valleys, far below
// the threshold that decides which peaks are shown: a peak shown to 1 % and
// to 0.001 % of the highest is the same to 1e-6 of itself.
TEST(IsotopePattern, AResolvedPeakDoesNotDependOnTheThreshold) {
  const spectra::Composition peptide = Make({{"C", 63}, {"H", 98}, {"N", 18}, {"O", 13}, {"S", 1}});
  const spectra::Composition insulin = Insulin();
  const spectra::Composition albumin = Albumin();
  const MoleculeAt kCases[] = {
      {"C63H98N18O13S at 60000", peptide, 60000.0},
      {"insulin at 240000", insulin, 240000.0},
      {"BSA at 60000", albumin, 60000.0},
      {"BSA at 240000", albumin, 240000.0},
  };
  for (const MoleculeAt& c : kCases) {
    SCOPED_TRACE(c.name);
    const spectra::Pattern few = Resolved(c.molecule, c.resolution, 1.0);
    const spectra::Pattern many = Resolved(c.molecule, c.resolution, 1e-3);
    ASSERT_FALSE(few.peaks.empty());
    ASSERT_GE(many.peaks.size(), few.peaks.size());
    for (const spectra::Peak& peak : few.peaks) {
      SCOPED_TRACE(peak.mz);
      const auto same = std::find_if(many.peaks.begin(), many.peaks.end(), [&](const auto& other) {
        return std::fabs(other.mz - peak.mz) < 1e-6;
      });
      ASSERT_NE(same, many.peaks.end());
      EXPECT_NEAR(peak.fraction, same->fraction, 1e-6 * same->fraction);
      EXPECT_NEAR(peak.relative, same->relative, 1e-6 * same->relative);
    }
  }
}

}  // namespace

namespace {

using spectra::ProfileTerms;

std::vector<spectra::ElementView> ViewsOf(const std::vector<PatternElement>& elements) {
  std::vector<spectra::ElementView> views;
  for (const PatternElement& e : elements) {
    views.push_back({e.count, e.fractions.size(), e.massNumbers.data(), e.masses.data(),
                     e.fractions.data(), e.uncertainties.data()});
  }
  return views;
}

// The peaks of ResolvedSums by the profile `terms` asks for, shown down to
// `threshold` (a fraction) of the highest.
spectra::Pattern SummedPattern(const std::vector<PatternElement>& elements, double resolution,
                               ProfileTerms terms, double threshold = 1e-4) {
  const std::vector<spectra::ElementView> views = ViewsOf(elements);
  const std::vector<spectra::Variable> variables = spectra::VariablesOf(views);
  spectra::SummedPeaks sums;
  std::string error;
  EXPECT_TRUE(spectra::ResolvedSums(views, variables, 0, resolution, threshold, 2'000'000, terms,
                                    sums, error))
      << error;
  return spectra::PatternOfSums(sums, variables, 0, threshold);
}

std::vector<Line> LinesOf(const std::vector<Isotopologue>& isotopologues) {
  std::vector<Line> lines;
  for (const Isotopologue& i : isotopologues) {
    lines.push_back({i.mass, i.probability});
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.mz < b.mz; });
  return lines;
}

// Where the slope turns from falling to rising between `falling` and
// `rising`, halved until the two are 1e-13 of a standard deviation apart or
// no long double lies between them.
long double TurnBetween(const std::vector<Line>& lines, long double falling, long double rising,
                        double resolution) {
  const long double width = 1e-13L * SigmaOf(falling, resolution);
  for (long double middle = (falling + rising) / 2.0L;
       rising - falling > width && middle > falling && middle < rising;
       middle = (falling + rising) / 2.0L) {
    (Slope(lines, middle, resolution) < 0.0L ? falling : rising) = middle;
  }
  return rising;
}

// The minima of the profile of `shaping` (sorted by m/z) among the lines
// (sorted by m/z, `shaping` among them): in each run of lines within 24
// standard deviations of the next, its slope sampled every eighth of a
// standard deviation from the run's first shaping line to its last (beyond
// them the profile only falls), each turn from falling to rising halved;
// and the middle of each gap between runs.
std::vector<long double> ProfileMinima(const std::vector<Line>& lines,
                                       const std::vector<Line>& shaping, double resolution) {
  std::vector<long double> minima;
  auto shape = shaping.begin();
  for (std::size_t begin = 0; begin < lines.size();) {
    std::size_t end = begin + 1;
    while (end < lines.size() &&
           lines[end].mz - lines[end - 1].mz <= 24.0L * SigmaOf(lines[end - 1].mz, resolution)) {
      ++end;
    }
    while (shape != shaping.end() && shape->mz < lines[begin].mz) {
      ++shape;
    }
    long double last = 0.0L;
    for (auto in = shape; in != shaping.end() && in->mz <= lines[end - 1].mz; ++in) {
      last = in->mz;
    }
    if (shape != shaping.end() && shape->mz <= last) {
      long double x = shape->mz;
      long double slope = Slope(shaping, x, resolution);
      while (x < last) {
        const long double next = std::min(x + SigmaOf(x, resolution) / 8.0L, last);
        const long double there = Slope(shaping, next, resolution);
        if (slope < 0.0L && there >= 0.0L) {
          minima.push_back(TurnBetween(shaping, x, next, resolution));
        }
        x = next;
        slope = there;
      }
    }
    if (end < lines.size()) {
      minima.push_back((lines[end - 1].mz + lines[end].mz) / 2.0L);
    }
    begin = end;
  }
  return minima;
}

// The shown peaks between the minima: each line's intensity to the peak of
// the minima around it (a line at a minimum to the one above).
std::vector<ReferencePeak> PeaksBetween(const std::vector<Line>& lines,
                                        const std::vector<long double>& minima,
                                        double thresholdPercent) {
  std::vector<long double> mz(minima.size() + 1, 0.0L);
  std::vector<long double> fraction(minima.size() + 1, 0.0L);
  for (const Line& line : lines) {
    const auto k = static_cast<std::size_t>(
        std::upper_bound(minima.begin(), minima.end(), line.mz) - minima.begin());
    mz[k] += line.mz * line.intensity;
    fraction[k] += line.intensity;
  }
  const long double top = *std::max_element(fraction.begin(), fraction.end());
  std::vector<ReferencePeak> peaks;
  for (std::size_t k = 0; k < fraction.size(); ++k) {
    if (fraction[k] >= thresholdPercent / 100.0L * top) {
      peaks.push_back({static_cast<double>(mz[k] / fraction[k]), static_cast<double>(fraction[k])});
    }
  }
  return peaks;
}

void ExpectPeaks(const spectra::Pattern& pattern, const std::vector<ReferencePeak>& reference,
                 double mzTolerance, double fractionTolerance) {
  ASSERT_EQ(pattern.peaks.size(), reference.size());
  for (std::size_t k = 0; k < reference.size(); ++k) {
    SCOPED_TRACE(reference[k].mz);
    EXPECT_NEAR(pattern.peaks[k].mz, reference[k].mz, mzTolerance * reference[k].mz);
    EXPECT_NEAR(pattern.peaks[k].fraction, reference[k].fraction,
                fractionTolerance * reference[k].fraction);
  }
}

// Of many lines the most intense are summed first, and more of them only
// where their bounds leave a valley open: insulin's fine structure, against
// the minima of the profile of all its lines.
TEST(ResolvedPeaks, ManyLinesAsTheMinimaOfTheProfileOfAllOfThemCut) {
  const spectra::Composition insulin =
      Make({{"C", 254}, {"H", 377}, {"N", 65}, {"O", 75}, {"S", 6}});
  const std::vector<Isotopologue> fine = spectra_test::PythonIsotopologues(InputOf(insulin), 1e-7);
  ASSERT_GT(fine.size(), 4000u) << "python3-isospec gave nothing";
  const std::vector<Line> lines = LinesOf(fine);
  const double resolution = 100000.0;
  const std::vector<std::int32_t> peakOf = PeaksOf(lines, resolution);
  ASSERT_EQ(peakOf.size(), lines.size());
  std::vector<ReferencePeak> peaks(static_cast<std::size_t>(peakOf.back()) + 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto mz = static_cast<double>(lines[i].mz);
    const auto intensity = static_cast<double>(lines[i].intensity);
    peaks[static_cast<std::size_t>(peakOf[i])].mz += mz * intensity;
    peaks[static_cast<std::size_t>(peakOf[i])].fraction += intensity;
  }
  const std::vector<ReferencePeak> reference =
      PeaksBetween(lines, ProfileMinima(lines, lines, resolution), 1e-30);
  ASSERT_EQ(peaks.size(), reference.size());
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    SCOPED_TRACE(reference[k].mz);
    EXPECT_NEAR(peaks[k].mz / peaks[k].fraction, reference[k].mz, 1e-7);
    EXPECT_NEAR(peaks[k].fraction, reference[k].fraction, 1e-9);
  }
}

// The lines of at least `share` of the most intense one.
std::vector<Line> AtLeast(const std::vector<Line>& lines, long double share) {
  const long double most =
      std::max_element(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.intensity < b.intensity;
      })->intensity;
  std::vector<Line> kept;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept),
               [&](const Line& line) { return line.intensity >= share * most; });
  return kept;
}

// Where both run, the groups' profile finds the valleys that each
// isotopologue's Gaussian summed makes: the same peaks over the same pairs
// of the molecule's parts, the sums exact either way.
TEST(ResolvedSums, GroupsGiveThePeaksOfEachIsotopologuesGaussian) {
  struct Case {
    const char* name;
    spectra::Composition molecule;
  };
  const Case kCases[] = {
      {"C8H10N4O2", Make({{"C", 8}, {"H", 10}, {"N", 4}, {"O", 2}})},
      {"C17H19N3O3S", Make({{"C", 17}, {"H", 19}, {"N", 3}, {"O", 3}, {"S", 1}})},
      {"C63H98N18O13S", Make({{"C", 63}, {"H", 98}, {"N", 18}, {"O", 13}, {"S", 1}})},
  };
  for (const Case& c : kCases) {
    for (const double resolution : {5000.0, 60000.0, 240000.0, 1e6}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(resolution));
      const std::vector<PatternElement> elements = InputOf(c.molecule);
      const spectra::Pattern lines =
          SummedPattern(elements, resolution, ProfileTerms::kIsotopologues);
      const spectra::Pattern groups = SummedPattern(elements, resolution, ProfileTerms::kGroups);
      ASSERT_EQ(groups.peaks.size(), lines.peaks.size());
      for (std::size_t k = 0; k < lines.peaks.size(); ++k) {
        const spectra::Peak& expected = lines.peaks[k];
        SCOPED_TRACE(expected.mz);
        EXPECT_NEAR(groups.peaks[k].mz, expected.mz, 1e-12 * expected.mz);
        EXPECT_NEAR(groups.peaks[k].fraction, expected.fraction, 1e-12 * expected.fraction);
        EXPECT_NEAR(groups.peaks[k].relativeUncertainty, expected.relativeUncertainty,
                    1e-6 * expected.relativeUncertainty);
      }
    }
  }
}

// The groups' slope and curvature against those summed here over each of
// python3-isospec's isotopologues of insulin down to 1e-16 of the most
// probable, through its six largest nominal masses: within their bounds
// (and what the reference leaves out), and the bounds themselves at most a
// few 1e-9 of the profile's highest point over a standard deviation (its
// square for the curvature).
TEST(GroupedProfile, SlopesWithinTheirBoundsOfTheExactProfile) {
  const spectra::Composition insulin = Insulin();
  const std::vector<PatternElement> elements = InputOf(insulin);
  const std::vector<Isotopologue> fine = spectra_test::PythonIsotopologues(elements, 1e-16);
  ASSERT_GT(fine.size(), 100000u) << "python3-isospec gave nothing";
  long double total = 0.0L;
  std::map<double, std::pair<double, double>> spanOf;  // each nominal mass's lightest and heaviest
  std::map<double, double> fractionOf;
  for (const Isotopologue& i : fine) {
    total += i.probability;
    auto [span, added] = spanOf.try_emplace(i.nominal, i.mass, i.mass);
    span->second = {std::min(span->second.first, i.mass), std::max(span->second.second, i.mass)};
    fractionOf[i.nominal] += i.probability;
  }
  std::vector<std::pair<double, double>> largest(fractionOf.begin(), fractionOf.end());
  std::sort(largest.begin(), largest.end(),
            [](const auto& a, const auto& b) { return a.second > b.second; });
  const std::vector<Line> lines = LinesOf(fine);
  const long double leftOut = 1.0L - total;
  for (const double resolution : {60000.0, 240000.0, 1e6}) {
    SCOPED_TRACE(resolution);
    std::vector<double> points;
    for (std::size_t k = 0; k < 6; ++k) {
      const auto [low, high] = spanOf[largest[k].first];
      const double sigma = static_cast<double>(SigmaOf(low, resolution));
      for (int step = 0; step <= 150; ++step) {
        points.push_back(low - 3.0 * sigma + (high - low + 6.0 * sigma) * step / 150.0);
      }
    }
    std::vector<spectra::ProfileSlopes> at;
    std::string error;
    ASSERT_TRUE(spectra::GroupedProfile(ViewsOf(elements), 0, resolution, 1e-4, points, at, error))
        << error;
    std::vector<HeightAndSlope> exact;
    long double highest = 0.0L;
    for (const double x : points) {
      exact.push_back(ProfileAt(lines, x, resolution));
      highest = std::max(highest, exact.back().height);
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
      SCOPED_TRACE(points[k]);
      const long double sigma = SigmaOf(points[k], resolution);
      // The isotopologues the reference leaves out, at their steepest, and
      // m/z in doubles either way, some units in their last place apart.
      const long double shift = 4.0L * std::numeric_limits<double>::epsilon() * points[k];
      const long double slopeAllowance =
          (leftOut + 1e-15L) * 0.61L / (sigma * sigma) + shift * exact[k].curvatures;
      const long double curvatureAllowance =
          (leftOut + 1e-15L) / (sigma * sigma * sigma) + shift * exact[k].thirds;
      EXPECT_LE(std::fabs(at[k].slope - exact[k].slope), at[k].slopeError + slopeAllowance);
      EXPECT_LE(std::fabs(at[k].curvature - exact[k].curvature),
                at[k].curvatureError + curvatureAllowance);
      EXPECT_LE(at[k].slopeError, 1e-9L * highest / sigma);
      EXPECT_LE(at[k].curvatureError, 3e-9L * highest / (sigma * sigma));
    }
  }
}

// The insulin B chain (3.5 kDa) against the minima of its exact profile
// found here over python3-isospec's isotopologues down to 1e-13 of the most
// probable (those below move a minimum by some 1e-13 of a standard
// deviation), each isotopologue down to 1e-16 summed into the peak between
// the minima around it: by the peaks IsotopePattern chooses and by the
// groups, at 240000, where each nominal mass is one peak, and at 1e6, where
// the fine structure splits some.
TEST(ResolvedSums, ALargeMoleculesPeaksAreThoseBetweenTheExactProfilesMinima) {
  const spectra::Composition chain = Make({{"C", 157}, {"H", 232}, {"N", 40}, {"O", 47}, {"S", 2}});
  const std::vector<PatternElement> elements = InputOf(chain);
  const std::vector<Isotopologue> fine = spectra_test::PythonIsotopologues(elements, 1e-16);
  ASSERT_GT(fine.size(), 10000u) << "python3-isospec gave nothing";
  const std::vector<Line> lines = LinesOf(fine);
  const std::vector<Line> shaping = AtLeast(lines, 1e-13L);
  std::map<double, double> nominal;
  for (const Isotopologue& i : fine) {
    nominal[i.nominal] += i.probability;
  }
  double top = 0.0;
  for (const auto& [mass, fraction] : nominal) {
    top = std::max(top, fraction);
  }
  const auto shownNominal = static_cast<std::size_t>(std::count_if(
      nominal.begin(), nominal.end(), [top](const auto& n) { return n.second >= 1e-4 * top; }));
  struct Case {
    double resolution;
    bool splits;
  };
  for (const Case& c : {Case{240000.0, false}, Case{1e6, true}}) {
    SCOPED_TRACE(c.resolution);
    const double resolution = c.resolution;
    const std::vector<ReferencePeak> reference =
        PeaksBetween(lines, ProfileMinima(lines, shaping, resolution), 0.01);
    EXPECT_EQ(reference.size() > shownNominal, c.splits);
    {
      SCOPED_TRACE("chosen");
      ExpectPeaks(Resolved(chain, resolution, 0.01), reference, 1e-12, 1e-9);
    }
    {
      SCOPED_TRACE("groups");
      ExpectPeaks(SummedPattern(elements, resolution, ProfileTerms::kGroups), reference, 1e-12,
                  1e-9);
    }
  }
}

// Insulin (5.8 kDa) and ubiquitin (8.6 kDa) at 60000 and 240000 against
// python3-isospec's isotopologues down to 1e-13 of the most probable (what
// those leave out, some 1e-10 of the whole, stays below 1e-6 of any peak
// shown to 1 %), summed between the minima of the exact profile of those
// down to 1e-9 (the others move a minimum by some 1e-9 of a standard
// deviation, where nominal masses lie 24 standard deviations apart or more).
TEST(IsotopePattern, ProteinsPeaksAreThoseBetweenTheExactProfilesMinima) {
  struct Case {
    const char* name;
    spectra::Composition molecule;
  };
  const Case kCases[] = {
      {"insulin", Insulin()},
      {"ubiquitin", Make({{"C", 378}, {"H", 629}, {"N", 105}, {"O", 118}, {"S", 1}})},
  };
  for (const Case& c : kCases) {
    const std::vector<Isotopologue> fine =
        spectra_test::PythonIsotopologues(InputOf(c.molecule), 1e-13);
    ASSERT_GT(fine.size(), 10000u) << "python3-isospec gave nothing";
    const std::vector<Line> lines = LinesOf(fine);
    const std::vector<Line> shaping = AtLeast(lines, 1e-9L);
    for (const double resolution : {60000.0, 240000.0}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(resolution));
      const std::vector<ReferencePeak> reference =
          PeaksBetween(lines, ProfileMinima(lines, shaping, resolution), 1.0);
      ASSERT_GE(reference.size(), 10u);
      ExpectPeaks(Resolved(c.molecule, resolution, 1.0), reference, 1e-10, 1e-6);
    }
  }
}

// The largest slope of the profile over [from, to]: sampled every 1/200 of a
// standard deviation, then narrowed by thirds about the largest sample,
// within [from, to].
std::pair<long double, long double> SteepestRise(const std::vector<Line>& lines, long double from,
                                                 long double to, double resolution) {
  const long double step = SigmaOf(from, resolution) / 200.0L;
  long double best = from;
  long double steepest = Slope(lines, from, resolution);
  for (long double x = from + step; x <= to; x += step) {
    const long double slope = Slope(lines, x, resolution);
    if (slope > steepest) {
      best = x;
      steepest = slope;
    }
  }
  long double low = std::max(from, best - step);
  long double high = std::min(to, best + step);
  for (int i = 0; i < 100; ++i) {
    const long double a = low + (high - low) / 3.0L;
    const long double b = high - (high - low) / 3.0L;
    if (Slope(lines, a, resolution) < Slope(lines, b, resolution)) {
      low = a;
    } else {
      high = b;
    }
  }
  return {low, Slope(lines, low, resolution)};
}

// A made-up element of 60 isotopes of one mass number in two clusters of
// 30, 1/60 of a standard deviation apart within a cluster (so that a group
// holds several), the clusters `apart` from each other, with 0.6 and 0.4 of
// the atoms and uneven fractions within.
PatternElement TwoClusters(long double apart) {
  PatternElement element;
  element.count = 1;
  const long double sigma = SigmaOf(100.0L, 100000.0);
  long double total = 0.0L;
  for (int cluster = 0; cluster < 2; ++cluster) {
    for (int i = 0; i < 30; ++i) {
      element.massNumbers.push_back(100);
      element.masses.push_back(static_cast<double>(100.0L + cluster * apart + i * sigma / 60.0L));
      const long double weight = cluster == 0 ? 0.6L * (1.0L + 0.5L * std::sin(i)) / 30.0L
                                              : 0.4L * (1.0L + 0.3L * std::cos(2 * i)) / 30.0L;
      element.fractions.push_back(static_cast<double>(weight));
      element.uncertainties.push_back(0.0);
      total += weight;
    }
  }
  for (double& fraction : element.fractions) {
    fraction = static_cast<double>(fraction / total);
  }
  return element;
}

std::vector<Line> LinesOf(const PatternElement& element) {
  std::vector<Line> lines;
  for (std::size_t i = 0; i < element.masses.size(); ++i) {
    lines.push_back({element.masses[i], element.fractions[i]});
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.mz < b.mz; });
  return lines;
}

// Where the profile first falls, stepping from its lowest line by 1/1000 of
// a standard deviation: just beyond its first maximum.
long double PastFirstMaximum(const std::vector<Line>& lines, double resolution) {
  long double x = lines.front().mz;
  while (Slope(lines, x, resolution) >= 0.0L) {
    x += SigmaOf(x, resolution) / 1000.0L;
  }
  return x;
}

// How far the profile rises between the two clusters, beyond the larger
// cluster's maximum: above 0 where it has a valley between them, the larger
// cluster's maximum falling into the smaller one's rise.
long double RiseBetween(long double apart) {
  const std::vector<Line> lines = LinesOf(TwoClusters(apart));
  return SteepestRise(lines, PastFirstMaximum(lines, 100000.0), lines.back().mz, 100000.0).second;
}

// At the edge of being resolved the valley between two clusters is decided
// as the exact profile decides it, by each isotopologue's Gaussian and by
// the groups, and split where the exact profile's minimum lies: the
// clusters' distance where the valley appears is found here by halving, and
// the two cases lie where the profile's largest rise between them is
// 1e-6 of a Gaussian's largest slope above and below 0 (some thousand times
// the groups' bound).
TEST(ResolvedSums, ANearTieValleyIsDecidedAndSplitAsTheExactProfileDoes) {
  const double resolution = 100000.0;
  const long double sigma = SigmaOf(100.0L, resolution);
  long double joined = 1.0L * sigma;
  long double apart = 4.0L * sigma;
  ASSERT_LT(RiseBetween(joined), 0.0L);
  ASSERT_GT(RiseBetween(apart), 0.0L);
  for (int i = 0; i < 80; ++i) {
    const long double middle = (joined + apart) / 2.0L;
    (RiseBetween(middle) > 0.0L ? apart : joined) = middle;
  }
  const long double edge = apart;
  // The rise grows as the distance beyond the edge; 1e-6 of 0.6 / sigma^2.
  const long double probe = 1e-6L * sigma;
  const long double perDistance = RiseBetween(edge + probe) / probe;
  const long double target = 1e-6L * 0.6L / (sigma * sigma);
  for (const long double side : {1.0L, -1.0L}) {
    const long double distance = edge + side * target / perDistance;
    SCOPED_TRACE(side > 0.0L ? "a valley" : "none");
    const long double rise = RiseBetween(distance);
    ASSERT_GT(side * rise, 0.3L * target);
    ASSERT_LT(side * rise, 3.0L * target);
    const PatternElement element = TwoClusters(distance);
    const std::vector<Line> lines = LinesOf(element);
    std::vector<long double> minima;
    if (side > 0.0L) {
      const long double steepest =
          SteepestRise(lines, PastFirstMaximum(lines, resolution), lines.back().mz, resolution)
              .first;
      long double falling = steepest;
      while (Slope(lines, falling, resolution) >= 0.0L) {
        falling -= sigma / 1000.0L;
      }
      minima.push_back(TurnBetween(lines, falling, steepest, resolution));
    }
    const std::vector<ReferencePeak> reference = PeaksBetween(lines, minima, 1e-10);
    ASSERT_EQ(reference.size(), side > 0.0L ? 2u : 1u);
    for (const ProfileTerms terms : {ProfileTerms::kIsotopologues, ProfileTerms::kGroups}) {
      SCOPED_TRACE(terms == ProfileTerms::kGroups ? "groups" : "each isotopologue");
      ExpectPeaks(SummedPattern({element}, resolution, terms, 1e-12), reference, 1e-14, 1e-12);
    }
  }
}

// The coarse pattern's peaks, shown down to 1e-10 % of the highest.
spectra::Pattern CoarsePattern(const spectra::Composition& molecule) {
  PatternRequest request;
  request.thresholdPercent = 1e-10;
  return spectra::IsotopePattern(molecule, request);
}

// The coarse peaks from `first` on, summed until `peak` is reached: their
// number, or 0 where the sums do not come to the peak's fraction and mean m/z
// to 1e-9 of them.
int RunOfCoarsePeaks(const spectra::Peak& peak, const spectra::Pattern& coarse, std::size_t first) {
  long double fraction = 0.0L;
  long double mz = 0.0L;
  int count = 0;
  for (std::size_t next = first;
       next < coarse.peaks.size() && fraction < peak.fraction * (1.0L - 1e-9L); ++next) {
    fraction += coarse.peaks[next].fraction;
    mz += coarse.peaks[next].mz * coarse.peaks[next].fraction;
    ++count;
  }
  const bool sums = std::fabs(fraction - peak.fraction) <= 1e-9L * peak.fraction &&
                    std::fabs(mz / fraction - peak.mz) <= 1e-9L * peak.mz;
  return sums ? count : 0;
}

// Each resolved peak is the sum of whole nominal masses, next to each other:
// the coarse peaks, in turn, summed until each resolved peak is reached
// (what the coarse pattern leaves out below 1e-12 of its highest peak aside),
// from the coarse peak within 30 u below the first shown peak where such a
// run starts; the peaks below the threshold are not shown. Gives each
// resolved peak's number of nominal masses.
std::vector<int> NominalMassesOfEach(const spectra::Pattern& resolved,
                                     const spectra::Pattern& coarse) {
  std::vector<int> counts;
  if (resolved.peaks.empty()) {
    return counts;
  }
  std::size_t next = 0;
  while (next < coarse.peaks.size() &&
         (coarse.peaks[next].mz < resolved.peaks.front().mz - 30.0 ||
          RunOfCoarsePeaks(resolved.peaks.front(), coarse, next) == 0)) {
    ++next;
  }
  for (const spectra::Peak& peak : resolved.peaks) {
    SCOPED_TRACE(peak.mz);
    const int count = RunOfCoarsePeaks(peak, coarse, next);
    EXPECT_GT(count, 0) << "no run of coarse peaks from " << next << " sums to the peak";
    if (count == 0) {
      break;
    }
    next += static_cast<std::size_t>(count);
    counts.push_back(count);
  }
  return counts;
}

// Nominal masses lie 1.003 u apart. Insulin (5.8 kDa) at 60000 has a FWHM
// (m/R) of 0.097 u, at 240000 of 0.024 u; BSA (66.4 kDa) at 240000 of
// 0.277 u: 24, 97 and 8.5 standard deviations between nominal masses, far
// more than the 2 that two Gaussians need for a valley. Within a nominal
// mass the widest pair of the fine structure's large lines, 34S against
// 13C2 (10.9 mDa), lies 0.27, 1.06 and 0.09 standard deviations apart, 15N
// against 13C (6.3 mDa) less: no valley. So each nominal mass is one peak,
// the coarse peak, whatever the threshold that shows it.
//
// BSA at 60000 has a FWHM of 1.107 u, the nominal masses 2.13 standard
// deviations apart: their comb ripples by 2 exp(-2 pi^2 sigma^2 / d^2), some
// 2.6 % of the envelope (standard deviation some 7.1 u, from the isotopes'
// variances and sigma), whose relative slope y / S^2 outweighs the ripple's,
// 2 pi / d * 2.6 %, or 0.16 per u, beyond some 8 u from its mean: there
// each nominal mass is a peak of its own, beyond them the flanks fall into
// the outermost peaks.
TEST(IsotopePattern, LargeMoleculesShowTheirNominalMassesWhereTheResolutionSeparatesThem) {
  const spectra::Composition insulin = Insulin();
  const spectra::Composition albumin = Albumin();
  const MoleculeAt kSeparate[] = {
      {"insulin at 60000", insulin, 60000.0},
      {"insulin at 240000", insulin, 240000.0},
      {"BSA at 240000", albumin, 240000.0},
  };
  for (const MoleculeAt& c : kSeparate) {
    const spectra::Pattern coarse = CoarsePattern(c.molecule);
    for (const double threshold : {1.0, 0.01, 1e-3}) {
      SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(threshold) + " %");
      const spectra::Pattern resolved = Resolved(c.molecule, c.resolution, threshold);
      const std::vector<int> counts = NominalMassesOfEach(resolved, coarse);
      EXPECT_EQ(counts, std::vector<int>(resolved.peaks.size(), 1));
    }
  }
  const spectra::Pattern coarse = CoarsePattern(albumin);
  long double mean = 0.0L;
  for (const spectra::Peak& peak : coarse.peaks) {
    mean += peak.mz * peak.fraction;
  }
  for (const double threshold : {1.0, 0.01}) {
    SCOPED_TRACE("BSA at 60000 to " + std::to_string(threshold) + " %");
    const spectra::Pattern resolved = Resolved(albumin, 60000.0, threshold);
    const std::vector<int> counts = NominalMassesOfEach(resolved, coarse);
    ASSERT_GE(counts.size(), 3u);
    for (std::size_t k = 0; k < counts.size(); ++k) {
      const bool central = std::fabs(resolved.peaks[k].mz - static_cast<double>(mean)) < 6.0;
      if (central) {
        EXPECT_EQ(counts[k], 1) << resolved.peaks[k].mz;
      }
      if (k == 0 || k + 1 == counts.size()) {
        EXPECT_GT(counts[k], 5) << resolved.peaks[k].mz;
      }
    }
  }
}

// Where the groups would be too many, each isotopologue's Gaussian: insulin
// at 10^8, most isotopologues a peak of their own, each nominal mass's
// peaks (all of them, shown or not) summing to its coarse peak. BSA there
// would take both too long.
TEST(IsotopePattern, AtAResolutionOfTooManyGroupsEachIsotopologueOrARefusal) {
  const spectra::Composition insulin = Insulin();
  const std::vector<PatternElement> elements = InputOf(insulin);
  const std::vector<spectra::ElementView> views = ViewsOf(elements);
  const std::vector<spectra::Variable> variables = spectra::VariablesOf(views);
  spectra::SummedPeaks sums;
  std::string error;
  ASSERT_TRUE(spectra::ResolvedSums(views, variables, 0, 1e8, 0.01, 2'000'000,
                                    ProfileTerms::kChosen, sums, error))
      << error;
  std::map<double, long double> byNominal;
  for (const spectra::PeakSums& peak : sums.peaks) {
    byNominal[peak.nominal] += peak.probability;
  }
  ASSERT_GT(sums.peaks.size(), 10 * byNominal.size());
  const spectra::Pattern coarse = CoarsePattern(insulin);
  for (const spectra::Peak& peak : coarse.peaks) {
    if (peak.relative > 1.0) {
      SCOPED_TRACE(peak.nominal);
      ASSERT_EQ(byNominal.count(peak.nominal), 1u);
      EXPECT_NEAR(static_cast<double>(byNominal[peak.nominal]), peak.fraction,
                  1e-9 * peak.fraction);
    }
  }
  PatternRequest request;
  request.fine = true;
  request.resolution = 1e9;
  const spectra::Pattern refused = spectra::IsotopePattern(Albumin(), request);
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error.find("takes too long to compute at this resolution; raise --threshold"),
            std::string::npos)
      << refused.error;
}

}  // namespace
