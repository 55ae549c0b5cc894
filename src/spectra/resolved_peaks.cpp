// SPDX-License-Identifier: MIT
#include "spectra/resolved_peaks.h"

#include <IsoSpec++/isoSpec++.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <utility>

#include "chem/nuclides.h"

namespace spectra {
namespace {

// The standard deviation of a Gaussian over its FWHM: 1 / (2 sqrt(2 ln 2)).
constexpr double kSigmaPerFwhm = 0.42466090014400953;
// How far, in standard deviations, an isotopologue shapes the profile.
constexpr double kReach = 10.0;
// The most terms the profile's slopes and bounds may sum: about a second.
constexpr double kMaxTerms = 1.0e8;
// Halvings of one gap, and points evaluated in it, before its valley is
// decided by the signs of the slope.
constexpr int kMaxHalvings = 60;
constexpr int kMaxEvaluations = 4 * kMaxHalvings;
// The largest |u^3 - 3u| e^(-u^2/2), at u = 0.742, and where the outer maximum
// of that function lies, beyond which it falls.
constexpr double kThirdPeak = 1.3802;
constexpr double kThirdOuter = 2.3344;

// A profile of many lines is summed over its major lines first, with bounds
// on what the minor ones add; where those leave a valley open, over more of
// them: the lines but those that together hold each share of the intensity
// in turn, the last all of them. A profile of few lines is summed over all.
constexpr std::size_t kAllMajor = 2048;
constexpr double kMinorShares[] = {1.0e-4, 1.0e-8, 1.0e-12, 0.0};
constexpr double kCellShares[] = {1.0e-2, 1.0e-4, 1.0e-6, 0.0};
// The largest |u| e^(-u^2/2) and |u^2 - 1| e^(-u^2/2): what one line of
// height 1 adds at most to the slope and the curvature, in its sigma.
constexpr double kFirstPeak = 0.60653065971263342;

// The profile's first and second derivative at a point, each line a
// Gaussian of area a and standard deviation s in the scale a / s of its
// height, which no sign depends on: over the lines of one level, with bounds
// on what the others add to them (0 when none of them reaches the point:
// then they are the profile's own).
struct Slopes {
  double first = 0.0;
  double second = 0.0;
  double firstError = 0.0;
  double secondError = 0.0;
  std::size_t level = 0;

  bool Exact() const { return firstError == 0.0 && secondError == 0.0; }
  // Whether the sign of the slope is known; 0 counts as rising.
  bool SignKnown() const { return Exact() || std::fabs(first) > firstError; }
};

// Lines sorted by m/z, and the lines left out of them as the intensity in
// each cell of half a standard deviation that holds some, by m/z.
struct Level {
  std::vector<double> mz;
  std::vector<double> intensity;
  std::vector<double> cellStart;
  std::vector<double> cellIntensity;
};

// What one line of height 1 at least `d` standard deviations away adds at
// most to the slope, the curvature and the third derivative: the largest
// |u| e^(-u^2/2), |u^2 - 1| e^(-u^2/2) and |u^3 - 3u| e^(-u^2/2) for |u| >= d.
double FirstShape(double d) {
  return d <= 1.0 ? kFirstPeak : d * std::exp(-0.5 * d * d);
}
double SecondShape(double d) {
  constexpr double kOuter = 0.44626032029685964;  // 2 e^(-3/2), at u = sqrt(3)
  if (d <= 1.7320508075688772) {
    return std::max(kOuter, (1.0 - d * d) * std::exp(-0.5 * d * d));
  }
  return (d * d - 1.0) * std::exp(-0.5 * d * d);
}
double ThirdShape(double d) {
  return d <= kThirdOuter ? kThirdPeak : (d * d * d - 3.0 * d) * std::exp(-0.5 * d * d);
}

class Profile {
 public:
  Profile(const std::vector<double>& mz, const std::vector<double>& intensity, double resolution)
      : all_(mz), sigmaPerMz_(kSigmaPerFwhm / resolution) {
    if (!all_.empty()) {
      SplitLevels(intensity);
    }
  }

  double SigmaAt(double mz) const { return mz * sigmaPerMz_; }
  std::size_t LastLevel() const { return levels_.size() - 1; }

  // The slopes over the lines of `level`, with the others' bounds.
  Slopes At(double x, std::size_t level) const {
    const Level& lines = levels_[level];
    Slopes slopes = Sum(lines, x);
    slopes.level = level;
    const double sigma = LeastSigma(x);
    const double widest = WidestSigma(x);
    ForCellsNear(lines, x, x, [&](double intensity, double distance) {
      slopes.firstError += intensity * FirstShape(distance / widest) / (sigma * sigma);
      slopes.secondError += intensity * SecondShape(distance / widest) / (sigma * sigma * sigma);
    });
    return slopes;
  }

  // A bound on the third derivative over [from, to] in the same scale: each
  // line of `level` by its distance from the interval, the others by their
  // intensity.
  double ThirdBound(double from, double to, std::size_t level) const {
    const Level& lines = levels_[level];
    const double sigma = LeastSigma(from);
    const double widest = WidestSigma(to);
    const double square = sigma * sigma;
    double bound = Third(lines, from, to);
    ForCellsNear(lines, from, to, [&](double intensity, double distance) {
      bound += intensity * ThirdShape(distance / widest) / (square * square);
    });
    return bound;
  }

  // The terms summed so far.
  double Spent() const { return spent_; }

  // The terms the slopes at every line and the bounds over every gap sum
  // over the first level.
  double Terms() const {
    double terms = 0.0;
    for (double x : all_) {
      const auto [begin, end] = Reaching(levels_.front().mz, x, x);
      terms += 2.0 * static_cast<double>(end - begin);
    }
    return terms;
  }

 private:
  struct Span {
    std::size_t begin;
    std::size_t end;
  };

  // Each level keeps the lines but the least intense that together hold at
  // most its share of all the intensity, and in each cell of half a sigma
  // those that hold all but its cell share of the cell's, so that the tails
  // of a pattern keep their own lines.
  void SplitLevels(const std::vector<double>& intensity) {
    cellWidth_ = 0.5 * LeastSigma(all_.front());
    for (std::size_t l = 0; l < std::size(kMinorShares); ++l) {
      const double share = kMinorShares[l];
      if (all_.size() <= kAllMajor && share > 0.0) {
        continue;
      }
      const double globalLeast =
          share == 0.0 ? 0.0 : LeastKept(intensity, 0, intensity.size(), share);
      Level& level = levels_.emplace_back();
      for (std::size_t begin = 0; begin < all_.size();) {
        const double start = std::floor(all_[begin] / cellWidth_) * cellWidth_;
        std::size_t end = begin;
        while (end < all_.size() && all_[end] < start + cellWidth_) {
          ++end;
        }
        end = std::max(end, begin + 1);
        const double least =
            share == 0.0 ? 0.0
                         : std::min(globalLeast, LeastKept(intensity, begin, end, kCellShares[l]));
        for (std::size_t i = begin; i < end; ++i) {
          if (intensity[i] >= least) {
            level.mz.push_back(all_[i]);
            level.intensity.push_back(intensity[i]);
            continue;
          }
          if (level.cellStart.empty() || level.cellStart.back() != start) {
            level.cellStart.push_back(start);
            level.cellIntensity.push_back(0.0);
          }
          level.cellIntensity.back() += intensity[i];
        }
        begin = end;
      }
    }
  }

  // The least intensity kept of lines `begin` to `end`: those below it hold
  // at most `share` of their intensity.
  static double LeastKept(const std::vector<double>& intensity, std::size_t begin, std::size_t end,
                          double share) {
    std::vector<double> sorted(intensity.begin() + static_cast<std::ptrdiff_t>(begin),
                               intensity.begin() + static_cast<std::ptrdiff_t>(end));
    std::sort(sorted.begin(), sorted.end());
    double total = 0.0;
    for (double value : sorted) {
      total += value;
    }
    double leftOut = 0.0;
    for (double value : sorted) {
      if (leftOut + value > share * total) {
        return value;
      }
      leftOut += value;
    }
    return 0.0;
  }

