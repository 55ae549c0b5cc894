// SPDX-License-Identifier: MIT
// The formula finder's options in process: the request they make and the
// usage errors, each naming its fault.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/args/finder_arguments.h"
#include "parsing.h"

namespace cli {
namespace {

using Unit = spectra::MzTolerance::Unit;

TEST(FinderArgumentsTest, TheDefaultsOfOneQuery) {
  const ParsedArguments parsed =
      Parse({"--find=195.0877", "--ion=[M+H]+", "--elements=C0-20H0-40N0-10O0-10"}, true);
  ASSERT_EQ(parsed.action, Action::kEvaluate) << parsed.message;
  const Request& request = parsed.request;
  EXPECT_EQ(request.task, Task::kFinder);
  EXPECT_EQ(request.encoding, Encoding::kHuman);
  EXPECT_TRUE(request.formulas.empty());
  EXPECT_EQ(request.finder.queries, std::vector<std::string_view>{"195.0877"});
  EXPECT_EQ(spectra::RangesText(request.finder.elements), "C0-20H0-40N0-10O0-10");
  EXPECT_EQ(request.finder.rules, spectra::RuleSet::kGolden);
  EXPECT_EQ(request.finder.dbe.minimum, 0.0);
  EXPECT_TRUE(std::isinf(request.finder.dbe.maximum));
  EXPECT_EQ(request.finder.limit, -1);
  EXPECT_EQ(request.finder.jobs, 0);
  EXPECT_TRUE(request.finder.peaks.empty());
  EXPECT_EQ(request.spectra.mzTolerance.value, 5.0);
  EXPECT_EQ(request.spectra.mzTolerance.unit, Unit::kPpm);
  ASSERT_EQ(request.spectra.analysis.ions.size(), 1u);
}

// --ion before --find still asks for the finder; standard input that is no
// terminal is read only where a --find says "-".
TEST(FinderArgumentsTest, OptionValuesReachTheRequest) {
  const ParsedArguments parsed = Parse({"--ion=[M+H]+,[M+Na]+", "--find=180.1019", "--find=-",
                                        "--tsv", "--ppm=2.5", "--rules=senior", "--dbe=-1-12.5",
                                        "--limit=0", "--jobs=8", "--elements=C5-20HN[13C]0-2"});
  ASSERT_EQ(parsed.action, Action::kEvaluate) << parsed.message;
  const Request& request = parsed.request;
  EXPECT_EQ(request.task, Task::kFinder);
  EXPECT_EQ(request.encoding, Encoding::kTsv);
  EXPECT_TRUE(request.formulas.empty());
  EXPECT_EQ(request.finder.queries, (std::vector<std::string_view>{"180.1019", "-"}));
  EXPECT_EQ(request.spectra.analysis.ions.size(), 2u);
  EXPECT_EQ(request.spectra.mzTolerance.value, 2.5);
  EXPECT_EQ(request.finder.rules, spectra::RuleSet::kSenior);
  EXPECT_EQ(request.finder.dbe.minimum, -1.0);
  EXPECT_EQ(request.finder.dbe.maximum, 12.5);
  EXPECT_EQ(request.finder.limit, 0);
  EXPECT_EQ(request.finder.jobs, 8);
  EXPECT_EQ(spectra::RangesText(request.finder.elements), "C5-20HN[13C]0-2");

  const ParsedArguments scored =
      Parse({"--find=500", "--mda=1.5", "--json", "--peaks=500:100, 501.0034:20.5",
             "--resolution=60000", "--threshold=1", "--dbe=4-"});
  ASSERT_EQ(scored.action, Action::kEvaluate) << scored.message;
  EXPECT_EQ(scored.request.encoding, Encoding::kJson);
  EXPECT_EQ(scored.request.spectra.mzTolerance.value, 1.5);
  EXPECT_EQ(scored.request.spectra.mzTolerance.unit, Unit::kMilliDalton);
  ASSERT_EQ(scored.request.finder.peaks.size(), 2u);
  EXPECT_EQ(scored.request.finder.peaks[1].mz, 501.0034);
  EXPECT_EQ(scored.request.finder.peaks[1].intensity, 20.5);
  EXPECT_EQ(scored.request.spectra.analysis.patternRequest.resolution, 60000.0);
  EXPECT_EQ(scored.request.spectra.analysis.patternRequest.thresholdPercent, 1.0);
  EXPECT_EQ(scored.request.finder.dbe.minimum, 4.0);
  EXPECT_TRUE(std::isinf(scored.request.finder.dbe.maximum));

  // The window alone is no finder's: the HRMS check reads it too.
  const ParsedArguments molarMass = Parse({"--ppm=3", "-m", "H2O"});
  EXPECT_EQ(molarMass.action, Action::kEvaluate) << molarMass.message;
  EXPECT_EQ(molarMass.request.task, Task::kMolarMass);
  EXPECT_EQ(molarMass.request.spectra.analysis.tolerancePpm, 3.0);
  EXPECT_EQ(Parse({"--find=195", "--ppm=0.5"}).request.spectra.analysis.tolerancePpm, 0.5);
}

TEST(FinderArgumentsTest, PeaksFromAFileOneALine) {
  char path[] = "/tmp/quantora-peaks-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string lines = "# m/z intensity\n494.1512 100\r\n495.1542\t27.8\n\n496.1491 40.3\n";
  ASSERT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  close(fd);
  const ParsedArguments parsed = Parse({"--find=494.1512", std::string("--peaks=@") + path});
  const ParsedArguments bad = Parse({"--find=494.1512", "--peaks=@" + std::string(path) + "x"});
  unlink(path);
  ASSERT_EQ(parsed.action, Action::kEvaluate) << parsed.message;
  ASSERT_EQ(parsed.request.finder.peaks.size(), 3u);
  EXPECT_EQ(parsed.request.finder.peaks[1].mz, 495.1542);
  EXPECT_EQ(parsed.request.finder.peaks[2].intensity, 40.3);
  EXPECT_EQ(bad.message,
            std::string("--peaks: cannot open '") + path + "x': No such file or directory");
}

struct UsageCase {
  std::vector<std::string> arguments;
  const char* message;
};

TEST(FinderArgumentsTest, UsageErrorsNameTheirFault) {
  const UsageCase kCases[] = {
      {{"--find=nan"},
       "--find: 'nan' is not an m/z (a number with a decimal point, as in 195.0877) nor -"},
      {{"--find=-inf"},
       "--find: '-inf' is not an m/z (a number with a decimal point, as in 195.0877) nor -"},
      {{"--find=195,0877"},
       "--find: '195,0877' is not an m/z (a number with a decimal point, as in 195.0877) nor -"},
      {{"--find=1e999"},
       "--find: '1e999' is not an m/z (a number with a decimal point, as in 195.0877) nor -"},
      {{"--find=195", "--elements=C0-20Xx"}, "--elements: unknown element 'Xx' at column 6"},
      {{"--find=195", "--elements=C0-20H20-5"},
       "--elements: the minimum of '20-5' is above its maximum at column 7"},
      {{"--find=195", "--elements=C0-100000"},
       "--elements: '100000' at column 4 is more than the 10000 atoms one element may count"},
      {{"--find=195", "--elements=C0H0"},
       "--elements: no element may appear, so there is no formula to find"},
      {{"--find=195", "--elements="},
       "--elements: no element may appear, so there is no formula to find"},
      {{"--find=195", "--elements=CHNOC"}, "--elements: 'C' is named twice at column 5"},
      {{"--find=195", "--elements=CHTc"},
       "--elements: 'Tc' has no stable isotope, so no monoisotopic mass at column 3"},
      {{"--find=195", "--elements=C,H"},
       "--elements: expected an element and its counts (C0-20, [13C]0-3, N) at column 2"},
      {{"--find=195", "--ppm=-1"}, "--ppm: '-1' is not a number from 0"},
      {{"--find=195", "--ppm=inf"}, "--ppm: 'inf' is not a number from 0"},
      {{"--find=195", "--ppm=2,5"}, "--ppm: '2,5' is not a number from 0"},
      {{"--find=195", "--ppm=\x1b[2J"}, "--ppm: '\\x1b[2J' is not a number from 0"},
      {{"--find=195", "--mda=500"}, "--mda: '500' is not a number from 0 below 500"},
      {{"--find=195", "--ppm=2", "--mda=1"}, "--ppm and --mda exclude each other"},
      {{"--find=195", "--rules=Golden"}, "--rules: 'Golden' is not one of golden, senior, none"},
      {{"--find=195", "--dbe=5-2"}, "--dbe: the minimum of '5-2' is above its maximum"},
      {{"--find=195", "--dbe=0,5-3"}, "--dbe: '0,5-3' is not MIN-MAX or MIN-, as in 0-12"},
      {{"--find=195", "--dbe=nan-3"}, "--dbe: 'nan-3' is not MIN-MAX or MIN-, as in 0-12"},
      {{"--find=195", "--peaks=195.1:-3"}, "--peaks: an intensity below 0 at column 7"},
      {{"--find=195", "--peaks=195.1:0,196.1:0"}, "--peaks: every intensity is 0"},
      {{"--find=195", "--peaks=195,1:3"},
       "--peaks: expected MZ:INTENSITY,... with decimal points at column 4"},
      {{"--find=-", "--peaks=195:100"},
       "--peaks are those of one ion: give them with one --find=MZ"},
      {{"--find=195", "--find=196", "--peaks=195:100"},
       "--peaks are those of one ion: give them with one --find=MZ"},
      {{"--find=195", "--ion=[M+H]+,[M+Na]+", "--peaks=195:100"},
       "--peaks are those of one ion: give them with at most one --ion"},
      {{"--find=195", "--limit=2.5"}, "--limit: '2.5' is not a whole number from 0 (all)"},
      {{"--find=195", "--limit=-1"}, "--limit: '-1' is not a whole number from 0 (all)"},
      {{"--find=195", "--jobs=0"}, "--jobs: '0' is not a whole number from 1 to 256"},
      {{"--find=195", "--jobs=257"}, "--jobs: '257' is not a whole number from 1 to 256"},
      {{"--elements=CHNO", "H2O"}, "--elements needs --find"},
      {{"--tsv", "--rules=none", "--limit=3", "H2O"}, "--rules needs --find"},
      {{"--find=195", "H2O"}, "--find takes no FORMULA: the m/z values come from --find"},
      {{"--find=195", "-m"}, "--find cannot be combined with --mass"},
      {{"--print", "--find=195"}, "--find cannot be combined with --print"},
      {{"--find=195", "-e", "H2O"}, "--find cannot be combined with --edit"},
      {{"--find=195", "--pattern"},
       "--find cannot be combined with --pattern, --fine, --found, --ea or --report"},
      {{"--find=195", "--ion=[M+H]+", "--found=195.1"},
       "--find cannot be combined with --pattern, --fine, --found, --ea or --report"},
      {{"--find=195", "--report"},
       "--find cannot be combined with --pattern, --fine, --found, --ea or --report"},
      {{"--find=195", "--rules=none", "--dbe=0-4"},
       "--dbe cannot be combined with --rules=none, which keeps every DBE"},
      {{"--mda=2", "--ion=[M+H]+", "--found=19.0178", "H2O"}, "--mda needs --find"},
      {{"--find=195", "--balance=H2 + O2 -> H2O"}, "--find cannot be combined with --balance"},
      {{"--find=195", "--amount=2mmol"}, "--find cannot be combined with --amount"},
      {{"--find=195", "--have=Mg:1g"}, "--have needs --reaction"},
  };
  for (const UsageCase& c : kCases) {
    SCOPED_TRACE(c.message);
    const ParsedArguments parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.action, Action::kUsageError);
    EXPECT_EQ(parsed.message, c.message);
  }
}

}  // namespace
}  // namespace cli
