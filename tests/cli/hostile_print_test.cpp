// SPDX-License-Identifier: MIT
// --print of several formulas to a server that holds every print: the first
// fails by its deadline, the rest are reported without being tried.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "quantora_run.h"
#include "support/fake_print_server.h"

namespace cli_test {
namespace {

using Clock = std::chrono::steady_clock;
using testsupport::FakePrintServer;
using testsupport::ServerBehaviour;

// The program's deadline of one print is 10 s; the rest is for a loaded
// machine and the sanitizer build.
constexpr std::chrono::seconds kBatchWithin{12};

TEST(HostilePrintTest, ABatchStopsAtItsFirstFailedPrint) {
  const TemporaryDirectory home;
  for (const ServerBehaviour behaviour : {ServerBehaviour::Trickle, ServerBehaviour::Silent}) {
    SCOPED_TRACE(testsupport::NameOf(behaviour));
    FakePrintServer server(behaviour);
    ASSERT_TRUE(server.Listening());
    const auto start = Clock::now();
    const RunResult run =
        RunQuantora({"--print", "H2O", "NaCl", "CO2", "CH4", "O2"},
                    RunOptions().WithEnvironment(
                        {"CUPS_SERVER=" + server.Address(), "HOME=" + home.path().string(),
                         "CUPS_ENCRYPTION=Required", "PRINTER", "LPDEST"}));
    EXPECT_LT(Clock::now() - start, kBatchWithin);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "quantora: H2O: there was a problem printing to your printer\n"
              "quantora: NaCl: not printed, since an earlier print failed\n"
              "quantora: CO2: not printed, since an earlier print failed\n"
              "quantora: CH4: not printed, since an earlier print failed\n"
              "quantora: O2: not printed, since an earlier print failed\n");
    // Each formula tried would have connected at least once.
    EXPECT_GE(server.Connections(), 1);
    EXPECT_LT(server.Connections(), 5) << "later formulas were tried";
  }
}

}  // namespace
}  // namespace cli_test
