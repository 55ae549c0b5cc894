// SPDX-License-Identifier: MIT
#include "spectra/measured_peaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using spectra::MeasuredPeak;
using spectra::PeaksError;
using spectra::PeaksFault;

struct Accepted {
  const char* text;
  std::vector<MeasuredPeak> peaks;
};

void ExpectPeaks(const std::vector<MeasuredPeak>& read, const std::vector<MeasuredPeak>& expected) {
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].mz, expected[i].mz);
    EXPECT_EQ(read[i].intensity, expected[i].intensity);
  }
}

TEST(InlinePeaks, ReadsMzIntensityPairs) {
  const Accepted cases[] = {
      {"195.0877:100,196.0911:10.5", {{195.0877, 100.0}, {196.0911, 10.5}}},
      {" 195.0877 : 100 , 196.0911:10.5 ", {{195.0877, 100.0}, {196.0911, 10.5}}},
      {"1.950877e2:1e6", {{195.0877, 1e6}}},
      {"494.1511:0,496.1482:41", {{494.1511, 0.0}, {496.1482, 41.0}}},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<MeasuredPeak> peaks;
    PeaksError error;
    ASSERT_TRUE(spectra::ReadInlinePeaks(c.text, peaks, error)) << error.message;
    ExpectPeaks(peaks, c.peaks);
  }
}

TEST(PeakLines, ReadsOnePeakALine) {
  const Accepted cases[] = {
      {"195.0877 100\n196.0911 10.5\n", {{195.0877, 100.0}, {196.0911, 10.5}}},
      {"# m/z intensity\n\n195.0877\t100\r\n  196.0911   10.5",
       {{195.0877, 100.0}, {196.0911, 10.5}}},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<MeasuredPeak> peaks;
    PeaksError error;
    ASSERT_TRUE(spectra::ReadPeakLines(c.text, peaks, error)) << error.message;
    ExpectPeaks(peaks, c.peaks);
  }
}

struct Refused {
  const char* text;
  PeaksFault fault;
  std::int32_t line;
  std::int16_t column;
  const char* says;
};

void ExpectRefused(bool read, const std::vector<MeasuredPeak>& peaks, const PeaksError& error,
                   const Refused& c) {
  EXPECT_FALSE(read);
  EXPECT_TRUE(peaks.empty());
  EXPECT_EQ(error.fault, c.fault);
  EXPECT_EQ(error.line, c.line);
  EXPECT_EQ(error.column, c.column);
  EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
}

TEST(InlinePeaks, RefusalsNameTheFaultAndItsColumn) {
  const Refused cases[] = {
      {"", PeaksFault::kNoPeaks, 0, 0, "no peaks"},
      {"  ", PeaksFault::kNoPeaks, 0, 0, "no peaks"},
      {"195.0877", PeaksFault::kSyntax, 0, 9, "expected \":\""},
      {"195,0877:100", PeaksFault::kSyntax, 0, 4, "decimal point"},
      {"195.0877:100;196:5", PeaksFault::kSyntax, 0, 13, "expected \",\""},
      {"195.0877:100,", PeaksFault::kSyntax, 0, 14, "expected the m/z, not the end"},
      {"x:1", PeaksFault::kSyntax, 0, 1, "expected the m/z, not \"x\""},
      {"195.1:", PeaksFault::kSyntax, 0, 7, "expected the intensity"},
      {"nan:1", PeaksFault::kNotFinite, 0, 1, "not a finite number"},
      {"195.1:inf", PeaksFault::kNotFinite, 0, 7, "not a finite number"},
      {"1e999:1", PeaksFault::kNotFinite, 0, 1, "not a finite number"},
      {"0:100", PeaksFault::kNotPositiveMz, 0, 1, "above 0"},
      {"195.1:1,-3:5", PeaksFault::kNotPositiveMz, 0, 9, "above 0"},
      {"195.1:-1", PeaksFault::kNegativeIntensity, 0, 7, "negative"},
      {"195.1:0,196.1:0", PeaksFault::kNoIntensity, 0, 0, "every intensity is 0"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<MeasuredPeak> peaks;
    PeaksError error;
    const bool read = spectra::ReadInlinePeaks(c.text, peaks, error);
    ExpectRefused(read, peaks, error, c);
  }
}

TEST(PeakLines, RefusalsNameTheLineAndColumn) {
  const Refused cases[] = {
      {"# nothing\n\n", PeaksFault::kNoPeaks, 0, 0, "no peaks"},
      {"195.0877 100 7\n", PeaksFault::kSyntax, 1, 14, "unexpected text"},
      {"195.0877 100\n196.0911\n", PeaksFault::kSyntax, 2, 9, "line 2: expected a blank"},
      {"195,0877 100", PeaksFault::kSyntax, 1, 4, "decimal point"},
      {"195.0877 100\n\n196.0911 -2\n", PeaksFault::kNegativeIntensity, 3, 10, "line 3:"},
      {"195.0877:100", PeaksFault::kSyntax, 1, 9, "expected a blank"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<MeasuredPeak> peaks;
    PeaksError error;
    const bool read = spectra::ReadPeakLines(c.text, peaks, error);
    ExpectRefused(read, peaks, error, c);
  }
}

TEST(PeakLines, RefusesMoreThanTheMostPeaks) {
  std::string lines;
  for (int i = 0; i <= spectra::kMaxMeasuredPeaks; ++i) {
    lines += std::to_string(100 + i) + " 1\n";
  }
  std::vector<MeasuredPeak> peaks;
  PeaksError error;
  EXPECT_FALSE(spectra::ReadPeakLines(lines, peaks, error));
  EXPECT_EQ(error.fault, PeaksFault::kTooManyPeaks);
  EXPECT_EQ(error.line, spectra::kMaxMeasuredPeaks + 1);
  EXPECT_TRUE(peaks.empty());
}

}  // namespace
