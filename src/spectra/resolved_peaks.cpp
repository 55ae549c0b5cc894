// SPDX-License-Identifier: MIT
#include "spectra/resolved_peaks.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
  // are summed over more lines; where all lines leave it open, the gap is
  // halved.
  bool Decide(double a, const Slopes& at, double b, const Slopes& bt, double third, int halvings) {
    const double length = b - a;
    const Verdict verdict = Certain(at, bt, third, length);
    if (verdict != Verdict::kOpen) {
      return verdict == Verdict::kValley;
    }
    if (!at.Exact() || !bt.Exact()) {
      const std::size_t level = std::min(std::max(at.level, bt.level) + 1, profile_.LastLevel());
      return Decide(a, profile_.At(a, level), b, profile_.At(b, level),
                    profile_.ThirdBound(a, b, level), halvings);
    }
    const bool fallsAtStart = at.first < 0.0;
    const bool risesAtEnd = bt.first >= 0.0;
    const double middle = a + 0.5 * length;
    if (halvings == kMaxHalvings || evaluations_ == kMaxEvaluations ||
        !(middle > a && middle < b)) {
      return fallsAtStart && risesAtEnd;
    }
    ++evaluations_;
    const Slopes mt = profile_.At(middle, std::max(at.level, bt.level));
    return Decide(a, at, middle, mt, third, halvings + 1) ||
           Decide(middle, mt, b, bt, third, halvings + 1);
  }

  const Profile& profile_;
  int evaluations_ = 0;
};

}  // namespace

bool ResolvedPeaks(const std::vector<double>& mz, const std::vector<double>& intensity,
                   double resolution, std::vector<std::int32_t>& peakOf, std::string& error) {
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
  ValleyFinder valleys(profile);
  Slopes previous = profile.At(mz[0], 0);
  std::int32_t peak = 0;
  for (std::size_t i = 1; i < mz.size(); ++i) {
    const Slopes here = profile.At(mz[i], 0);
    // Beyond twice the reach the profile between the two is nothing but
    // their tails, which fall towards each other.
    const bool apart = mz[i] - mz[i - 1] > 2.0 * kReach * profile.SigmaAt(mz[i]);
    if (apart || valleys.HasValley(mz[i - 1], previous, mz[i], here)) {
      ++peak;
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

}  // namespace spectra
