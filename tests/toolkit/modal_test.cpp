// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "demo_form.h"

namespace tk::testing {
namespace {

using Log = std::vector<std::string>;

// A modal dialog with a field and an OK button that unloads it.
class Dialog : public Form {
 public:
  // The handlers keep a reference to `log`, so the log must outlive the dialog. The text field is
  // added before the button, and it takes the focus when the dialog opens.
  Dialog(Application& app, Log& log)
      : Form(app), txtNote(Add<TextBox>("txtNote")), cmdOK(Add<CommandButton>("cmdOK")) {
    caption = "Dialog";
    frame = FrameStyle::Double;
    controlBox = false;
    top = 5;
    left = 40;
    height = 10;
    width = 30;
    backColor = 14;
    txtNote.top = 1;
    txtNote.left = 1;
    txtNote.width = 10;
    cmdOK.caption = "&OK";
    cmdOK.top = 4;
    cmdOK.left = 2;
    cmdOK.height = 3;
    cmdOK.width = 12;
    // Makes Enter press OK while the focus is still in txtNote, which is how the "\r" typed after
    // "hi" in the first test closes the dialog.
    cmdOK.isDefault = true;
    txtNote.onGotFocus = [&log] { log.push_back("got txtNote"); };
    cmdOK.onClick = [this, &log] {
      log.push_back("ok");
      Unload();
    };
    onLoad = [&log] { log.push_back("dialog load"); };
  }
  TextBox& txtNote;
  CommandButton& cmdOK;
};

// The dialog is a member of the derived struct, so it is built after the app and the form's log
// that it refers to, and destroyed before them.
struct ModalHarness : Harness {
  ModalHarness() : dialog(app, form.log) {
    StartInName();
    form.cmdGo.onClick = [this] {
      form.log.push_back("modal opens");
      dialog.ShowModal();
      form.log.push_back("modal returned");
    };
  }
  // Runs `step` once at the first idle moment inside the modal loop.
  void WhileShown(std::function<void()> step) {
    // The hook is called at each idle moment, so `done` lives in the closure to limit the step to
    // one run. It is set before the call, so an idle moment reached from within the step does not
    // start it again.
    screen.SetIdleHook([step, done = false]() mutable {
      if (done)
        return;
      done = true;
      step();
    });
  }
  Dialog dialog;
};

TEST(Modal, ShowModalInsideClickRunsNestedLoopAndReturns) {
  ModalHarness h;
  std::string focusInside;
  h.WhileShown([&] {
    focusInside = h.Focus();
    h.screen.Type("hi\r");
  });
  // Queued before Run, so there is still input to handle until the click has opened the dialog.
  // The first idle moment therefore falls in the nested loop.
  h.screen.Alt('g');
  h.Run();
  EXPECT_EQ(focusInside, "txtNote");
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got cmdGo", "modal opens", "dialog load",
                             "got txtNote", "ok", "modal returned"}));
  EXPECT_EQ(h.dialog.txtNote.Text(), "hi");
  EXPECT_EQ(h.form.txtName.Text(), "");
  EXPECT_FALSE(h.dialog.IsLoaded());
  EXPECT_EQ(h.Focus(), "cmdGo") << "the focus is back where it was, with no handlers run";
}

TEST(Modal, ClicksAndKeysBelowTheModalFormAreIgnored) {
  ModalHarness h;
  h.WhileShown([&] {
    // Interior (7, 20) is screen (10, 31), left of the dialog's first column, 40. The click
    // therefore reaches the form below and not the dialog.
    h.screen.Click(DemoForm::kScreenTop + 7, DemoForm::kScreenLeft + 20);  // cmdQuit below
    h.screen.Alt('q');
    h.screen.Press(Key::Escape);
    h.screen.Click(5 + 5 + 1, 40 + 1 + 4);  // OK of the dialog
  });
  h.screen.Alt('g');
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got cmdGo", "modal opens", "dialog load",
                             "got txtNote", "ok", "modal returned"}));
}

TEST(Modal, MessageBoxInsideModalFormReturnsToIt) {
  ModalHarness h;
  // Replaces the handler that unloads the dialog, so pressing OK leaves it open and the message
  // box runs a third loop inside the modal one.
  h.dialog.cmdOK.onClick = [&] {
    h.form.log.push_back("inner box");
    h.app.MsgBox("inner", "Box");
    h.form.log.push_back("inner box closed, " + h.Focus());
  };
  h.WhileShown([&] {
    h.screen.Alt('o');            // opens the message box
    h.screen.Press(Key::Enter);   // closes it
    h.screen.Press(Key::Escape);  // no cancel button: a key press to nobody
    // This second hook waits until the three keys above are used up. It unloads the dialog from
    // outside a button handler, and the Up key pushed after that must reach the form below, as the
    // last log entry shows.
    h.screen.SetIdleHook([&, done = false]() mutable {
      if (done)
        return;
      done = true;
      h.dialog.Unload();
      h.screen.Press(Key::Up);
    });
  });
  h.screen.Alt('g');
  h.Run();
  EXPECT_EQ(h.form.log,
            (Log{"lost txtName", "got cmdGo", "modal opens", "dialog load", "got txtNote",
                 "inner box", "inner box closed, cmdOK", "modal returned", "up cmdGo 38 0"}));
}

TEST(Modal, EndInsideModalEndsEveryLoop) {
  ModalHarness h;
  h.dialog.cmdOK.onClick = [&] { h.app.End(); };
  h.WhileShown([&] {
    h.screen.Press(Key::Enter);
    // End has been called by the time these characters come up, so no loop may deliver them, and
    // txtName stays empty.
    h.screen.Type("never");
  });
  h.screen.Alt('g');
  h.Run();
  EXPECT_TRUE(h.app.Ended());
  EXPECT_EQ(h.form.log.back(), "modal returned");
  EXPECT_EQ(h.form.txtName.Text(), "");
}

TEST(Modal, HidingTheModalFormEndsItsLoop) {
  ModalHarness h;
  // Hiding leaves the dialog loaded, unlike the OK handler it replaces, yet ShowModal must return
  // just the same.
  h.dialog.cmdOK.onClick = [&] { h.dialog.Hide(); };
  h.WhileShown([&] { h.screen.Press(Key::Enter); });
  h.screen.Alt('g');
  h.Run();
  EXPECT_EQ(h.form.log.back(), "modal returned");
  EXPECT_TRUE(h.dialog.IsLoaded());
  EXPECT_FALSE(h.dialog.IsVisible());
}

TEST(Modal, ModalFormWithOnlyDefaultButtonFocusesIt) {
  ModalHarness h;
  h.dialog.txtNote.visible = false;
  std::string focusInside;
  h.WhileShown([&] {
    focusInside = h.Focus();
    // OK still has the handler from the constructor here, so Enter unloads the dialog and lets
    // ShowModal return.
    h.screen.Press(Key::Enter);
  });
  h.screen.Alt('g');
  h.Run();
  EXPECT_EQ(focusInside, "cmdOK");
}

}  // namespace
}  // namespace tk::testing
