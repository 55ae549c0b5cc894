#include "about/about_form.h"

namespace about {
namespace {

// Five lines of at most 28 columns.
constexpr const char* kCredit =
    "Molar masses and percent\n"
    "composition with their\n"
    "propagated uncertainties.\n"
    "\n"
    "By the Quantora developers";

}  // namespace

AboutForm::AboutForm(tk::Application& app)
    : tk::Form(app),
      cmdOK(Add<tk::CommandButton>("cmdOK")),
      Label1(Add<tk::Label>("Label1")),
      Label2(Add<tk::Label>("Label2")) {
  caption = "About";
  top = 3;
  left = 27;
  height = 15;
  width = 34;
  frame = tk::FrameStyle::Double;
  controlBox = false;
  backColor = 14;
  foreColor = 0;

  cmdOK.top = 9;
  cmdOK.left = 10;
  cmdOK.height = 3;
  cmdOK.width = 12;
  cmdOK.tabIndex = 0;
  cmdOK.backColor = 3;
  cmdOK.foreColor = 0;
  cmdOK.caption = "&OK";
  cmdOK.isDefault = true;
  cmdOK.isCancel = true;
  cmdOK.onClick = [this] { Unload(); };

  Label1.top = 3;
  Label1.left = 2;
  Label1.height = 5;
  Label1.width = 28;
  Label1.tabIndex = 1;
  Label1.backColor = 11;
  Label1.foreColor = 1;
  Label1.caption = kCredit;

  Label2.top = 1;
  Label2.left = 10;
  Label2.height = 1;
  Label2.width = 12;
  Label2.tabIndex = 2;
  Label2.backColor = 13;
  Label2.foreColor = 1;
  Label2.caption = "Quantora 1.0";
}

}  // namespace about