  // Calls `add` with each cell of left-out lines that can reach [from, to]
  // and its least distance from it.
  template <typename Add>
  void ForCellsNear(const Level& lines, double from, double to, Add add) const {
    const double spread = kReach * sigmaPerMz_;
    const double low = from / (1.0 + spread) - cellWidth_;
    const double high = spread < 1.0 ? to / (1.0 - spread) : std::numeric_limits<double>::max();
    const auto begin = std::lower_bound(lines.cellStart.begin(), lines.cellStart.end(), low);
    for (auto cell = begin; cell != lines.cellStart.end() && *cell <= high; ++cell) {
      const double distance = std::max({0.0, from - (*cell + cellWidth_), *cell - to});
      add(lines.cellIntensity[static_cast<std::size_t>(cell - lines.cellStart.begin())], distance);
    }
  }

  // The lines of `mz` whose reach can cover [from, to].
  Span Reaching(const std::vector<double>& mz, double from, double to) const {
    const double spread = kReach * sigmaPerMz_;
    const double low = from / (1.0 + spread);
    const double high = spread < 1.0 ? to / (1.0 - spread) : std::numeric_limits<double>::max();
    const auto begin = std::lower_bound(mz.begin(), mz.end(), low) - mz.begin();
    const auto end = std::upper_bound(mz.begin(), mz.end(), high) - mz.begin();
    return {static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
  }

  // The least sigma of the lines that reach `from` or beyond, and the widest
  // of those that reach `to` or below.
  double LeastSigma(double from) const { return SigmaAt(from) / (1.0 + kReach * sigmaPerMz_); }
  double WidestSigma(double to) const {
    const double spread = kReach * sigmaPerMz_;
    return spread < 1.0 ? SigmaAt(to) / (1.0 - spread) : std::numeric_limits<double>::max();
  }

  Slopes Sum(const Level& lines, double x) const {
    Slopes slopes;
    const auto [begin, end] = Reaching(lines.mz, x, x);
    spent_ += static_cast<double>(end - begin);
    for (std::size_t j = begin; j < end; ++j) {
      const double sigma = SigmaAt(lines.mz[j]);
      const double u = (x - lines.mz[j]) / sigma;
      if (std::fabs(u) > kReach) {
        continue;
      }
      const double height = lines.intensity[j] / sigma * std::exp(-0.5 * u * u);
      slopes.first -= u / sigma * height;
      slopes.second += (u * u - 1.0) / (sigma * sigma) * height;
    }
    return slopes;
  }

  double Third(const Level& lines, double from, double to) const {
    double bound = 0.0;
    const auto [begin, end] = Reaching(lines.mz, from, to);
    spent_ += static_cast<double>(end - begin);
    for (std::size_t j = begin; j < end; ++j) {
      const double sigma = SigmaAt(lines.mz[j]);
      const double distance = std::max({0.0, from - lines.mz[j], lines.mz[j] - to}) / sigma;
      const double square = sigma * sigma;
      bound += lines.intensity[j] / (square * square) * ThirdShape(distance);
    }
    return bound;
  }

  const std::vector<double>& all_;
  double sigmaPerMz_;
  std::vector<Level> levels_;
  double cellWidth_ = 1.0;
  mutable double spent_ = 0.0;
};

// The least a function can be over an interval of length `length` with the
// values `atStart` and `atEnd` at its ends and a slope of at most `slope`.
double LeastOver(double atStart, double atEnd, double slope, double length) {
  if (std::fabs(atStart - atEnd) >= slope * length) {
    return std::min(atStart, atEnd);
  }
  return 0.5 * (atStart + atEnd - slope * length);
}

// An interval (low, high] that holds a minimum of the profile: the slope
// below 0 at low and at least 0 at high. `rising` when the curvature is known
// to be positive throughout, so that the minimum is the one zero of the
// slope in it.
struct Bracket {
  double low = 0.0;
  Slopes atLow;
  double high = 0.0;
  Slopes atHigh;
  bool rising = false;
};

// Decides valleys on a profile that gives its slopes with bounds on their
// errors at each level (At, ThirdBound, LastLevel).
template <typename Profile>
class ValleyFinder {
 public:
  explicit ValleyFinder(const Profile& profile) : profile_(profile) {}

  // Whether the profile has a minimum in (a, b], where f' turns from below
  // 0 to at least 0; a slope of exactly 0 counts as rising.
  bool HasValley(double a, const Slopes& at, double b, const Slopes& bt) {
    if (!(b > a)) {
      return false;
    }
    evaluations_ = 0;
    const std::size_t level = std::max(at.level, bt.level);
    return Decide(a, at, b, bt, profile_.ThirdBound(a, b, level), 0);
  }

  // Where the valley that the last true HasValley found lies: the first in
  // its interval.
  const Bracket& Found() const { return found_; }

 private:
  enum class Verdict : std::uint8_t { kValley, kNone, kOpen };

  // What the slopes at both ends and the bound on f''' tell of (a, b].
  static Verdict Certain(const Slopes& at, const Slopes& bt, double third, double length) {
    // f'' of one sign throughout: f' is monotone and crosses 0 at most once.
    if (LeastOver(at.second - at.secondError, bt.second - bt.secondError, third, length) > 0.0) {
      if (!at.SignKnown() || !bt.SignKnown()) {
        return Verdict::kOpen;
      }
      return at.first < 0.0 && bt.first >= 0.0 ? Verdict::kValley : Verdict::kNone;
    }
    if (LeastOver(-at.second - at.secondError, -bt.second - bt.secondError, third, length) > 0.0) {
      return Verdict::kNone;
    }
    // f' of one sign throughout: no extremum at all.
    const double curvature =
        std::max(std::fabs(at.second) + at.secondError, std::fabs(bt.second) + bt.secondError) +
        0.5 * third * length;
    const double sign = at.first < 0.0 ? -1.0 : 1.0;
    if (at.SignKnown() && bt.SignKnown() && (at.first < 0.0) == (bt.first < 0.0) &&
        LeastOver(sign * at.first - at.firstError, sign * bt.first - bt.firstError, curvature,
                  length) > 0.0) {
      return Verdict::kNone;
    }
    return Verdict::kOpen;
  }

  // Where the bounds of the lines left out leave the verdict open, the ends
  // are summed over more lines; where the last level leaves it open, the gap
  // is halved, and where halving cannot tell more, the signs of the slope at
  // the ends decide.
  bool Decide(double a, const Slopes& at, double b, const Slopes& bt, double third, int halvings) {
    const double length = b - a;
    const Verdict verdict = Certain(at, bt, third, length);
    if (verdict == Verdict::kValley) {
      found_ = {a, at, b, bt, true};
    }
    if (verdict != Verdict::kOpen) {
      return verdict == Verdict::kValley;
    }
    const std::size_t level = std::max(at.level, bt.level);
    if ((!at.Exact() || !bt.Exact()) && level < profile_.LastLevel()) {
      return Decide(a, profile_.At(a, level + 1), b, profile_.At(b, level + 1),
                    profile_.ThirdBound(a, b, level + 1), halvings);
    }
    const double middle = a + 0.5 * length;
    if (halvings == kMaxHalvings || evaluations_ == kMaxEvaluations ||
        !(middle > a && middle < b)) {
      return BySigns(a, at, b, bt);
    }
    ++evaluations_;
    const Slopes mt = profile_.At(middle, level);
    if (!at.SignKnown() && !mt.SignKnown() && !bt.SignKnown()) {
      return BySigns(a, at, b, bt);
    }
    return Decide(a, at, middle, mt, third, halvings + 1) ||
           Decide(middle, mt, b, bt, third, halvings + 1);
  }

  bool BySigns(double a, const Slopes& at, double b, const Slopes& bt) {
    if (!(at.first < 0.0 && bt.first >= 0.0)) {
      return false;
    }
    found_ = {a, at, b, bt, false};
    return true;
  }

