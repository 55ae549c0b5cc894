// SPDX-License-Identifier: MIT
#include "about/about_form.h"
#include "mainform/display_form.h"
#include "report/report.h"

namespace mainform {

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
  if (!report::PrintComposition(Rows, LastRow, DecimalChar, printer_, weights_)) {
    App().MsgBox("There was a problem printing to your printer.", "Printing");
    return;
  }
  RestoreFieldFocus();
}

}  // namespace mainform
