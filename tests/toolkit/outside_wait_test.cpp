// SPDX-License-Identifier: MIT
// Waiting for an operation outside the program while the forms keep answering.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "demo_form.h"

namespace tk::testing {
namespace {

constexpr const char* kNoticeText = "Working on it.";
constexpr int kNeverMs = 60 * 60 * 1000;

// The characters of UTF-8 `text` (the screen's box drawing takes several bytes each).
std::size_t CharactersIn(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

struct WaitHarness : Harness {
  WaitHarness() {
    StartInName();
    notice.text = kNoticeText;
    notice.title = "Waiting";
    notice.owner = &form;
  }
  bool NoticeShown() const { return screen.Dump().find(kNoticeText) != std::string::npos; }
  // Runs `step` once, at the first idle moment when the notice stands.
  void WhenNoticeShows(std::function<void()> step) {
    screen.SetIdleHook([this, step, done = false]() mutable {
      if (!done && NoticeShown()) {
        done = true;
        step();
      }
    });
  }
  WaitOutcome Wait() { return app.WaitFor(operation, notice); }

  OutsideOperation operation{[] { return false; }, -1, 10};
  WaitNotice notice;
};

// Keys typed during a short wait are handled after it, as if they came then.
TEST(OutsideWait, AShortWaitShowsNoNoticeAndKeepsTheKeysForLater) {
  WaitHarness h;
  int asked = 0;
  h.operation.done = [&asked] { return ++asked > 3; };
  h.notice.delayMs = kNeverMs;
  h.screen.Type("ab");
  EXPECT_EQ(h.Wait(), WaitOutcome::Done);
  EXPECT_EQ(h.form.txtName.Text(), "");
  EXPECT_FALSE(h.NoticeShown());
  h.Run();
  EXPECT_EQ(h.form.txtName.Text(), "ab");
}

TEST(OutsideWait, ALongWaitShowsTheNoticeAndEscOrItsButtonCancels) {
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "click" : "Esc");
    WaitHarness h;
    h.notice.delayMs = 20;
    h.WhenNoticeShows([&h, click] {
      if (!click) {
        h.screen.Press(Key::Escape);
        return;
      }
      const std::string dump = h.screen.Dump();
      const std::size_t at = dump.find("Cancel");
      ASSERT_NE(at, std::string::npos) << dump;
      const auto line =
          static_cast<std::int16_t>(std::count(dump.begin(), dump.begin() + at, '\n'));
      const auto column = static_cast<std::int16_t>(CharactersIn(
          std::string_view(dump).substr(dump.rfind('\n', at) + 1, at - dump.rfind('\n', at) - 1)));
      h.screen.Click(line, column);
    });
    EXPECT_EQ(h.Wait(), WaitOutcome::Cancelled);
    EXPECT_FALSE(h.NoticeShown()) << h.screen.Dump();
    EXPECT_FALSE(h.app.Ended());
  }
}

// Input held before the notice reaches it: an Esc typed early cancels.
TEST(OutsideWait, AnEscTypedBeforeTheNoticeCancelsOnceItShows) {
  WaitHarness h;
  h.notice.delayMs = 30;
  h.screen.Press(Key::Escape);
  EXPECT_EQ(h.Wait(), WaitOutcome::Cancelled);
}

// A cancel and the operation's end forced into the orders in which they can
// meet: the end seen just after the box took the Esc, and the Esc (or another
// key) already there when the end is seen. What the box took, it keeps: the
// form after the wait gets none of it.
enum class Race : std::int16_t { EndAfterEsc, EscAtTheEnd, KeyAtTheEnd };

struct RaceCase {
  const char* what;
  Race race;
  WaitOutcome outcome;
};

constexpr RaceCase kRaceCases[] = {
    {"the end just after the Esc", Race::EndAfterEsc, WaitOutcome::Cancelled},
    {"an Esc there at the end", Race::EscAtTheEnd, WaitOutcome::Cancelled},
    {"a letter there at the end", Race::KeyAtTheEnd, WaitOutcome::Done},
};

TEST(OutsideWait, ACancelMeetingTheEndCancelsAndTheNoticeTakesTheInputAtHand) {
  for (const RaceCase& c : kRaceCases) {
    SCOPED_TRACE(c.what);
    WaitHarness h;
    h.notice.delayMs = 0;
    bool ended = false;
    int presentsBeforeKey = -1;
    h.operation.done = [&] {
      return ended || (presentsBeforeKey >= 0 && h.screen.PresentCount() > presentsBeforeKey);
    };
    h.WhenNoticeShows([&] {
      if (c.race == Race::KeyAtTheEnd) {
        h.screen.Type("a");
      } else {
        h.screen.Press(Key::Escape);
      }
      if (c.race == Race::EndAfterEsc) {
        presentsBeforeKey = h.screen.PresentCount();  // ends once the Esc is handled
      } else {
        ended = true;
      }
    });
    EXPECT_EQ(h.Wait(), c.outcome);
    EXPECT_FALSE(h.NoticeShown()) << h.screen.Dump();
    h.screen.SetIdleHook({});
    h.Run();
    EXPECT_EQ(h.form.txtName.Text(), "");
    EXPECT_EQ(std::count_if(h.form.log.begin(), h.form.log.end(),
                            [](const std::string& entry) {
                              return entry.starts_with("press ") || entry.starts_with("up ");
                            }),
              0);
  }
}

TEST(OutsideWait, AQuitRequestEndsTheWaitBeforeTheNotice) {
  WaitHarness h;
  h.notice.delayMs = kNeverMs;
  h.screen.Push(QuitEvent{});
  EXPECT_EQ(h.Wait(), WaitOutcome::ProgramEnding);
  EXPECT_TRUE(h.app.Ended());
}

// Alt plus a passed key presses the owner's button under the notice; other
// access keys of the owner do not.
TEST(OutsideWait, PassedAccessKeysAndTheControlMenuReachTheOwner) {
  struct Case {
    const char* what;
    std::vector<Event> keys;
  };
  const Case cases[] = {
      {"Alt+Q", {KeyEvent{Key::Char, U'q', kAltMask}}},
      {"Alt+G first, then Alt+Q",
       {KeyEvent{Key::Char, U'g', kAltMask}, KeyEvent{Key::Char, U'Q', kAltMask}}},
      {"control menu, Close", {KeyEvent{Key::Char, U' ', kAltMask}, KeyEvent{Key::Enter, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WaitHarness h;
    h.notice.delayMs = 0;
    h.notice.passedKeys = U"q";
    h.form.cmdQuit.onClick = [&h] { h.app.End(); };
    h.form.cmdGo.onClick = [&h] { h.form.log.push_back("click cmdGo"); };
    h.WhenNoticeShows([&h, &c] {
      for (const Event& key : c.keys)
        h.screen.Push(key);
    });
    EXPECT_EQ(h.Wait(), WaitOutcome::ProgramEnding);
    EXPECT_EQ(std::count(h.form.log.begin(), h.form.log.end(), "click cmdGo"), 0);
  }
}

TEST(OutsideWait, APassedAccessKeyActsAtOnceBeforeTheNotice) {
  WaitHarness h;
  h.notice.delayMs = kNeverMs;
  h.notice.passedKeys = U"q";
  h.form.cmdQuit.onClick = [&h] { h.app.End(); };
  h.screen.Type("ab");
  h.screen.Alt('q');
  EXPECT_EQ(h.Wait(), WaitOutcome::ProgramEnding);
  EXPECT_FALSE(h.NoticeShown());
}

// The operation's descriptor wakes the wait at once, whatever its poll interval.
TEST(OutsideWait, TheOperationsDescriptorWakesTheWait) {
  WaitHarness h;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  h.operation.fd = fds[0];
  h.operation.pollIntervalMs = kNeverMs;
  h.operation.done = [&fds] {
    pollfd entry{fds[0], POLLIN, 0};
    return poll(&entry, 1, 0) > 0;
  };
  h.notice.delayMs = kNeverMs;
  std::thread writer([&fds] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)!write(fds[1], "x", 1);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(h.Wait(), WaitOutcome::Done);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  writer.join();
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace tk::testing