  const Profile& profile_;
  int evaluations_ = 0;
  Bracket found_;
};

// Newton's steps on the slope from the end of the smaller slope, kept inside
// the bracket by halving, the most a minimum takes to be located.
constexpr int kMaxLocatingSteps = 64;

// The minimum in a bracket, to where the slope's sign is no longer known or
// the bracket is as narrow as doubles make it: each isotopologue below it
// climbs to the peak below, each at or above it to the peak above.
template <typename Profile>
double Locate(const Profile& profile, const Bracket& bracket) {
  double low = bracket.low;
  double high = bracket.high;
  if (!bracket.rising) {
    return low + 0.5 * (high - low);
  }
  Slopes atLow = bracket.atLow;
  Slopes atHigh = bracket.atHigh;
  for (int step = 0; step < kMaxLocatingSteps; ++step) {
    const bool fromLow = std::fabs(atLow.first) < std::fabs(atHigh.first);
    const Slopes& from = fromLow ? atLow : atHigh;
    double next = (fromLow ? low : high) - from.first / from.second;
    if (!(from.second > 0.0 && next > low && next < high)) {
      next = low + 0.5 * (high - low);
    }
    if (!(next > low && next < high)) {
      break;
    }
    Slopes at = profile.At(next, from.level);
    while (!at.SignKnown() && at.level < profile.LastLevel()) {
      at = profile.At(next, at.level + 1);
    }
    if (!at.SignKnown()) {
      return next;
    }
    if (at.first < 0.0) {
      low = next;
      atLow = at;
    } else {
      high = next;
      atHigh = at;
    }
  }
  return high;
}

// The peaks of lines by the rule of ResolvedPeaks; with `cuts`, also where
// each valley between two peaks lies (midway between two lines too far
// apart to share a profile).
bool LinePeaks(const std::vector<double>& mz, const std::vector<double>& intensity,
               double resolution, std::vector<std::int32_t>& peakOf, std::vector<double>* cuts,
               std::string& error) {
  peakOf.assign(mz.size(), 0);
  if (mz.empty()) {
    return true;
  }
  const Profile profile(mz, intensity, resolution);
  const char* const kTooLong =
      "the isotopologues lie so close at this resolution that their profile takes too long to "
      "compute; raise --threshold";
  if (profile.Terms() > kMaxTerms) {
    error = kTooLong;
    return false;
  }
  ValleyFinder<Profile> valleys(profile);
  Slopes previous = profile.At(mz[0], 0);
  std::int32_t peak = 0;
  for (std::size_t i = 1; i < mz.size(); ++i) {
    const Slopes here = profile.At(mz[i], 0);
    // Beyond twice the reach the profile between the two is nothing but
    // their tails, which fall towards each other.
    const bool apart = mz[i] - mz[i - 1] > 2.0 * kReach * profile.SigmaAt(mz[i]);
    if (apart || valleys.HasValley(mz[i - 1], previous, mz[i], here)) {
      ++peak;
      if (cuts != nullptr) {
        cuts->push_back(apart ? mz[i - 1] + 0.5 * (mz[i] - mz[i - 1])
                              : Locate(profile, valleys.Found()));
      }
    }
    peakOf[i] = peak;
    previous = here;
    if (profile.Spent() > kMaxTerms) {
      error = kTooLong;
      return false;
    }
  }
  return true;
}

// The profile of groups expands each group's Gaussians about its centre to
// the moment kOrder of their offsets; moment kOrder + 1 bounds what the
// expansion leaves out. Its terms take Hermite polynomials up to the order
// of the curvature's remainder.
constexpr int kOrder = 7;
constexpr int kMoments = kOrder + 2;
constexpr int kMostHermite = kOrder + 3;
// Groups are binned on a grid of this share of the least standard deviation.
constexpr double kStepsPerSigma = 8.0;
// The points the profile of groups is evaluated at lie about this share of a
// standard deviation apart.
constexpr double kPointsPerSigma = 4.0;

constexpr double Binomial(int n, int k) {
  double result = 1.0;
  for (int i = 1; i <= k; ++i) {
    result = result * (n - k + i) / i;
  }
  return result;
}

struct Binomials {
  double of[kMoments][kMoments] = {};
};

constexpr Binomials MakeBinomials() {
  Binomials table;
  for (int n = 0; n < kMoments; ++n) {
    for (int k = 0; k <= n; ++k) {
      table.of[n][k] = Binomial(n, k);
    }
  }
  return table;
}

constexpr Binomials kBinomials = MakeBinomials();

constexpr double Factorial(int n) {
  double result = 1.0;
  for (int i = 2; i <= n; ++i) {
    result *= i;
  }
  return result;
}

double Power(double x, int n) {
  double result = 1.0;
  for (int i = 0; i < n; ++i) {
    result *= x;
  }
  return result;
}

// (-1)^(r + q - l) C(q, l) (r + 1)! / (r + 1 - l)!: the terms of a group's
// r-th derivative (r = 1, 2), see GroupProfile::Expansion.
struct ExpansionCoefficients {
  double of[3][kOrder + 1][4] = {};
};

constexpr ExpansionCoefficients MakeExpansionCoefficients() {
  ExpansionCoefficients table;
  for (int r = 1; r <= 2; ++r) {
    for (int q = 0; q <= kOrder; ++q) {
      for (int l = 0; l <= std::min(q, r + 1); ++l) {
        const double sign = (r + q - l) % 2 == 0 ? 1.0 : -1.0;
        table.of[r][q][l] = sign * Binomial(q, l) * Factorial(r + 1) / Factorial(r + 1 - l);
      }
    }
  }
  return table;
}

constexpr ExpansionCoefficients kExpansion = MakeExpansionCoefficients();

// He_0(u) to He_kMostHermite(u), the probabilists' Hermite polynomials:
// the n-th derivative of e^(-u^2/2) is (-1)^n He_n(u) e^(-u^2/2).
using HermiteValues = std::array<double, kMostHermite + 1>;

void Hermite(double u, HermiteValues& he) {
  he[0] = 1.0;
  he[1] = u;
  for (int n = 1; n < kMostHermite; ++n) {
    he[n + 1] = u * he[n] - n * he[n - 1];
  }
}

// Bounds on sup |He_n(u)| e^(-u^2/2) over |u| >= d for each n up to
// kMostHermite, tabulated for d on a grid and read at the grid point below
// d. Between two dense samples the function exceeds the larger of them by
// at most the spacing times its slope, He_(n+1) e^(-u^2/2), which is at most
// A_(n+1)(u') e^(-u^2/2) at the samples u < u' (A_n the polynomial of the
// absolute values of He_n's coefficients, rising in u >= 0), so that the
// bound stays relative far into the tails. Beyond the last sample every
// order falls.
class HermiteShapes {
 public:
  static const HermiteShapes& Get() {
    static const HermiteShapes shapes;
    return shapes;
  }

  const double* Row(double d) const {
    const double row = std::min(d * kRowsPerUnit, static_cast<double>(kRows - 1));
    return table_.data() + static_cast<std::size_t>(row) * kWidth;
  }

 private:
  static constexpr int kWidth = kMostHermite + 1;
  static constexpr int kRowsPerUnit = 64;
  static constexpr int kSamplesPerRow = 16;
  static constexpr int kFarthest = 16;
  static constexpr int kRows = kFarthest * kRowsPerUnit + 1;

  // |He_n(u)| and A_n(u) for n up to kWidth.
  struct Sample {
    std::array<double, kWidth + 1> value;
    std::array<double, kWidth + 1> absolute;
    double gaussian;
  };

  static Sample SampleAt(double u) {
    Sample sample{};
    std::array<double, kWidth + 1> he{};
    he[0] = sample.absolute[0] = 1.0;
    he[1] = sample.absolute[1] = u;
    for (int n = 1; n < kWidth; ++n) {
      he[n + 1] = u * he[n] - n * he[n - 1];
      sample.absolute[n + 1] = u * sample.absolute[n] + n * sample.absolute[n - 1];
    }
    for (int n = 0; n <= kWidth; ++n) {
      sample.value[n] = std::fabs(he[n]);
    }
    sample.gaussian = std::exp(-0.5 * u * u);
    return sample;
  }

