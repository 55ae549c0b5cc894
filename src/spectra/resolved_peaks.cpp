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
// The most terms the profile's slopes and bounds may sum.
constexpr double kMaxTerms = 2.0e8;
// Halvings of one gap, and points evaluated in it, before its valley is
// decided by the signs of the slope.
constexpr int kMaxHalvings = 60;
constexpr int kMaxEvaluations = 4 * kMaxHalvings;
// The largest |u^3 - 3u| e^(-u^2/2), at u = 0.742, and where the outer maximum
// of that function lies, beyond which it falls.
constexpr double kThirdPeak = 1.3802;
constexpr double kThirdOuter = 2.3344;

// The profile's first and second derivative at a point, each term a
// Gaussian of area a and standard deviation s in the scale a / s of its
// height, which no sign depends on.
struct Slopes {
  double first = 0.0;
  double second = 0.0;
};

class Profile {
 public:
  Profile(const std::vector<double>& mz, const std::vector<double>& intensity, double resolution)
      : mz_(mz), intensity_(intensity), sigmaPerMz_(kSigmaPerFwhm / resolution) {}

  double SigmaAt(double mz) const { return mz * sigmaPerMz_; }

  // The isotopologues whose reach can cover [from, to].
  std::pair<std::size_t, std::size_t> Reaching(double from, double to) const {
    const double spread = kReach * sigmaPerMz_;
    const double low = from / (1.0 + spread);
    const double high = spread < 1.0 ? to / (1.0 - spread) : std::numeric_limits<double>::max();
    const auto begin = std::lower_bound(mz_.begin(), mz_.end(), low) - mz_.begin();
    const auto end = std::upper_bound(mz_.begin(), mz_.end(), high) - mz_.begin();
    return {static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
  }

  Slopes SlopesAt(double x) const {
    Slopes slopes;
    const auto [begin, end] = Reaching(x, x);
    for (std::size_t j = begin; j < end; ++j) {
      const double sigma = SigmaAt(mz_[j]);
      const double u = (x - mz_[j]) / sigma;
      if (std::fabs(u) > kReach) {
        continue;
      }
      const double height = intensity_[j] / sigma * std::exp(-0.5 * u * u);
      slopes.first -= u / sigma * height;
      slopes.second += (u * u - 1.0) / (sigma * sigma) * height;
    }
    return slopes;
  }

  // A bound on |f'''| over [from, to] in the same scale.
  double ThirdBound(double from, double to) const {
    double bound = 0.0;
    const auto [begin, end] = Reaching(from, to);
    for (std::size_t j = begin; j < end; ++j) {
      const double sigma = SigmaAt(mz_[j]);
      const double distance = std::max({0.0, from - mz_[j], mz_[j] - to}) / sigma;
      const double shape = distance <= kThirdOuter
                               ? kThirdPeak
                               : (distance * distance * distance - 3.0 * distance) *
                                     std::exp(-0.5 * distance * distance);
      bound += intensity_[j] / std::pow(sigma, 4) * shape;
    }
    return bound;
  }

  // The terms the slopes at every isotopologue and the bounds over every gap sum.
  double Terms() const {
    double terms = 0.0;
    for (std::size_t i = 0; i < mz_.size(); ++i) {
      const auto [begin, end] = Reaching(mz_[i], mz_[i]);
      terms += 2.0 * static_cast<double>(end - begin);
    }
    return terms;
  }

 private:
  const std::vector<double>& mz_;
  const std::vector<double>& intensity_;
  double sigmaPerMz_;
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
  bool HasValley(double a, Slopes at, double b, Slopes bt) {
    if (!(b > a)) {
      return false;
    }
    evaluations_ = 0;
    return Decide(a, at, b, bt, profile_.ThirdBound(a, b), 0);
  }

 private:
  bool Decide(double a, Slopes at, double b, Slopes bt, double third, int halvings) {
    const bool fallsAtStart = at.first < 0.0;
    const bool risesAtEnd = bt.first >= 0.0;
    const double length = b - a;
    // f'' of one sign throughout: f' is monotone and crosses 0 at most once.
    if (LeastOver(at.second, bt.second, third, length) > 0.0) {
      return fallsAtStart && risesAtEnd;
    }
    if (LeastOver(-at.second, -bt.second, third, length) > 0.0) {
      return false;
    }
    // f' of one sign throughout: no extremum at all.
    const double curvature =
        std::max(std::fabs(at.second), std::fabs(bt.second)) + 0.5 * third * length;
    const double sign = at.first < 0.0 ? -1.0 : 1.0;
    if ((at.first < 0.0) == (bt.first < 0.0) &&
        LeastOver(sign * at.first, sign * bt.first, curvature, length) > 0.0) {
      return false;
    }
    const double middle = a + 0.5 * length;
    if (halvings == kMaxHalvings || evaluations_ == kMaxEvaluations ||
        !(middle > a && middle < b)) {
      return fallsAtStart && risesAtEnd;
    }
    ++evaluations_;
    const Slopes mt = profile_.SlopesAt(middle);
    return Decide(a, at, middle, mt, third, halvings + 1) ||
           Decide(middle, mt, b, bt, third, halvings + 1);
  }

  const Profile& profile_;
  int evaluations_ = 0;
};

}  // namespace

bool ResolvedPeaks(const std::vector<double>& mz, const std::vector<double>& intensity,
                   double resolution, std::vector<std::int32_t>& peakOf, std::string& error) {
  const Profile profile(mz, intensity, resolution);
  if (profile.Terms() > kMaxTerms) {
    error =
        "the isotopologues lie so close at this resolution that their profile takes too long "
        "to compute; raise --threshold";
    return false;
  }
  peakOf.assign(mz.size(), 0);
  if (mz.empty()) {
    return true;
  }
  ValleyFinder valleys(profile);
  Slopes previous = profile.SlopesAt(mz[0]);
  std::int32_t peak = 0;
  for (std::size_t i = 1; i < mz.size(); ++i) {
    const Slopes here = profile.SlopesAt(mz[i]);
    // Beyond twice the reach the profile between the two is nothing but
    // their tails, which fall towards each other.
    const bool apart = mz[i] - mz[i - 1] > 2.0 * kReach * profile.SigmaAt(mz[i]);
    if (apart || valleys.HasValley(mz[i - 1], previous, mz[i], here)) {
      ++peak;
    }
    peakOf[i] = peak;
    previous = here;
  }
  return true;
}

}  // namespace spectra
