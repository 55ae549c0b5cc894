// SPDX-License-Identifier: MIT
// The peaks at a resolving power against the profile computed here from its
// definition, in long double, over python3-isospec's fine structure or
// isotopologues made up for the case.
#include "spectra/resolved_peaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "make_composition.h"
#include "python_isospec.h"
#include "spectra/pattern.h"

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

// The profile and its slope at x: each line a Gaussian of area its intensity
// (without the common factor 1 / sqrt(2 pi)).
struct HeightAndSlope {
  long double height = 0.0L;
  long double slope = 0.0L;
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

// Each resolved peak is walked until the coarse pattern vouches for it,
// whatever the threshold that shows it.
TEST(IsotopePattern, AResolvedPeakDoesNotDependOnTheThreshold) {
  const spectra::Composition peptide = Make({{"C", 63}, {"H", 98}, {"N", 18}, {"O", 13}, {"S", 1}});
  const spectra::Pattern few = Resolved(peptide, 60000.0, 1.0);
  const spectra::Pattern many = Resolved(peptide, 60000.0, 1e-3);
  ASSERT_GT(many.peaks.size(), few.peaks.size());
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

}  // namespace

namespace {

// Of many lines the most intense are summed first, and more of them only
// where their bounds leave a valley open: insulin's fine structure.
TEST(ResolvedPeaks, ManyLinesAsAClimbOverAllOfThemFinds) {
  const spectra::Composition insulin =
      Make({{"C", 254}, {"H", 377}, {"N", 65}, {"O", 75}, {"S", 6}});
  std::vector<Isotopologue> fine = spectra_test::PythonIsotopologues(InputOf(insulin), 1e-7);
  ASSERT_GT(fine.size(), 4000u) << "python3-isospec gave nothing";
  std::sort(fine.begin(), fine.end(),
            [](const Isotopologue& a, const Isotopologue& b) { return a.mass < b.mass; });
  const double resolution = 100000.0;
  std::vector<double> mz;
  std::vector<double> intensity;
  for (const Isotopologue& i : fine) {
    mz.push_back(i.mass);
    intensity.push_back(i.probability);
  }
  std::vector<std::int32_t> peakOf;
  std::string error;
  ASSERT_TRUE(spectra::ResolvedPeaks(mz, intensity, resolution, peakOf, error)) << error;
  std::vector<ReferencePeak> peaks(static_cast<std::size_t>(peakOf.back()) + 1);
  for (std::size_t i = 0; i < fine.size(); ++i) {
    peaks[static_cast<std::size_t>(peakOf[i])].mz += fine[i].mass * fine[i].probability;
    peaks[static_cast<std::size_t>(peakOf[i])].fraction += fine[i].probability;
  }
  const std::vector<ReferencePeak> reference = ClimbedPeaks(fine, resolution);
  ASSERT_EQ(peaks.size(), reference.size());
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    EXPECT_NEAR(peaks[k].mz / peaks[k].fraction, reference[k].mz, 1e-7);
    EXPECT_NEAR(peaks[k].fraction, reference[k].fraction, 1e-9);
  }
}

}  // namespace