  HermiteShapes() : table_(static_cast<std::size_t>(kRows) * kWidth) {
    const int samples = (kRows - 1) * kSamplesPerRow;
    const double spacing = 1.0 / (kRowsPerUnit * kSamplesPerRow);
    Sample above = SampleAt(samples * spacing);
    std::array<double, kWidth> running{};
    for (int n = 0; n < kWidth; ++n) {
      running[n] = above.value[n] * above.gaussian;
      table_[static_cast<std::size_t>(kRows - 1) * kWidth + n] = running[n];
    }
    for (int s = samples - 1; s >= 0; --s) {
      const Sample below = SampleAt(s * spacing);
      for (int n = 0; n < kWidth; ++n) {
        const double larger =
            std::max(below.value[n] * below.gaussian, above.value[n] * above.gaussian);
        const double rise = spacing * above.absolute[n + 1] * below.gaussian;
        running[n] = std::max(running[n], larger + rise);
        if (s % kSamplesPerRow == 0) {
          table_[static_cast<std::size_t>(s / kSamplesPerRow) * kWidth + n] = running[n];
        }
      }
      above = below;
    }
  }

  std::vector<double> table_;
};

// Isotopologues grouped about centres on a grid in m/z: group k about
// origin + index[k] * step, each of its isotopologues within one step of it,
// with the sums of p w^n over them of their offsets w from it in steps, for
// n = 0 to kOrder + 1.
struct Groups {
  double origin = 0.0;
  double step = 0.0;
  std::vector<std::int64_t> index;  // ascending
  std::vector<double> moments;      // kMoments per group
  double leftOut = 0.0;             // the probability of isotopologues in no group
};

// The profile of groups of isotopologues. Each isotopologue's r-th
// derivative at x, as a function of s = 1/m of its m/z m, is
// G_r(s) = (s/c)^(r+1) phi^(r)((x s - 1) / c), c the standard deviation per
// m/z; a group's sum over its isotopologues is G_r's Taylor polynomial in
// their offsets t from the centre, to order kOrder, over the moments of t,
// and the remainder is bounded through the moment kOrder + 1 (even, so its
// own bound on sum p |t|^(kOrder + 1)) by the derivatives of G_r composed
// with s(t) = 1/(centre + t). The slopes are in the scale of the lines'
// profile (a Gaussian of area a and deviation s at height a / s).
class GroupProfile {
 public:
  GroupProfile(const Groups& groups, double resolution)
      : origin_(groups.origin), step_(groups.step), sigmaPerMz_(kSigmaPerFwhm / resolution) {
    lowest_ = origin_ + static_cast<double>(groups.index.front() - 1) * step_;
    double total = 0.0;
    for (std::size_t k = 0; k < groups.index.size(); ++k) {
      groups_.push_back(GroupOf(groups.index[k], groups.moments.data() + k * kMoments));
      total += groups_.back().terms[0];
    }
    WeighRemainders();
    const HermiteShapes& shapes = HermiteShapes::Get();
    const double least = SigmaAt(lowest_);
    for (int r = 1; r <= 3; ++r) {
      // Beyond the reach, and the isotopologues in no group at their worst.
      far_[r] = (total * shapes.Row(kReach)[r] + groups.leftOut * shapes.Row(0.0)[r]) /
                std::pow(least, r + 1);
    }
  }

  std::size_t LastLevel() const { return 0; }
  std::size_t Count() const { return groups_.size(); }
  double Centre(std::size_t k) const { return groups_[k].centre; }
  double Step() const { return step_; }
  double SigmaAt(double mz) const { return mz * sigmaPerMz_; }
  double Spent() const { return spent_; }

  Slopes At(double x, std::size_t /*level*/) const {
    Slopes slopes;
    const auto [begin, end] = Reaching(x, x);
    spent_ += static_cast<double>(end - begin);
    const HermiteShapes& shapes = HermiteShapes::Get();
    HermiteValues he;
    for (std::size_t k = begin; k < end; ++k) {
      const Group& group = groups_[k];
      const double u = (x - group.centre) / group.sigma;
      Hermite(u, he);
      const double rho = x / group.centre;
      const double shift = sigmaPerMz_ / rho;
      const double height = std::exp(-0.5 * u * u) / group.sigma;
      slopes.first += height / group.sigma * Expansion(1, group, rho, shift, he);
      slopes.second += height / (group.sigma * group.sigma) * Expansion(2, group, rho, shift, he);
      const double* shape = shapes.Row(Distance(x, x, group));
      const double stretch = Power(std::max(1.0, x / group.lowest), kOrder + 1);
      const double inverse = 1.0 / group.lowSigma;
      slopes.firstError += group.tail * stretch * inverse * inverse * Weighed(1, shape);
      slopes.secondError += group.tail * stretch * inverse * inverse * inverse * Weighed(2, shape);
    }
    slopes.firstError += far_[1];
    slopes.secondError += far_[2];
    return slopes;
  }

  // Each isotopologue's third derivative at its least distance from
  // [from, to], at its least standard deviation.
  double ThirdBound(double from, double to, std::size_t /*level*/) const {
    const auto [begin, end] = Reaching(from, to);
    spent_ += static_cast<double>(end - begin);
    const HermiteShapes& shapes = HermiteShapes::Get();
    double bound = far_[3];
    for (std::size_t k = begin; k < end; ++k) {
      const Group& group = groups_[k];
      const double square = group.lowSigma * group.lowSigma;
      bound += group.terms[0] * shapes.Row(Distance(from, to, group))[3] / (square * square);
    }
    return bound;
  }

 private:
  struct Group {
    double centre = 0.0;
    double sigma = 0.0;
    double lowest = 0.0;    // the least m/z of its isotopologues, at most
    double lowSigma = 0.0;  // their least standard deviation, at most
    // T_q: the Taylor coefficients' moments, sum p (s - s_k)^q (centre / c)^q / q!
    // truncated to the moments of t up to kOrder; terms[0] is the probability.
    std::array<double, kOrder + 1> terms{};
    double tail = 0.0;  // sum p (t / lowSigma)^(kOrder + 1)
  };

  // The moments m_n of t / sigma, and from them, with
  // s - s_k = -(t / centre^2) / (1 + t / centre),
  // T_q = sum_n (-1)^n C(n - 1, q - 1) c^(n - q) m_n / q! over n = q to kOrder.
  Group GroupOf(std::int64_t index, const double* moments) const {
    Group group;
    group.centre = origin_ + static_cast<double>(index) * step_;
    group.sigma = SigmaAt(group.centre);
    group.lowest = std::max(group.centre - step_, lowest_);
    group.lowSigma = SigmaAt(group.lowest);
    std::array<double, kOrder + 1> scaled{};
    double power = 1.0;
    for (int n = 0; n <= kOrder; ++n) {
      scaled[n] = moments[n] * power;
      power *= step_ / group.sigma;
    }
    group.terms[0] = scaled[0];
    for (int q = 1; q <= kOrder; ++q) {
      double sum = 0.0;
      double widening = 1.0;
      for (int n = q; n <= kOrder; ++n) {
        sum += (n % 2 == 0 ? 1.0 : -1.0) * Binomial(n - 1, q - 1) * widening * scaled[n];
        widening *= sigmaPerMz_;
      }
      group.terms[q] = sum / Factorial(q);
    }
    group.tail = moments[kOrder + 1] * std::pow(step_ / group.lowSigma, kOrder + 1);
    return group;
  }

  // sum_q rho^q T_q sum_l C(q, l) (r + 1)! / (r + 1 - l)! shift^l
  // (-1)^(r + q - l) He_(r + q - l)(u): the group's r-th derivative over its
  // Gaussian at the centre, l the powers of s that its own deviation brings.
  static double Expansion(int r, const Group& group, double rho, double shift,
                          const HermiteValues& he) {
    const auto& coefficients = kExpansion.of[r];
    double sum = 0.0;
    double rising = 1.0;
    for (int q = 0; q <= kOrder; ++q) {
      double inner = 0.0;
      double power = 1.0;
      for (int l = 0; l <= std::min(q, r + 1); ++l) {
        inner += coefficients[q][l] * power * he[r + q - l];
        power *= shift;
      }
      sum += rising * group.terms[q] * inner;
      rising *= rho;
    }
    return sum;
  }

