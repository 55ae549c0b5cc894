#include "about/about_form.h"

#include <string>

#include "toolkit/control_layout.h"

namespace about {
namespace {

// Five lines of at most 28 columns; the fourth names the atomic weights when
// they are not the built-in ones ("Atomic weights: CIAAW 2024").
std::string CreditFor(const chem::WeightsTable& weights) {
  std::string weightsLine;
  if (weights.id != chem::ClassicWeights().id)
    weightsLine = "Atomic weights: " + std::string(weights.name);
  return "Molar masses and percent\n"
         "composition with their\n"
         "propagated uncertainties.\n" +
         weightsLine + "\nBy the Quantora developers";
}

}  // namespace

AboutForm::AboutForm(tk::Application& app, const chem::WeightsTable& weights)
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

  tk::ApplyLayout(cmdOK, {9, 10, 3, 12, 0, 3, 0});
  cmdOK.caption = "&OK";
  cmdOK.isDefault = true;
  cmdOK.isCancel = true;
  cmdOK.onClick = [this] { Unload(); };

  tk::ApplyLayout(Label1, {3, 2, 5, 28, 1, 11, 1});
  Label1.caption = CreditFor(weights);

  tk::ApplyLayout(Label2, {1, 10, 1, 12, 2, 13, 1});
  Label2.caption = "Quantora 1.0";
}

}  // namespace about
