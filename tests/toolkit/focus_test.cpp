// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "demo_form.h"

namespace tk::testing {
namespace {

using Log = std::vector<std::string>;

// Pins down when a focus request takes effect and where it ends. SetFocus only records a wish: the
// active control changes after the running handler returns, first with the lost handler of the old
// control, then with the got handler of the new one. Handlers may redirect the change, and a
// target that cannot take the focus yet keeps the request waiting. The later tests cover the Tab
// order, which goes by tab index.
TEST(Focus, RequestInOnLoadIsAppliedAfterItReturns) {
  Harness h;
  std::string activeDuringLoad = "unset";
  h.form.onLoad = [&] {
    h.form.SetFocus(h.form.txtCount);
    activeDuringLoad = h.form.ActiveControl() == nullptr ? "none" : "some";
  };
  h.app.Start(h.form);
  EXPECT_EQ(activeDuringLoad, "none");
  EXPECT_EQ(h.Focus(), "txtCount");
  EXPECT_EQ(h.form.log, (Log{"got txtCount"}));
  // The initial focus is settled before the first drawing, so the start presents the screen once.
  EXPECT_EQ(h.screen.PresentCount(), 1);
}

TEST(Focus, ChangeRequestedInHandlerRunsLostThenGotAfterIt) {
  Harness h;
  h.StartInName();
  std::string activeAfterRequest;
  // This replaces the logging handler, so the log has no "press" entry.
  h.form.txtName.onKeyPress = [&](std::int16_t& code) {
    code = 0;
    h.form.SetFocus(h.form.txtCount);
    activeAfterRequest = h.form.ActiveControl()->Name();
    h.form.log.push_back("handler done");
  };
  h.screen.Type("\r");
  h.Run();
  EXPECT_EQ(activeAfterRequest, "txtName");
  // Enter was pressed in txtName, but its key-up goes to txtCount, which has the focus by then.
  EXPECT_EQ(h.form.log, (Log{"handler done", "lost txtName", "got txtCount", "up txtCount 13 0"}));
  EXPECT_EQ(h.Focus(), "txtCount");
}

TEST(Focus, LostFocusSendingFocusBackToItselfEndsThereWithGotFocus) {
  Harness h;
  h.StartInName();
  h.form.txtName.onLostFocus = [&] {
    h.form.log.push_back("lost txtName");
    h.form.SetFocus(h.form.txtName);
  };
  // Tab aims at txtCount, but the request made in the lost handler overrides it. txtCount logs
  // nothing, and txtName gets the focus back without a second "lost".
  h.screen.Type("\t");
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got txtName", "up txtName 9 0"}));
  EXPECT_EQ(h.Focus(), "txtName");

  // The same again: every attempt to leave is refused exactly once.
  h.form.log.clear();
  h.screen.Type("\t");
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got txtName", "up txtName 9 0"}));
}

TEST(Focus, LostFocusRedirectToThirdControlSkipsFirstTarget) {
  Harness h;
  h.StartInName();
  h.form.txtName.onLostFocus = [&] {
    h.form.log.push_back("lost txtName");
    h.form.SetFocus(h.form.cmdQuit);
  };
  h.screen.Type("\t");  // towards txtCount
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got cmdQuit", "up cmdQuit 9 0"}));
  EXPECT_EQ(h.Focus(), "cmdQuit");
}

// Each gain asks for the other control, which would go on forever without the limit of
// kFocusStepsPerEvent. The replaced got handlers only count, so the log is filled by the lost
// handlers.
TEST(Focus, RequestsBouncingBetweenGotFocusHandlersAreBounded) {
  Harness h;
  h.StartInName();
  int gains = 0;
  h.form.txtCount.onGotFocus = [&] {
    ++gains;
    h.form.SetFocus(h.form.txtName);
  };
  h.form.txtName.onGotFocus = [&] {
    ++gains;
    h.form.SetFocus(h.form.txtCount);
  };
  h.screen.Type("\t");
  h.Run();
  EXPECT_GT(gains, 1);
  EXPECT_LE(gains, kFocusStepsPerEvent);
  EXPECT_FALSE(h.form.log.empty());
}

TEST(Focus, RequestForHiddenControlWaitsUntilItIsVisible) {
  Harness h;
  h.StartInName();
  h.form.txtCount.visible = false;
  // The click itself moves the focus to cmdGo; the request for the hidden field stays pending
  // behind it.
  h.form.cmdGo.onClick = [&] { h.form.SetFocus(h.form.txtCount); };
  h.screen.Alt('g');
  h.Run();
  EXPECT_EQ(h.Focus(), "cmdGo");

  h.form.txtCount.visible = true;
  h.screen.Press(Key::Up);  // any handled event applies the waiting request
  h.Run();
  EXPECT_EQ(h.Focus(), "txtCount");
}

TEST(Focus, RequestForControlOfHiddenFormWaitsUntilItIsShown) {
  Harness h;
  h.StartInName();
  h.form.Hide();
  h.form.SetFocus(h.form.txtCount);
  h.screen.Press(Key::Up);
  h.Run();
  // A hidden form keeps its active control, and the request does not replace it yet.
  EXPECT_EQ(h.form.ActiveControl(), &h.form.txtName);

  h.form.Show();
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.Focus(), "txtCount");
}

// A label cannot take the focus, so the request changes nothing even after an event.
TEST(Focus, RequestForLabelIsIgnored) {
  Harness h;
  h.StartInName();
  h.form.SetFocus(h.form.lblCount);
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.Focus(), "txtName");
}

struct TabCase {
  const char* name;
  const char* from;
  bool backwards;
  bool hideCount;
  const char* expected;
};

constexpr TabCase kTabCases[] = {
    {"forward skips label", "txtName", false, false, "txtCount"},
    {"forward wraps past last", "cmdQuit", false, false, "txtName"},
    {"backward wraps past first", "txtName", true, false, "cmdQuit"},
    {"backward skips label", "txtCount", true, false, "txtName"},
    {"forward skips hidden", "txtName", false, true, "cmdGo"},
    {"backward skips hidden", "cmdGo", true, true, "txtName"},
};

TEST(Focus, TabAndShiftTabFollowTabIndexSkippingLabelsAndHidden) {
  for (const TabCase& c : kTabCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Control* from = nullptr;
    for (Control* control : std::initializer_list<Control*>{&h.form.txtName, &h.form.txtCount,
                                                            &h.form.cmdGo, &h.form.cmdQuit}) {
      if (control->Name() == c.from)
        from = control;
    }
    // Each `from` name in the table must be one of the four controls above, or this dereferences
    // null.
    h.form.onLoad = [&] { h.form.SetFocus(*from); };
    h.app.Start(h.form);
    // Hidden only after the start, so that the starting focus does not depend on it.
    h.form.txtCount.visible = !c.hideCount;
    h.screen.Press(Key::Tab, c.backwards ? kShiftMask : 0);
    h.Run();
    EXPECT_EQ(h.Focus(), c.expected);
  }
}

TEST(Focus, TabOrderFollowsTabIndexNotCreationOrder) {
  Harness h;
  h.StartInName();
  // The label lblCount has index 2 as well, but labels are skipped, so the tie does not matter.
  h.form.cmdQuit.tabIndex = 2;  // now between txtName and txtCount
  h.screen.Type("\t");
  h.Run();
  EXPECT_EQ(h.Focus(), "cmdQuit");
}

}  // namespace
}  // namespace tk::testing