  // The remainder of G_r's Taylor polynomial over p t^(K + 1), K = kOrder,
  // at standard deviations sigma of the isotopologues:
  // sum over q = 1 to K + 1 and l of C(K, q - 1) C(q, l) (r + 1)! /
  // ((r + 1 - l)! q!) c^(K + 1 - q + l) (x / m)^(q - l)
  // sup |He_(r + q - l)| e^(-u^2/2) / sigma^(r + K + 2), gathered by the
  // order of He: weights_[r][n].
  void WeighRemainders() {
    for (int r = 1; r <= 2; ++r) {
      for (int q = 1; q <= kOrder + 1; ++q) {
        for (int l = 0; l <= std::min(q, r + 1); ++l) {
          weights_[r][r + q - l] += Binomial(kOrder, q - 1) * Binomial(q, l) * Factorial(r + 1) /
                                    (Factorial(r + 1 - l) * Factorial(q)) *
                                    std::pow(sigmaPerMz_, kOrder + 1 - q + l);
        }
      }
    }
  }

  double Weighed(int r, const double* shape) const {
    double sum = 0.0;
    for (int n = 0; n <= kMostHermite; ++n) {
      sum += weights_[r][n] * shape[n];
    }
    return sum;
  }

  // The least distance of the group's isotopologues from [from, to], in
  // their largest standard deviation.
  double Distance(double from, double to, const Group& group) const {
    const double gap = std::max({0.0, from - (group.centre + step_), group.centre - step_ - to});
    return gap / SigmaAt(group.centre + step_);
  }

  // The groups whose isotopologues can lie within the reach of [from, to].
  std::pair<std::size_t, std::size_t> Reaching(double from, double to) const {
    const double spread = kReach * sigmaPerMz_;
    const double low = from / (1.0 + spread) - step_;
    const double high =
        spread < 1.0 ? to / (1.0 - spread) + step_ : std::numeric_limits<double>::max();
    const auto byCentre = [](const Group& group, double at) { return group.centre < at; };
    const auto begin = std::lower_bound(groups_.begin(), groups_.end(), low, byCentre);
    const auto end = std::lower_bound(begin, groups_.end(), high, byCentre);
    return {static_cast<std::size_t>(begin - groups_.begin()),
            static_cast<std::size_t>(end - groups_.begin())};
  }

  double origin_;
  double step_;
  double sigmaPerMz_;
  double lowest_ = 0.0;
  std::vector<Group> groups_;
  std::array<std::array<double, kMostHermite + 1>, 3> weights_{};
  std::array<double, 4> far_{};
  mutable double spent_ = 0.0;
};

// Evaluates the profile of groups at points from one to the next and
// gathers the valleys between them.
class GroupWalk {
 public:
  GroupWalk(const GroupProfile& profile, std::vector<double>& cuts)
      : profile_(profile), valleys_(profile), cuts_(cuts) {}

  void StartAt(double x) {
    point_ = x;
    at_ = profile_.At(x, 0);
  }

  // To `x` through points a quarter of a standard deviation apart; to `x`
  // itself only when `last`, else to the last such point before it.
  void AdvanceTo(double x, bool last) {
    for (double next = point_ + Spacing(); next < x; next = point_ + Spacing()) {
      MoveTo(next);
    }
    if (last) {
      MoveTo(x);
    }
  }

 private:
  double Spacing() const { return profile_.SigmaAt(point_) / kPointsPerSigma; }

  void MoveTo(double x) {
    const Slopes there = profile_.At(x, 0);
    while (valleys_.HasValley(point_, at_, x, there)) {
      const Bracket& found = valleys_.Found();
      cuts_.push_back(Locate(profile_, found));
      point_ = found.high;
      at_ = found.atHigh;
    }
    point_ = x;
    at_ = there;
  }

  const GroupProfile& profile_;
  ValleyFinder<GroupProfile> valleys_;
  std::vector<double>& cuts_;
  double point_ = 0.0;
  Slopes at_;
};

// The valleys of the profile of groups, in m/z: over each run of groups from
// the lower edge of its first to the upper edge of its last, through points
// a quarter of a standard deviation apart, and midway between runs too far
// apart to share a profile.
bool GroupCuts(const Groups& groups, double resolution, std::vector<double>& cuts,
               std::string& error) {
  if (groups.index.empty()) {
    return true;
  }
  const GroupProfile profile(groups, resolution);
  GroupWalk walk(profile, cuts);
  const double step = profile.Step();
  walk.StartAt(profile.Centre(0) - step);
  for (std::size_t k = 1; k < profile.Count(); ++k) {
    const double below = profile.Centre(k - 1) + step;
    const double above = profile.Centre(k) - step;
    if (above - below > 2.0 * kReach * profile.SigmaAt(above)) {
      walk.AdvanceTo(below, true);
      cuts.push_back(below + 0.5 * (above - below));
      walk.StartAt(above);
    } else {
      walk.AdvanceTo(profile.Centre(k), false);
    }
    if (profile.Spent() > kMaxTerms) {
      error = "the profile of so many isotopologues takes too long to compute; raise --threshold";
      return false;
    }
  }
  walk.AdvanceTo(profile.Centre(profile.Count() - 1) + step, true);
  return true;
}

// Each part's isotopologues down to this share of the threshold, relative to
// the part's most probable one.
constexpr double kFloorPerThreshold = 1e-15;
// The lines of a profile summed isotopologue by isotopologue: the pairs of
// at least this many floors of the most probable pair, if there are at most
// kMostLines of them.
constexpr double kLineFloors = 1e8;
// The profile is summed line by line when the lines are at most kMostLines
// and their profile takes at most kMostLineTerms terms at the lines, or the
// groups would be too many.
constexpr std::size_t kMostLines = 200000;
constexpr double kMostLineTerms = 1.0e7;
// Each part's isotopologues, their running sums and their table of maxima
// take at most this much memory together.
constexpr double kMaxPartBytes = 8.0e7;
// The most pairs of bins the groups take, and the most slots they are summed in.
constexpr double kMaxBinPairs = 1.0e8;
constexpr double kMaxSlots = 1.0e6;

// Isotopologues of a part of the molecule (some of its elements): each one's
// mass (u), probability, nominal mass and atoms of each of the part's
// variables' isotopes.
struct Part {
  std::vector<std::size_t> variables;  // indices into all variables
  std::vector<double> mass;
  std::vector<double> probability;
  std::vector<std::int32_t> nominal;
  std::vector<std::int32_t> atoms;  // Width() per isotopologue

  std::size_t Size() const { return mass.size(); }
  std::size_t Width() const { return variables.size(); }
  double MostProbable() const { return *std::max_element(probability.begin(), probability.end()); }

