// SPDX-License-Identifier: MIT
// The libcups printer against misbehaving print servers on the loopback.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "printer/cups_printer.h"
#include "report/report.h"
#include "support/fake_print_server.h"
#include "support/water.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::FakePrintServer;
using testsupport::ServerBehaviour;

constexpr std::chrono::milliseconds kWaitTimeout{1000};
constexpr std::chrono::milliseconds kDeadline{2500};
// Time the failing call may take past its limit: the watchdog's interval,
// libcups unwinding, a loaded machine.
constexpr std::chrono::milliseconds kSlack{1500};
constexpr std::chrono::minutes kNoDeadline{10};
constexpr std::int16_t kLastRow = 9;

bool PrintWater(printer::Printer& out) {
  chem::RowTable table = testsupport::WaterRows();
  return report::PrintComposition(table, kLastRow, '.', out);
}

std::chrono::milliseconds TimeToFail(printer::Printer& out) {
  const auto start = Clock::now();
  EXPECT_FALSE(PrintWater(out));
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// libcups reads CUPS_SERVER once per process: one server serves every test,
// told before each how to misbehave.
class HostileServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<FakePrintServer>(ServerBehaviour::Silent);
    std::string pattern = (fs::temp_directory_path() / "quantora-hostile-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
      home_ = pattern;
    setenv("CUPS_SERVER", server_->Address().c_str(), 1);
    setenv("HOME", home_.c_str(), 1);  // no user's client.conf
  }

  static void TearDownTestSuite() {
    server_.reset();
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  void SetUp() override {
    ASSERT_TRUE(server_->Listening());
    ASSERT_FALSE(home_.empty());
  }

  static inline std::unique_ptr<FakePrintServer> server_;
  static inline fs::path home_;
};

constexpr ServerBehaviour kBehaviours[] = {
    ServerBehaviour::Trickle, ServerBehaviour::EndlessBody, ServerBehaviour::EndlessHeader,
    ServerBehaviour::Silent,  ServerBehaviour::Reset,
};

TEST_F(HostileServerTest, EveryBadServerFailsThePrintWithinTheDeadline) {
  for (const ServerBehaviour behaviour : kBehaviours) {
    SCOPED_TRACE(testsupport::NameOf(behaviour));
    server_->SetBehaviour(behaviour);
    const std::int32_t connectionsBefore = server_->Connections();
    printer::CupsPrinter out(kWaitTimeout, kDeadline);
    EXPECT_LT(TimeToFail(out), kDeadline + kSlack);
    EXPECT_GT(server_->Connections(), connectionsBefore) << "the server was never asked";
    // Nothing of the failed document is left to block the next one.
    EXPECT_LT(TimeToFail(out), kDeadline + kSlack);
  }
}

// An endless reply is cut by its size long before any deadline.
TEST_F(HostileServerTest, EndlessRepliesAreCutByTheirSize) {
  for (const ServerBehaviour behaviour :
       {ServerBehaviour::EndlessHeader, ServerBehaviour::EndlessBody}) {
    SCOPED_TRACE(testsupport::NameOf(behaviour));
    server_->SetBehaviour(behaviour);
    printer::CupsPrinter out(kWaitTimeout, kNoDeadline);
    EXPECT_LT(TimeToFail(out), std::chrono::seconds(60));
  }
}

TEST_F(HostileServerTest, GivingUpAbandonsAStuckPrintAtOnce) {
  for (const ServerBehaviour behaviour : {ServerBehaviour::Silent, ServerBehaviour::Trickle}) {
    SCOPED_TRACE(testsupport::NameOf(behaviour));
    server_->SetBehaviour(behaviour);
    printer::CupsPrinter out(std::chrono::minutes(1), kNoDeadline);
    std::atomic<bool> askedToEnd{false};
    std::atomic<std::int32_t> questions{0};
    const auto start = Clock::now();
    out.GiveUpWhen([&] {
      ++questions;
      askedToEnd = askedToEnd || Clock::now() - start > std::chrono::milliseconds(300);
      return askedToEnd.load();
    });
    EXPECT_LT(TimeToFail(out), std::chrono::milliseconds(300) + kSlack);
    EXPECT_TRUE(askedToEnd);
    EXPECT_GT(questions, 1);
  }
}

}  // namespace
