// SPDX-License-Identifier: MIT
#include "about/about_form.h"
#include "mainform/display_form.h"
#include "printer/printer.h"
#include "report/report.h"

namespace mainform {
namespace {

constexpr const char* kPrintFailed = "There was a problem printing to your printer.";
constexpr const char* kPrintCancelled = "The print was cancelled.";
constexpr const char* kPrintTitle = "Printing";
constexpr int kPrintNoticeDelayMs = 500;

// Passes the listing's lines to the printer but keeps its end, which the
// form hands over without waiting (EndDocumentLater).
class DocumentBody final : public printer::Printer {
 public:
  explicit DocumentBody(printer::Printer& out) : out_(out) {}
  bool Write(std::string_view text) override { return out_.Write(text); }
  bool EndDocument() override {
    ended_ = true;
    return true;
  }
  bool Ended() const { return ended_; }

 private:
  printer::Printer& out_;
  bool ended_ = false;
};

}  // namespace

void DisplayForm::ClearClick() {
  Cls();
  ResetRows();
  SetFocus(txtElement[0]);
}

void DisplayForm::ExitClick() {
  App().End();
}

void DisplayForm::AboutClick() {
  about::AboutForm about(App(), weights_);
  about.ShowModal();
  RestoreFieldFocus();
}

// On a printer failure the message is shown once and the focus stays where
// the click left it.
void DisplayForm::PrintClick() {
  DocumentBody body(printer_);
  if (!report::PrintComposition(Rows, LastRow, DecimalChar, body, weights_)) {
    App().MsgBox(kPrintFailed, kPrintTitle);
    return;
  }
  if (body.Ended() && !AwaitPrint(*printer_.EndDocumentLater()))
    return;
  RestoreFieldFocus();
}

// A print that takes long shows a notice whose button (or Esc) cancels it;
// Alt+X and the control menu's Close end the program also then. A cancel
// that comes as the print ends finds it printed or failed: printed, it goes
// on as printed; failed, it is the cancelled print it was asked to be.
bool DisplayForm::AwaitPrint(printer::PendingDocument& pending) {
  tk::OutsideOperation operation;
  operation.done = [&pending] { return pending.Outcome().has_value(); };
  operation.fd = pending.ReadyFd();
  operation.pollIntervalMs = pending.PollIntervalMs();
  tk::WaitNotice notice;
  notice.delayMs = kPrintNoticeDelayMs;
  notice.text = "Printing to your printer.\rEsc cancels the print.";
  notice.title = kPrintTitle;
  notice.owner = this;
  notice.passedKeys = U"x";
  switch (App().WaitFor(operation, notice)) {
    case tk::WaitOutcome::Done:
      break;
    case tk::WaitOutcome::Cancelled:
      pending.Cancel();
      if (*pending.Outcome())
        return true;
      App().MsgBox(kPrintCancelled, kPrintTitle);
      return false;
    case tk::WaitOutcome::ProgramEnding:
      pending.Cancel();
      return false;
  }
  if (!*pending.Outcome()) {
    App().MsgBox(kPrintFailed, kPrintTitle);
    return false;
  }
  return true;
}

}  // namespace mainform