  void Add(double isotopologueMass, double isotopologueProbability, std::int32_t nominalMass) {
    mass.push_back(isotopologueMass);
    probability.push_back(isotopologueProbability);
    nominal.push_back(nominalMass);
  }
};

// The part of no element: one isotopologue of mass 0.
Part NothingPart() {
  Part part;
  part.Add(0.0, 1.0, 0);
  return part;
}

// What one isotopologue of a part takes with its share of the running sums
// and the table of maxima.
double BytesPerIsotopologue(std::size_t width) {
  return 20.0 + 4.0 * static_cast<double>(width) + 16.0 * (2.0 + static_cast<double>(width)) +
         4.0 * 32.0;
}

bool WithinLimit(const Part& part, std::int64_t limit, std::string& error) {
  const auto most = static_cast<std::int64_t>(
      std::min(static_cast<double>(limit), kMaxPartBytes / BytesPerIsotopologue(part.Width())));
  if (static_cast<std::int64_t>(part.Size()) <= most) {
    return true;
  }
  error = "the pattern needs more than " + std::to_string(most) +
          " isotopologues of a part of the molecule above the threshold; raise --threshold";
  return false;
}

// The isotopologues of one element down to `floor` of its most probable
// one, walked by IsoSpec.
bool ElementPart(const ElementView& element, std::size_t index,
                 const std::vector<Variable>& variables, double floor, std::int64_t limit,
                 Part& part, std::string& error) {
  part = Part{};
  for (std::size_t v = 0; v < variables.size(); ++v) {
    if (variables[v].element == index) {
      part.variables.push_back(v);
    }
  }
  const int isotopes = static_cast<int>(element.isotopes);
  const int count = element.count;
  IsoSpec::IsoThresholdGenerator generator(
      IsoSpec::Iso(1, &isotopes, &count, &element.masses, &element.fractions), floor, false);
  std::vector<int> signature(element.isotopes);
  while (generator.advanceToNextConfiguration()) {
    generator.get_conf_signature(signature.data());
    std::int32_t nominal = 0;
    for (std::size_t i = 0; i < element.isotopes; ++i) {
      nominal += signature[i] * element.massNumbers[i];
    }
    part.Add(generator.mass(), generator.prob(), nominal);
    for (const std::size_t v : part.variables) {
      part.atoms.push_back(signature[variables[v].isotope]);
    }
    if (!WithinLimit(part, limit, error)) {
      return false;
    }
  }
  return true;
}

// Indices of a part's isotopologues by decreasing probability.
std::vector<std::size_t> ByProbability(const std::vector<double>& probability) {
  std::vector<std::size_t> order(probability.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return probability[a] > probability[b]; });
  return order;
}

// `into` = the pairs of `a` and `b` of at least `floor` of the most probable pair.
bool Multiply(const Part& a, const Part& b, double floor, std::int64_t limit, Part& into,
              std::string& error) {
  into = Part{};
  into.variables = a.variables;
  into.variables.insert(into.variables.end(), b.variables.begin(), b.variables.end());
  const double least = floor * a.MostProbable() * b.MostProbable();
  const std::vector<std::size_t> order = ByProbability(b.probability);
  for (std::size_t i = 0; i < a.Size(); ++i) {
    for (const std::size_t j : order) {
      const double probability = a.probability[i] * b.probability[j];
      if (probability < least) {
        break;
      }
      into.Add(a.mass[i] + b.mass[j], probability, a.nominal[i] + b.nominal[j]);
      into.atoms.insert(into.atoms.end(),
                        a.atoms.begin() + static_cast<std::ptrdiff_t>(i * a.Width()),
                        a.atoms.begin() + static_cast<std::ptrdiff_t>((i + 1) * a.Width()));
      into.atoms.insert(into.atoms.end(),
                        b.atoms.begin() + static_cast<std::ptrdiff_t>(j * b.Width()),
                        b.atoms.begin() + static_cast<std::ptrdiff_t>((j + 1) * b.Width()));
    }
    if (!WithinLimit(into, limit, error)) {
      return false;
    }
  }
  return true;
}

void SortByMass(Part& part) {
  std::vector<std::size_t> order(part.Size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return part.mass[a] < part.mass[b]; });
  Part sorted;
  sorted.variables = part.variables;
  for (const std::size_t i : order) {
    sorted.Add(part.mass[i], part.probability[i], part.nominal[i]);
    sorted.atoms.insert(sorted.atoms.end(),
                        part.atoms.begin() + static_cast<std::ptrdiff_t>(i * part.Width()),
                        part.atoms.begin() + static_cast<std::ptrdiff_t>((i + 1) * part.Width()));
  }
  part = std::move(sorted);
}

// The molecule as two parts of its elements, each element joining the part
// of fewer isotopologues so far, the elements of most isotopologues first;
// each part sorted by mass.
bool SplitInTwo(const std::vector<ElementView>& elements, const std::vector<Variable>& variables,
                double floor, std::int64_t limit, Part& first, Part& second, std::string& error) {
  std::vector<Part> each(elements.size());
  for (std::size_t e = 0; e < elements.size(); ++e) {
    if (!ElementPart(elements[e], e, variables, floor, limit, each[e], error)) {
      return false;
    }
  }
  std::sort(each.begin(), each.end(),
            [](const Part& a, const Part& b) { return a.Size() > b.Size(); });
  first = NothingPart();
  second = NothingPart();
  for (const Part& element : each) {
    Part& into = first.Size() <= second.Size() ? first : second;
    Part product;
    if (!Multiply(into, element, floor, limit, product, error)) {
      return false;
    }
    into = std::move(product);
  }
  SortByMass(first);
  SortByMass(second);
  return true;
}

// The m/z of a mass, and the mass of an m/z, at `charge`.
double MassOf(double mz, std::int32_t charge) {
  if (charge == 0) {
    return mz;
  }
  return mz * std::abs(static_cast<double>(charge)) + charge * chem::kElectronMass;
}

// The pairs of at least kLineFloors floors of the most probable pair: of
// each of `a`, those of `b` down to the partner it needs.
class LinePairs {
 public:
  LinePairs(const Part& a, const Part& b, double floor)
      : a_(a),
        b_(b),
        least_(kLineFloors * floor * a.MostProbable() * b.MostProbable()),
        order_(ByProbability(b.probability)) {
    for (const std::size_t j : order_) {
      descending_.push_back(b.probability[j]);
    }
  }

  std::size_t Count() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a_.Size(); ++i) {
      count += CountWith(i);
    }
    return count;
  }

  // The lines by m/z.
  void Lines(std::int32_t charge, std::vector<double>& mz, std::vector<double>& intensity) const {
    std::vector<std::pair<double, double>> lines;
    lines.reserve(Count());
    for (std::size_t i = 0; i < a_.Size(); ++i) {
      const std::size_t count = CountWith(i);
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t j = order_[k];
        lines.emplace_back(MzOf(a_.mass[i] + b_.mass[j], charge),
                           a_.probability[i] * b_.probability[j]);
      }
    }
    std::sort(lines.begin(), lines.end());
    mz.clear();
    intensity.clear();
    for (const auto& [at, p] : lines) {
      mz.push_back(at);
      intensity.push_back(p);
    }
  }

 private:
  std::size_t CountWith(std::size_t i) const {
    const double partner = least_ / a_.probability[i];
    return static_cast<std::size_t>(
        std::partition_point(descending_.begin(), descending_.end(),
                             [partner](double p) { return p >= partner; }) -
        descending_.begin());
  }

  const Part& a_;
  const Part& b_;
  double least_;
  std::vector<std::size_t> order_;
  std::vector<double> descending_;
};

// The terms of the lines' profile at each line: the lines within its reach.
double LineTerms(const std::vector<double>& mz, double resolution) {
  const double spread = kReach * kSigmaPerFwhm / resolution;
  double terms = 0.0;
  std::size_t low = 0;
  std::size_t high = 0;
  for (const double x : mz) {
    while (mz[low] < x / (1.0 + spread)) {
      ++low;
    }
    while (high < mz.size() && (spread >= 1.0 || mz[high] <= x / (1.0 - spread))) {
      ++high;
    }
    terms += static_cast<double>(high - low);
  }
  return terms;
}

// One part's isotopologues binned on a grid of `step` (u) from its
// lightest: per bin its nominal mass, its index, and the sums of p w^n of
// its isotopologues' offsets w from its centre (in steps, at most a half).
struct PartBins {
  std::vector<std::int32_t> nominal;
  std::vector<std::int64_t> index;
  std::vector<double> moments;  // kMoments per bin

  std::size_t Size() const { return index.size(); }
  double Probability(std::size_t k) const { return moments[k * kMoments]; }
};

PartBins BinsOf(const Part& part, double step) {
  std::vector<std::pair<std::pair<std::int32_t, std::int64_t>, double>> keyed;
  keyed.reserve(part.Size());
  for (std::size_t i = 0; i < part.Size(); ++i) {
    const double position = (part.mass[i] - part.mass.front()) / step;
    const auto index = static_cast<std::int64_t>(std::llround(position));
    keyed.push_back({{part.nominal[i], index}, position - static_cast<double>(index)});
  }
  std::vector<std::size_t> order(keyed.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return keyed[a].first < keyed[b].first; });
  PartBins bins;
  for (const std::size_t i : order) {
    const auto& [key, offset] = keyed[i];
    if (bins.index.empty() || bins.nominal.back() != key.first || bins.index.back() != key.second) {
      bins.nominal.push_back(key.first);
      bins.index.push_back(key.second);
      bins.moments.resize(bins.moments.size() + kMoments, 0.0);
    }
    double* moments = bins.moments.data() + bins.moments.size() - kMoments;
    double term = part.probability[i];
    for (int n = 0; n < kMoments; ++n) {
      moments[n] += term;
      term *= offset;
    }
  }
  return bins;
}

// Where the groups of each nominal mass are summed: the indices a nominal
// mass's pairs of bins can reach, laid out in blocks of merged ranges.
class Slots {
 public:
  Slots(const PartBins& a, const PartBins& b) {
    const auto [aFirst, aLast] = std::minmax_element(a.nominal.begin(), a.nominal.end());
    const auto [bFirst, bLast] = std::minmax_element(b.nominal.begin(), b.nominal.end());
    first_ = *aFirst + *bFirst;
    ranges_.assign(static_cast<std::size_t>(*aLast + *bLast - first_ + 1),
                   {std::numeric_limits<std::int64_t>::max(), 0});
    const std::vector<Span> aSpans = SpansOf(a);
    const std::vector<Span> bSpans = SpansOf(b);
    for (const Span& x : aSpans) {
      for (const Span& y : bSpans) {
        Range& range = ranges_[static_cast<std::size_t>(x.nominal + y.nominal - first_)];
        range.low = std::min(range.low, x.low + y.low);
        range.high = std::max(range.high, x.high + y.high);
      }
    }
    LayOut();
  }

  double Count() const { return static_cast<double>(index_.size()); }
  std::int64_t IndexOf(std::size_t slot) const { return index_[slot]; }
  std::size_t SlotOf(std::int32_t nominal, std::int64_t index) const {
    const Range& range = ranges_[static_cast<std::size_t>(nominal - first_)];
    return range.base + static_cast<std::size_t>(index - range.low);
  }

 private:
  struct Span {
    std::int32_t nominal;
    std::int64_t low;
    std::int64_t high;
  };
  struct Range {
    std::int64_t low;
    std::int64_t high;
    std::size_t base = 0;
  };

  static std::vector<Span> SpansOf(const PartBins& bins) {
    std::vector<Span> spans;
    for (std::size_t k = 0; k < bins.Size(); ++k) {
      if (spans.empty() || spans.back().nominal != bins.nominal[k]) {
        spans.push_back({bins.nominal[k], bins.index[k], bins.index[k]});
      }
      spans.back().low = std::min(spans.back().low, bins.index[k]);
      spans.back().high = std::max(spans.back().high, bins.index[k]);
    }
    return spans;
  }

  // Ranges that overlap share slots, so that a group of one index is one.
  void LayOut() {
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < ranges_.size(); ++k) {
      if (ranges_[k].low <= ranges_[k].high) {
        order.push_back(k);
      }
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return ranges_[x].low < ranges_[y].low; });
    std::int64_t blockLow = 0;
    std::int64_t blockHigh = -1;
    std::size_t blockBase = 0;
    for (const std::size_t k : order) {
      Range& range = ranges_[k];
      if (index_.empty() || range.low > blockHigh + 1) {
        blockLow = range.low;
        blockHigh = range.low - 1;
        blockBase = index_.size();
      }
      for (std::int64_t i = blockHigh + 1; i <= range.high; ++i) {
        index_.push_back(i);
      }
      blockHigh = std::max(blockHigh, range.high);
      range.base = blockBase + static_cast<std::size_t>(range.low - blockLow);
    }
  }

  std::int32_t first_ = 0;
  std::vector<Range> ranges_;
  std::vector<std::int64_t> index_;
};

// The molecule's isotopologues grouped on a grid of an eighth of the least
// standard deviation: the bins of both parts paired, each pair's moments
// those of the sum of two offsets (sum over l of C(n, l) a_l b_(n - l)),
// pairs of less than `floor` of the most probable pair left out.
bool GroupsOf(const Part& a, const Part& b, std::int32_t charge, double resolution, double floor,
              Groups& groups, std::string& error) {
  const char* const kTooLong =
      "the profile of so many isotopologues takes too long to compute at this resolution; raise "
      "--threshold";
  const double scale = charge == 0 ? 1.0 : std::abs(static_cast<double>(charge));
  const double lightest = MzOf(a.mass.front() + b.mass.front(), charge);
  const double step = lightest * kSigmaPerFwhm / resolution / kStepsPerSigma * scale;
  const PartBins aBins = BinsOf(a, step);
  const PartBins bBins = BinsOf(b, step);
  if (static_cast<double>(aBins.Size()) * static_cast<double>(bBins.Size()) > kMaxBinPairs) {
    error = kTooLong;
    return false;
  }
  const Slots slots(aBins, bBins);
  if (slots.Count() > kMaxSlots) {
    error = kTooLong;
    return false;
  }
  std::vector<double> sums(static_cast<std::size_t>(slots.Count()) * kMoments, 0.0);
  std::vector<double> aProbability(aBins.Size());
  std::vector<double> bProbability(bBins.Size());
  for (std::size_t k = 0; k < aBins.Size(); ++k) {
    aProbability[k] = aBins.Probability(k);
  }
  for (std::size_t k = 0; k < bBins.Size(); ++k) {
    bProbability[k] = bBins.Probability(k);
  }
  const std::vector<std::size_t> bOrder = ByProbability(bProbability);
  // What the B bins from each place in that order on hold.
  std::vector<double> bLeft(bOrder.size() + 1, 0.0);
  for (std::size_t k = bOrder.size(); k-- > 0;) {
    bLeft[k] = bLeft[k + 1] + bProbability[bOrder[k]];
  }
  const double least = floor * *std::max_element(aProbability.begin(), aProbability.end()) *
                       bProbability[bOrder.front()];
  groups.leftOut = 0.0;
  for (std::size_t i = 0; i < aBins.Size(); ++i) {
    const double* x = aBins.moments.data() + i * kMoments;
    std::size_t k = 0;
    for (; k < bOrder.size() && aProbability[i] * bProbability[bOrder[k]] >= least; ++k) {
      const std::size_t j = bOrder[k];
      const double* y = bBins.moments.data() + j * kMoments;
      double* into = sums.data() + slots.SlotOf(aBins.nominal[i] + bBins.nominal[j],
                                                aBins.index[i] + bBins.index[j]) *
                                       kMoments;
      for (int n = 0; n < kMoments; ++n) {
        double sum = 0.0;
        for (int l = 0; l <= n; ++l) {
          sum += kBinomials.of[n][l] * x[l] * y[n - l];
        }
        into[n] += sum;
      }
    }
    groups.leftOut += aProbability[i] * bLeft[k];
  }
  groups.origin = lightest;
  groups.step = step / scale;
  groups.index.clear();
  groups.moments.clear();
  for (std::size_t slot = 0; slot < static_cast<std::size_t>(slots.Count()); ++slot) {
    if (sums[slot * kMoments] > 0.0) {
      groups.index.push_back(slots.IndexOf(slot));
      groups.moments.insert(groups.moments.end(),
                            sums.begin() + static_cast<std::ptrdiff_t>(slot * kMoments),
                            sums.begin() + static_cast<std::ptrdiff_t>((slot + 1) * kMoments));
    }
  }
  return true;
}

// A part sorted by mass with its running sums from the first isotopologue
// (probability, probability times mass above the first, and times the
// atoms of each variable's isotope), in long double so that the sums of a
// range are differences of nearly equal sums, and a table of the most
// probable isotopologue in each range of a power of two.
class RunningSums {
 public:
  explicit RunningSums(const Part& part) : part_(part), width_(part.Width()) {
    const std::size_t size = part.Size();
    probability_.assign(size + 1, 0.0L);
    mass_.assign(size + 1, 0.0L);
    atoms_.assign((size + 1) * width_, 0.0L);
    for (std::size_t i = 0; i < size; ++i) {
      const long double p = part.probability[i];
      probability_[i + 1] = probability_[i] + p;
      mass_[i + 1] = mass_[i] + p * (part.mass[i] - part.mass.front());
      for (std::size_t v = 0; v < width_; ++v) {
        atoms_[(i + 1) * width_ + v] = atoms_[i * width_ + v] + p * part.atoms[i * width_ + v];
      }
    }
    BuildMaxima();
  }

  long double Probability(std::size_t begin, std::size_t end) const {
    return probability_[end] - probability_[begin];
  }
  // Probability times mass, less the first isotopologue's mass.
  long double Mass(std::size_t begin, std::size_t end) const { return mass_[end] - mass_[begin]; }
  long double Atoms(std::size_t begin, std::size_t end, std::size_t v) const {
    return atoms_[end * width_ + v] - atoms_[begin * width_ + v];
  }

  // The most probable isotopologue of [begin, end), which is not empty.
  std::size_t MostProbable(std::size_t begin, std::size_t end) const {
    std::size_t level = 0;
    while ((std::size_t{2} << level) <= end - begin) {
      ++level;
    }
    const std::size_t x = maxima_[level][begin];
    const std::size_t y = maxima_[level][end - (std::size_t{1} << level)];
    return part_.probability[y] > part_.probability[x] ? y : x;
  }

 private:
  void BuildMaxima() {
    const std::size_t size = part_.Size();
    std::vector<std::uint32_t>& first = maxima_.emplace_back(size);
    std::iota(first.begin(), first.end(), std::uint32_t{0});
    for (std::size_t width = 2; width <= size; width *= 2) {
      const std::vector<std::uint32_t>& below = maxima_.back();
      std::vector<std::uint32_t> level(size - width + 1);
      for (std::size_t i = 0; i < level.size(); ++i) {
        const std::uint32_t x = below[i];
        const std::uint32_t y = below[i + width / 2];
        level[i] = part_.probability[y] > part_.probability[x] ? y : x;
      }
      maxima_.push_back(std::move(level));
    }
  }

  const Part& part_;
  std::size_t width_;
  std::vector<long double> probability_;
  std::vector<long double> mass_;
  std::vector<long double> atoms_;
  std::vector<std::vector<std::uint32_t>> maxima_;
};

// The sums of each peak between two cuts (masses, ascending; an isotopologue
// at a cut belongs above it): over every pair of `a` and `b`, each of `a`
// against the range of `b` that falls between the cuts, its nominal mass
// that of its most probable pair.
void SumsBetweenCuts(const Part& a, const Part& b, const std::vector<double>& cuts,
                     std::size_t width, SummedPeaks& peaks) {
  const RunningSums running(b);
  const std::size_t count = cuts.size() + 1;
  std::vector<long double> probability(count, 0.0L);
  std::vector<long double> weighted(count, 0.0L);
  std::vector<long double> atoms(count * width, 0.0L);
  std::vector<double> best(count, 0.0);
  std::vector<std::int32_t> nominal(count, 0);
  for (std::size_t i = 0; i < a.Size(); ++i) {
    const double shift = a.mass[i];
    const long double p = a.probability[i];
    std::size_t peak = static_cast<std::size_t>(
        std::upper_bound(cuts.begin(), cuts.end(), shift + b.mass.front()) - cuts.begin());
    for (std::size_t begin = 0; begin < b.Size(); ++peak) {
      const std::size_t end =
          peak < cuts.size()
              ? static_cast<std::size_t>(
                    std::lower_bound(b.mass.begin() + static_cast<std::ptrdiff_t>(begin),
                                     b.mass.end(), cuts[peak] - shift) -
                    b.mass.begin())
              : b.Size();
      if (end == begin) {
        continue;
      }
      const long double inRange = running.Probability(begin, end);
      probability[peak] += p * inRange;
      weighted[peak] += p * ((shift + b.mass.front()) * inRange + running.Mass(begin, end));
      for (std::size_t k = 0; k < a.Width(); ++k) {
        atoms[peak * width + a.variables[k]] += p * inRange * a.atoms[i * a.Width() + k];
      }
      for (std::size_t k = 0; k < b.Width(); ++k) {
        atoms[peak * width + b.variables[k]] += p * running.Atoms(begin, end, k);
      }
      const std::size_t top = running.MostProbable(begin, end);
      if (a.probability[i] * b.probability[top] > best[peak]) {
        best[peak] = a.probability[i] * b.probability[top];
        nominal[peak] = a.nominal[i] + b.nominal[top];
      }
      begin = end;
    }
  }
  peaks.peaks.clear();
  peaks.atoms.clear();
  for (std::size_t k = 0; k < count; ++k) {
    if (!(probability[k] > 0.0L)) {
      continue;
    }
    peaks.peaks.push_back({static_cast<double>(nominal[k]), static_cast<double>(probability[k]),
                           static_cast<double>(weighted[k])});
    for (std::size_t v = 0; v < width; ++v) {
      peaks.atoms.push_back(static_cast<double>(atoms[k * width + v]));
    }
  }
}

}  // namespace

bool ResolvedPeaks(const std::vector<double>& mz, const std::vector<double>& intensity,
                   double resolution, std::vector<std::int32_t>& peakOf, std::string& error) {
  return LinePeaks(mz, intensity, resolution, peakOf, nullptr, error);
}

double ResolvedFloor(double threshold) {
  return threshold * kFloorPerThreshold;
}

bool GroupedProfile(const std::vector<ElementView>& elements, std::int32_t charge,
                    double resolution, double threshold, const std::vector<double>& mz,
                    std::vector<ProfileSlopes>& at, std::string& error) {
  const double floor = ResolvedFloor(threshold);
  Part first;
  Part second;
  Groups groups;
  if (!SplitInTwo(elements, {}, floor, std::numeric_limits<std::int64_t>::max(), first, second,
                  error) ||
      !GroupsOf(first, second, charge, resolution, floor, groups, error)) {
    return false;
  }
  const GroupProfile profile(groups, resolution);
  at.clear();
  for (const double x : mz) {
    const Slopes slopes = profile.At(x, 0);
    at.push_back({slopes.first, slopes.second, slopes.firstError, slopes.secondError});
  }
  return true;
}

bool ResolvedSums(const std::vector<ElementView>& elements, const std::vector<Variable>& variables,
                  std::int32_t charge, double resolution, double threshold, std::int64_t limit,
                  ProfileTerms terms, SummedPeaks& peaks, std::string& error) {
  const double floor = ResolvedFloor(threshold);
  Part first;
  Part second;
  if (!SplitInTwo(elements, variables, floor, limit, first, second, error)) {
    return false;
  }
  // The smaller part is walked against the larger one's running sums.
  const Part& a = first.Size() <= second.Size() ? first : second;
  const Part& b = first.Size() <= second.Size() ? second : first;
  std::vector<double> cuts;
  std::vector<double> mz;
  std::vector<double> intensity;
  const LinePairs pairs(a, b, floor);
  if (terms == ProfileTerms::kIsotopologues ||
      (terms == ProfileTerms::kChosen && pairs.Count() <= kMostLines)) {
    pairs.Lines(charge, mz, intensity);
  }
  Groups groups;
  const bool byLines = terms == ProfileTerms::kIsotopologues ||
                       (!mz.empty() && LineTerms(mz, resolution) <= kMostLineTerms);
  if (!byLines && GroupsOf(a, b, charge, resolution, floor, groups, error)) {
    if (!GroupCuts(groups, resolution, cuts, error)) {
      return false;
    }
  } else if (byLines || !mz.empty()) {
    std::vector<std::int32_t> peakOf;
    error.clear();
    if (!LinePeaks(mz, intensity, resolution, peakOf, &cuts, error)) {
      return false;
    }
  } else {
    return false;
  }
  for (double& cut : cuts) {
    cut = MassOf(cut, charge);
  }
  SumsBetweenCuts(a, b, cuts, variables.size(), peaks);
  return true;
}

}  // namespace spectra
